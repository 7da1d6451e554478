"""Starting where the page's own scripts cannot run, or run under a course server's rules:
its style says what to do when no script of it runs, the start script when listes.js comes
as something else than a script or listes.css is missing, and under Trusted Types the page
starts with a policy of its own, or says why it cannot."""

import os

from common.shared_cases import ELEVEN, VIDE
from common.suite import case, equal
from common.waits import wait_equal
from web.cases_start import ASK, STATE, missing
from web.program import WebProgram
from web.session import PAGE

NO_SCRIPT_RAN = (
    "Le programme de cette page n\u2019a pas pu d\u00e9marrer. Demandez \u00e0 la personne qui a "
    "install\u00e9 la page de v\u00e9rifier que les fichiers listes.css, listes-start.js, "
    "listes-memoire.js, listes-pas.js, listes.js, listes.wasm et listes.svg sont \u00e0 "
    "c\u00f4t\u00e9 de "
    "listes.html sur le "
    "serveur web, et que celui-ci sert les fichiers .js comme text/javascript et listes.wasm "
    "comme application/wasm.")
NOT_A_SCRIPT = ("Le serveur envoie le fichier listes.js comme \u00ab\u00a0text/plain\u00a0\u00bb, "
                f"pas comme un script\u00a0: {ASK}le faire servir comme text/javascript, puis "
                "rechargez la page.")
TRUSTED_TYPES = ("Le serveur interdit \u00e0 cette page de charger son programme (Trusted "
                 f"Types)\u00a0: {ASK}permettre sa r\u00e8gle \u00ab\u00a0listes\u00a0\u00bb "
                 "(trusted-types listes), puis rechargez la page.")
NOSNIFF = {"X-Content-Type-Options": "nosniff"}

# The text that the page shows, as a person reads it.
SHOWN = "document.body.innerText.trim()"


def _as_text(context, name):
    with open(os.path.join(context.session.page_dir, name), "rb") as file:
        return ("text/plain", file.read(), NOSNIFF)


def _open_answered(context, answers):
    """The page, opened with the test server answering each path of answers as given."""
    for path, answer in answers.items():
        context.session.answer(context, path, answer)
    program = WebProgram(context.session, context.session.url(PAGE), context.stderr_path,
                         ready=False)
    context.programs.append(program)
    return program


# No script of the page runs: after a few seconds its style shows what to do, alone.
@case("start", [
    ("listes-start.js missing", lambda context: {"listes-start.js": 404}),
    ("scripts served as text/plain with nosniff", lambda context: {
        name: _as_text(context, name) for name in ("listes-start.js", "listes.js")}),
])
def no_script_ran_says_what_to_do(context, answers):
    program = _open_answered(context, answers(context))
    wait_equal(lambda: program.evaluate(SHOWN), NO_SCRIPT_RAN, "the page's text")


# listes.js sent as text/plain: the start script says how it must be served; listes.css
# missing: it says so in a sentence that reads without the style, and shows no form.
@case("start", [
    ("listes.js served as text/plain", lambda context: {
        "listes.js": _as_text(context, "listes.js")}, NOT_A_SCRIPT),
    ("listes.css missing", lambda context: {"listes.css": 404}, missing("listes.css")),
])
def start_script_says_what_to_do(context, answers, sentence):
    program = _open_answered(context, answers(context))
    wait_equal(lambda: program.evaluate(SHOWN), sentence, "the page's text")
    equal((program.evaluate(STATE)["forms"], program.evaluate("document.title")),
          (0, "Listes\u00a0: erreur"), "the forms and the page's title")


# A course server that requires Trusted Types for scripts: the page starts with its policy;
# where the server allows it no policy, the page says so.
@case("start", [
    ("policies allowed", "require-trusted-types-for 'script'", None),
    ("no policy allowed", "require-trusted-types-for 'script'; trusted-types 'none'",
     TRUSTED_TYPES),
])
def under_trusted_types(context, policy, sentence):
    with open(os.path.join(context.session.page_dir, PAGE), encoding="utf-8") as page:
        text = page.read()
    context.session.answer(context, "cours.html", (
        "text/html", text.encode(), {"Content-Security-Policy": policy}))
    program = WebProgram(context.session, context.session.url("cours.html"),
                         context.stderr_path, ready=sentence is None)
    context.programs.append(program)
    if sentence is None:
        program.click("Supprimer")
        program.check_error_box(VIDE)
        program.dismiss_error_box()
        program.click("Ajouter")
        wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    else:
        wait_equal(lambda: program.evaluate(SHOWN), sentence, "the page's text")

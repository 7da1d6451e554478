"""How the page starts: a short loading line until the form is there, and for each way that
starting can fail, one French sentence in place of the form that says what to do, with the
technical detail in the console once."""

import os
import threading

from common.shared_cases import ELEVEN
from common.suite import case, equal
from common.waits import wait_equal, wait_for
from web.program import WebProgram
from web.session import PAGE

LOADING = "Chargement du programme\u2026"
FILE = ("Cette page s\u2019ouvre par son adresse web, pas depuis un fichier\u00a0: demandez "
        "cette adresse \u00e0 votre enseignant ou \u00e0 la personne qui a install\u00e9 la page. "
        "Pour l\u2019installer sur cet ordinateur, \u00ab\u00a0./run --web\u00a0\u00bb la sert "
        "et affiche son adresse.")
ASK = "demandez \u00e0 la personne qui a install\u00e9 la page de "
NO_WEBASSEMBLY = ("Ce navigateur n\u2019ex\u00e9cute pas WebAssembly\u00a0: ouvrez cette page "
                  "dans un navigateur \u00e0 jour, ou activez-y WebAssembly.")
SANDBOXED = ("Le cadre qui contient cette page lui interdit de charger son programme\u00a0: "
             "ajoutez allow-same-origin \u00e0 l\u2019attribut sandbox de son iframe.")
NO_SCRIPTS = ("Ce programme a besoin de JavaScript\u00a0: activez-le dans le navigateur ou, dans "
              "un cadre, ajoutez allow-scripts \u00e0 l\u2019attribut sandbox de son iframe.")


def missing(file):
    return (f"Le fichier {file} est introuvable sur le serveur\u00a0: {ASK}le copier \u00e0 "
            "c\u00f4t\u00e9 de listes.html, puis rechargez la page.")


def damaged(file):
    return (f"Le fichier {file} est endommag\u00e9\u00a0: {ASK}le copier de nouveau, puis "
            "rechargez la page.")


# What the page shows where its form would be: the loading line or the failure's sentence,
# whether it is shown, and what else is there.
STATE = """(() => {
    const line = document.getElementById("etat");
    return {text: line.textContent, role: line.getAttribute("role"),
            shown: line.checkVisibility(), forms: document.querySelectorAll(".form").length,
            pane: document.getElementById("sortie").checkVisibility()};
})()"""

HOST = '<!DOCTYPE html><title>h\u00f4te</title><iframe %s src="listes.html"></iframe>'


def served(context, answers):
    for path, answer in answers.items():
        context.session.answer(context, path, answer)
    return context.session.url(PAGE)


def in_file(context, answers):
    return "file://" + os.path.join(context.session.page_dir, PAGE)


def in_frame(sandbox):
    def host(context, answers):
        served(context, {"host.html": ("text/html", (HOST % sandbox).encode())})
        return context.session.url("host.html")
    return host


# Each failure: the server's other answers, how the page is opened, a script run in the page
# before its own, the sentence, and how many technical lines go to the console.
FAILURES = [
    ("listes.js missing", {"listes.js": 404}, served, None, missing("listes.js"), 1),
    ("listes.wasm missing", {"listes.wasm": 404}, served, None, missing("listes.wasm"), 1),
    ("listes.js damaged", {"listes.js": ("text/javascript", b"<!DOCTYPE html><p>Not found")},
     served, None, damaged("listes.js"), 1),
    ("listes.wasm damaged",
     {"listes.wasm": ("application/wasm", b"\0asm\1\0\0\0 not WebAssembly")},
     served, None, damaged("listes.wasm"), 1),
    ("opened from a file", {}, in_file, None, FILE, 0),
    ("no WebAssembly", {}, served, "delete globalThis.WebAssembly;", NO_WEBASSEMBLY, 0),
]


@case("start", FAILURES)
def failure_says_what_to_do(context, answers, url, before, sentence, details):
    program = WebProgram(context.session, "about:blank", context.stderr_path, ready=False)
    context.programs.append(program)
    if before is not None:
        program.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
    program.tab.navigate(url(context, answers))
    wait_equal(lambda: program.evaluate(STATE)["text"], sentence, "the page's sentence")
    equal(program.evaluate(STATE), {"text": sentence, "role": "alert", "shown": True,
                                     "forms": 0, "pane": False},
          "the sentence shown alone, as an alert")
    equal(len(program.console_errors()), details, "the technical lines in the console")


# A frame that forbids what the page needs: scripts, or the page's own origin, which fetching
# the WebAssembly needs. The page in a sandboxed frame runs in a process of its own.
@case("start", [
    ("sandboxed frame, scripts allowed", 'sandbox="allow-scripts"', SANDBOXED),
    ("sandboxed frame, no scripts", "sandbox", NO_SCRIPTS),
])
def frame_that_forbids_says_what_to_do(context, sandbox, sentence):
    program = WebProgram(context.session, in_frame(sandbox)(context, {}), context.stderr_path,
                         ready=False)
    context.programs.append(program)
    wait_equal(lambda: program.frame_evaluate("document.body.innerText.trim()"), sentence,
               "the text of the page in the frame")


# While listes.wasm is on its way the page says it is loading; then the form replaces it.
@case("start")
def loading_line_until_the_form_is_there(context):
    held = threading.Event()
    context.session.answer(context, "listes.wasm", held)
    program = WebProgram(context.session, context.session.url(PAGE), context.stderr_path,
                         ready=False)
    context.programs.append(program)
    wait_equal(lambda: program.evaluate(STATE), {"text": LOADING, "role": "status",
                                                 "shown": True, "forms": 0, "pane": False},
               "the loading line while listes.wasm is held back")
    held.set()
    program.wait_ready()
    equal(program.evaluate(STATE)["shown"], False, "the loading line once the form is there")


# listes.wasm is asked for while listes.js is still on its way, and the program starts once
# both are there.
@case("start")
def both_files_fetched_at_once(context):
    held = threading.Event()
    context.session.answer(context, "listes.js", held)
    del context.session.requested[:]
    program = WebProgram(context.session, context.session.url(PAGE), context.stderr_path,
                         ready=False)
    context.programs.append(program)
    wait_for(lambda: "listes.wasm" in context.session.requested,
             "a request for listes.wasm while listes.js is held back")
    held.set()
    program.wait_ready()


# The page runs whole under its own Content-Security-Policy, and a script written into it, as a
# course server's page might have one injected, does not run.
@case("start")
def injected_script_refused(context):
    with open(os.path.join(context.session.page_dir, PAGE), encoding="utf-8") as page:
        text = page.read()
    injected = text.replace("</body>", "<script>window.injected = true;</script>\n</body>")
    context.session.answer(context, "injected.html", ("text/html", injected.encode()))
    program = WebProgram(context.session, context.session.url("injected.html"),
                         context.stderr_path)
    context.programs.append(program)
    equal(program.evaluate("typeof window.injected"), "undefined",
          "the script written into the page")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")


# The page is served as a course server should serve it, and as the tests run it: with the
# policy that it states as a header too, and no file taken for another type than it is sent as.
HEADERS = """Promise.all(["listes.html", "listes.js", "listes.wasm"].map((file) =>
    fetch(file).then((response) => [file, response.headers.get("Content-Security-Policy"),
                                    response.headers.get("X-Content-Type-Options")])))"""


@case("start")
def served_with_its_policy_and_nosniff(context):
    program = WebProgram(context.session, context.session.url(PAGE), context.stderr_path)
    context.programs.append(program)
    stated = program.evaluate(
        'document.querySelector("meta[http-equiv=Content-Security-Policy]").content')
    equal(program.evaluate(HEADERS, await_promise=True),
          [["listes.html", stated, "nosniff"], ["listes.js", None, "nosniff"],
           ["listes.wasm", None, "nosniff"]],
          "the policy and nosniff headers of the page's files")

"""Takes the README's pictures of the web version, in headless Chromium:

    tools/pictures-web [--page-dir build-web] [--into docs]

listes-web.png shows the form after Ajouter, Insérer and Voir, cut out of the page at the
form's outer edge; listes-web-sortie.png the form and the standard output pane under it after
seven Voir on the empty list, the first 128 bytes written out. The whole page as users see it,
after Ajouter, Insérer and Voir: listes-web-pc.png on a school PC (1024 x 620 pixels),
listes-web-200.png on a 1366 x 768 laptop at 200 % zoom, listes-web-phone.png on a phone, and
listes-web-cours-phone.png the example course page on a phone; listes-web-memoire.png the page
on a wide screen with the list's memory beside the form, after Ajouter, Supprimer and
Modifier; listes-web-memoire-supprimer-pc.png and listes-web-memoire-inserer-pc.png the page
on a school PC after Ajouter and Supprimer, then Insérer, and the same on a projector of 1280 x
720 at 150 % zoom (-150.png); listes-web-pas.png the page in step mode after Ajouter and
Insérer, on the step of Lier that links the new cell to the rest of the list, p and nouvelle
drawn at their cells; listes-web-parcours.png the same action on its walk of Cellule, opened at
its third read, L at the cell at index 2. It builds nothing: the page folder is a web build
(./test makes build-web/).
"""

import argparse
import json
import os
import sys
import tempfile

from common.layout import LAYOUT
from common.shared_cases import ajouter, the_pictures_list, voir_on_empty_list
from common.suite import Context
from common.waits import START_DEADLINE, wait_equal
from web.program import WebProgram
from web.session import PAGE, WebSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FORM_RECT = """(() => {
    const r = document.getElementById(%s).getBoundingClientRect();
    return [r.left + scrollX, r.top + scrollY, r.width, r.height];
})()""" % json.dumps(LAYOUT.form_name)


def take_picture(context, into):
    program = context.start()
    the_pictures_list(program)
    program.move_mouse(0, 0)  # no button shown under the pointer
    path = os.path.join(into, "listes-web.png")
    program.screenshot(path, clip=program.evaluate(FORM_RECT))
    print(path)


# The form and the pane under it, to the pane's lower edge.
FORM_AND_PANE_RECT = """(() => {
    const form = document.getElementById(%s).getBoundingClientRect();
    const pane = document.getElementById("sortie").getBoundingClientRect();
    return [form.left + scrollX - 8, form.top + scrollY - 8, form.width + 16,
            pane.bottom - form.top + 16];
})()""" % json.dumps(LAYOUT.form_name)


def take_picture_with_pane(context, into):
    program = context.start()
    for _ in range(7):
        voir_on_empty_list(program)
    wait_equal(lambda: len(program.pane()["text"]), 128 - 6, "the pane after seven notices")
    program.move_mouse(0, 0)
    path = os.path.join(into, "listes-web-sortie.png")
    program.screenshot(path, clip=program.evaluate(FORM_AND_PANE_RECT))
    print(path)


# The page on a wide screen with the list's memory shown beside the form, after Ajouter,
# Supprimer and Modifier: Modifier's new cell and changed link marked, its released cell under
# the chain.
def take_picture_with_memory(context, into):
    program = WebProgram(context.session, context.program_path, None,
                         viewport={"width": 1600, "height": 820})
    context.programs.append(program)
    ajouter(program)
    program.click("Supprimer")
    program.click("Modifier")
    wait_equal(lambda: program.evaluate(
        "document.querySelector('#memoire .resume').textContent"), "10 cellules, 80 octets",
        "the view after Modifier")
    program.move_mouse(0, 0)
    path = os.path.join(into, "listes-web-memoire.png")
    program.screenshot(path)
    print(path)


# The drawing of the list's memory as a class sees it, on a school PC (1024 x 620) and on a
# projector of 1280 x 720 at 150 % zoom: after Ajouter and Supprimer, the released cell in place
# and the link round it; then after Insérer, the new cell and the old link dashed.
DRAWINGS = [("pc", {"width": 1024, "height": 620}),
            ("150", {"width": 853, "height": 480, "deviceScaleFactor": 1.5})]
SUMMARY = "document.querySelector('#memoire .resume').textContent"


def take_drawings(context, into):
    for name, viewport in DRAWINGS:
        program = WebProgram(context.session, context.program_path, None, viewport=viewport)
        context.programs.append(program)
        for caption, summary in [("Ajouter", "11 cellules, 88 octets"),
                                 ("Supprimer", "10 cellules, 80 octets"),
                                 ("Ins\u00e9rer", "11 cellules, 88 octets")]:
            program.click(caption)
            wait_equal(lambda: program.evaluate(SUMMARY), summary, f"the view after {caption}")
            if caption == "Ajouter":
                continue
            program.move_mouse(0, 0)
            word = "supprimer" if caption == "Supprimer" else "inserer"
            path = os.path.join(into, f"listes-web-memoire-{word}-{name}.png")
            program.screenshot(path)
            print(path)


STATE = "document.querySelector('#pas .etat').textContent"
MOVE = "document.querySelector('[data-pas=\"%s\"]').click()"


# The page in step mode after Ajouter and Insérer, on the step before the last: Lier's write of
# nouvelle->Suivant, its line marked in the source; then on the walk of Cellule (step 7), opened
# at its third read.
def take_pictures_of_steps(context, into):
    program = WebProgram(context.session, context.session.url(PAGE + "?pas-a-pas"), None,
                         viewport={"width": 1600, "height": 1000})
    context.programs.append(program)
    for caption, steps in [("Ajouter", "106"), ("Ins\u00e9rer", "10")]:
        program.click(caption)
        wait_equal(lambda: program.evaluate(STATE), "\u00c9tape 1 sur " + steps,
                   f"the player after {caption}")
    program.evaluate(MOVE % "fin")
    program.evaluate(MOVE % "precedent")
    wait_equal(lambda: program.evaluate(STATE), "\u00c9tape 9 sur 10",
               "the player on the step before the last")
    program.move_mouse(0, 0)
    path = os.path.join(into, "listes-web-pas.png")
    program.screenshot(path)
    print(path)
    for move in ["precedent", "precedent", "parcours", "suivant", "suivant"]:
        program.evaluate(MOVE % move)
    wait_equal(lambda: program.evaluate("document.querySelector('#pas .phrase').textContent")
               .startswith("Lecture 3 sur 4\u00a0: Cellule lit L->Suivant"), True,
               "the player on the third read of Cellule's walk")
    path = os.path.join(into, "listes-web-parcours.png")
    program.screenshot(path)
    print(path)


PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True, "touch": True}
# The whole page in a viewport: the picture's name, the viewport, the page opened.
SCREENS = [
    ("listes-web-pc.png", {"width": 1024, "height": 620}, PAGE),
    ("listes-web-200.png", {"width": 683, "height": 384, "deviceScaleFactor": 2}, PAGE),
    ("listes-web-phone.png", PHONE, PAGE),
    ("listes-web-cours-phone.png", PHONE, "listes-embed.html"),
]
# The form's first control in the page or in its frame, for the page to be ready.
READY = """(() => {
    const frame = document.querySelector("iframe");
    const form = (frame ? frame.contentDocument : document).getElementById(%s);
    return !!form && !form.hidden;
})()""" % json.dumps(LAYOUT.form_name)


def take_screens(context, into):
    for name, viewport, page in SCREENS:
        program = WebProgram(context.session, context.session.url(page), None,
                             viewport=dict(viewport), ready=False)
        context.programs.append(program)
        wait_equal(lambda: program.evaluate(READY), True, f"the form shown in {page}",
                   START_DEADLINE)
        if page == PAGE:
            the_pictures_list(program)
            program.move_mouse(0, 0)
        path = os.path.join(into, name)
        program.screenshot(path)
        print(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page-dir", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--into", default=os.path.join(ROOT, "docs"))
    options = parser.parse_args()
    page_dir = os.path.abspath(options.page_dir)
    if not os.path.isfile(os.path.join(page_dir, PAGE)):
        sys.exit(f"no {PAGE} in {page_dir}: build the web version first (./test does)")
    os.makedirs(options.into, exist_ok=True)
    with WebSession(page_dir) as session:
        context = Context(session, session.url(PAGE), tempfile.mkdtemp(dir=session.home))
        try:
            take_picture(context, os.path.abspath(options.into))
            take_picture_with_pane(context, os.path.abspath(options.into))
            take_screens(context, os.path.abspath(options.into))
            take_picture_with_memory(context, os.path.abspath(options.into))
            take_drawings(context, os.path.abspath(options.into))
            take_pictures_of_steps(context, os.path.abspath(options.into))
        finally:
            context.end()


if __name__ == "__main__":
    main()

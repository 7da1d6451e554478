"""The page with the keyboard alone: F6 and Shift+F6 round the form, the standard output pane
and the list's memory, the pane's Fermer le programme ends the program as the close box does; Tab from the page's
own buttons as the browser has it; the focus scrolled into view in a course page, but for
the first; after Relancer, the focus on the new form's first control."""

import json

from common.layout import LAYOUT
from common.shared_cases import VIDE
from common.suite import case, check, equal
from common.waits import START_DEADLINE, wait_equal, wait_for
from web.cases_page import CLOSE, EMBED, ENDED, RESTART, open_page, places
from web.program import inside

HELP = "F6\u00a0: fen\u00eatre, sortie standard, m\u00e9moire"
MEMORY = "m\u00e9moire"

# What has the focus, in the page or in its frame: a control of the form by caption ("" for
# the edit box), a button of the page by its text, or "body".
FOCUS = r"""
(() => {
    const frame = document.querySelector("iframe");
    const doc = frame ? frame.contentDocument : document;
    const active = doc.activeElement;
    const form = doc.getElementById(FORM);
    return {
        focused: active === doc.body ? "body" : active.closest("#memoire") ? "m\u00e9moire" :
            active.tagName === "INPUT" ? "" : active.textContent.trim(),
        inForm: !!form && form.contains(active),
        framed: frame ? document.activeElement === frame && doc.hasFocus() : null,
        help: ((line) => line.checkVisibility() ? line.textContent : null)(
            doc.querySelector("#sortie .aide")),
        buttons: [...doc.querySelectorAll("#sortie button")].filter(
            (b) => b.checkVisibility()).map((b) => b.textContent),
    };
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


def focus(program):
    return program.evaluate(FOCUS)


# F6 goes round the form, the pane's Fermer le programme and the list's memory, Shift+F6 the
# other way, back into the form on the control that had the focus; Shift+Tab from Fermer le programme goes to the page's previous control, the
# form's last, not back into the ring from that control; Enter on Fermer le programme ends the
# program, with the focus on Relancer, which alone shows then; Enter on Relancer starts a new
# one, the focus on its first control.
@case("window")
def f6_to_the_pane_and_the_program_closed_and_restarted_by_keyboard(context):
    program = context.start()
    order = LAYOUT.focus_order()
    program.click("Voir")
    state = focus(program)
    equal((state["help"], state["buttons"]), (HELP, [CLOSE]),
          "the pane's help line and buttons while the program runs")
    program.key("F6")
    wait_equal(lambda: focus(program)["focused"], CLOSE, "the focus after F6")
    program.key("shift+F6")
    wait_equal(lambda: focus(program)["focused"], "Voir", "the focus after Shift+F6")
    program.key("shift+F6")
    wait_equal(lambda: focus(program)["focused"], MEMORY, "the focus after Shift+F6 again")
    program.key("shift+F6")
    wait_equal(lambda: focus(program)["focused"], CLOSE, "the focus after Shift+F6 once more")
    program.key("F6")
    wait_equal(lambda: focus(program)["focused"], MEMORY, "the focus after F6 from the pane")
    program.key("F6")
    wait_equal(lambda: focus(program)["focused"], "Voir", "the focus after F6 from the memory")
    program.key("F6", "shift+Tab")
    wait_equal(lambda: focus(program)["focused"], order[-1],
               "the focus after Shift+Tab from the pane's button")
    program.key("Tab")
    wait_equal(lambda: focus(program)["focused"], order[0],
               "the focus after Tab from the form's last control: the form's ring")
    program.key("F6", "Return")
    wait_equal(lambda: program.pane()["end"], ENDED, "the end line after Fermer le programme")
    wait_equal(lambda: (focus(program)["focused"], focus(program)["buttons"],
                        focus(program)["help"]), (RESTART, [RESTART], None),
               "the focus, the pane's buttons and its help line once the program ended")
    program.key("Return")
    program.wait_ready()
    equal(focus(program)["buttons"], [CLOSE], "the pane's buttons in the new program")


# The course page at 1366 x 450, where the form is below the fold: nothing scrolls as the page
# loads; Tab into the frame and on, each control with the focus is in view; Supprimer on the
# empty list opens the error box in view. After Fermer le programme and Relancer by keyboard,
# the focus is on the new form's first control, in the frame.
@case("window")
def focus_in_view_in_a_course_page_and_relancer_by_keyboard(context):
    program = open_page(context, {"width": 1366, "height": 450}, EMBED)
    equal(program.evaluate("[scrollX, scrollY]"), [0, 0], "the course page, scrolled as the "
          "page in its frame loads")
    view = [0, 0, 1366, 450]
    program.key("Tab")  # the course page's link
    for expected in LAYOUT.focus_order():
        program.key("Tab")
        wait_equal(lambda: (focus(program)["focused"], focus(program)["framed"]),
                   (expected, True), "the focus in the frame")
        rect = program.evaluate("""(() => {
            const frame = document.querySelector("iframe");
            const f = frame.getBoundingClientRect();
            const r = frame.contentDocument.activeElement.getBoundingClientRect();
            return [r.left + f.left, r.top + f.top, r.width, r.height]; })()""")
        inside(rect, view, f"{expected}, focused,")
    supprimer = LAYOUT.focus_order().index("Supprimer")
    for _ in range(len(LAYOUT.focus_order()) - 1 - supprimer):
        program.key("shift+Tab")
    wait_equal(lambda: focus(program)["focused"], "Supprimer", "the focus on Supprimer")
    program.key("space")
    wait_for(lambda: places(program)["box"], "the error box")
    inside(places(program)["box"], view, "the error box")
    equal(program.evaluate("document.querySelector('iframe').contentDocument"
                           ".querySelector('#ErrorBox .message').textContent"), VIDE,
          "the error box's message")
    program.key("Return", "F6")
    wait_equal(lambda: focus(program)["focused"], CLOSE, "the focus after F6")
    program.key("Return")
    wait_equal(lambda: focus(program)["focused"], RESTART, "the focus once the program ended")
    program.key("Return")
    wait_equal(lambda: (focus(program)["focused"], focus(program)["inForm"],
                        focus(program)["framed"]), (LAYOUT.focus_order()[0], True, True),
               "the focus after Relancer by keyboard", START_DEADLINE)
    check(places(program)["form"] is not None, "the new form shown")

"""The page around the form, as users meet it on a school PC, a zoomed laptop, a phone and a
course page: the form clear of the scrollbars, the end of the program brought into view, the
form at the top of a phone and scaled in a narrow frame, the error box over the form; what a
screen reader is told, in what order; the form's push buttons drawn as a window draws them."""

import json

from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import VIDE
from common.suite import case, check, equal
from common.waits import START_DEADLINE, wait_equal, wait_for
from web.program import WebProgram, inside

EMBED = "listes-embed.html"
ENDED = "Le programme s\u2019est termin\u00e9 (code de sortie 0)."
RESTART = "Relancer"
CLOSE = "Fermer le programme"

# Places in the top-level viewport's coordinates, through the frame when the page is in one:
# the form, its close box, the pane's end line, the error box; what is seen of the top-level
# page and of the page itself; and what has the focus in the page.
PLACES = r"""
(() => {
    const frame = document.querySelector("iframe");
    const doc = frame ? frame.contentDocument : document;
    const [dx, dy] = frame ? [frame.getBoundingClientRect().left + frame.clientLeft,
                               frame.getBoundingClientRect().top + frame.clientTop] : [0, 0];
    const rect = (element) => {
        if (!element || !element.checkVisibility()) return null;
        const r = element.getBoundingClientRect();
        return [r.left + dx, r.top + dy, r.width, r.height];
    };
    const root = doc.documentElement;
    const form = doc.getElementById(FORM);
    const close = form && form.querySelector(".close");
    const active = doc.activeElement;
    let closeOnTop = null;
    if (close) {
        const r = close.getBoundingClientRect();
        closeOnTop = doc.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) ===
            close || close.contains(doc.elementFromPoint(r.left + r.width / 2,
                                                          r.top + r.height / 2));
    }
    return {
        form: rect(form), close: rect(close), closeOnTop,
        end: rect(doc.querySelector("#sortie .fin")),
        pane: rect(doc.getElementById("sortie")),
        box: rect(doc.getElementById("ErrorBox")),
        seen: [visualViewport.offsetLeft, visualViewport.offsetTop, visualViewport.width,
               visualViewport.height],
        page: [root.clientWidth, root.clientHeight, root.scrollWidth, root.scrollHeight],
        frame: frame ? [frame.clientWidth, frame.clientHeight] : null,
        focused: active === doc.body ? "body" : active.tagName === "INPUT" ? "" :
            active.textContent.trim(),
        ring: getComputedStyle(active).outlineStyle,
        title: doc.title,
    };
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


def places(program):
    return program.evaluate(PLACES)


def open_page(context, viewport, page=None, ready=True):
    url = context.session.url(page) if page else context.program_path
    program = WebProgram(context.session, url, context.stderr_path, viewport=viewport,
                         ready=False)
    context.programs.append(program)
    if ready:
        wait_for(lambda: places(program)["form"], "the form shown", START_DEADLINE)
    return program


# --- the screen ------------------------------------------------------------------------------

# A school PC (1024 x 768 less the taskbar and the browser's bars), a laptop at 200 % zoom and
# a 1366 x 657 window: the form is clear of the vertical scrollbar that the pane brings, there
# is no horizontal scrollbar, and a click on the close box closes the form; the end line and
# Relancer then come into view, with the focus and its ring on Relancer.
@case("window", [
    ("1024x620", {"width": 1024, "height": 620}),
    ("1366x768 at 200 % zoom", {"width": 683, "height": 384, "deviceScaleFactor": 2}),
    ("1366x657", {"width": 1366, "height": 657}),
])
def close_box_clear_and_the_end_in_view(context, viewport):
    program = open_page(context, viewport)
    seen = places(program)
    client_width, client_height, scroll_width, _ = seen["page"]
    check(seen["form"][0] + seen["form"][2] <= client_width,
          f"the form {seen['form']} goes past the width left by the scrollbar, {client_width}")
    check(scroll_width <= client_width,
          f"a horizontal scrollbar: the page is {scroll_width} wide in {client_width}")
    equal(seen["closeOnTop"], True, "the close box under the pointer at its middle")
    program.click_rect(seen["close"])
    wait_equal(lambda: program.pane()["end"], ENDED, "the end line")
    seen = places(program)
    inside(seen["end"], seen["seen"], "the end line with Relancer")
    equal((seen["focused"], seen["ring"] != "none", seen["title"]),
          (RESTART, True, "Listes\u00a0: programme termin\u00e9"),
          "the focus, its ring shown, and the page's title once the program has ended")


# In the course page at 1366 x 450, the form is below the fold: the close box clicked, the
# end line comes into view, the course page scrolled as far as needed.
@case("window")
def end_in_view_in_a_course_page(context):
    program = open_page(context, {"width": 1366, "height": 450}, EMBED)
    seen = places(program)
    program.click_rect(seen["close"])
    wait_for(lambda: places(program)["end"], "the end line")
    wait_equal(lambda: places(program)["focused"], RESTART, "the focus in the frame")
    seen = places(program)
    inside(seen["end"], [0, 0, 1366, 450], "the end line with Relancer")


# A phone: the form at the top of the page, the pane under it down to the bottom of the
# screen, and the error box over the form, centred on it.
@case("window")
def phone_form_at_the_top_and_the_error_box_over_it(context):
    program = open_page(context, {"width": 390, "height": 844, "deviceScaleFactor": 3,
                                  "mobile": True, "touch": True})
    program.wait_ready()
    seen = places(program)
    equal(seen["form"][1], 0, "the form's top on the phone")
    page_height = seen["page"][1]
    pane = seen["pane"]
    check(pane[1] + pane[3] >= page_height - 16,
          f"the pane {pane} ends above the bottom of the screen, {page_height}")
    program.tap_rect(program.control_rect("Supprimer"))
    program.check_error_box(VIDE)
    seen = places(program)
    form, box = seen["form"], seen["box"]
    for axis in (0, 1):
        centre = form[axis] + form[axis + 2] / 2
        check(abs(box[axis] + box[axis + 2] / 2 - centre) <= 1,
              f"the error box {box} is not centred on the form {form}")
    inside(box, seen["seen"], "the error box")


# The course page on a phone: the frame as wide as the screen allows, its height following its
# width, and the page in it scaled to show the whole form and the pane, with nothing to
# scroll sideways.
@case("window")
def phone_course_page_frame_scaled(context):
    program = open_page(context, {"width": 390, "height": 844, "deviceScaleFactor": 3,
                                  "mobile": True, "touch": True}, EMBED)
    seen = places(program)
    frame_width, frame_height = seen["frame"]
    check(frame_width < 400 and abs(frame_height - frame_width * 1160 / 640) <= 3,
          f"the frame's inside is {frame_width}x{frame_height}: not narrow, or its height "
          "not following its width")
    client_width, client_height, scroll_width, scroll_height = seen["page"]
    check(scroll_width <= client_width and scroll_height <= client_height,
          f"the page in the frame scrolls: {scroll_width}x{scroll_height} in "
          f"{client_width}x{client_height}")
    frame = program.evaluate("(() => { const r = document.querySelector('iframe')"
                             ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                             " r.height]; })()")
    for what in ("form", "close", "pane"):
        inside(seen[what], frame, f"the {what}")


# --- what a screen reader is told ------------------------------------------------------------

def _first(nodes, role, name=None):
    for index, node in enumerate(nodes):
        if node[0] == role and (name is None or node[1] == name):
            return index, node
    raise AssertionError(f"no {role} {name!r} in the accessibility tree: {nodes}")


# The pane is a log, which a screen reader reads as it grows; the end line a status, read when
# it shows; the pane's buttons described by what they do. The form comes before the pane, as
# it is drawn.
@case("window")
def pane_log_status_and_order_for_a_screen_reader(context):
    program = context.start()
    nodes = program.accessibility_tree()
    form_at, _ = _first(nodes, "group", LAYOUT.caption)
    pane_at, _ = _first(nodes, "region", "Sortie standard")
    check(form_at < pane_at, "the pane comes before the form in the accessibility tree")
    _first(nodes, "log", "Sortie standard")
    _, close = _first(nodes, "button", CLOSE)
    check(close[2] and "termine le programme" in close[2],
          f"{CLOSE!r} described as {close[2]!r}")
    program.close_form()
    wait_equal(lambda: program.pane()["end"], ENDED, "the end line")
    nodes = program.accessibility_tree()
    _first(nodes, "status")
    check(any(node[0] == "StaticText" and node[1] == ENDED for node in nodes),
          f"no text {ENDED!r} in the accessibility tree")
    _, restart = _first(nodes, "button", RESTART)
    check(restart[2] and "nouveau programme" in restart[2],
          f"{RESTART!r} described as {restart[2]!r}")


# --- the look --------------------------------------------------------------------------------

BUTTON_LOOK = """(() => {
    const style = getComputedStyle(document.activeElement);
    return [document.activeElement.textContent, style.borderRadius, style.boxShadow,
            style.outlineStyle];
})()"""


# The form's push buttons and the error box's OK: a raised bevel with square corners, sunken
# while the mouse holds it down, and a dotted focus rectangle once the keyboard moved the focus.
@case("window")
def push_buttons_drawn_as_a_window_draws_them(context):
    program = context.start()
    program.key("Tab", "shift+Tab")
    caption, radius, raised, ring = program.evaluate(BUTTON_LOOK)
    equal((caption, radius, raised.count("inset"), ring), (LAYOUT.buttons()[0], "0px", 4,
                                                          "dotted"),
          "the focused button: its caption, corners, bevel's edges and focus rectangle")
    x, y, width, height = program.control_rect("Supprimer")
    program.press_mouse(x + width / 2, y + height / 2)
    wait_equal(lambda: program.evaluate(BUTTON_LOOK)[0], "Supprimer", "the button pressed")
    pressed = program.evaluate(BUTTON_LOOK)[2]
    check(pressed != raised and pressed.count("inset") == 4,
          f"the button held down is drawn {pressed!r}, as it is up: {raised!r}")
    program.release_mouse(x + width / 2, y + height / 2)
    program.check_error_box(VIDE)
    program.key("Tab")
    ok = program.evaluate(BUTTON_LOOK)
    equal((ok[0], ok[1], ok[2], ok[3]), ("OK", "0px", raised, "dotted"),
          "the error box's OK: caption, corners, bevel and focus rectangle")
    equal(program.box()["caption"], CAPTION, "the error box's caption")

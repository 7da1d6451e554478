"""The form as the page opens it, against src/Unit1.ui; the focus order under Tab; the form's
place in viewports of every size; Tab into the edit box; the focus kept; what a screen reader
reads."""

import json

from common.cases_storm import TAB_ORDER
from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import ELEVEN, VIDE, tab_walks_the_tab_order
from common.suite import case, check, equal
from common.waits import START_DEADLINE, wait_equal, wait_for
from web.program import WebProgram, inside
from web.session import PAGE

# The .ui's 615 x 289 form at (458, 222), as a window of 96 dots per inch draws it: a 4-pixel
# frame on each side, a caption bar 19 pixels high along its top, the client area under it.
FRAME = ["4px"] * 4
CAPTION_BAR = [462, 226, 607, 19]
CLIENT_AREA = [462, 245, 607, 262]
FONT = ("11px", '"MS Sans Serif", sans-serif')  # 8 points at 96 pixels per inch
# The elements of the .ui's widget classes.
ELEMENTS = {"TButton": "button", "TEdit": "input"}

# The page's title, its icon, the form's frame, caption bar and client area, and each control
# of the client area in document order; places in CSS pixels, the controls' relative to the
# client area. The colour of a probe painted ButtonFace is the system's button face.
PAGE_SCRIPT = r"""
(async () => {
    const rect = (element, origin) => {
        const r = element.getBoundingClientRect();
        const [x, y] = origin ? [origin.left, origin.top] : [-scrollX, -scrollY];
        return [r.left - x, r.top - y, r.width, r.height];
    };
    const style = (element) => getComputedStyle(element);
    // The colour that shows through an element: its own, or its nearest ancestor's.
    const painted = (element) => {
        for (; element; element = element.parentElement) {
            const colour = style(element).backgroundColor;
            if (colour !== "rgba(0, 0, 0, 0)" && colour !== "transparent") return colour;
        }
        return null;
    };
    const form = document.getElementById(FORM);
    const caption = form.querySelector(".caption");
    const client = form.querySelector(".client");
    const origin = client.getBoundingClientRect();
    const probe = document.createElement("div");
    probe.style.backgroundColor = "ButtonFace";
    document.body.append(probe);
    const buttonFace = style(probe).backgroundColor;
    probe.remove();
    const icon = document.querySelector("link[rel~='icon']");
    const served = icon ? await fetch(icon.href).then(
        (r) => [r.status, r.headers.get("Content-Type")]) : null;
    const frame = style(form);
    return {
        title: document.title,
        icon: icon ? [icon.getAttribute("href"), served] : null,
        form: {
            rect: rect(form), sizing: frame.boxSizing,
            position: frame.position,
            frame: [frame.borderLeftWidth, frame.borderTopWidth, frame.borderRightWidth,
                    frame.borderBottomWidth],
            font: [frame.fontSize, frame.fontFamily],
        },
        caption: caption ? {text: caption.textContent, rect: rect(caption)} : null,
        client: {rect: rect(client), colour: painted(client), buttonFace},
        controls: [...client.children].map((element) => ({
            element: element.tagName.toLowerCase(), id: element.id,
            type: element.tagName === "INPUT" ? element.type : null,
            caption: element.tagName === "INPUT" ? "" : element.textContent,
            rect: rect(element, origin),
            shown: element.checkVisibility() && !element.disabled,
            font: [style(element).fontSize, style(element).fontFamily],
            value: element.tagName === "INPUT" ? element.value : null,
            maxLength: element.tagName === "INPUT" ? element.maxLength : null,
        })),
    };
})()
"""


PAGE_SCRIPT = PAGE_SCRIPT.replace("FORM", json.dumps(LAYOUT.form_name))


@case("window")
def opens_as_the_ui_stores_it(context):
    program = context.start()
    layout = LAYOUT
    page = program.evaluate(PAGE_SCRIPT, await_promise=True)
    equal(page["title"], layout.caption, "the page's title")
    equal(page["icon"], ["listes.svg", [200, "image/svg+xml"]],
          "the page's icon: its link, and the server's status and type for it")

    form = page["form"]
    equal((form["position"], form["sizing"], tuple(form["rect"])),
          ("absolute", "border-box", layout.form_rect),
          "the form: position, box sizing, place and outer size in the page")
    equal(form["frame"], FRAME, "the frame's widths: left, top, right, bottom")
    equal(tuple(form["font"]), FONT, "the form's font: size and family")
    equal(page["caption"], {"text": layout.caption, "rect": CAPTION_BAR},
          "the caption bar: text, place and size inside the frame")
    client = page["client"]
    equal(client["rect"], CLIENT_AREA,
          "the client area: place and size, under the caption bar inside the frame")
    equal(client["colour"], client["buttonFace"],
          "the colour that shows in the client area (ButtonFace's)")

    # The document order is the order that Tab walks: it must be the .ui's tab order.
    shown = [(c["element"], c["id"], c["type"], c["caption"], tuple(c["rect"]), c["shown"],
              tuple(c["font"])) for c in page["controls"]]
    expected = [(ELEMENTS[control.ui_class], control.name,
                 "text" if control.is_edit else None, control.text, control.rect, True, FONT)
                for control in layout.controls]
    equal(shown, expected, "the client area's children in document order against the .ui's "
          "tab order: element, id, type, caption, place in the client area, shown and "
          "enabled, font")
    edit = next(c for c in page["controls"] if c["element"] == "input")
    equal((edit["value"], edit["maxLength"]), ("", -1), "the edit box at start: its text, "
          "and its length limit (-1: none)")


# From the start the focus is on the first control; Tab walks the tab order and wraps, and
# Shift+Tab walks it back, never leaving the form.
case("window")(tab_walks_the_tab_order)


# --- the viewport ----------------------------------------------------------------------------

# The form, the viewport (the layout's, and the part of it that is shown, with its scale) and
# the control that has the focus, in the layout viewport's coordinates.
PLACE_SCRIPT = r"""
(() => {
    const rect = (element) => {
        const r = element.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
    };
    const root = document.documentElement;
    const seen = visualViewport;
    const active = document.activeElement;
    let onTop = null;
    if (active && active !== document.body) {
        const [x, y, width, height] = rect(active);
        onTop = document.elementFromPoint(x + width / 2, y + height / 2) === active;
    }
    return {
        form: rect(document.getElementById(FORM)),
        viewport: [root.clientWidth, root.clientHeight],
        shown: [seen.offsetLeft, seen.offsetTop, seen.width, seen.height],
        scale: seen.scale,
        focused: active ? rect(active) : null,
        onTop,
    };
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


# Viewports: a window's size in CSS pixels, with its scale; a phone (touch, the page's viewport
# meta); a browser zoomed to 200 % is a window of half the size at twice the scale. Where the
# viewport holds the whole form, it is whole; where it does not, the form is at the top left.
# Each with the form's place there (left, top), for the 615 x 289 form that the .ui puts at
# (458, 222). Where the pane under the form makes the page taller than the viewport, the form
# keeps clear of the 15-pixel vertical scrollbar; where the form is wider, of the horizontal one.
VIEWPORTS = [
    ("1366x768", {"width": 1366, "height": 768}, (458, 222)),
    ("1024x768", {"width": 1024, "height": 768}, (409, 222)),
    # Too low for the form at its place and the list's memory under it: the form goes up.
    ("800x600", {"width": 800, "height": 600}, (170, 128)),
    ("1366x768 at 200 % zoom", {"width": 683, "height": 384, "deviceScaleFactor": 2}, (53, 95)),
    # The page's viewport meta makes the phone's layout 640 pixels wide; on a screen narrower
    # than the form, the form is at the top.
    ("390x844 phone", {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
                       "touch": True}, (25, 0)),
    ("400x300, smaller than the form", {"width": 400, "height": 300}, (0, 0)),
]


@case("window", VIEWPORTS)
def form_placed_and_every_control_reachable(context, viewport, expected):
    """The form stays at the .ui's place where the viewport holds it whole there; otherwise it
    moves up and left just enough, never past the page's top left corner; on a phone, whose
    screen is narrower than the form, it is at the top. Each control that Tab reaches is shown
    whole in the part of the page on the screen, and takes a click (or a tap) there."""
    program = WebProgram(context.session, context.program_path, context.stderr_path,
                         viewport=viewport)
    context.programs.append(program)
    place = program.evaluate(PLACE_SCRIPT)
    _, _, width, height = LAYOUT.form_rect
    view_width, view_height = place["viewport"]
    equal(tuple(place["form"][:2]), expected, f"the form's place in a viewport of "
          f"{view_width}x{view_height}")
    if view_width >= width and view_height >= height:
        inside(place["form"], place["shown"], "the form")
    if viewport.get("mobile"):
        check(place["shown"][2] >= width, f"the phone shows {place['shown']}: not the whole "
              f"width of the form ({width} pixels)")
    for control in LAYOUT.controls:
        wait_equal(program.focused, control.focus_name, "the control focused")
        place = program.evaluate(PLACE_SCRIPT)
        inside(place["focused"], place["shown"], f"{control.name}, focused,")
        equal(place["onTop"], True, f"{control.name} under the pointer at its middle")
        program.key("Tab")
    if viewport.get("touch"):
        after = ELEVEN.replace("6 ", "746 6 ")
        for caption, expected_text in [("Ajouter", ELEVEN), ("Insérer", ELEVEN),
                                       ("Voir", after)]:
            program.tap_rect(program.control_rect(caption))
            wait_equal(program.focused, caption, f"the control focused after a tap on {caption}")
            wait_equal(program.edit_text, expected_text, f"the edit box after a tap on {caption}")


# --- the keyboard and the focus ----------------------------------------------------------------

SELECTION = """(() => {
    const edit = document.querySelector("#%s input");
    return [edit.selectionStart, edit.selectionEnd, edit.value.length];
})()"""


# The buttons before and after the edit box in the .ui's tab order.
BEFORE_EDIT, AFTER_EDIT = (TAB_ORDER[(TAB_ORDER.index(None) + step) % len(TAB_ORDER)]
                           for step in (-1, 1))


# Tab and Shift+Tab into the edit box select all of its text, so that typing replaces it; a
# click into it puts the caret where it was clicked.
@case("window")
def tab_into_the_edit_box_selects_it(context):
    program = context.start()
    selection = SELECTION % LAYOUT.form_name
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    program.click(BEFORE_EDIT)
    program.key("Tab")
    wait_equal(program.focused, "", f"the control focused after Tab from {BEFORE_EDIT}")
    equal(program.evaluate(selection), [0, len(ELEVEN), len(ELEVEN)],
          "the selection after Tab into the edit box")
    program.type("x")
    wait_equal(program.edit_text, "x", "the edit box after typing over the selection")
    program.key("Tab")
    wait_equal(program.focused, AFTER_EDIT, "the control focused after Tab from the edit box")
    program.key("shift+Tab")
    wait_equal(program.focused, "", f"the control focused after Shift+Tab from {AFTER_EDIT}")
    equal(program.evaluate(selection), [0, 1, 1], "the selection after Shift+Tab into it")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter again")
    x, y, width, height = program.control_rect(None)
    program.click_at(x + 20, y + height / 2)
    wait_equal(program.focused, "", "the control focused after a click into the edit box")
    start, end, length = program.evaluate(selection)
    check(start == end and 0 < start < length,
          f"a click near the start of the edit box gave the selection {start}..{end} of "
          f"{length} characters, not a caret near the click")


def _page_beside_the_form(program):
    return 8, 8


def _client_area(program):
    x, y, width, height = program.control_rect("Ajouter")
    return x + width + 20, y + height / 2  # between Ajouter and Supprimer


def _caption_bar(program):
    x, y, width, height = program.evaluate(
        "(() => { const r = document.querySelector('#%s .caption span')"
        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"
        % LAYOUT.form_name)
    return x + width / 2, y + height / 2


def _standard_output(program):
    x, y, width, height = program.evaluate(
        "(() => { const r = document.querySelector('#sortie pre').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()")
    return x + width / 2, y + height / 2


# A press outside the controls leaves the focus on the control that had it, as a window that
# is activated again does; a press in the standard output's text may take it, to select that
# text, and the next Tab still goes on from that control.
@case("window", [
    ("on the page beside the form", _page_beside_the_form, True),
    ("in the client area", _client_area, True),
    ("on the caption bar", _caption_bar, True),
    ("in the standard output", _standard_output, False),
])
def focus_kept_on_a_press_outside_the_controls(context, where, kept):
    program = context.start()
    program.click("Voir")
    wait_equal(program.focused, "Voir", "the control focused after a click on Voir")
    program.click_at(*where(program))
    if kept:
        equal(program.focused(), "Voir", "the control focused after the press")
    program.key("Tab")
    wait_equal(program.focused, "", "the control focused after Tab")


# --- what a screen reader reads --------------------------------------------------------------

def _accessibility_tree(program):
    """The page's accessibility tree as (role, name, description) of each node that has a
    name, ignored nodes left out."""
    return [node for node in program.accessibility_tree() if node[1]]


# The form is a group named by its caption, its close box a button with a name; the standard
# output a region named by its title; the buttons by their captions. The error box is an alert
# dialog named by its caption and described by its message, which a screen reader reads when
# it opens.
@case("window")
def what_a_screen_reader_reads(context):
    program = context.start()
    tree = _accessibility_tree(program)
    for node in [("group", LAYOUT.caption, None), ("button", "Fermer", None),
                 ("region", "Sortie standard", None)] + [
            ("button", caption, None) for caption in LAYOUT.buttons()]:
        check(node in tree, f"no {node} in the accessibility tree: {tree}")
    program.click("Supprimer")
    program.check_error_box(VIDE)
    tree = _accessibility_tree(program)
    check(("alertdialog", CAPTION, VIDE) in tree,
          f"no alert dialog named {CAPTION!r} and described by {VIDE!r}: {tree}")


# --- a guest in a course page ------------------------------------------------------------------

EMBED = "listes-embed.html"
CLOSE = "Fermer le programme"  # the page's own button, after the form
# The text of the button of the page in the frame that has the focus.
PAGE_BUTTON = ("document.querySelector('iframe').contentDocument.activeElement"
               ".closest('#sortie button')?.textContent ?? null")
# What of the list's memory and of step mode, after the pane, has the focus in the page: a
# button, by its text, or the view's list of cells ("list"); as seen in the page itself.
VIEW_FOCUS = ("((a) => a.id === 'memoire-bouton' || a.id === 'pas-bouton' ? a.textContent : "
              "a.closest('#memoire .cellules') ? 'list' : null)(document.activeElement)")
VIEW_STOPS = ("Masquer la m\u00e9moire", "list", "Pas \u00e0 pas")

# The course page (listes-embed.html) and the page in its frame, read from the course page:
# what has the focus in each, whether the frame has it, and how far the course page scrolled.
EMBED_SCRIPT = r"""
(() => {
    const frame = document.querySelector("iframe");
    const inner = frame.contentDocument;
    const form = inner.getElementById(FORM);
    const name = (element) => !element ? null : element.tagName === "BODY" ? "body" :
        element.tagName === "INPUT" ? "" : element.textContent.trim();
    return {
        ready: !!form && !form.hidden,
        paneInFrame: inner.getElementById("sortie").getBoundingClientRect().bottom <=
            inner.documentElement.clientHeight,
        host: document.activeElement === frame ? "frame" : name(document.activeElement),
        scrolled: [scrollX, scrollY],
        frameFocused: inner.hasFocus(),
        inFrame: form && form.contains(inner.activeElement) ? name(inner.activeElement) : null,
    };
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


# In a frame the page takes no focus and scrolls nothing as it starts. Tab comes into it on the
# first control and walks the tab order; after the last control it goes through the page's own
# button and leaves the frame for the course page's next link, and Shift+Tab comes back and
# leaves it before the first control. A click on the form gives the focus to the control that
# had it last. The frame holds the form and the pane, the form below the course page's fold,
# where the page's own focus would scroll the course page.
@case("window")
def good_guest_in_a_course_page(context):
    program = WebProgram(context.session, context.session.url(EMBED), context.stderr_path,
                         viewport={"width": 1024, "height": 420}, ready=False)
    context.programs.append(program)
    state = lambda: program.evaluate(EMBED_SCRIPT)  # noqa: E731
    wait_for(lambda: state()["ready"], "the form shown in the frame", START_DEADLINE)
    equal(state(), {"ready": True, "paneInFrame": True, "host": "body", "scrolled": [0, 0],
                    "frameFocused": False, "inFrame": None},
          "the course page once the form is shown in its frame, the pane too")
    program.key("Tab")
    wait_equal(lambda: state()["host"], "le cours sur les listes", "the course page's focus "
               "after Tab")
    order = LAYOUT.focus_order()
    for expected in order:
        program.key("Tab")
        wait_equal(lambda: (state()["host"], state()["inFrame"]), ("frame", expected),
                   "the focus in the frame after Tab")
    program.key("Tab")
    wait_equal(lambda: program.evaluate(PAGE_BUTTON), CLOSE,
               "the focus in the frame after Tab from the last control")
    in_frame = VIEW_FOCUS.replace("document.", "document.querySelector('iframe').contentDocument.")
    for expected in VIEW_STOPS:
        program.key("Tab")
        wait_equal(lambda: program.evaluate(in_frame), expected,
                   "the focus in the frame after Tab: the list's memory")
    program.key("Tab")
    wait_equal(lambda: (state()["host"], state()["frameFocused"]),
               ("La suite du cours", False), "the focus after Tab from the page's own controls")
    program.key("shift+Tab")
    wait_equal(lambda: program.evaluate(in_frame), VIEW_STOPS[-1],
               "the focus in the frame after Shift+Tab from the course page")
    program.key(*["shift+Tab"] * len(VIEW_STOPS))
    wait_equal(lambda: program.evaluate(PAGE_BUTTON), CLOSE,
               "the focus in the frame after Shift+Tab from the list's memory")
    for expected in reversed(order):
        program.key("shift+Tab")
        wait_equal(lambda: (state()["host"], state()["inFrame"]), ("frame", expected),
                   "the focus in the frame after Shift+Tab")
    program.key("shift+Tab")
    wait_equal(lambda: (state()["host"], state()["frameFocused"]),
               ("le cours sur les listes", False),
               "the focus after Shift+Tab from the first control")
    origin = program.evaluate("(() => { const r = document.querySelector('iframe')"
                              ".getBoundingClientRect(); return [r.left, r.top]; })()")
    client = program.evaluate("(() => { const r = document.querySelector('iframe')"
                              ".contentDocument.querySelector('#%s .client')"
                              ".getBoundingClientRect(); return [r.left, r.top]; })()"
                              % LAYOUT.form_name)
    program.click_at(origin[0] + client[0] + 140, origin[1] + client[1] + 8)
    wait_equal(lambda: (state()["host"], state()["inFrame"]), ("frame", order[0]),
               "the focus after a click on the form's client area")


# A course page of another site (localhost against the page's 127.0.0.1): the page runs in a
# process of its own, and is as good a guest there.
@case("window")
def good_guest_in_a_course_page_of_another_site(context):
    session = context.session
    page = session.url(PAGE)
    host = ('<!DOCTYPE html><meta charset="utf-8"><title>cours</title>'
            '<p><a href="#avant">avant</a></p>'
            f'<iframe src="{page}" style="width: 640px; height: 680px"></iframe>'
            '<p><a href="#apres">apr\u00e8s</a></p>')
    session.answer(context, "cours.html", ("text/html", host.encode()))
    url = session.url("cours.html").replace("127.0.0.1", "localhost")
    program = WebProgram(session, url, context.stderr_path,
                         viewport={"width": 1024, "height": 420}, ready=False)
    context.programs.append(program)
    inner = f"""(() => {{
        const form = document.getElementById({json.dumps(LAYOUT.form_name)});
        const active = document.activeElement;
        return [!!form && !form.hidden, document.hasFocus(),
                form && form.contains(active) ?
                    (active.tagName === "INPUT" ? "" : active.textContent) :
                    active.closest("#sortie button")?.textContent ?? null];
    }})()"""
    outer = "[document.activeElement.tagName, document.activeElement.textContent, scrollY]"
    wait_for(lambda: program.frame_evaluate(inner)[0], "the form shown in the frame",
             START_DEADLINE)
    equal((program.frame_evaluate(inner), program.evaluate(outer)),
          ([True, False, None], ["BODY", program.evaluate("document.body.textContent"), 0]),
          "the frame and the course page once the form is shown")
    # The browser sends a key to the document that it has given the focus to, and learns that
    # the focus went over the frame's edge only after the document on the other side took it:
    # a key sent before then goes astray. No person types that fast, so every step over the
    # edge waits until both documents say where the focus is.
    def in_frame():
        return program.evaluate(outer)[0], *program.frame_evaluate(inner)[1:]

    def in_course_page():
        return program.frame_evaluate("document.hasFocus()"), program.evaluate(outer)[1]

    program.key("Tab")
    wait_equal(in_course_page, (False, "avant"), "the course page's focus after Tab")
    order = LAYOUT.focus_order()
    for expected in order:
        program.key("Tab")
        wait_equal(in_frame, ("IFRAME", True, expected), "the focus in the frame after Tab")
    program.key("Tab")
    wait_equal(in_frame, ("IFRAME", True, CLOSE),
               "the focus in the frame after Tab from the last control: the page's own button")
    for expected in VIEW_STOPS:
        program.key("Tab")
        wait_equal(lambda: program.frame_evaluate(VIEW_FOCUS), expected,
                   "the focus in the frame after Tab: the list's memory")
    program.key("Tab")
    wait_equal(in_course_page, (False, "apr\u00e8s"),
               "the course page's focus after Tab from the page's own controls")
    program.key("shift+Tab")
    wait_equal(lambda: (program.evaluate(outer)[0], program.frame_evaluate(VIEW_FOCUS)),
               ("IFRAME", VIEW_STOPS[-1]), "the focus in the frame after Shift+Tab")
    program.key(*["shift+Tab"] * (len(VIEW_STOPS) + 1))
    wait_equal(in_frame, ("IFRAME", True, order[-1]),
               "the focus in the frame after Shift+Tab back past the page's own controls")


@case("window")
def edit_box_named_in_the_accessibility_tree(context):
    """The edit box, which shows no label, is the form's one text box in the browser's
    accessibility tree, named by its accessible name and not by its text."""
    program = context.start()
    text_boxes = [name for role, name, _ in program.accessibility_tree() if role == "textbox"]
    equal(text_boxes, [LAYOUT.control(None).accessible_name],
          "the names of the text boxes in the accessibility tree")

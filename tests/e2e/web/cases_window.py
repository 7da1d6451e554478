"""The form as the page opens it, against src/Unit1.ui; the focus order under Tab."""

import json

from common.layout import LAYOUT
from common.shared_cases import tab_walks_the_tab_order
from common.suite import case, equal

FRAME = 4  # the width of the form's frame on each side
CAPTION_HEIGHT = 19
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
    left, top, width, height = layout.form_rect
    equal((form["position"], form["sizing"], tuple(form["rect"])),
          ("absolute", "border-box", layout.form_rect),
          "the form: position, box sizing, place and outer size in the page")
    equal(form["frame"], [f"{FRAME}px"] * 4, "the frame's widths: left, top, right, bottom")
    equal(tuple(form["font"]), FONT, "the form's font: size and family")
    equal(page["caption"], {"text": layout.caption, "rect": [
        left + FRAME, top + FRAME, width - 2 * FRAME, CAPTION_HEIGHT]},
        "the caption bar: text, place and size inside the frame")
    client = page["client"]
    equal(client["rect"], [left + FRAME, top + FRAME + CAPTION_HEIGHT, width - 2 * FRAME,
                           height - 2 * FRAME - CAPTION_HEIGHT],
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


@case("window")
def edit_box_named_in_the_accessibility_tree(context):
    """The edit box, which shows no label, is the form's one text box in the browser's
    accessibility tree, named by its accessible name and not by its text."""
    program = context.start()
    program.tab.send("Accessibility.enable")
    nodes = program.tab.send("Accessibility.getFullAXTree")["nodes"]
    text_boxes = [node.get("name", {}).get("value") for node in nodes
                  if node.get("role", {}).get("value") == "textbox" and not node.get("ignored")]
    equal(text_boxes, [LAYOUT.control(None).accessible_name],
          "the names of the text boxes in the accessibility tree")

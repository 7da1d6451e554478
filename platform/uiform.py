"""Reads a form's stored layout (a .ui file): the one reader of it, for the generator that makes
the form's code (uilayout.py) and for the tests that check the built window against it.

read(path) gives a Form: its class and name, caption, font and outer rectangle, and its
controls in tab order, each with its name, class, rectangle, text, accessible name and handler. Anything
the reader does not know (an element, a property, a class), or a layout that the program could
not be built from, stops it with a LayoutError that says why, rather than being left out.
"""

import xml.etree.ElementTree as ElementTree

CONTROL_CLASSES = {"TButton", "TEdit"}
FORM_PROPERTIES = {"geometry", "windowTitle", "font"}
CONTROL_PROPERTIES = {
    "TButton": {"geometry", "text", "OnClick"},
    "TEdit": {"geometry", "text", "accessibleName"},
}
IGNORED_ELEMENTS = {"customwidgets", "resources", "connections"}

CPP_KEYWORDS = set("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not
    not_eq nullptr operator or or_eq private protected public register reinterpret_cast requires
    return short signed sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using virtual void
    volatile wchar_t while xor xor_eq""".split())


class LayoutError(Exception):
    pass


class Control:
    """A control of the form, as stored: its name, class ("TButton", "TEdit"), rectangle in
    the client area (left, top, width, height), text (a button's caption, an edit box's
    first text; "" when none), accessible name (None when none is stored) and the name of
    the form's method that a click calls (None when none)."""

    def __init__(self, name, kind, properties):
        self.name = name
        self.kind = kind
        self.rect = properties["geometry"]
        self.text = properties.get("text", "")
        self.has_text = "text" in properties
        self.accessible_name = properties.get("accessibleName")
        self.handler = properties.get("OnClick")


class Font:
    """A form's font, as stored: its family and its size in whole points."""

    def __init__(self, family, points):
        self.family = family
        self.points = points


class Form:
    """The form, as stored: its class, name, caption and font (each None when none is
    stored), outer rectangle, and its controls in tab order."""

    def __init__(self, class_name, name, properties, controls):
        self.class_name = class_name
        self.name = name
        self.caption = properties.get("windowTitle")
        self.font = properties.get("font")
        self.rect = properties["geometry"]
        self.controls = controls


def identifier(name, what):
    if not name or not (name[0].isalpha() or name[0] == "_") or not all(
        c.isalnum() or c == "_" for c in name
    ) or not name.isascii():
        raise LayoutError(f"{what} {name!r} is not a C++ name")
    if name in CPP_KEYWORDS:
        raise LayoutError(f"{what} {name!r} is a C++ keyword")
    return name


def read_rect(prop):
    rect = prop.find("rect")
    if rect is None:
        raise LayoutError("geometry without <rect>")
    values = {}
    for key in ("x", "y", "width", "height"):
        element = rect.find(key)
        if element is None or element.text is None:
            raise LayoutError(f"geometry without <{key}>")
        try:
            values[key] = int(element.text)
        except ValueError:
            raise LayoutError(f"geometry <{key}> is not a whole number: {element.text!r}")
    if values["width"] <= 0 or values["height"] <= 0:
        raise LayoutError("geometry with an empty size")
    return values["x"], values["y"], values["width"], values["height"]


def read_font(prop):
    font = prop.find("font")
    if font is None:
        raise LayoutError("font without <font>")
    for child in font:
        if child.tag not in {"family", "pointsize"}:
            raise LayoutError(f"font <{child.tag}> is not supported")
        if len(font.findall(child.tag)) > 1:
            raise LayoutError(f"font <{child.tag}> given twice")
    family = (font.findtext("family") or "").strip()
    if not family:
        raise LayoutError("font without <family>")
    size = font.findtext("pointsize")
    if size is None:
        raise LayoutError("font without <pointsize>")
    try:
        points = int(size)
    except ValueError:
        raise LayoutError(f"font <pointsize> is not a whole number: {size!r}")
    if points <= 0:
        raise LayoutError("font with an empty size")
    return Font(family, points)


READERS = {"geometry": read_rect, "font": read_font}


def read_string(prop):
    element = prop.find("string")
    if element is None:
        raise LayoutError(f"property {prop.get('name')!r} without <string>")
    return element.text or ""


def read_properties(widget, allowed):
    properties = {}
    for child in widget:
        if child.tag == "widget":
            continue
        if child.tag != "property":
            raise LayoutError(f"unknown element <{child.tag}> in {widget.get('name')!r}")
        name = child.get("name")
        if name not in allowed:
            raise LayoutError(f"property {name!r} of {widget.get('name')!r} is not supported")
        if name in properties:
            raise LayoutError(f"property {name!r} of {widget.get('name')!r} given twice")
        properties[name] = READERS.get(name, read_string)(child)
    if "geometry" not in properties:
        raise LayoutError(f"{widget.get('name')!r} has no geometry")
    return properties


def read(path):
    """The form that the .ui file at path stores; raises LayoutError."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise LayoutError(f"cannot read it: {error}")
    if root.tag != "ui":
        raise LayoutError("the root element is not <ui>")
    for child in root:
        if child.tag not in {"class", "widget", "tabstops"} | IGNORED_ELEMENTS:
            raise LayoutError(f"unknown element <{child.tag}>")
    class_name = identifier((root.findtext("class") or "").strip(), "class")
    forms = root.findall("widget")
    if len(forms) != 1 or forms[0].get("class") != "TForm":
        raise LayoutError("there must be exactly one top-level widget, of class TForm")
    form = forms[0]
    form_name = identifier(form.get("name", ""), "form name")
    form_properties = read_properties(form, FORM_PROPERTIES)

    controls = {}
    for widget in form.findall("widget"):
        kind = widget.get("class")
        if kind not in CONTROL_CLASSES:
            raise LayoutError(f"control class {kind!r} is not supported")
        name = identifier(widget.get("name", ""), "control name")
        if name in controls or name == form_name:
            raise LayoutError(f"name {name!r} given twice")
        if widget.find("widget") is not None:
            raise LayoutError(f"{name!r} holds controls; only the form may")
        properties = read_properties(widget, CONTROL_PROPERTIES[kind])
        if "OnClick" in properties:
            identifier(properties["OnClick"], "handler")
        controls[name] = Control(name, kind, properties)

    # The tab order: the .ui's tab stops, which name every control once; without them, the
    # stored order.
    order = list(controls)
    tabstops = root.find("tabstops")
    if tabstops is not None:
        order = [(stop.text or "").strip() for stop in tabstops.findall("tabstop")]
        if sorted(order) != sorted(controls):
            raise LayoutError("<tabstops> must name every control once")
    return Form(class_name, form_name, form_properties, [controls[name] for name in order])

#!/usr/bin/env python3
"""Turns a form's stored layout (a .ui file) into the C++ header that builds the form.

The header declares Ui::<class> with setupUi(form), a template on the form's class, which
names the form, gives it its caption and outer rectangle, then creates each control in tab
order into the form's field of the control's name, with its name, rectangle, text and
accessible name (an edit box's), through the layer's own classes, and binds each OnClick to
the form's method that the layout names. A form that lacks that field or that method does
not compile, and the compiler's message names it. Every back end builds the same header, so
the .ui stays the only place the layout is kept.

Anything the generator does not know (an element, a property, a class) stops it with the
file and the reason, rather than being left out of the window.
"""

import argparse
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

CONTROL_CLASSES = {"TButton", "TEdit"}
FORM_PROPERTIES = {"geometry", "windowTitle"}
CONTROL_PROPERTIES = {
    "TButton": {"geometry", "text", "OnClick"},
    "TEdit": {"geometry", "text", "accessibleName"},
}
IGNORED_ELEMENTS = {"customwidgets", "resources", "connections"}


class LayoutError(Exception):
    pass


def cpp_string(text):
    """A C++ string literal of text in UTF-8; octal escapes keep it ASCII and unambiguous."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


CPP_KEYWORDS = set("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not
    not_eq nullptr operator or or_eq private protected public register reinterpret_cast requires
    return short signed sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using virtual void
    volatile wchar_t while xor xor_eq""".split())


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
        properties[name] = read_rect(child) if name == "geometry" else read_string(child)
    if "geometry" not in properties:
        raise LayoutError(f"{widget.get('name')!r} has no geometry")
    return properties


def read_layout(path):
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
        controls[name] = (kind, properties)

    order = list(controls)
    tabstops = root.find("tabstops")
    if tabstops is not None:
        order = [(stop.text or "").strip() for stop in tabstops.findall("tabstop")]
        if sorted(order) != sorted(controls):
            raise LayoutError("<tabstops> must name every control once")
    return class_name, form_name, form_properties, [(name, *controls[name]) for name in order]


def header(source_name, layout):
    class_name, form_name, form_properties, controls = layout
    lines = [
        f"// Made from {source_name} at build time: edit the layout there, not here.",
        "#pragma once",
        "",
        '#include "StdCtrls.h"',
        "",
        "namespace Ui {",
        "",
        f"class {class_name}",
        "{",
        "public:",
        f"    template <class TOwner> static void setupUi(TOwner *{form_name})",
        "    {",
        f"        {form_name}->SetName({cpp_string(form_name)});",
    ]
    if "windowTitle" in form_properties:
        lines.append(f"        {form_name}->SetCaption({cpp_string(form_properties['windowTitle'])});")
    lines.append(f"        {form_name}->SetBounds({{{', '.join(map(str, form_properties['geometry']))}}});")
    for name, kind, properties in controls:
        control = f"{form_name}->{name}"
        lines += [
            f"        {control} = new {kind}({form_name});",
            f"        {control}->SetName({cpp_string(name)});",
            f"        {control}->SetBounds({{{', '.join(map(str, properties['geometry']))}}});",
        ]
        if "text" in properties:
            setter = "SetCaption" if kind == "TButton" else "SetText"
            lines.append(f"        {control}->{setter}({cpp_string(properties['text'])});")
        if "accessibleName" in properties:
            lines.append(f"        {control}->SetAccessibleName("
                         f"{cpp_string(properties['accessibleName'])});")
        if "OnClick" in properties:
            call = f"{form_name}->{properties['OnClick']}(Sender);"
            lines.append(f"        {control}->OnClick = [{form_name}](TObject *Sender) {{ {call} }};")
    lines += ["    }", "};", "", "} // namespace Ui", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layout", type=pathlib.Path, help="the .ui file")
    parser.add_argument("output", type=pathlib.Path, help="the header to write")
    args = parser.parse_args()
    try:
        text = header(args.layout.name, read_layout(args.layout))
    except LayoutError as error:
        print(f"{args.layout}: {error}", file=sys.stderr)
        return 1
    # Rewritten only when it changes, so that an unchanged layout rebuilds nothing.
    if not args.output.exists() or args.output.read_text(encoding="utf-8") != text:
        args.output.parent.mkdir(parents=True, exist_ok=True)
        args.output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())

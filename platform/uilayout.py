#!/usr/bin/env python3
"""Turns a form's stored layout (a .ui file) into the C++ header that builds the form.

The header declares Ui::<class> with setupUi(form), a template on the form's class, which
names the form, gives it its caption, font and outer rectangle, then creates each control in tab
order into the form's field of the control's name, with its name, rectangle, text and
accessible name (an edit box's), through the layer's own classes, and binds each OnClick to
the form's method that the layout names. A form that lacks that field or that method does
not compile, and the compiler's message names it. Every back end builds the same header, so
the .ui stays the only place the layout is kept.

The layout is read by uiform.py, the reader that the tests use too: anything it does not know
(an element, a property, a class) stops the generator with the file and the reason, rather
than being left out of the window.
"""

import argparse
import pathlib
import sys

from uiform import LayoutError, read  # beside this file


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


def write_if_changed(path, text):
    """Writes text to path only when it differs, so that an unchanged layout rebuilds nothing."""
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def header(source_name, form):
    """The header that builds form (a uiform.Form), made from the file source_name."""
    class_name, form_name = form.class_name, form.name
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
    if form.caption is not None:
        lines.append(f"        {form_name}->SetCaption({cpp_string(form.caption)});")
    if form.font is not None:
        lines.append(f"        {form_name}->SetFont("
                     f"{{{cpp_string(form.font.family)}, {form.font.points}}});")
    lines.append(f"        {form_name}->SetBounds({{{', '.join(map(str, form.rect))}}});")
    for item in form.controls:
        control = f"{form_name}->{item.name}"
        lines += [
            f"        {control} = new {item.kind}({form_name});",
            f"        {control}->SetName({cpp_string(item.name)});",
            f"        {control}->SetBounds({{{', '.join(map(str, item.rect))}}});",
        ]
        if item.has_text:
            setter = "SetCaption" if item.kind == "TButton" else "SetText"
            lines.append(f"        {control}->{setter}({cpp_string(item.text)});")
        if item.accessible_name is not None:
            lines.append(f"        {control}->SetAccessibleName("
                         f"{cpp_string(item.accessible_name)});")
        if item.handler is not None:
            call = f"{form_name}->{item.handler}(Sender);"
            lines.append(f"        {control}->OnClick = [{form_name}](TObject *Sender) {{ {call} }};")
    lines += ["    }", "};", "", "} // namespace Ui", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layout", type=pathlib.Path, help="the .ui file")
    parser.add_argument("output", type=pathlib.Path, help="the header to write")
    args = parser.parse_args()
    try:
        text = header(args.layout.name, read(args.layout))
    except LayoutError as error:
        print(f"{args.layout}: {error}", file=sys.stderr)
        return 1
    write_if_changed(args.output, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layout generator: what the code that it makes of a layout builds once compiled, and the
layouts it refuses."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

GENERATOR = pathlib.Path(__file__).resolve().parent.parent / "platform" / "uilayout.py"

FORM = """<ui version="4.0"><class>TF</class>
<widget class="TForm" name="F">
 <property name="geometry"><rect><x>1</x><y>2</y><width>300</width><height>200</height></rect></property>
 <property name="windowTitle"><string>Fenêtre "1"</string></property>
 <property name="font"><font><family>MS Sans Serif</family><pointsize>8</pointsize></font></property>
 {controls}
</widget>{tail}</ui>"""
BUTTON = """<widget class="TButton" name="{name}">
 <property name="geometry"><rect><x>5</x><y>6</y><width>75</width><height>25</height></rect></property>
 <property name="text"><string>Insérer</string></property>{extra}
</widget>"""


def layout(controls=BUTTON.format(name="B", extra=""), tail=""):
    return FORM.format(controls=controls, tail=tail)


def generate(text):
    """The generator's exit code, its header (None when it wrote none) and its errors, where
    the layout's path is Form.ui."""
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder, "Form.ui")
        source.write_text(text, encoding="utf-8")
        output = pathlib.Path(folder, "FormLayout.h")
        run = subprocess.run([sys.executable, "-B", str(GENERATOR), str(source), str(output)],
                             capture_output=True, text=True, timeout=60)
        header = output.read_text(encoding="utf-8") if output.exists() else None
        return run.returncode, header, run.stderr.replace(str(source), "Form.ui")


# The layer as the generated code sees it, reduced to what it calls, each call noted on a line
# of the program's output: what the generated code builds, in order.
LAYER = """#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
inline void Note(const std::string &line) { std::printf("%s\\n", line.c_str()); }
struct TObject { virtual ~TObject() = default; };
using TNotifyEvent = std::function<void(TObject *Sender)>;
struct TBounds { int Left, Top, Width, Height; };
struct TFont { std::string_view Name; int Size; };
struct TControl : TObject {
    std::string Name = "?";
    void SetName(std::string_view name) { Name = name; Note(Name + " named"); }
    void SetBounds(const TBounds &b) {
        Note(Name + " at " + std::to_string(b.Left) + " " + std::to_string(b.Top) + " " +
             std::to_string(b.Width) + " " + std::to_string(b.Height));
    }
};
struct TForm : TControl {
    void SetCaption(std::string_view text) { Note(Name + " caption " + std::string(text)); }
    void SetFont(const TFont &f) {
        Note(Name + " font " + std::string(f.Name) + " " + std::to_string(f.Size));
    }
};
struct TButton : TControl {
    explicit TButton(TForm *owner) { Note("a button of " + owner->Name); }
    void SetCaption(std::string_view text) { Note(Name + " caption " + std::string(text)); }
    TNotifyEvent OnClick;
};
struct TEdit : TControl {
    explicit TEdit(TForm *owner) { Note("an edit box of " + owner->Name); }
    void SetText(std::string_view text) { Note(Name + " text " + std::string(text)); }
    void SetAccessibleName(std::string_view name) {
        Note(Name + " accessible name " + std::string(name));
    }
};
"""
# A form with the fields and methods given, whose methods note their name and sender; the
# program builds the form, then clicks each button of clicks once (or notes that it has no
# handler).
PROGRAM = """#include "FormLayout.h"
struct Form : TForm {{
    Form() {{ Ui::TF::setupUi(this); }}
    {fields}
    {methods}
}};
int main() {{
    Form form;
    {clicks}
}}
"""
CLICKED = """void {name}(TObject *Sender) {{
        Note("{name}(" + std::string(Sender == {button} ? "{button}" : "?") + ")");
    }}"""
CLICK = """if (form.{button}->OnClick) form.{button}->OnClick(form.{button});
    else Note("{button} has no handler");"""
COMPILER = os.environ.get("CXX") or shutil.which("c++")


def on_click(name):
    return f'<property name="OnClick" stdset="0"><string>{name}</string></property>'


@unittest.skipUnless(COMPILER, "no C++ compiler: set CXX")
class Compiled(unittest.TestCase):
    """The generated setupUi compiled with a form, and what it builds when the program runs."""

    def build(self, text, fields, methods=(), clicks=(), edits=()):
        """The compiler's exit code and errors, and the lines the program printed when it
        built (None when it did not). fields: the form's buttons, edits: its edit boxes,
        methods: the buttons whose handler (<button>Click) it has, clicks: the buttons clicked
        once it is built."""
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            (folder / "StdCtrls.h").write_text(LAYER, encoding="utf-8")
            code, header, errors = generate(text)
            self.assertEqual(code, 0, errors)
            (folder / "FormLayout.h").write_text(header, encoding="utf-8")
            (folder / "main.cpp").write_text(PROGRAM.format(
                fields="\n    ".join([f"TButton *{field} = nullptr;" for field in fields] +
                                      [f"TEdit *{edit} = nullptr;" for edit in edits]),
                methods="\n    ".join(CLICKED.format(name=f"{button}Click", button=button)
                                      for button in methods),
                clicks="\n    ".join(CLICK.format(button=button) for button in clicks)),
                encoding="utf-8")
            program = folder / "program"
            run = subprocess.run([COMPILER, "-std=c++20", "-I", str(folder), "-o", str(program),
                                  str(folder / "main.cpp")],
                                 capture_output=True, text=True, timeout=120)
            if run.returncode != 0:
                return run.returncode, run.stderr, None
            output = subprocess.run([str(program)], capture_output=True, timeout=60)
            return run.returncode, run.stderr, output.stdout.decode("utf-8").splitlines()

    def two_buttons(self):
        return "".join(BUTTON.format(name=name, extra=on_click(f"{name}Click"))
                       for name in ("A", "B"))

    def test_form_then_controls_in_tab_order_with_their_places_and_captions(self):
        controls = BUTTON.format(name="A", extra="") + BUTTON.format(
            name="B", extra=on_click("BClick"))
        tabstops = "<tabstops><tabstop>B</tabstop><tabstop>A</tabstop></tabstops>"
        code, errors, output = self.build(layout(controls, tabstops), ["A", "B"], ["B"],
                                          clicks=["A", "B"])
        self.assertEqual(code, 0, errors)
        self.assertEqual(output, [
            "F named", 'F caption Fenêtre "1"', "F font MS Sans Serif 8", "F at 1 2 300 200",
            "a button of F", "B named", "B at 5 6 75 25", "B caption Insérer",
            "a button of F", "A named", "A at 5 6 75 25", "A caption Insérer",
            "A has no handler", "BClick(B)"])

    def test_edit_box_with_its_accessible_name(self):
        edit = """<widget class="TEdit" name="E">
 <property name="geometry"><rect><x>1</x><y>2</y><width>30</width><height>20</height></rect></property>
 <property name="accessibleName"><string>Valeurs de la liste</string></property>
</widget>"""
        code, errors, output = self.build(layout(edit), [], edits=["E"])
        self.assertEqual(code, 0, errors)
        self.assertEqual(output[4:], ["an edit box of F", "E named", "E at 1 2 30 20",
                                      "E accessible name Valeurs de la liste"])

    def test_each_button_calls_its_handler_with_itself_as_sender(self):
        code, errors, output = self.build(layout(self.two_buttons()), ["A", "B"], ["A", "B"],
                                          clicks=["A", "B"])
        self.assertEqual(code, 0, errors)
        self.assertEqual(output[-2:], ["AClick(A)", "BClick(B)"])

    def test_handler_that_the_form_lacks_is_a_compile_error_that_names_it(self):
        code, errors, output = self.build(layout(self.two_buttons()), ["A", "B"], ["A"])
        self.assertNotEqual(code, 0)
        self.assertIsNone(output)
        self.assertRegex(errors, r"error: .*\bBClick\b")

    def test_control_that_the_form_lacks_is_a_compile_error_that_names_it(self):
        code, errors, output = self.build(layout(self.two_buttons()), ["A"], ["A", "B"])
        self.assertNotEqual(code, 0)
        self.assertIsNone(output)
        self.assertRegex(errors, r"error: .*\bB\b")


def handler(name):
    return layout(BUTTON.format(
        name="B", extra=f'<property name="OnClick" stdset="0"><string>{name}</string></property>'))


def font(inner):
    return layout().replace("<family>MS Sans Serif</family><pointsize>8</pointsize>", inner)


class Refused(unittest.TestCase):
    # Each layout with the reason the generator gives for refusing it.
    CASES = {
        "not XML": ("Form1 458 222 615 289", "cannot read it: syntax error: line 1, column 0"),
        "cut short": (layout()[:60], "cannot read it: unclosed token: line 2, column 0"),
        "unknown control class": (
            layout(BUTTON.format(name="B", extra="").replace("TButton", "TLabel")),
            "control class 'TLabel' is not supported"),
        "unknown property": (
            layout(BUTTON.format(
                name="B", extra='<property name="toolTip"><string>aide</string></property>')),
            "property 'toolTip' of 'B' is not supported"),
        "accessible name on a button, which its caption names": (
            layout(BUTTON.format(
                name="B", extra='<property name="accessibleName"><string>x</string></property>')),
            "property 'accessibleName' of 'B' is not supported"),
        "control without geometry": (layout('<widget class="TEdit" name="E"/>'),
                                     "'E' has no geometry"),
        "empty size": (layout(BUTTON.format(name="B", extra="").replace("<width>75", "<width>0")),
                       "geometry with an empty size"),
        "handler with a blank": (handler("B Click"), "handler 'B Click' is not a C++ name"),
        "handler that starts with a digit": (handler("1Click"),
                                             "handler '1Click' is not a C++ name"),
        "handler with an accent": (handler("BtnInsérerClick"),
                                   "handler 'BtnInsérerClick' is not a C++ name"),
        "handler that names a member of a control": (
            handler("Edit1.Clear"), "handler 'Edit1.Clear' is not a C++ name"),
        "empty handler": (handler(""), "handler '' is not a C++ name"),
        "handler that is a keyword": (handler("delete"), "handler 'delete' is a C++ keyword"),
        "control named with a keyword": (layout(BUTTON.format(name="class", extra="")),
                                         "control name 'class' is a C++ keyword"),
        "name given twice": (layout(BUTTON.format(name="B", extra="") * 2), "name 'B' given twice"),
        "tab stops missing a control": (layout(tail="<tabstops><tabstop>X</tabstop></tabstops>"),
                                        "<tabstops> must name every control once"),
        "font without a size": (font("<family>Arial</family>"), "font without <pointsize>"),
        "font without a family": (font("<pointsize>8</pointsize>"), "font without <family>"),
        "font in half points": (font("<family>Arial</family><pointsize>8.5</pointsize>"),
                                "font <pointsize> is not a whole number: '8.5'"),
        "bold font, which the back ends do not draw": (
            font("<family>Arial</family><pointsize>8</pointsize><bold>true</bold>"),
            "font <bold> is not supported"),
        "two forms": (layout().replace("</ui>", '<widget class="TForm" name="G"/></ui>'),
                      "there must be exactly one top-level widget, of class TForm"),
    }

    def test_refused_with_reason_and_no_header(self):
        for case, (text, reason) in self.CASES.items():
            with self.subTest(case):
                code, header, errors = generate(text)
                self.assertEqual(code, 1)
                self.assertIsNone(header)
                self.assertEqual(errors, f"Form.ui: {reason}\n")


if __name__ == "__main__":
    unittest.main()

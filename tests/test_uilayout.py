#!/usr/bin/env python3
"""The layout generator: what it makes of a layout, what that code does once compiled, and the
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


class Generated(unittest.TestCase):
    def test_form_and_controls_in_tab_order(self):
        controls = BUTTON.format(name="A", extra="") + BUTTON.format(
            name="B", extra='<property name="OnClick" stdset="0"><string>BClick</string></property>')
        tabstops = "<tabstops><tabstop>B</tabstop><tabstop>A</tabstop></tabstops>"
        code, header, errors = generate(layout(controls, tabstops))
        self.assertEqual(code, 0, errors)
        self.assertIn("class TF", header)
        self.assertIn('F->SetCaption("Fen\\303\\252tre \\"1\\"");', header)
        self.assertIn("F->SetBounds({1, 2, 300, 200});", header)
        self.assertLess(header.index("F->B = new TButton(F);"),
                        header.index("F->A = new TButton(F);"))
        self.assertIn('F->B->SetCaption("Ins\\303\\251rer");', header)
        self.assertIn("template <class TOwner> static void setupUi(TOwner *F)", header)
        self.assertIn("F->B->OnClick = [F](TObject *Sender) { F->BClick(Sender); };", header)
        self.assertNotIn("A->OnClick", header)

    def test_edit_box_with_its_accessible_name(self):
        edit = """<widget class="TEdit" name="E">
 <property name="geometry"><rect><x>1</x><y>2</y><width>30</width><height>20</height></rect></property>
 <property name="accessibleName"><string>Valeurs de la liste</string></property>
</widget>"""
        code, header, errors = generate(layout(edit))
        self.assertEqual(code, 0, errors)
        self.assertIn('F->E->SetAccessibleName("Valeurs de la liste");', header)


# The layer as the generated code sees it, reduced to what it calls.
LAYER = """#pragma once
#include <functional>
#include <string_view>
struct TObject { virtual ~TObject() = default; };
using TNotifyEvent = std::function<void(TObject *Sender)>;
struct TBounds { int Left, Top, Width, Height; };
struct TControl : TObject {
    void SetName(std::string_view) {}
    void SetBounds(const TBounds &) {}
};
struct TForm : TControl { void SetCaption(std::string_view) {} };
struct TButton : TControl {
    explicit TButton(TForm *) {}
    void SetCaption(std::string_view) {}
    TNotifyEvent OnClick;
};
struct TEdit : TControl { explicit TEdit(TForm *) {} };
"""
# A form with the layout's controls as fields and the methods given, whose methods note their
# name; the program clicks each button once and prints what ran.
PROGRAM = """#include "FormLayout.h"
#include <cstdio>
#include <string>
struct Form : TForm {{
    Form() {{ Ui::TF::setupUi(this); }}
    {fields}
    {methods}
    std::string ran;
}};
int main() {{
    Form form;
    form.A->OnClick(form.A);
    form.B->OnClick(form.B);
    std::printf("%s", form.ran.c_str());
}}
"""
CLICKED = """void {name}(TObject *Sender) {{
        ran += "{name}(" + std::string(Sender == {button} ? "{button}" : "?") + ") ";
    }}"""
COMPILER = os.environ.get("CXX") or shutil.which("c++")


@unittest.skipUnless(COMPILER, "no C++ compiler: set CXX")
class Compiled(unittest.TestCase):
    """The generated setupUi with a form that has the handlers, and one that lacks one."""

    def build(self, methods, fields=("A", "B")):
        """The compiler's exit code and errors, and what the program printed when it built."""
        controls = "".join(BUTTON.format(name=name, extra=(
            f'<property name="OnClick" stdset="0"><string>{name}Click</string></property>'))
            for name in ("A", "B"))
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            (folder / "StdCtrls.h").write_text(LAYER, encoding="utf-8")
            code, header, errors = generate(layout(controls))
            self.assertEqual(code, 0, errors)
            (folder / "FormLayout.h").write_text(header, encoding="utf-8")
            (folder / "main.cpp").write_text(PROGRAM.format(
                fields="\n    ".join(f"TButton *{field} = nullptr;" for field in fields),
                methods="\n    ".join(CLICKED.format(name=f"{button}Click", button=button)
                                      for button in methods)),
                encoding="utf-8")
            program = folder / "program"
            run = subprocess.run([COMPILER, "-std=c++20", "-I", str(folder), "-o", str(program),
                                  str(folder / "main.cpp")],
                                 capture_output=True, text=True, timeout=120)
            if run.returncode != 0:
                return run.returncode, run.stderr, None
            output = subprocess.run([str(program)], capture_output=True, text=True, timeout=60)
            return run.returncode, run.stderr, output.stdout

    def test_each_button_calls_its_handler_with_itself_as_sender(self):
        code, errors, output = self.build(["A", "B"])
        self.assertEqual(code, 0, errors)
        self.assertEqual(output, "AClick(A) BClick(B) ")

    def test_handler_that_the_form_lacks_is_a_compile_error_that_names_it(self):
        code, errors, output = self.build(["A"])
        self.assertNotEqual(code, 0)
        self.assertIsNone(output)
        self.assertRegex(errors, r"error: .*\bBClick\b")

    def test_control_that_the_form_lacks_is_a_compile_error_that_names_it(self):
        code, errors, output = self.build(["A", "B"], fields=["A"])
        self.assertNotEqual(code, 0)
        self.assertIsNone(output)
        self.assertRegex(errors, r"error: .*\bB\b")


def handler(name):
    return layout(BUTTON.format(
        name="B", extra=f'<property name="OnClick" stdset="0"><string>{name}</string></property>'))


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

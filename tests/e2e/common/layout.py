"""The layout as src/Unit1.ui stores it, read by the program's own reader of it
(platform/uiform.py, with the same rules as the code that builds the form) so that the suites
check the built window against it."""

import os

import uiform  # platform/, on the import path beside these packages

UI_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src",
                       "Unit1.ui")


class Control:
    """A control of the form: its name, the .ui's class, its caption ("" for the edit box),
    its place in the client area (left, top, width, height), the name that screen readers
    give it (its accessible name, or else its caption), and its handler's name (None for
    none)."""

    def __init__(self, stored):
        self.name = stored.name
        self.ui_class = stored.kind
        self.text = stored.text
        self.rect = stored.rect
        self.accessible_name = stored.accessible_name or self.text
        self.handler = stored.handler

    @property
    def is_edit(self):
        return self.ui_class == "TEdit"

    @property
    def caption(self):
        """What the drivers name the control by: a button's caption; None for the edit
        box."""
        return None if self.is_edit else self.text

    @property
    def focus_name(self):
        """The control as the drivers' focused() names it: a button by its caption, the edit
        box as ""."""
        return "" if self.is_edit else self.text

    def __repr__(self):
        return f"Control({self.name!r})"


class Layout:
    """The form and its controls, in tab order, as src/Unit1.ui stores them."""

    def __init__(self, path=UI_PATH):
        form = uiform.read(path)
        self.form_name = form.name
        self.form_rect = form.rect
        self.caption = form.caption
        self.controls = [Control(control) for control in form.controls]

    def control(self, caption):
        """A control by its caption; the edit box for None."""
        for control in self.controls:
            if control.caption == caption:
                return control
        raise KeyError(caption)

    def focus_order(self):
        """The tab order as the drivers' focused() names the controls."""
        return [control.focus_name for control in self.controls]

    def buttons(self):
        """The buttons' captions, in tab order."""
        return [control.caption for control in self.controls if not control.is_edit]

    def handler(self, caption):
        """The name of the form's method that a button calls when pressed."""
        return self.control(caption).handler


LAYOUT = Layout()

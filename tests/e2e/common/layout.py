"""The layout as src/Unit1.ui stores it, read here on its own so that the suites check the
built window against it."""

import os
import xml.etree.ElementTree as ElementTree

UI_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src",
                       "Unit1.ui")


class Control:
    """A control of the form: its name, the .ui's class, its caption ("" for the edit box),
    its place in the client area (left, top, width, height), and the name that screen readers
    give it (its accessible name, or else its caption)."""

    def __init__(self, widget):
        self.name = widget.get("name")
        self.ui_class = widget.get("class")
        self.text = widget.findtext("property[@name='text']/string") or ""
        self.rect = _rect(widget)
        self.accessible_name = (widget.findtext("property[@name='accessibleName']/string") or
                                self.text)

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
    """The form and its controls as src/Unit1.ui stores them."""

    def __init__(self, path=UI_PATH):
        root = ElementTree.parse(path).getroot()
        form = root.find("widget")
        self.form_name = form.get("name")
        self.form_rect = _rect(form)
        self.caption = form.findtext("property[@name='windowTitle']/string")
        stored = [Control(widget) for widget in form.findall("widget")]
        by_name = {control.name: control for control in stored}
        # The controls in tab order: those of the .ui's tab stops, then any other in the
        # stored order.
        stops = [stop.text for stop in root.findall("tabstops/tabstop")]
        self.controls = [by_name[name] for name in stops] + [
            control for control in stored if control.name not in stops]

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


def _rect(widget):
    rect = widget.find("property[@name='geometry']/rect")
    return tuple(int(rect.findtext(key)) for key in ("x", "y", "width", "height"))


LAYOUT = Layout()

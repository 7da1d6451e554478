"""The layout as src/Unit1.ui stores it, read here on its own so that the suites check the
built window against it."""

import os
import xml.etree.ElementTree as ElementTree

UI_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                       "Unit1.ui")


class Layout:
    """The form and its controls as src/Unit1.ui stores them."""

    def __init__(self, path=UI_PATH):
        root = ElementTree.parse(path).getroot()
        form = root.find("widget")
        self.form_rect = self._rect(form)
        self.caption = form.findtext("property[@name='windowTitle']/string")
        # (name, the .ui's class, caption, (left, top, width, height)), in the stored order.
        self.controls = [
            (widget.get("name"), widget.get("class"),
             widget.findtext("property[@name='text']/string") or "", self._rect(widget))
            for widget in form.findall("widget")]
        self.tab_order = [stop.text for stop in root.findall("tabstops/tabstop")]

    @staticmethod
    def _rect(widget):
        rect = widget.find("property[@name='geometry']/rect")
        return tuple(int(rect.findtext(key)) for key in ("x", "y", "width", "height"))

    def caption_of(self, name):
        """A button's caption; None for the edit box."""
        for control, ui_class, caption, _ in self.controls:
            if control == name:
                return caption if ui_class == "TButton" else None
        raise KeyError(name)

    def focus_order(self):
        """The tab order as the drivers' focused() names the controls: a button by its
        caption, the edit box as ""."""
        return ["" if self.caption_of(name) is None else self.caption_of(name)
                for name in self.tab_order]

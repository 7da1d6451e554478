"""What the Windows cases share: the context a case gets, and the layout as src/Unit1.ui
stores it, read here on its own so that the cases check the built window against it."""

import os
import xml.etree.ElementTree as ElementTree

import suite
from wine_harness import WineProgram

HERE = os.path.dirname(os.path.abspath(__file__))
UI_PATH = os.path.join(HERE, "..", "..", "..", "src", "Unit1.ui")

# Window classes of the .ui's widget classes.
WINDOW_CLASSES = {"TButton": "Button", "TEdit": "Edit"}


class Context(suite.Context):
    """What a case gets: the session, and the programs it starts under Wine, ended
    afterwards."""

    def start(self, stdout="file", **options):
        """Starts the program from the shell. stdout: "file" (the default: self.stdout_path),
        or an open file or descriptor to hand it."""
        owned = None
        if stdout == "file":
            stdout = owned = open(self.stdout_path, "wb")
        with open(self.stderr_path, "ab") as stderr:
            try:
                program = WineProgram(self.session, self.program_path, "wine", stdout=stdout,
                                      stderr=stderr, **options)
            finally:
                if owned is not None:
                    owned.close()
        self.programs.append(program)
        return program

    def start_from_driver(self, show=None, no_stdout=False):
        """Starts the program as Windows' shell would: see WineProgram."""
        program = WineProgram(self.session, self.program_path, "driver", show=show,
                              no_stdout=no_stdout)
        self.programs.append(program)
        return program


class Layout:
    """The form and its controls as src/Unit1.ui stores them."""

    def __init__(self, path=UI_PATH):
        root = ElementTree.parse(path).getroot()
        form = root.find("widget")
        self.form_rect = self._rect(form)
        self.caption = form.findtext("property[@name='windowTitle']/string")
        # (name, window class, caption, (left, top, width, height)), in the stored order.
        self.controls = [
            (widget.get("name"), WINDOW_CLASSES[widget.get("class")],
             widget.findtext("property[@name='text']/string") or "", self._rect(widget))
            for widget in form.findall("widget")]
        self.tab_order = [stop.text for stop in root.findall("tabstops/tabstop")]

    @staticmethod
    def _rect(widget):
        rect = widget.find("property[@name='geometry']/rect")
        return tuple(int(rect.findtext(key)) for key in ("x", "y", "width", "height"))

    def caption_of(self, name):
        for control, window_class, caption, _ in self.controls:
            if control == name:
                return caption if window_class == "Button" else None
        raise KeyError(name)

"""What every back end's program offers the cases, and what it does the same way on each."""

import abc

from common.suite import equal
from common.waits import DEFAULT_DEADLINE, wait_equal

CAPTION = "listes"  # the error box's caption: the program's name


class Program(abc.ABC):
    """The program started afresh in a session, seen as a person sees it: what every back
    end's driver offers the cases, the one interface that they use. Each back end's class
    gives the abstract methods; the others are written here once. Controls are named by their
    caption, the edit box by None; keys as xdotool names them; places are (left, top, width,
    height) on the screen or the page."""

    # --- acting ---------------------------------------------------------------------------

    @abc.abstractmethod
    def click(self, caption):
        """A click on a control."""

    @abc.abstractmethod
    def click_at(self, x, y):
        """A click at a point of the screen or the page."""

    @abc.abstractmethod
    def key(self, *keys):
        """Presses keys in turn: "Tab", "shift+Tab", "ctrl+a"..."""

    @abc.abstractmethod
    def type(self, text):
        """Types text."""

    def click_repeatedly(self, caption, times):
        """Clicks a button times times, as fast as the back end can."""
        x, y, width, height = self.control_rect(caption)
        for _ in range(times):
            self.click_at(x + width // 2, y + height // 2)

    @abc.abstractmethod
    def dismiss_error_box(self):
        """Closes the error box with its OK button; waits until it has gone."""

    @abc.abstractmethod
    def close(self):
        """Ends the program if it still runs."""

    # --- reading back ---------------------------------------------------------------------

    @abc.abstractmethod
    def edit_text(self):
        """The edit box's text."""

    @abc.abstractmethod
    def focused(self):
        """The control that has the focus: a button's caption, "" for the edit box, None for
        none of the form's controls."""

    @abc.abstractmethod
    def control_rect(self, caption):
        """A control's place."""

    @abc.abstractmethod
    def box(self):
        """All that the back end reads of the error box that is up, a dict with its "caption",
        "text" and "rect" among them, or None."""

    @abc.abstractmethod
    def wait_error_box(self):
        """Waits until the error box is up and takes input; gives (caption, text)."""

    @abc.abstractmethod
    def wait_error_box_gone(self, what="the error box to go"):
        """Waits until the error box has gone and the form takes input again."""

    def wait_exit(self, deadline=DEFAULT_DEADLINE):
        """Waits for the program to end; gives its exit code. A back end whose program ends
        with one (not the page's) gives it."""
        raise AssertionError(f"{type(self).__name__} has no exit code to wait for")

    @abc.abstractmethod
    def memory(self):
        """What the program holds in memory, as a line of the storm's report."""

    def select_all_of_edit(self):
        """Selects all of the text of the edit box, which has the focus, with the keyboard."""
        self.key("ctrl+a")

    def error_box(self):
        """The error box as (caption, text), or None when none is up."""
        box = self.box()
        return None if box is None else (box["caption"], box["text"])

    def read_error_box(self):
        """All that the back end reads of the error box that is up."""
        box = self.box()
        if box is None:
            raise AssertionError("no error box is up")
        return box

    def box_still_up(self, box):
        """Once a click behind the box and a key: the box as it was (box, as read before),
        and whatever more the back end knows of its being modal."""
        equal(self.box(), box, "the error box after a click behind it and a key")

    def type_at_end_of_edit(self, text):
        """Clicks into the edit box, goes to its end and types text; waits until it shows."""
        before = self.edit_text()
        self.click(None)
        self.key("End")
        self.type(text)
        wait_equal(self.edit_text, before + text, "the typed text (an error box in the way?)")

    def check_error_box(self, message, caption=CAPTION):
        """Waits for the error box; checks its caption and text, and what more the back end
        reads of it (see read_error_box). Gives what it read."""
        equal(self.wait_error_box(), (caption, message), "the error box (caption, text)")
        return self.read_error_box()

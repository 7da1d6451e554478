"""What every back end's program offers the cases, and what it does the same way on each."""

from common.suite import equal
from common.waits import wait_equal

CAPTION = "listes"  # the error box's caption: the program's name


class Program:
    """The program started afresh in a session, seen as a person sees it. A back end's class
    gives:

    click(caption), click_at(x, y), key(*keys) (xdotool's names), type(text); edit_text(),
    focused() (a button's caption, "" for the edit box, None for none of the form's controls);
    control_rect(caption) (on the screen or page: left, top, width, height); box() (all that
    the back end reads of the error box that is up, a dict with its "caption", "text" and
    "rect" on the screen among them, or None), wait_error_box() ((caption, text), once the box
    is up and takes input), wait_error_box_gone(what), dismiss_error_box() (with its OK
    button); wait_exit(deadline), close(), memory() (for the storm's report).
    """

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

"""The keyboard on the form, the same on every system: Space, Enter and keypad Enter press the
button that has the focus, however the focus got there; no button is a default one, so Enter
in the edit box presses nothing; Escape does nothing on the form. Each suite registers the
cases with register_keyboard. Keys are named as xdotool names them.

The cases follow src/Unit1.ui: the controls are found by their place in its tab order and by
what the storm's model says their handlers do, and what each step should leave (the focus,
the edit box, an error box) comes from that model, over the list's model."""

import functools

from common.cases_storm import SHOWS_THE_LIST, TAB_ORDER, Model
from common.list_model import ListModel
from common.program import CAPTION
from common.suite import case, equal
from common.waits import wait_equal

ENTER_KEYS = [("Enter", "Return"), ("keypad Enter", "KP_Enter")]
CLOSING_KEYS = ("Return", "KP_Enter", "space", "Escape")

FIRST, SECOND, LAST = TAB_ORDER[0], TAB_ORDER[1], TAB_ORDER[-1]


@functools.cache
def refusing(model_command):
    """The first button, in tab order, that refuses on the empty list, the text of its error
    box and the Tabs that reach it, from the list's model of that command (a tuple)."""
    for caption in TAB_ORDER:
        if caption is not None:
            with ListModel(model_command) as list_model:
                refusal = Model(list_model).press(caption)
            if refusal is not None:
                return caption, refusal, ["Tab"] * TAB_ORDER.index(caption)
    raise AssertionError("no button refuses on the empty list")


def name(caption):
    return "the edit box" if caption is None else caption


class Walk:
    """The program and the model side by side: each step is done on both, then the window is
    checked against the model. An error box that a step brings stays up until the next step,
    which closes it: a closing key (which presses nothing), or OK."""

    def __init__(self, program, list_model):
        self.program = program
        self.model = Model(list_model)
        self.error = None  # the text of the error box that is up
        self.check()

    def key(self, key):
        self.program.key(key)
        if self.error is not None and key in CLOSING_KEYS:
            self.program.wait_error_box_gone()
            self.error = None
        else:
            self.error = self.model.key(key)
        self.check()

    def click(self, caption):
        self.program.click(caption)
        self.model.focus = caption
        if caption is not None:
            self.error = self.model.press(caption)
        self.check()

    def type(self, text):
        self.program.type(text)
        self.model.type(text)
        self.check()

    def ok(self):
        self.program.dismiss_error_box()
        self.error = None
        self.check()

    def check(self):
        if self.error is not None:
            equal(self.program.wait_error_box(), (CAPTION, self.error), "the error box")
            return
        wait_equal(self.program.focused, "" if self.model.focus is None else self.model.focus,
                   "the control focused")
        wait_equal(self.program.edit_text, self.model.edit, "the edit box")
        equal(self.program.error_box(), None, "an error box")

    def end(self):
        """Closes a box left up; then the whole list, shown, is the model's."""
        if self.error is not None:
            self.ok()
        self.click(SHOWS_THE_LIST)
        equal(self.program.error_box(), None, "an error box at the end")
        wait_equal(self.program.edit_text, self.model.text(), "the whole list at the end")


# The steps of a case, each a function of the walk.

def press(*keys):
    def step(walk):
        for key in keys:
            walk.key(key)
    return step


def click(caption):
    return lambda walk: walk.click(caption)


def type_text(text):
    return lambda walk: walk.type(text)


def ok(walk):
    walk.ok()


def rows(options):
    """(label, steps) for each case of the table."""
    refused, _, tabs_to_refused = refusing(tuple(options.model or ()))
    table = []
    for label, key in ENTER_KEYS:
        table += [
            (f"{label} on {name(FIRST)}, focused at start", [press(key)]),
            (f"{label} on {name(SECOND)}, reached by Tab", [press("Tab", key)]),
            (f"{label} on {name(LAST)}, reached by Shift+Tab", [press("shift+Tab", key)]),
            # The list at the end shows whether the key pressed the button once more.
            (f"{label} on {name(FIRST)}, clicked", [click(FIRST), press(key)]),
            (f"{label} on {refused}, once its error box is closed with OK",
             [click(refused), ok, press(key)]),
            # The key that closes the box does not press the button again.
            (f"{label} on {refused}, once its error box is closed with {label}",
             [press(*tabs_to_refused, key, key, key)]),
            # No button is pressed: the list at the end shows that none was.
            (f"{label} in the edit box",
             [click(None), type_text("abc"), press(key), type_text("z")]),
        ]
    table += [
        # The form neither closes nor presses anything; the keys that follow still reach it.
        ("Escape on a button", [press("Escape", "Return")]),
        ("Escape in the edit box",
         [click(None), type_text("abc"), press("Escape"), type_text("z")]),
    ]
    return table


def keyboard(context, steps):
    walk = Walk(context.start(), context.list_model())
    for step in steps:
        step(walk)
    walk.end()


def space_and_enter_round_the_tab_order(context):
    """Round the tab order with Tab, then back with Shift+Tab, pressing each button on the
    way with Space, Enter and keypad Enter in turn, and closing each error box with Enter; in
    the edit box, End, Enter and Escape press nothing, and a letter typed goes to its end."""
    walk = Walk(context.start(), context.list_model())
    keys = ["space", "Return", "KP_Enter"]
    for move in ["Tab"] * len(TAB_ORDER) + ["shift+Tab"] * len(TAB_ORDER):
        if walk.model.focus is None:
            walk.program.key("End")  # Tab into the edit box selects all of its text
            press("Return", "Escape")(walk)
            walk.type("z")
        else:
            walk.key(keys[0])
            keys = keys[1:] + keys[:1]
            if walk.error is not None:
                walk.key("Return")
        walk.key(move)
    walk.end()


def register_keyboard(group="actions"):
    """Registers the table's cases and the round of the tab order in group."""
    case(group, rows)(keyboard)
    case(group)(space_and_enter_round_the_tab_order)

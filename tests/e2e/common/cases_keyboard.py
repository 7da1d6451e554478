"""The keyboard on the form, the same on every system: Enter and keypad Enter press the button
that has the focus, however the focus got there; no button is a default one, so Enter in the
edit box presses nothing; Escape does nothing on the form. Each suite registers the table with
register_keyboard. Keys are named as xdotool names them."""

from common.shared_cases import ELEVEN, HORS_LIMITE, VIDE
from common.suite import case, equal
from common.waits import wait_equal

ENTER_KEYS = [("Enter", "Return"), ("keypad Enter", "KP_Enter")]


# The steps of a case, each a function of the program.

def press(*keys):
    def step(program):
        program.key(*keys)
    return step


def click(caption):
    def step(program):
        program.click(caption)
    return step


def type_text(text):
    def step(program):
        program.type(text)
    return step


def focus_is(caption):
    def step(program):
        wait_equal(program.focused, "" if caption is None else caption, "the control focused")
    return step


def edit_is(text):
    def step(program):
        wait_equal(program.edit_text, text, "the edit box")
    return step


def box_says(message):
    def step(program):
        program.check_error_box(message)
    return step


def ok(program):
    program.dismiss_error_box()


def box_gone(program):
    program.wait_error_box_gone()


def rows():
    """(label, steps) for each case of the table."""
    table = []
    for name, key in ENTER_KEYS:
        table += [
            (f"{name} on Ajouter, focused at start",
             [focus_is("Ajouter"), press(key), edit_is(ELEVEN)]),
            (f"{name} on Supprimer, reached by Tab",
             [press("Tab"), focus_is("Supprimer"), press(key), box_says(VIDE), ok,
              focus_is("Supprimer")]),
            (f"{name} on Insérer, reached by Shift+Tab",
             [press("shift+Tab"), focus_is("Insérer"), press(key), box_says(HORS_LIMITE), ok,
              focus_is("Insérer")]),
            # Ajouter twice: Voir then shows twice eleven values.
            (f"{name} on Ajouter, clicked",
             [click("Ajouter"), edit_is(ELEVEN), press(key), click("Voir"),
              edit_is(ELEVEN + ELEVEN)]),
            (f"{name} on Supprimer, once its error box is closed with OK",
             [click("Supprimer"), box_says(VIDE), ok, focus_is("Supprimer"), press(key),
              box_says(VIDE), ok]),
            # The key that closes the box does not press the button again.
            (f"{name} on Supprimer, once its error box is closed with {name}",
             [press("Tab"), press(key), box_says(VIDE), press(key), box_gone,
              focus_is("Supprimer"), press(key), box_says(VIDE), ok]),
            # No button is pressed: Ajouter would fill the edit box, Supprimer bring a box.
            (f"{name} in the edit box",
             [click(None), type_text("abc"), press(key), type_text("z"), edit_is("abcz"),
              focus_is(None)]),
        ]
    table += [
        # The form neither closes nor presses anything; the keys that follow still reach it.
        ("Escape on a button",
         [press("Escape"), focus_is("Ajouter"), press("Return"), edit_is(ELEVEN)]),
        ("Escape in the edit box",
         [click(None), type_text("abc"), press("Escape"), type_text("z"), edit_is("abcz"),
          focus_is(None)]),
    ]
    return table


def keyboard(context, steps):
    program = context.start()
    for step in steps:
        step(program)
    equal(program.error_box(), None, "an error box at the end")


def register_keyboard(group="actions"):
    """Registers the table's cases in group."""
    case(group, rows())(keyboard)

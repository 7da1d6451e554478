"""The six buttons on the program's list: results, refusals in the error box, the box being
modal and how it closes, what the user types into the edit box, the keyboard, and an edit box
past 32,767 characters."""

from common.cases_keyboard import register_keyboard
from common.shared_cases import (BEHIND_THE_BOX, ELEVEN, VIDE, register_actions,
                                 tab_and_space_to_voir)
from common.suite import case, check, equal
from common.waits import wait_equal


def on_the_page(program):
    return 8, 8  # the page's top left corner, away from the form


# Enter, keypad Enter and Escape, the same table on every system.
register_keyboard()
# Behind the box the page too reacts to nothing.
register_actions(BEHIND_THE_BOX + [("on the page", on_the_page)])


def click_ok(program):
    program.click_rect(program.box()["ok"])


def enter(program):
    program.key("Return")


def escape(program):
    program.key("Escape")


# The box closes as its OK does with Enter and Escape too, whichever key pressed the refused
# button; the key that opens it does not close it, nor the one that closes it press the button
# again; the focus goes back where it was, and the keyboard goes on from there.
@case("actions", [
    ("opened by Space, closed by OK", "space", click_ok),
    ("opened by Enter, closed by Enter", "Return", enter),
    ("opened by Space, closed by Escape", "space", escape),
])
def error_box_closes_and_focus_returns(context, opening_key, close):
    program = context.start()
    program.key("Tab")
    wait_equal(program.focused, "Supprimer", "the control focused after Tab")
    program.key(opening_key)
    program.check_error_box(VIDE)
    close(program)
    program.wait_error_box_gone()
    equal(program.focused(), "Supprimer", "the control focused once the box has gone")
    program.key("Tab")
    wait_equal(program.focused, "Voir", "the control focused after one more Tab")
    equal(program.box(), None, "an error box after Tab")


# Input that comes right after the box has closed goes where it is aimed: nothing that closing
# the box left pending takes the focus back afterwards. A quick user clicks into the edit box
# and types at once; each of the three ways of closing the box, a few times, since such a fault
# shows only when the input comes before what was left pending.
@case("actions")
def input_right_after_the_box_closes(context):
    program = context.start()
    edit_box = program.control_rect(None)
    closings = [click_ok, enter, escape]
    for round_ in range(1, 10):
        program.click("Supprimer")
        program.wait_error_box()
        closings[round_ % len(closings)](program)
        program.click_rect(edit_box)
        program.type("x")
        program.wait_error_box_gone()
        wait_equal(program.edit_text, "x" * round_, f"the edit box after round {round_}")
        equal(program.focused(), "", f"the control focused after round {round_}")



# Space and Enter press the focused button; Enter in the edit box presses nothing.
@case("actions")
def keyboard_space_and_enter(context):
    program = context.start()
    after_voir = tab_and_space_to_voir(program)
    program.key("Tab")
    wait_equal(program.focused, "", "the edit box focused after Tab")
    program.key("End", "Return")  # Tab into the edit box selects all of its text
    program.type("z")
    wait_equal(program.edit_text, after_voir + "z", "the edit box after End, Enter, z")
    equal(program.box(), None, "an error box after Enter in the edit box")
    equal(program.focused(), "", "the control focused after Enter in the edit box")
    program.key("shift+Tab")
    wait_equal(program.focused, "Voir", "the control focused after Shift+Tab")
    program.key("Return")
    wait_equal(program.edit_text, after_voir, "the edit box after Enter on Voir")
    program.key("shift+Tab", "shift+Tab", "Return")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Enter on Ajouter")


# The edit box has no length limit: Voir fills it with more than 32,767 characters, all of
# them shown, and the user can still type at its end.
@case("actions")
def edit_box_past_32767_characters(context):
    program = context.start()
    times = 32768 // len(ELEVEN) + 1  # Ajouter clicks: 1366 times 11 values
    ajouter = program.control_rect("Ajouter")
    for _ in range(times):
        program.click_rect(ajouter)
    expected = ELEVEN * times
    program.click("Voir")
    wait_equal(lambda: len(program.edit_text()), len(expected),
               "the length of the edit box's text after Voir")
    check(program.edit_text() == expected, "the edit box's text after Voir is not the list")
    program.click(None)
    program.key("End")
    program.type("fin")
    wait_equal(lambda: (len(program.edit_text()), program.edit_text()[-6:]),
               (len(expected) + 3, "11 fin"), "the length and end of the text after typing "
               "at its end")

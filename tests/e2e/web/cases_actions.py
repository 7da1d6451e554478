"""The buttons on the program's list: results, refusals in the error box, the box being
modal and how it closes, what the user types into the edit box, the keyboard, and an edit box
past 32,767 characters."""

from common.cases_keyboard import TAB_ORDER, refusing, register_keyboard
from common.shared_cases import (BEHIND_THE_BOX, edit_box_past_32767_characters,
                                 register_actions)
from common.suite import case, equal
from common.waits import wait_equal


def on_the_page(program):
    return 8, 8  # the page's top left corner, away from the form


# Space, Enter, keypad Enter and Escape, the same cases on every system.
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
    caption, refusal, tabs = refusing(tuple(context.options.model or ()))
    program = context.start()
    program.key(*tabs)
    wait_equal(program.focused, caption, "the control focused after Tab")
    program.key(opening_key)
    program.check_error_box(refusal)
    close(program)
    program.wait_error_box_gone()
    equal(program.focused(), caption, "the control focused once the box has gone")
    program.key("Tab")
    after = TAB_ORDER[(TAB_ORDER.index(caption) + 1) % len(TAB_ORDER)]
    wait_equal(program.focused, "" if after is None else after,
               "the control focused after one more Tab")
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


# The edit box past 32,767 characters, the same on Windows.
case("actions")(edit_box_past_32767_characters)

"""The buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, the keyboard, an edit box past 32,767
characters, and the error box's caption."""

import os
import shutil

from common.cases_keyboard import register_keyboard
from common.layout import LAYOUT
from common.shared_cases import VIDE, edit_box_past_32767_characters, register_actions
from common.suite import case, equal
from common.waits import wait_equal

# Space, Enter, keypad Enter and Escape, the same cases on every system.
register_keyboard()
register_actions()


# No button is ever the default one, whose thicker border would say that Enter presses it
# whatever has the focus: not the one that Tab reaches (the dialog manager makes it one), not
# one clicked, not when the edit box has the focus.
BS_TYPEMASK = 0xF
BS_DEFPUSHBUTTON = 0x1


def default_buttons(program):
    return [child["text"] for child in program.form()["children"]
            if child["class"].lower() == "button" and
            child["style"] & BS_TYPEMASK == BS_DEFPUSHBUTTON]


@case("actions")
def no_default_button(context):
    program = context.start()
    order = LAYOUT.focus_order()
    for expected in order[1:] + order[:1]:
        program.key("Tab")
        wait_equal(program.focused, expected, "the control focused after Tab")
        equal(default_buttons(program), [], f"the default buttons with {expected!r} focused")
    program.click("Voir")
    program.click(None)
    wait_equal(program.focused, "", "the edit box focused after a click")
    equal(default_buttons(program), [], "the default buttons after clicks")


# The edit box past 32,767 characters, the same on the web.
case("actions")(edit_box_past_32767_characters)


# The box's caption is the title made from the executable's file name as it is spelled:
# everything from the first "." on dropped, every letter after the first in lower case.
@case("actions", [
    ("LISTES.EXE", "LISTES.EXE", "Listes"),
    ("Mon.Programme.exe", "Mon.Programme.exe", "Mon"),
])
def error_box_caption_from_the_exe_name(context, name, caption):
    copy = os.path.join(context.workdir, name)
    shutil.copyfile(context.program_path, copy)
    context.program_path = copy
    program = context.start()
    program.click("Supprimer")
    program.check_error_box(VIDE, caption)
    program.dismiss_error_box()

"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, the keyboard, an edit box past 32,767
characters, and the error box's caption."""

import os
import shutil

from common.cases_keyboard import register_keyboard
from common.layout import LAYOUT
from common.shared_cases import ELEVEN, VIDE, register_actions, tab_and_space_to_voir
from common.suite import case, check, equal
from common.waits import wait_equal

# Enter, keypad Enter and Escape, the same table on every system.
register_keyboard()
register_actions()


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir. In the edit box, Enter and Escape
# click nothing: there is no default or cancel button.
@case("actions")
def keyboard_tab_space_enter_escape(context):
    program = context.start()
    after_voir = tab_and_space_to_voir(program)
    program.key("Tab")
    wait_equal(program.focused, "", "the edit box focused after Tab")
    program.key("End")  # Tab into an edit box selects all of its text
    program.key("Return", "Escape")
    program.type("z")  # arrives only once Return and Escape have been handled
    wait_equal(program.edit_text, after_voir + "z", "the edit box after Return, Escape, z")
    equal(program.error_box(), None, "an error box after Return and Escape")
    equal(program.focused(), "", "the control focused after Return and Escape")
    program.click("Voir")
    wait_equal(program.edit_text, after_voir, "the list after Return and Escape")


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


# The edit box has no length limit: Voir fills it with more than 32,767 characters (Windows'
# default limit of a single-line edit box; Wine's is 30,000), the driver reads them all back,
# and the user can still type at its end.
@case("actions")
def edit_box_past_32767_characters(context):
    program = context.start()
    times = 32768 // len(ELEVEN) + 1  # Ajouter clicks: 1366 times 11 values
    program.post_click("Ajouter", times)
    expected = ELEVEN * times
    program.post_click("Voir")
    wait_equal(lambda: len(program.edit_text()), len(expected),
               "the length of the edit box's text after Voir", deadline=30)
    check(program.edit_text() == expected, "the edit box's text after Voir is not the list")
    program.click(None)
    program.key("End")
    program.type("fin")
    # The typed text, or where the box stopped taking it.
    wait_equal(lambda: (len(program.edit_text()), program.edit_text()[-5:]),
               (len(expected) + 3, "11 fin"[-5:]), "the length and end of the text after "
               "typing at its end")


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

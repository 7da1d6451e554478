"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, the keyboard, and an edit box past 32,767
characters."""

import os
import shutil
import subprocess

from shared_cases import (ELEVEN, REFUSALS, SECOND_BUTTON_THEN_VOIR, TYPED_TEXT_OVERWRITTEN,
                          check_list_after_refusal, press, second_button_then_voir,
                          tab_and_space_to_voir, typed_text_kept_then_overwritten)
from suite import case, check, equal
from wine_harness import exe_title, wait_equal


def icon_colour(session, rect):
    """The mean red, green and blue of a rectangle of the screen, each 0 to 1."""
    x, y, width, height = rect
    shot = subprocess.run(["import", "-window", "root", "png:-"], env=session.env,
                          capture_output=True, check=True, timeout=10).stdout
    out = subprocess.run(
        ["convert", "png:-", "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-format",
         "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]", "info:"],
        input=shot, capture_output=True, check=True, timeout=10).stdout
    return tuple(float(value) for value in out.split())


def check_error_box(program, message):
    """The error box that is up: the system's, owned by the form, which it disables; the
    caption is the title from the executable's name; the text is message; the icon is the
    stop sign (red)."""
    box = program.wait_error_box()
    equal((box["caption"], box["text"]), (exe_title(program.path), message),
          "the error box (caption, text)")
    equal(box["owner"], program.hwnd, "the box's owner")
    equal(box["owner_enabled"], False, "the form enabled while the box is up")
    equal([b["text"].replace("&", "") for b in box["buttons"]], ["OK"], "the box's buttons")
    check(box["icon"], "the box shows no icon (control 0x14, or Wine's 0x440)")
    red, green, blue = icon_colour(program.session, box["icon_rect"])
    check(red - max(green, blue) > 0.15,
          f"the box's icon is not the red stop sign: mean red, green, blue "
          f"{red:.2f}, {green:.2f}, {blue:.2f}")
    return box


# From a fresh start: Ajouter, then a second button, then Voir.
case("actions", SECOND_BUTTON_THEN_VOIR)(second_button_then_voir)


# A refused action shows its message in the error box; once the box is dismissed with its OK
# button the form is enabled again and the list is as it was.
@case("actions", REFUSALS)
def refusal(context, before, action, message, list_after):
    program = context.start()
    press(program, before)
    text_before = program.edit_text()
    program.click(action)
    check_error_box(program, message)
    program.dismiss_error_box()
    equal(program.form()["enabled"], True, "the form enabled once the box has gone")
    check_list_after_refusal(program, text_before, list_after)


# While the error box is up, the form takes no click: the Ajouter clicked under it never fills
# the list, so Recherche is refused again as on the empty list. A click posted to the button
# (BM_CLICK) is handled only once the box has gone.
@case("actions")
def error_box_is_modal(context):
    program = context.start()
    program.click("Supprimer")
    box = check_error_box(program, "La liste est vide.")
    form = program.form()
    ajouter_rect = program.child("Ajouter")["screen"]
    program.click_rect(ajouter_rect)  # on the disabled form, beside the box
    x, y, width, height = box["rect"]
    left, top, right, bottom = ajouter_rect[0], ajouter_rect[1], \
        ajouter_rect[0] + ajouter_rect[2], ajouter_rect[1] + ajouter_rect[3]
    check(right <= x or left >= x + width or bottom <= y or top >= y + height,
          f"Ajouter {ajouter_rect} is under the box {box['rect']}: the click proves nothing")
    equal(program.box()["hwnd"], box["hwnd"], "the box after a click on the form")
    equal(program.edit_text(), "", "the edit box after a click on the disabled form")
    equal(form["enabled"], False, "the form while the box is up")
    program.dismiss_error_box()
    equal(program.edit_text(), "", "the edit box once the box has gone")
    program.click("Recherche")
    check_error_box(program, "La liste est vide.")
    program.dismiss_error_box()


# Text typed into the edit box stays through the actions that show nothing, and the next
# Ajouter or successful Voir overwrites it.
case("actions", TYPED_TEXT_OVERWRITTEN)(typed_text_kept_then_overwritten)


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir. Enter and Escape click nothing:
# there is no default or cancel button.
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
def error_box_caption_from_the_exe_name(context, name, title):
    copy = os.path.join(context.workdir, name)
    shutil.copyfile(context.program_path, copy)
    context.program_path = copy
    program = context.start()
    program.click("Supprimer")
    equal(exe_title(copy), title, "the title that the harness makes of the name")
    check_error_box(program, "La liste est vide.")
    program.dismiss_error_box()

"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, and the keyboard."""

from shared_cases import (REFUSALS, SECOND_BUTTON_THEN_VOIR, TYPED_TEXT_OVERWRITTEN,
                          check_list_after_refusal, press, second_button_then_voir,
                          tab_and_space_to_voir, typed_text_kept_then_overwritten)
from suite import case, equal

# From a fresh start: Ajouter, then a second button, then Voir.
case("actions", SECOND_BUTTON_THEN_VOIR)(second_button_then_voir)


# A refused action shows its message in the error box, captioned with the program's name;
# once the box is dismissed the list is as it was.
@case("actions", REFUSALS)
def refusal(context, before, action, message, list_after):
    program = context.start()
    press(program, before)
    text_before = program.edit_text()
    program.click(action)
    equal(program.wait_error_box(), ("listes", message), "the error box (caption, text)")
    program.dismiss_error_box()
    check_list_after_refusal(program, text_before, list_after)


# While the error box is up, a click on the form does nothing: the Ajouter clicked under it
# never fills the list, so Recherche is refused again as on the empty list.
@case("actions")
def error_box_is_modal(context):
    program = context.start()
    program.click("Supprimer")
    equal(program.wait_error_box(), ("listes", "La liste est vide."), "the error box")
    program.click("Ajouter")
    program.dismiss_error_box()
    equal(program.edit_text(), "", "the edit box")
    program.click("Recherche")
    equal(program.wait_error_box(), ("listes", "La liste est vide."), "the next error box")
    program.dismiss_error_box()


# Text typed into the edit box stays through the actions that show nothing, and the next
# Ajouter or successful Voir overwrites it.
case("actions", TYPED_TEXT_OVERWRITTEN)(typed_text_kept_then_overwritten)


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir.
@case("actions")
def keyboard_tab_and_space(context):
    tab_and_space_to_voir(context.start())

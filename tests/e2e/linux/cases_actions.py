"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, and the keyboard."""

from common.shared_cases import (BEHIND_THE_BOX, REFUSALS, SECOND_BUTTON_THEN_VOIR,
                                 TYPED_TEXT_OVERWRITTEN, error_box_is_modal, refusal,
                                 second_button_then_voir, tab_and_space_to_voir,
                                 typed_text_kept_then_overwritten)
from common.suite import case

case("actions", SECOND_BUTTON_THEN_VOIR)(second_button_then_voir)
case("actions", REFUSALS)(refusal)
case("actions", BEHIND_THE_BOX)(error_box_is_modal)
case("actions", TYPED_TEXT_OVERWRITTEN)(typed_text_kept_then_overwritten)


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir.
@case("actions")
def keyboard_tab_and_space(context):
    tab_and_space_to_voir(context.start())

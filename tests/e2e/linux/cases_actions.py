"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, and the keyboard."""

from common.cases_keyboard import register_keyboard
from common.shared_cases import register_actions, tab_and_space_to_voir
from common.suite import case

# Enter, keypad Enter and Escape, the same table on every system.
register_keyboard()
register_actions()


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir.
@case("actions")
def keyboard_tab_and_space(context):
    tab_and_space_to_voir(context.start())

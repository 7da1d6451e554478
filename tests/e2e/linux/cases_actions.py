"""The buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, and the keyboard."""

from common.cases_keyboard import register_keyboard
from common.shared_cases import register_actions

# Space, Enter, keypad Enter and Escape, the same cases on every system.
register_keyboard()
register_actions()

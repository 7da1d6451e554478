"""The layout at 192 pixels per inch: every place and size twice the .ui's, and clicks, the
focus and the error box there."""

from action_cases import check_error_box
from shared_cases import ELEVEN
from suite import case
from window_cases import check_layout
from wine_harness import wait_equal

DPI = 192


@case("dpi")
def layout_scaled_at_192_dpi(context):
    program = context.start()
    check_layout(program, DPI)
    wait_equal(program.focused, "Ajouter", "the control focused at start")
    program.click("Supprimer")
    check_error_box(program, "La liste est vide.")
    program.dismiss_error_box()
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")

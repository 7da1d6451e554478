"""The layout at 192 pixels per inch: every place and size twice the .ui's, and clicks, the
focus and the error box there."""

from common.layout import LAYOUT
from common.shared_cases import ELEVEN, VIDE
from common.suite import case
from common.waits import wait_equal
from windows.cases_window import check_layout

DPI = 192


@case("dpi")
def layout_scaled_at_192_dpi(context):
    program = context.start()
    check_layout(program, DPI)
    wait_equal(program.focused, LAYOUT.focus_order()[0], "the control focused at start")
    program.click("Supprimer")
    program.check_error_box(VIDE)
    program.dismiss_error_box()
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")

"""The layout at 192 pixels per inch: every place and size twice the .ui's, and clicks, the
focus and the error box there; on a screen too small for the window at its scaled place, the
whole window on the work area."""

from common.layout import LAYOUT
from common.shared_cases import ELEVEN, VIDE
from common.suite import case, equal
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


@case("dpi_small_screen")
def window_kept_on_the_work_area_at_192_dpi(context):
    program = context.start()
    equal(tuple(program.session.driver.ask("screen")["work_area"]), (0, 0, 1280, 1024),
          "the work area: the whole screen")
    # The .ui's 615 x 289 at (458, 222) is 1230 x 578 at (916, 444) at 192 dots per inch: the
    # window moves left just enough to lie wholly on the work area, and keeps its top.
    equal(tuple(program.form()["rect"]), (50, 444, 1230, 578), "the form's outer rectangle "
          "on a 1280 x 1024 work area (left, top, width, height)")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")

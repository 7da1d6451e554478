"""The layout at 192 pixels per inch: every place and size twice the .ui's, and clicks, the
focus and the error box there; on a screen too small for the window at its scaled place, the
whole window on the work area."""

from common.layout import LAYOUT
from common.shared_cases import ELEVEN, VIDE
from common.suite import case, equal
from common.waits import wait_equal
from windows.cases_window import check_layout, scaled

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
    left, top, work_width, work_height = program.session.driver.ask("screen")["work_area"]
    right, bottom = left + work_width, top + work_height
    x, y, width, height = scaled(LAYOUT.form_rect, DPI)
    # The window moves up and left just enough to lie wholly on the work area.
    expected = (max(left, min(x, right - width)), max(top, min(y, bottom - height)), width, height)
    equal(tuple(program.form()["rect"]), expected, "the form's outer rectangle on a "
          f"{work_width} x {work_height} work area (left, top, width, height)")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")

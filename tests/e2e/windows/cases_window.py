"""The window as it opens, against src/Unit1.ui; the focus order under Tab; closing; the show
command of the start."""

from common.layout import LAYOUT
from common.shared_cases import ELEVEN, tab_walks_the_tab_order
from common.suite import case, equal
from common.waits import wait_equal, wait_for

# The styles that make a sizeable frame with caption bar, system menu, minimise and maximise
# boxes (WS_OVERLAPPEDWINDOW), and a tab stop.
WS_OVERLAPPEDWINDOW = 0x00CF0000
WS_TABSTOP = 0x00010000
# Window classes of the .ui's widget classes.
WINDOW_CLASSES = {"TButton": "Button", "TEdit": "Edit"}


def scaled(rect, dpi):
    return tuple(value * dpi // 96 for value in rect)


def check_layout(program, dpi=96):
    """The form's outer rectangle, caption and frame, and its children in the order of their
    creation, which is the order that Tab walks: what src/Unit1.ui holds in its tab order,
    with each control's class, caption and place in the client area scaled by dpi / 96."""
    form = program.form()
    equal(form["text"], LAYOUT.caption, "the form's caption")
    equal(tuple(form["rect"]), scaled(LAYOUT.form_rect, dpi),
          "the form's outer rectangle (left, top, width, height)")
    equal(form["style"] & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW,
          "the form's frame styles (caption, system menu, sizeable, minimise, maximise)")
    equal(program.session.run(["xdotool", "getactivewindow", "getwindowname"]).stdout.strip(),
          LAYOUT.caption, "the title that the window manager shows")
    shown = [(child["class"].capitalize(), child["text"], tuple(child["rect"]),
              bool(child["style"] & WS_TABSTOP), child["visible"], child["enabled"])
             for child in form["children"]]
    expected = [(WINDOW_CLASSES[control.ui_class], control.text, scaled(control.rect, dpi),
                 True, True, True) for control in LAYOUT.controls]
    equal(shown, expected, "the children in creation order against the .ui's tab order: "
          "class, text, place in the client area, tab stop, visible, enabled")
    equal(program.edit_text(), "", "the edit box at start")


@case("window")
def opens_as_the_ui_stores_it(context):
    check_layout(context.start())


# From the start the focus is on the first control; Tab walks the tab order and wraps, and
# Shift+Tab walks it back.
case("window")(tab_walks_the_tab_order)


def close_box(program):
    x, y, width, height = program.x_active_window()
    # The frame is openbox's: its close button is at the right of its title bar, above the
    # client area.
    program.click_at(x + width - 8, y - 10)


def alt_f4(program):
    program.key("alt+F4")


def window_manager_close(program):
    # What a task bar does: asks the window manager to close the window.
    program.session.run(["wmctrl", "-i", "-c", program.session.active_window()])


def wm_close(program):
    program.driver.ask("close", program.hwnd)


@case("window", [
    ("close box", close_box),
    ("Alt+F4", alt_f4),
    ("window manager's close", window_manager_close),
    ("WM_CLOSE", wm_close),
])
def closing_ends_with_code_0(context, close):
    program = context.start()
    close(program)
    equal(program.wait_exit(), 0, "the exit code")


# Started from a shortcut set to "maximised": the first ShowWindow takes the show command
# that the process was started with.
@case("window")
def started_maximized(context):
    program = context.start(show="maximized")
    screen = program.session.size

    def maximized():
        # Windows' state, and the window manager's, which Wine follows a moment later.
        form = program.form()
        state = program.session.run(["xprop", "-name", LAYOUT.caption,
                                     "_NET_WM_STATE"]).stdout
        return (form["maximized"], form["show"],
                form["client"][2] > screen[0] * 9 // 10 and
                form["client"][3] > screen[1] * 3 // 4,
                "_NET_WM_STATE_MAXIMIZED_HORZ" in state and
                "_NET_WM_STATE_MAXIMIZED_VERT" in state)

    # Maximised, shown with SW_SHOWMAXIMIZED (3), its client area most of the screen, and
    # maximised for the window manager too.
    wait_equal(maximized, (True, 3, True, True), "the window maximised (Windows' state, "
               "show command, client area filling the screen, window manager's state)")
    wait_for(program.settled, "the window active")
    wait_equal(program.focused, LAYOUT.focus_order()[0], "the control focused at start")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    program.key("alt+F4")
    equal(program.wait_exit(), 0, "the exit code")

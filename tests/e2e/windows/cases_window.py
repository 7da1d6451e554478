"""The window as it opens, against src/Unit1.ui; the focus order under Tab; closing; the show
command of the start."""

from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import ELEVEN, VIDE, register_closing, tab_walks_the_tab_order
from common.suite import case, check, equal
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

# What screen readers read through the accessibility interface (MSAA), from the driver's
# process as a reader does. Wine 8 implements the standard client object's name (the window's
# text), state (focusable, focused, unavailable, invisible) and, for an edit box, its role
# (ROLE_SYSTEM_TEXT) and value (its text); it gives ROLE_SYSTEM_CLIENT where Windows gives a
# button ROLE_SYSTEM_PUSHBUTTON, a message box's client ROLE_SYSTEM_DIALOG and its text
# ROLE_SYSTEM_STATICTEXT, and it does not implement the window object (OBJID_WINDOW answers
# E_NOTIMPL), so these cases read the client objects only.
ROLE_SYSTEM_CLIENT = 10
ROLE_SYSTEM_DIALOG = 18
ROLE_SYSTEM_STATICTEXT = 41
ROLE_SYSTEM_TEXT = 42
ROLE_SYSTEM_PUSHBUTTON = 43
STATE_SYSTEM_FOCUSED = 0x4
STATE_SYSTEM_FOCUSABLE = 0x100000
BUTTON_ROLES = {ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_CLIENT}


def client_object(program, hwnd):
    """The client object's name, role, state and value, as a screen reader reads them."""
    client = program.driver.ask("accessible", hwnd)["client"]
    check(client is not None, f"no accessible object for the window {hwnd}")
    return client


@case("window")
def controls_named_for_screen_readers(context):
    """Every control's client object: a button named by its caption, the edit box by its
    accessible name (the window's text would be its contents) with the text role and its text
    as value; each focusable, the focused one focused."""
    program = context.start()
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    for control in LAYOUT.controls:
        client = client_object(program, program.control(control.caption))
        what = f"{control.name}'s accessible object"
        equal(client["name"], control.accessible_name, f"{what}: name")
        if control.is_edit:
            equal(client["role"], ROLE_SYSTEM_TEXT, f"{what}: role")
            equal(client["value"], ELEVEN, f"{what}: value")
        else:
            check(client["role"] in BUTTON_ROLES, f"{what}: role {client['role']}")
        check(client["state"] & STATE_SYSTEM_FOCUSABLE, f"{what}: not focusable")
        equal(bool(client["state"] & STATE_SYSTEM_FOCUSED), control.caption == "Ajouter",
              f"{what}: focused")


@case("window")
def error_box_announced_with_its_message(context):
    """The system's message box, as a screen reader reads it: named by its caption, its text
    named by the message, its one button OK."""
    program = context.start()
    program.click("Supprimer")
    box = program.check_error_box(VIDE)
    client = client_object(program, box["hwnd"])
    equal(client["name"], CAPTION, "the box's name")
    check(client["role"] in {ROLE_SYSTEM_DIALOG, ROLE_SYSTEM_CLIENT},
          f"the box's role {client['role']}")
    text = client_object(program, box["text_hwnd"])
    equal(text["name"], VIDE, "the name of the box's text")
    check(text["role"] in {ROLE_SYSTEM_STATICTEXT, ROLE_SYSTEM_CLIENT},
          f"the role of the box's text {text['role']}")
    ok = client_object(program, box["buttons"][0]["hwnd"])
    equal(ok["name"], "OK", "the name of the box's button")
    check(ok["role"] in BUTTON_ROLES, f"the role of the box's button {ok['role']}")
    check(ok["state"] & STATE_SYSTEM_FOCUSED, "the box's button OK not focused")
    program.dismiss_error_box()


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


register_closing([
    ("close box", close_box),
    ("Alt+F4", alt_f4),
    ("window manager's close", window_manager_close),
    ("WM_CLOSE", wm_close),
])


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

"""The window as it opens, against src/Unit1.ui; the focus order under Tab; closing; the
command line."""

from common.layout import LAYOUT
from common.shared_cases import ELEVEN, tab_walks_the_tab_order
from common.suite import case, equal
from common.waits import wait_equal


@case("window")
def opens_as_the_ui_stores_it(context):
    program = context.start()
    # The harness found the window by the program's process alone.
    equal(program.title(), LAYOUT.caption, "the window's title")
    equal(program.form.name, LAYOUT.caption, "the form's accessible name")
    # The frame is known only once the window manager has framed the window, and the program
    # then fits its outer size to the layout.
    wait_equal(program.frame, LAYOUT.form_rect, "the frame's place and outer size")
    equal(program.edit_text(), "", "the edit box at start")
    equal(program.icon_size(), (32, 32), "the window's icon, width and height")
    shown = sorted((c.getRoleName(), c.name) for c in program.controls())
    expected = sorted(("text" if control.is_edit else "push button", control.text)
                      for control in LAYOUT.controls)
    equal(shown, expected, "the controls on the form")


@case("window", [(control.caption or control.name, control.caption, control.rect)
                 for control in LAYOUT.controls])
def control_placed(context, caption, place):
    program = context.start()
    control = program.control(caption)
    equal(program.place(control), place, "left, top, width, height in the client area")
    equal(control.getState().contains(program.pyatspi.STATE_ENABLED), True, "enabled")


# From the start the focus is on the first control; Tab walks the tab order and wraps, and
# Shift+Tab walks it back.
case("window")(tab_walks_the_tab_order)


def close_box(program):
    x, y, width, _ = program.frame()
    program.click_at(x + width - 10, y + 9)  # the close button at the right of the title bar


def alt_f4(program):
    program.key("alt+F4")


def window_manager_close(program):
    # What a task bar does: asks the window manager to close the window.
    program.session.run(["wmctrl", "-i", "-c", program.window])


@case("window", [
    ("close box", close_box),
    ("Alt+F4", alt_f4),
    ("window manager's close", window_manager_close),
])
def closing_ends_with_code_0(context, close):
    program = context.start()
    wait_equal(program.frame, LAYOUT.form_rect, "the frame's place and outer size")
    close(program)
    equal(program.wait_exit(), 0, "the exit code")


# Words on the command line, Qt's own options among them, change nothing.
@case("window", [
    ("Qt's options", ["-reverse", "-style", "windows", "-platform", "offscreen"]),
    ("other words", ["--help", "fichier.txt", "-1"]),
])
def command_line_ignored(context, args):
    program = context.start(args)
    wait_equal(program.frame, LAYOUT.form_rect, "the frame's place and outer size")
    ajouter = program.control("Ajouter")
    equal(program.place(ajouter), LAYOUT.control("Ajouter").rect,
          "Ajouter's place (not mirrored)")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    alt_f4(program)
    equal(program.wait_exit(), 0, "the exit code")

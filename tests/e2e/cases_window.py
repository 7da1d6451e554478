"""The window as it opens, the focus order under Tab, closing, and the command line."""

from harness import wait_equal
from suite import case, equal

FRAME = (458, 222, 615, 289)  # the frame's place on screen and outer size

# Caption (None: the edit box), then left, top, width and height in the client area, in
# tab order.
CONTROLS = [
    ("Ajouter", 48, 16, 75, 25),
    ("Supprimer", 168, 16, 75, 25),
    ("Voir", 336, 80, 75, 25),
    (None, 224, 120, 305, 21),
    ("Modifier", 48, 72, 75, 25),
    ("Recherche", 48, 168, 75, 25),
    ("Insérer", 48, 120, 75, 25),
]


@case("window")
def opens_as_designed(context):
    program = context.start()
    equal(program.title(), "Form1", "the window's title")
    equal(program.form.name, "Form1", "the form's accessible name")
    # The frame is known only once the window manager has framed the window, and the program
    # then fits its outer size to the layout.
    wait_equal(program.frame, FRAME, "the frame's place and outer size")
    equal(program.edit_text(), "", "the edit box at start")
    equal(program.icon_size(), (32, 32), "the window's icon, width and height")
    shown = sorted((c.getRoleName(), c.name) for c in program.controls())
    expected = sorted(("text" if caption is None else "push button", caption or "")
                      for caption, *_ in CONTROLS)
    equal(shown, expected, "the controls on the form")


@case("window", [(caption or "Edit1", caption, tuple(place))
                 for caption, *place in CONTROLS])
def control_placed(context, caption, place):
    program = context.start()
    control = program.control(caption)
    equal(program.place(control), place, "left, top, width, height in the client area")
    equal(control.getState().contains(program.pyatspi.STATE_ENABLED), True, "enabled")


# From the start the focus is on the first control; each Tab moves it one step on, in tab
# order, and after the last it comes back to the first.
@case("window")
def tab_walks_the_tab_order(context):
    program = context.start()
    order = ["" if caption is None else caption for caption, *_ in CONTROLS]
    wait_equal(program.focused, order[0], "the control focused at start")
    for expected in order[1:] + order[:1]:
        program.key("Tab")
        wait_equal(program.focused, expected, "the control focused after Tab")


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
    wait_equal(program.frame, FRAME, "the frame's place and outer size")
    close(program)
    equal(program.wait_exit(), 0, "the exit code")


# Words on the command line, Qt's own options among them, change nothing.
@case("window", [
    ("Qt's options", ["-reverse", "-style", "windows", "-platform", "offscreen"]),
    ("other words", ["--help", "fichier.txt", "-1"]),
])
def command_line_ignored(context, args):
    program = context.start(args)
    wait_equal(program.frame, FRAME, "the frame's place and outer size")
    ajouter = program.control("Ajouter")
    equal(program.place(ajouter), (48, 16, 75, 25), "Ajouter's place (not mirrored)")
    program.click("Ajouter")
    wait_equal(program.edit_text, "1 2 3 4 5 6 7 8 9 10 11 ", "the edit box after Ajouter")
    alt_f4(program)
    equal(program.wait_exit(), 0, "the exit code")

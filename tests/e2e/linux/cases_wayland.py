"""The program under weston: the window at its size with the desktop entry's app_id, the
buttons, the error box over the window and modal, closing by the close box; and the one line
that a Wayland session without Qt's Wayland plugin gets."""

import subprocess

from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import ELEVEN, SECOND_BUTTON_THEN_VOIR, VIDE
from common.suite import case, check, equal
from common.waits import DEFAULT_DEADLINE, wait_equal, wait_for
from linux.wayland import without_wayland_plugin

APP_ID = "org.example.listes"  # the desktop entry's name, packaging/org.example.listes.desktop


@case("wayland")
def opens_at_its_size_with_the_desktop_entrys_app_id(context):
    program = context.start()
    equal(program.window().title, LAYOUT.caption, "the window's title")
    equal(program.window().app_id, APP_ID, "the window's app_id")
    # The compositor places the window; its outer size, the decoration that the toolkit draws
    # included, is the layout's.
    wait_equal(lambda: program.window().geometry[2:], LAYOUT.form_rect[2:],
               "the window's width and height")
    equal(program.form.getRoleName(), "frame", "the form's accessible role")


@case("wayland", SECOND_BUTTON_THEN_VOIR)
def buttons_act(context, second, expected):
    program = context.start()
    program.press(program.control("Ajouter"))
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    program.press(program.control(second))
    program.press(program.control("Voir"))
    wait_equal(program.edit_text, expected, f"the edit box after Ajouter, {second} and Voir")


@case("wayland")
def error_box_over_the_window_and_modal(context):
    program = context.start()
    program.press(program.control("Supprimer"))
    box = wait_for(program.alert, "the error box")
    equal(box.name, CAPTION, "the error box's name")
    equal([child.name for child in box if child.getRoleName() == "label"], [VIDE],
          "the error box's labels")
    check(box.getState().contains(program.pyatspi.STATE_MODAL), "the error box is not modal")
    # A window with a parent is stacked above it, and goes with it.
    window = wait_for(lambda: program.window(CAPTION), "the error box's window")
    equal(window.parent and window.parent.title, LAYOUT.caption, "the error box's parent")
    equal(window.app_id, APP_ID, "the error box's app_id")
    program.press(wait_for(lambda: program.find(box, "push button", "OK"), "the box's OK"))
    wait_for(lambda: program.alert() is None, "the error box to go")
    program.press(program.control("Ajouter"))
    wait_equal(program.edit_text, ELEVEN, "the edit box after the box and Ajouter")


NAMED = "listes : affichage Wayland inutilisable sans le paquet qt6-wayland ("
UNREACHABLE = "listes : aucun affichage disponible ("


@case("wayland", [
    # On a system without qt6-wayland, a session that names its display either way.
    ("no plugin, WAYLAND_DISPLAY", False, {"XDG_SESSION_TYPE": None}, NAMED),
    ("no plugin, XDG_SESSION_TYPE=wayland", False, {"WAYLAND_DISPLAY": None}, NAMED),
    # With it, a display that is not there is no missing package.
    ("plugin, no compositor", True, {"WAYLAND_DISPLAY": "wayland-nowhere"}, UNREACHABLE),
])
def no_display_said_in_one_line(context, with_plugin, changes, start):
    program = context.program_path
    if not with_plugin:
        program = without_wayland_plugin(program, context.workdir)
    env = dict(context.session.program_env)
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    ended = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=DEFAULT_DEADLINE)
    equal(ended.returncode, 1, "the exit code")
    lines = ended.stderr.splitlines()
    equal(len(lines), 1, f"the lines on standard error {lines}")
    check(lines[0].startswith(start), f"the line {lines[0]!r} does not start {start!r}")


@case("wayland_nested")
def close_box_ends_with_code_0(context):
    """Nested, weston's output is the window's size, in the X server's top-left corner, and
    the window fills it from its top-left corner: the close box that the toolkit draws is at
    the right of its title bar."""
    program = context.start()
    width, height = LAYOUT.form_rect[2:]
    wait_equal(lambda: program.window().geometry, (0, 0, width, height), "the window's geometry")
    x, y = close_box = (width - 12, 15)

    def pointed():
        # weston may miss a motion while its output's window settles: one more, until the
        # program has been told of it.
        if program.pointer() == close_box:
            return True
        program.session.run(["xdotool", "mousemove", str(x - 1), str(y), "mousemove", str(x),
                             str(y)])
        return False

    wait_for(pointed, f"the program told that the pointer is at {close_box}")
    program.session.run(["xdotool", "click", "1"])
    equal(program.wait_exit(), 0, "the exit code")

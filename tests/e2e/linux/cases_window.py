"""The window as it opens, against src/Unit1.ui; the focus order under Tab; closing; the
command line."""

import contextlib

from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import ELEVEN, VIDE, register_closing, tab_walks_the_tab_order
from common.suite import case, check, equal
from common.waits import wait_equal


@case("window")
def opens_as_the_ui_stores_it(context):
    program = context.start()
    # The harness found the window by the program's process alone.
    equal(program.title(), LAYOUT.caption, "the window's title")
    equal(program.form.name, LAYOUT.caption, "the form's accessible name")
    equal(program.form.getRoleName(), "frame", "the form's accessible role: a window's")
    # The frame is known only once the window manager has framed the window, and the program
    # then fits its outer size to the layout.
    wait_equal(program.frame, LAYOUT.form_rect, "the frame's place and outer size")
    equal(program.edit_text(), "", "the edit box at start")
    equal(program.icon_size(), (32, 32), "the window's icon, width and height")
    # Each control by its role and the name that screen readers say: a button's caption, the
    # edit box's accessible name.
    shown = sorted((c.getRoleName(), c.name) for c in program.controls())
    expected = sorted(("text" if control.is_edit else "push button", control.accessible_name)
                      for control in LAYOUT.controls)
    equal(shown, expected, "the controls on the form (role, accessible name)")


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


@case("window")
def edit_box_named_for_screen_readers(context):
    """The edit box, which shows no label, has its own accessible name, and no description
    that a screen reader would say after it; its text is its value, not its name."""
    program = context.start()
    edit = program.control(None)
    equal(edit.name, LAYOUT.control(None).accessible_name, "the edit box's accessible name")
    check(edit.name, "the layout gives the edit box no accessible name")
    equal(edit.description, "", "the edit box's accessible description")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box's text after Ajouter")
    equal(program.control(None).name, LAYOUT.control(None).accessible_name,
          "the edit box's accessible name once it shows values")


@case("window")
def error_box_announced_with_its_message(context):
    """The error box is what a screen reader announces as an alert: the toolkit's role, modal,
    the caption as its name, the message as the name of its label, and its one button, OK."""
    program = context.start()
    program.click("Supprimer")
    program.check_error_box(VIDE)
    box = program.alert()
    check(box is not None, "no alert among the program's windows")
    equal(box.name, CAPTION, "the alert's name")
    check(box.getState().contains(program.pyatspi.STATE_MODAL), "the alert is not modal")
    labels = [child.name for child in box if child.getRoleName() == "label"]
    equal(labels, [VIDE], "the alert's labels")
    check(program.find(box, "push button", "OK") is not None, "the alert has no button OK")
    program.dismiss_error_box()


def close_box(program):
    x, y, width, _ = program.frame()
    program.click_at(x + width - 10, y + 9)  # the close button at the right of the title bar


def alt_f4(program):
    program.key("alt+F4")


def window_manager_close(program):
    # What a task bar does: asks the window manager to close the window.
    program.session.run(["wmctrl", "-i", "-c", program.window])


def framed(close):
    """close, once the window manager has framed the window where the .ui places it."""
    def close_framed(program):
        wait_equal(program.frame, LAYOUT.form_rect, "the frame's place and outer size")
        close(program)
    return close_framed


register_closing([
    ("close box", framed(close_box)),
    ("Alt+F4", framed(alt_f4)),
    ("window manager's close", framed(window_manager_close)),
])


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


@case("window", [
    ("French", "fr_FR.UTF-8",
     ["Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"]),
    ("no language", "C.UTF-8", ["Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                                "Select All"]),
])
def edit_box_menu_in_the_users_language(context, lang, items):
    """The toolkit's own words, in the edit box's context menu, are in the user's language."""
    with program_env(context.session, LANG=lang):
        program = context.start()
    equal(program.context_menu(None), items, "the edit box's context menu")
    wait_equal(program.focused, "", "the control focused once the menu has gone")


@contextlib.contextmanager
def program_env(session, **env):
    """The programs started meanwhile get env on top of the session's."""
    kept = dict(session.program_env)
    session.program_env.update(env)
    try:
        yield
    finally:
        session.program_env = kept

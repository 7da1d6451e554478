"""What the cases of the three systems share: the expected texts, the tables of cases, and the
steps and bodies that are the same on each (every back end's program offers the methods of
common.program.Program). Importing this module registers nothing: each suite registers these
bodies with its own tables, through register_actions and register_stdout or one by one."""

import errno
import os

from common.layout import LAYOUT
from common.suite import case, check, equal
from common.waits import wait_equal


def shown(*values):
    """The edit box's text for these values: each followed by one blank."""
    return "".join(f"{value} " for value in values)


ELEVEN = shown(*range(1, 12))  # what Ajouter adds, and shows

NOTICE = b"La liste est vide !\r\n"  # 21 bytes: six fit in the buffer, seven do not
BUFFER = 128  # the bytes of standard output's buffer when it is no console

VIDE = "La liste est vide."
HORS_LIMITE = "Indice hors limite."

# From a fresh start: Ajouter, then a second button, then Voir.
SECOND_BUTTON_THEN_VOIR = [
    ("Supprimer", "Supprimer", shown(1, 2, 3, 4, 5, 6, 8, 9, 10, 11)),
    ("Modifier", "Modifier", shown(1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11)),
    ("Recherche", "Recherche", ELEVEN),
    ("Insérer", "Insérer", shown(1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11)),
    ("Ajouter again", "Ajouter", ELEVEN + ELEVEN),
]

# The buttons pressed from a fresh start, the refused one, its message, and the list that Voir
# shows afterwards (None: the list is empty, Voir would show nothing).
REFUSALS = [
    ("Supprimer on the empty list", [], "Supprimer", VIDE, None),
    ("Supprimer on 6 elements", ["Ajouter"] + ["Supprimer"] * 5, "Supprimer", HORS_LIMITE,
     shown(1, 2, 3, 4, 5, 6)),
    ("Recherche on the empty list", [], "Recherche", VIDE, None),
    ("Insérer on the empty list", [], "Insérer", HORS_LIMITE, None),
    ("Modifier on the empty list", [], "Modifier", VIDE, None),
    ("Modifier with no 5 left", ["Ajouter", "Modifier"], "Modifier", HORS_LIMITE,
     shown(1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11)),
]

# The button that overwrites the typed text, and the edit box's text after it.
TYPED_TEXT_OVERWRITTEN = [
    ("by Voir", "Voir", shown(1, 2, 3, 4, 25, 746, 7, 8, 9, 10, 11)),
    ("by Ajouter", "Ajouter", ELEVEN),
]


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


def on_ajouter(program):
    return centre(program.control_rect("Ajouter"))


def on_the_edit_box(program):
    x, y, width, height = program.control_rect(None)
    return x + width - 8, y + height // 2  # its right end, beside the box


# Where a click behind the error box goes: on the form. (Beside it, on an X screen, is the
# window manager's desktop, which takes the click.)
BEHIND_THE_BOX = [
    ("on Ajouter", on_ajouter),
    ("on the edit box", on_the_edit_box),
]


def click_and_settle(program, caption):
    """Clicks a button that shows nothing, then proves the click was handled without an
    error box: a mark typed into the edit box afterwards arrives (a box would take it)."""
    before = program.edit_text()
    program.click(caption)
    program.type_at_end_of_edit("z")
    program.key("BackSpace")
    wait_equal(program.edit_text, before, "the edit box once the mark is taken back")


def ajouter(program):
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")


def the_pictures_list(program):
    """Ajouter, Insérer and Voir: the list that the README's pictures show."""
    ajouter(program)
    program.click("Insérer")
    program.click("Voir")
    wait_equal(program.edit_text, shown(1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11),
               "the edit box after Voir")


def voir(program, expected):
    program.type_at_end_of_edit("z")  # Voir must overwrite this
    program.click("Voir")
    wait_equal(program.edit_text, expected, "the edit box after Voir")


def press(program, captions):
    """Presses these buttons in turn, each handled before the next."""
    for caption in captions:
        if caption == "Ajouter":
            ajouter(program)
        else:
            click_and_settle(program, caption)


def second_button_then_voir(context, second, expected):
    program = context.start()
    ajouter(program)
    if second == "Ajouter":
        # Shows the eleven values added, not the whole list.
        program.type_at_end_of_edit("z")
        program.click("Ajouter")
        wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter again")
    else:
        program.click(second)
        # The edit box keeps what Ajouter put there; typing into it proves the click was
        # handled and no error box came up.
        program.type_at_end_of_edit("z")
        equal(program.edit_text(), ELEVEN + "z", "the edit box after " + second)
    voir(program, expected)
    equal(program.error_box(), None, "an error box")


def refusal(context, before, action, message, list_after):
    """A refused action shows its message in the error box; once the box is dismissed with
    its OK button the focus is back on the button clicked, the edit box as it was, and the
    list as it was (list_after; None: not looked at)."""
    program = context.start()
    press(program, before)
    text_before = program.edit_text()
    program.click(action)
    program.check_error_box(message)
    program.dismiss_error_box()
    equal(program.focused(), action, "the control focused once the box has gone")
    equal(program.edit_text(), text_before, "the edit box after the refusal")
    if list_after is not None:
        voir(program, list_after)


def error_box_is_modal(context, where):
    """While the error box is up nothing behind it reacts: a click there (where(program)
    gives the point) and a key leave the box as it was and the edit box empty; Return then
    closes the box and the focus goes back to the button clicked. The Ajouter clicked under the
    box never filled the list, so Recherche is refused again as on the empty list."""
    program = context.start()
    program.click("Supprimer")
    box = program.check_error_box(VIDE)
    x, y = where(program)
    left, top, width, height = box["rect"]
    check(not (left <= x <= left + width and top <= y <= top + height),
          f"({x}, {y}) is under the box {box['rect']}: the click proves nothing")
    program.click_at(x, y)
    program.wait_error_box()
    program.type("x")
    program.box_still_up(box)
    equal(program.edit_text(), "", "the edit box after a click behind the box and a key")
    program.key("Return")
    program.wait_error_box_gone()
    equal(program.focused(), "Supprimer", "the control focused once the box has gone")
    program.click("Recherche")
    program.check_error_box(VIDE)
    program.dismiss_error_box()


def typed_text_kept_then_overwritten(context, overwriting, expected):
    program = context.start()
    ajouter(program)
    program.click(None)
    program.select_all_of_edit()
    program.type("bonjour")
    wait_equal(program.edit_text, "bonjour", "the typed text")
    for caption in ["Recherche", "Modifier", "Insérer", "Supprimer"]:
        program.click(caption)
    program.type_at_end_of_edit("!")
    equal(program.edit_text(), "bonjour!", "the typed text after four actions")
    program.click(overwriting)
    wait_equal(program.edit_text, expected, "the edit box after " + overwriting)


def tab_walks_the_tab_order(context):
    """From the start the focus is on the first control of the .ui's tab order; each Tab moves
    it one step on, and after the last it comes back to the first; Shift+Tab goes back the
    same way, from the first round to the last."""
    program = context.start()
    order = LAYOUT.focus_order()
    wait_equal(program.focused, order[0], "the control focused at start")
    for expected in order[1:] + order[:1]:
        program.key("Tab")
        wait_equal(program.focused, expected, "the control focused after Tab")
    for expected in reversed(order):
        program.key("shift+Tab")
        wait_equal(program.focused, expected, "the control focused after Shift+Tab")


def edit_box_past_32767_characters(context):
    """The edit box has no length limit: Voir fills it with more than 32,767 characters
    (Windows' default limit of a single-line edit box; Wine's is 30,000), all of them read
    back, and the user can still type at its end."""
    program = context.start()
    times = 32768 // len(ELEVEN) + 1  # Ajouter clicks: 1366 times 11 values
    program.click_repeatedly("Ajouter", times)
    expected = ELEVEN * times
    program.click_repeatedly("Voir", 1)
    wait_equal(lambda: len(program.edit_text()), len(expected),
               "the length of the edit box's text after Voir", deadline=30)
    check(program.edit_text() == expected, "the edit box's text after Voir is not the list")
    program.click(None)
    program.key("End")
    program.type("fin")
    # The typed text, or where the box stopped taking it.
    wait_equal(lambda: (len(program.edit_text()), program.edit_text()[-6:]),
               (len(expected) + 3, "11 fin"), "the length and end of the text after typing "
               "at its end")


def closing_ends_with_code_0(context, close):
    """However the window is closed (close(program)), the program ends with code 0."""
    program = context.start()
    close(program)
    equal(program.wait_exit(), 0, "the exit code")


def voir_on_empty_list(program):
    """Clicks Voir on the empty list; waits until it has cleared a mark typed before it, which
    it does only once the notice has been written."""
    program.type_at_end_of_edit("z")
    program.click("Voir")
    wait_equal(program.edit_text, "", "the edit box after Voir on the empty list")


def close_and_wait(program):
    program.key("alt+F4")
    equal(program.wait_exit(), 0, "the exit code")


def file_gets_the_notice_at_exit(context):
    program = context.start()
    voir_on_empty_list(program)
    equal(context.stdout(), b"", "the file while the program runs")
    close_and_wait(program)
    equal(context.stdout(), NOTICE, "the file after the program ended")


def file_written_in_blocks_of_128_bytes(context):
    """Six notices (126 bytes) stay in the buffer; the seventh fills it and the first 128
    bytes go out; the rest follows when the program ends."""
    program = context.start()
    for _ in range(6):
        voir_on_empty_list(program)
    equal(context.stdout(), b"", "the file after six notices")
    voir_on_empty_list(program)
    wait_equal(context.stdout, (NOTICE * 7)[:BUFFER], "the file after the seventh notice")
    close_and_wait(program)
    equal(context.stdout(), NOTICE * 7, "the file after the program ended")


def no_output_refused_with_105(context):
    """Started with no standard output at all: every Voir on the empty list is refused with
    code 105 and leaves the edit box as it was; the next Voir tries again, and the program
    goes on and ends with code 0."""
    program = context.start(stdout=None)
    program.type_at_end_of_edit("typed")
    for _ in range(2):
        program.click("Voir")
        program.check_error_box("Erreur E/S 105.")
        program.dismiss_error_box()
        equal(program.edit_text(), "typed", "the edit box after the refused Voir")
    program.click("Ajouter")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter")
    close_and_wait(program)


def pipe_without_reader():
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


def full_device():
    return os.open("/dev/full", os.O_WRONLY)


# The standard outputs that cannot be written to, and the messages that the system's error
# code may give: the Linux program's.
UNWRITABLE_OUTPUTS = [
    ("pipe whose reader has gone", pipe_without_reader, [f"Erreur E/S {errno.EPIPE}."]),
    ("/dev/full", full_device, [f"Erreur E/S {errno.ENOSPC}."]),
]


def unwritable_output_refused_with_system_code(context, open_output, messages):
    """When the buffer cannot be written out, the Voir that filled it is refused with the
    system's error code (one of messages); the edit box keeps its text, and the program goes
    on and ends with code 0."""
    output = open_output()
    try:
        program = context.start(stdout=output)
    finally:
        os.close(output)
    for _ in range(6):
        voir_on_empty_list(program)
    program.type_at_end_of_edit("z")
    program.click("Voir")
    _, text = program.wait_error_box()
    check(text in messages, f"the error box's text: expected one of {messages}, got {text!r}")
    program.check_error_box(text)
    program.dismiss_error_box()
    equal(program.edit_text(), "z", "the edit box after the refused Voir")
    close_and_wait(program)


def register_actions(behind_the_box=BEHIND_THE_BOX):
    """Registers the action cases that are the same on every system; behind_the_box: where
    the modal case clicks behind the error box."""
    case("actions", SECOND_BUTTON_THEN_VOIR)(second_button_then_voir)
    case("actions", REFUSALS)(refusal)
    case("actions", behind_the_box)(error_box_is_modal)
    case("actions", TYPED_TEXT_OVERWRITTEN)(typed_text_kept_then_overwritten)


def register_closing(ways):
    """Registers the case of closing the window, one row for each way: (label, close), close a
    function of the program."""
    case("window", ways)(closing_ends_with_code_0)


def register_stdout(unwritable_outputs):
    """Registers the standard output cases that are the same on Linux and Windows;
    unwritable_outputs: the rows of the unwritable output case (see UNWRITABLE_OUTPUTS)."""
    case("stdout")(file_gets_the_notice_at_exit)
    case("stdout")(file_written_in_blocks_of_128_bytes)
    case("stdout")(no_output_refused_with_105)
    case("stdout", unwritable_outputs)(unwritable_output_refused_with_system_code)

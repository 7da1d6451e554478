"""The six buttons on the program's list: results, refusals in the error box, the box being
modal, what the user types into the edit box, and the keyboard."""

from harness import wait_equal
from suite import case, equal

ELEVEN = "1 2 3 4 5 6 7 8 9 10 11 "


def shown(*values):
    """The edit box's text for these values: each followed by one blank."""
    return "".join(f"{value} " for value in values)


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


def voir(program, expected):
    program.type_at_end_of_edit("z")  # Voir must overwrite this
    program.click("Voir")
    wait_equal(program.edit_text, expected, "the edit box after Voir")


# From a fresh start: Ajouter, then a second button, then Voir.
@case("actions", [
    ("Supprimer", "Supprimer", shown(1, 2, 3, 4, 5, 6, 8, 9, 10, 11)),
    ("Modifier", "Modifier", shown(1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11)),
    ("Recherche", "Recherche", ELEVEN),
    ("Insérer", "Insérer", shown(1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11)),
    ("Ajouter again", "Ajouter", ELEVEN + ELEVEN),
])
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


# A refused action shows its message in the error box, captioned with the program's name;
# once the box is dismissed the list is as it was.
@case("actions", [
    ("Supprimer on the empty list", [], "Supprimer", "La liste est vide.", None),
    ("Supprimer on 6 elements", ["Ajouter"] + ["Supprimer"] * 5, "Supprimer",
     "Indice hors limite.", shown(1, 2, 3, 4, 5, 6)),
    ("Recherche on the empty list", [], "Recherche", "La liste est vide.", None),
    ("Insérer on the empty list", [], "Insérer", "Indice hors limite.", None),
    ("Modifier on the empty list", [], "Modifier", "La liste est vide.", None),
    ("Modifier with no 5 left", ["Ajouter", "Modifier"], "Modifier", "Indice hors limite.",
     shown(1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11)),
])
def refusal(context, before, action, message, list_after):
    program = context.start()
    for caption in before:
        if caption == "Ajouter":
            ajouter(program)
        else:
            click_and_settle(program, caption)
    text_before = program.edit_text()
    program.click(action)
    equal(program.wait_error_box(), ("listes", message), "the error box (caption, text)")
    program.dismiss_error_box()
    equal(program.edit_text(), text_before, "the edit box after the refusal")
    if list_after is not None:
        voir(program, list_after)


# While the error box is up, a click on the form does nothing: the Ajouter clicked under it
# never fills the list, so Recherche is refused again as on the empty list.
@case("actions")
def error_box_is_modal(context):
    program = context.start()
    program.click("Supprimer")
    equal(program.wait_error_box(), ("listes", "La liste est vide."), "the error box")
    program.click("Ajouter")
    program.dismiss_error_box()
    equal(program.edit_text(), "", "the edit box")
    program.click("Recherche")
    equal(program.wait_error_box(), ("listes", "La liste est vide."), "the next error box")
    program.dismiss_error_box()


# Text typed into the edit box stays through the actions that show nothing, and the next
# Ajouter or successful Voir overwrites it.
@case("actions", [
    ("by Voir", "Voir", shown(1, 2, 3, 4, 25, 746, 7, 8, 9, 10, 11)),
    ("by Ajouter", "Ajouter", ELEVEN),
])
def typed_text_kept_then_overwritten(context, overwriting, expected):
    program = context.start()
    ajouter(program)
    program.click(None)
    program.key("ctrl+a")
    program.type("bonjour")
    wait_equal(program.edit_text, "bonjour", "the typed text")
    for caption in ["Recherche", "Modifier", "Insérer", "Supprimer"]:
        program.click(caption)
    program.type_at_end_of_edit("!")
    equal(program.edit_text(), "bonjour!", "the typed text after four actions")
    program.click(overwriting)
    wait_equal(program.edit_text, expected, "the edit box after " + overwriting)


# Space presses the focused button: Ajouter has the focus at start, Shift+Tab goes back
# round to Insérer, and three Tabs from there reach Voir.
@case("actions")
def keyboard_tab_and_space(context):
    program = context.start()
    wait_equal(program.focused, "Ajouter", "the control focused at start")
    program.key("space")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Space on Ajouter")
    program.key("shift+Tab")
    wait_equal(program.focused, "Insérer", "the control focused after Shift+Tab")
    program.key("space", "Tab", "Tab", "Tab")
    wait_equal(program.focused, "Voir", "the control focused after three Tabs")
    program.key("space")
    wait_equal(program.edit_text, shown(1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11),
               "the edit box after Space on Voir")

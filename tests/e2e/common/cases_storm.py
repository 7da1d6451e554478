"""A storm of clicks and keys on the real window, seeded and bounded, against a model of the
window (the focus, the edit box, the operations of the list that each button makes) over the
tests' model of the list (common.list_model); the same on every system. Importing this module
registers the storm group.

One storm for each of a few fixed seeds, so that every run makes the same events. To explore,
every runner takes --storm SEED[,EVENTS]: the one seed to use instead, or "new" for a fresh
one, and the number of events (30 unless given); LISTES_STORM_SEED and LISTES_STORM_EVENTS
say the same to a run under CTest. The seed is in the case's name and in every failure, so a
failing storm can be replayed.
"""

import random

from common.layout import LAYOUT
from common.program import CAPTION
from common.shared_cases import HORS_LIMITE, VIDE, shown
from common.suite import case, equal
from common.waits import wait_equal

# The controls in tab order, a button by its caption, the edit box as None.
TAB_ORDER = [control.caption for control in LAYOUT.controls]
BUTTONS = LAYOUT.buttons()
# Between them, with 30 events each, these storms meet every refusal that the buttons can
# bring, dismiss error boxes with the mouse and with Return, and grow the list past 60 values.
SEEDS = (14, 53, 55)


class Model:
    """What the window should hold after each event: the list, as the list's model holds it (a
    ListModel), the control that has the focus (a button by its caption, the edit box as None)
    and the edit box's text."""

    def __init__(self, list_model):
        self.list = list_model
        self.focus = TAB_ORDER[0]
        self.edit = ""

    def text(self):
        return shown(*self.list.values())

    # The person's side.

    def press(self, caption):
        """Applies the handler of a button; gives the error box's text, or None."""
        handler = LAYOUT.handler(caption)
        if handler not in HANDLERS:
            raise AssertionError(f"the model knows no handler {handler!r} (of {caption!r})")
        refusal = HANDLERS[handler](self)
        if refusal is not None and refusal not in ERROR_BOX:
            raise AssertionError(f"{caption}: the list's model refused with {refusal!r}, "
                                 "which no error box says")
        return ERROR_BOX.get(refusal)

    def tab(self, backwards=False):
        step = -1 if backwards else 1
        self.focus = TAB_ORDER[(TAB_ORDER.index(self.focus) + step) % len(TAB_ORDER)]

    def key(self, key):
        """A key on the form ("Tab", "shift+Tab", "space", "Return", "KP_Enter", "Escape"):
        gives the error box's text, or None. In the edit box, with the caret at its end,
        Space types a blank and nothing else acts."""
        if key in ("Tab", "shift+Tab"):
            self.tab(key == "shift+Tab")
        elif self.focus is None:
            if key == "space":
                self.edit += " "
        elif key in ("space", "Return", "KP_Enter"):
            return self.press(self.focus)
        return None

    def type(self, text):
        """Letters typed: they go to the end of the edit box when it has the focus."""
        if self.focus is None:
            self.edit += text


# What each button's handler does, by its name in the .ui, as src/Unit1.cpp writes it: the
# operations of the list with their fixed arguments, and the edit box's text. Each gives the
# list's refusal, or None.

def add_eleven(model):
    model.edit = ""
    for index in range(11):
        if (refusal := model.list.do("Inserer", index, index + 1)) is not None:
            return refusal
        model.edit += shown(index + 1)
    return None


def show(model):
    model.edit = model.text()


HANDLERS = {
    "BtnAjoutClick": add_eleven,
    "BtnSupprimerClick": lambda model: model.list.do("Supprimer", 6),
    "BtnVoirClick": show,
    "BtnModifierClick": lambda model: model.list.do("Modifier", 5),
    "BtnAccesClick": lambda model: model.list.do("Acces", 4),
    "BtnInsererClick": lambda model: model.list.do("Inserer", 5, 746),
}
# The error box's text for each refusal of the list.
ERROR_BOX = {"La liste est vide": VIDE, "Indice hors limite": HORS_LIMITE}
# The button that shows the whole list.
SHOWS_THE_LIST = next(control.caption for control in LAYOUT.controls
                      if control.handler == "BtnVoirClick")


def seeds(options):
    """The storms of this run, (label, seed, events), from the command line."""
    chosen, events = options.storm
    if chosen == "new":
        chosen = random.SystemRandom().randrange(1 << 32)
    return [(f"seed {seed}", seed, events) for seed in (SEEDS if chosen is None else [chosen])]


@case("storm", seeds)
def click_storm(context, seed, events):
    print(f"      storm: {events} events, seed {seed}", flush=True)
    rng = random.Random(seed)
    model = Model(context.list_model())
    program = context.start()
    wait_equal(program.focused, model.focus or "", "the focus at start")

    for number in range(1, events + 1):
        kind = rng.choices(["click", "edit", "tab", "space", "return", "type"],
                           weights=[8, 2, 3, 3, 1, 2])[0]
        error = None
        if kind == "click":
            caption = rng.choice(BUTTONS)
            program.click(caption)
            model.focus = caption
            error = model.press(caption)
        elif kind == "edit":
            program.click(None)
            model.focus = None
        elif kind == "tab":
            key = "shift+Tab" if rng.random() < 0.3 else "Tab"
            program.key(key)
            model.key(key)
        elif kind in ("space", "return"):
            key = "space" if kind == "space" else "Return"
            if model.focus is None:
                program.key("End")  # the caret at the end, where the model types
            program.key(key)  # the edit box does not act on Return
            error = model.key(key)
        else:
            letters = "abcdefghijklmnopqrstuvwxyz"
            word = "".join(rng.choice(letters) for _ in range(rng.randint(1, 5)))
            if model.focus is None:
                program.key("End")
            program.type(word)
            model.type(word)

        where = f"event {number} ({kind}), seed {seed}"
        if error is not None:
            equal(program.wait_error_box(), (CAPTION, error), f"the error box after {where}")
            if rng.random() < 0.5:
                program.dismiss_error_box()
            else:
                program.key("Return")
                program.wait_error_box_gone(f"the error box to go after {where}")
        wait_equal(program.focused, "" if model.focus is None else model.focus,
                   f"the focus after {where}")
        wait_equal(program.edit_text, model.edit, f"the edit box after {where}")
        equal(program.error_box(), None, f"an error box after {where}")

    program.click(SHOWS_THE_LIST)
    wait_equal(program.edit_text, model.text(),
               f"the whole list shown by {SHOWS_THE_LIST}, seed {seed}")
    print(f"      storm: {len(model.list.values())} values at the end, {program.memory()}",
          flush=True)

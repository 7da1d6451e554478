"""A storm of clicks and keys on the real window, seeded and bounded, against a model of the
list, the focus and the edit box; the same on every system. Importing this module registers
the storm group.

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
    """What the window should hold after each event: the list, the control that has the focus
    (a button by its caption, the edit box as None) and the edit box's text."""

    def __init__(self):
        self.values = []
        self.focus = TAB_ORDER[0]
        self.edit = ""

    def text(self):
        return shown(*self.values)

    # What the handlers do, each a step of ACTIONS: the error box's text, or None.

    def at(self, index):
        """Refuses an index that the list does not hold."""
        if not self.values:
            return VIDE
        return HORS_LIMITE if index >= len(self.values) else None

    def add_front(self, values):
        self.values[:0] = values
        self.edit = shown(*values)

    def delete(self, index):
        refused = self.at(index)
        if refused is None:
            del self.values[index]
        return refused

    def show(self):
        self.edit = self.text()

    def replace_last(self, old, new):
        if not self.values:
            return VIDE
        if old not in self.values:
            return HORS_LIMITE
        self.values[len(self.values) - 1 - self.values[::-1].index(old)] = new
        return None

    def insert(self, index, value):
        if index > len(self.values):
            return HORS_LIMITE
        self.values.insert(index, value)
        return None

    # The person's side.

    def press(self, caption):
        """Applies the handler of a button; gives the error box's text, or None."""
        handler = LAYOUT.handler(caption)
        if handler not in ACTIONS:
            raise AssertionError(f"the model knows no handler {handler!r} (of {caption!r})")
        return ACTIONS[handler](self)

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


# What each button does to the model, by the name of its handler in the .ui: one row a button.
ACTIONS = {
    "BtnAjoutClick": lambda model: model.add_front(range(1, 12)),
    "BtnSupprimerClick": lambda model: model.delete(6),
    "BtnVoirClick": lambda model: model.show(),
    "BtnModifierClick": lambda model: model.replace_last(5, 25),
    "BtnAccesClick": lambda model: model.at(4),
    "BtnInsererClick": lambda model: model.insert(5, 746),
}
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
    model = Model()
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
    print(f"      storm: {len(model.values)} values at the end, {program.memory()}", flush=True)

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
from common.shared_cases import ELEVEN, HORS_LIMITE, VIDE, shown
from common.suite import case, equal
from common.waits import wait_equal

# The controls in tab order, a button by its caption, the edit box as None.
TAB_ORDER = [control.caption for control in LAYOUT.controls]
BUTTONS = LAYOUT.buttons()
# Between them, with 30 events each, these storms meet every refusal that the buttons can
# bring, dismiss error boxes with the mouse and with Return, and grow the list past 60 values.
SEEDS = (14, 53, 55)


class Model:
    """What the window should hold after each event."""

    def __init__(self):
        self.values = []
        self.focus = TAB_ORDER[0]
        self.edit = ""

    def text(self):
        return shown(*self.values)

    def press(self, caption):
        """Applies a button's action; gives the error box's text, or None."""
        values = self.values
        if caption == "Ajouter":
            self.values = list(range(1, 12)) + values
            self.edit = ELEVEN
        elif caption == "Supprimer":
            if not values:
                return VIDE
            if len(values) <= 6:
                return HORS_LIMITE
            del values[6]
        elif caption == "Voir":
            self.edit = self.text()
        elif caption == "Modifier":
            if not values:
                return VIDE
            if 5 not in values:
                return HORS_LIMITE
            values[len(values) - 1 - values[::-1].index(5)] = 25
        elif caption == "Recherche":
            if not values:
                return VIDE
            if len(values) <= 4:
                return HORS_LIMITE
        elif caption == "Insérer":
            if len(values) < 5:
                return HORS_LIMITE
            values.insert(5, 746)
        else:
            raise AssertionError(f"the model knows no button {caption!r}")
        return None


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
            backwards = rng.random() < 0.3
            program.key("shift+Tab" if backwards else "Tab")
            step = -1 if backwards else 1
            model.focus = TAB_ORDER[(TAB_ORDER.index(model.focus) + step) % len(TAB_ORDER)]
        elif kind == "space":
            if model.focus is None:
                program.key("End", "space")
                model.edit += " "
            else:
                program.key("space")
                error = model.press(model.focus)
        elif kind == "return":
            program.key("Return")  # presses the focused button; the edit box does not act on it
            if model.focus is not None:
                error = model.press(model.focus)
        else:
            letters = "abcdefghijklmnopqrstuvwxyz"
            word = "".join(rng.choice(letters) for _ in range(rng.randint(1, 5)))
            if model.focus is None:
                program.key("End")
                model.edit += word
            program.type(word)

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

    program.click("Voir")
    wait_equal(program.edit_text, model.text(), f"the whole list shown by Voir, seed {seed}")
    print(f"      storm: {len(model.values)} values at the end, {program.memory()}", flush=True)

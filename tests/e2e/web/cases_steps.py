"""Step mode (listes.html?pas-a-pas): each action's trace is the traced program's own
execution. Its steps, replayed on the memory that the action found, give the memory that the
program holds after it; its allocations and releases are those of the program's allocation
record; the stores of Lier come in the order and at the lines of the source that was built,
as a copy of the source with them swapped shows; Insérer reaches its new cell and its two
links in order; the functions' local pointers at each step are those the program stored, from
their store until their function returns, named in the step's sentence; the memory's view
draws each step, replayed from the trace: Insérer's new cell apart until it is linked, a new
cell's fields holding the allocator's leftovers (read from the heap) until written, Modifier's
released cell in place from delete q on, the local pointers at their cells (in an opened walk,
the walking pointer at the cell each read reads; a name that two calls hold, with their
functions), Précédent and
Début drawing the earlier memory again; the page fetches the files of the program it runs,
and no other's. The player:
its button, its regions and controls as a screen reader finds them, its keys and buttons, the
sentence and the marked line of each step, F6, and the button that turns step mode on and
off."""

import json
import os
import re

from common.layout import LAYOUT
from common.shared_cases import HORS_LIMITE, VIDE
from common.suite import case, check, equal
from common.waits import wait_equal, wait_for
from web.cases_memory import hexa, sentence
from web.cases_page import EMBED, open_page
from web.program import WebProgram

STEPS = "listes.html?pas-a-pas"
SWAPPED = "lier-inverse/"
HIDE = "Masquer la m\u00e9moire"
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "src", "Chaines.cpp")

# The last action's trace, as the recorder gives it to the page.
TRACE = r"""
(() => {
    const program = ListesMemoire.program();
    const trace = program && program.listesTrace.last();
    if (!trace) return null;
    return {number: trace.number, liste: trace.before.liste, cells: [...trace.before.cells],
            steps: trace.steps.map((s) => ({kind: s.kind, function: s.function, file: s.file,
                line: s.line, address: s.address, events: s.events, sentence: s.sentence,
                pointers: s.pointers.map((p) => [p.function, p.name, p.value])}))};
})()
"""

# The memory as the case reads it itself, from the program's exports and its heap: the layout,
# and the chain from Liste.
MEMORY = r"""
(() => {
    const program = ListesMemoire.program();
    const heap = program.HEAPU32, signed = program.HEAP32;
    const at = program._listes_memory_layout() >> 2;
    const [liste, valeur, suivant] = [heap[at], heap[at + 1], heap[at + 2]];
    const cells = [];
    for (let a = heap[liste >> 2]; a !== 0 && cells.length < 100000; a = heap[(a + suivant) >> 2])
        cells.push([a, signed[(a + valeur) >> 2], heap[(a + suivant) >> 2]]);
    return {liste: liste, valeur: valeur, suivant: suivant, cells};
})()
"""

# What the program's allocation record holds, read and emptied, as [address, released].
TAKE = "ListesMemoire.program().listesMemory.take().entries.map((e) => [e[0], e[1]])"


def open_steps(context, page=STEPS):
    program = WebProgram(context.session, context.session.url(page), context.stderr_path)
    context.programs.append(program)
    return program


def act(program, caption, number, refusal=None):
    """Clicks caption, closes the box of its refusal (refusal: the message awaited), and
    returns that action's trace once it is there (the program's number-th)."""
    program.click(caption)
    if refusal is not None:
        program.check_error_box(refusal)
        program.key("Return")
        program.wait_error_box_gone()
    wait_equal(lambda: (program.evaluate(TRACE) or {}).get("number"), number,
               f"the trace of {caption}, the program's action {number}")
    return program.evaluate(TRACE)


def replay(trace, memory, upto=None):
    """The chain that the trace's steps (the first upto of them) give from the memory that the
    action found, walked from Liste: [address, Valeur, Suivant] of each cell."""
    liste = trace["liste"]
    cells = {address: list(words) for address, words in trace["cells"]}
    for step in trace["steps"][:upto]:
        for kind, address, value in step["events"]:
            if kind == "allocation":
                cells[address] = list(value)
            elif kind == "liberation":
                del cells[address]
            elif kind == "ecriture" and address == memory["liste"]:
                liste = value
            elif kind == "ecriture":
                offset = memory["suivant"] if address - memory["suivant"] in cells else \
                    memory["valeur"]
                cells[address - offset][0 if offset == memory["valeur"] else 1] = value
    chain = []
    while liste != 0 and len(chain) <= len(cells):
        if liste not in cells:  # a cell that the trace never allocated
            chain.append([liste, None, None])
            break
        chain.append([liste, *cells[liste]])
        liste = cells[liste][1]
    return chain


# Every action, and a refusal after a walk (Modifier once 5 is gone), each replayed on the
# memory it found: the chain it gives is the one the program holds, cell for cell.
@case("steps")
def replaying_each_action_gives_its_memory(context):
    program = open_steps(context)
    actions = [("Ajouter", None), ("Ins\u00e9rer", None), ("Supprimer", None),
               ("Modifier", None), ("Voir", None), ("Recherche", None),
               ("Modifier", HORS_LIMITE)]
    for number, (caption, refusal) in enumerate(actions, 1):
        trace = act(program, caption, number, refusal)
        memory = program.evaluate(MEMORY)
        equal(replay(trace, memory), memory["cells"],
              f"the chain replayed from the trace of {caption} (action {number})")
    lines = source_lines()
    refusing = line_of(lines, "VerifierIndice(L, n);")
    equal([(step["sentence"], step["line"]) for step in trace["steps"][-3:]],
          [("Position parcourt 11 cellules", trace["steps"][-3]["line"]),
           ("Modifier lit L\u00a0: " + hex(memory["cells"][0][0]) + " (cellule 0, valeur 1)",
            refusing),
           ("VerifierIndice refuse l\u2019action\u00a0: " + HORS_LIMITE + " L\u00a0=\u00a0" +
            hex(memory["cells"][0][0]) + " (cellule 0)",
            line_of(lines, "throw Exception(HorsLimite);", "VerifierIndice"))],
          "the refused Modifier's last steps: the walk, Liste read for the check, the throw")


# A refusal on the empty list: Liste read, then the throw that refused, at its line.
@case("steps")
def refusal_on_the_empty_list(context):
    program = open_steps(context)
    trace = act(program, "Supprimer", 1, VIDE)
    lines = source_lines()
    equal([(step["sentence"], step["line"]) for step in trace["steps"]],
          [("Supprimer lit L\u00a0: nullptr", line_of(lines, "VerifierIndice(L, i);", "Supprimer")),
           ("VerifierIndice refuse l\u2019action\u00a0: " + VIDE + " L\u00a0=\u00a0nullptr",
            line_of(lines, "throw Exception(ListeVide);"))],
          "the steps of Supprimer on the empty list, with their lines")


# The allocations and releases of each trace, in order, are the record's for the cells of the
# list before and after the action: the record holds the page's own blocks too, and releases
# of blocks of every size, which count only for a cell that is there.
@case("steps")
def allocations_and_releases_are_the_records(context):
    program = open_steps(context)
    hide_memory(program)
    program.evaluate(TAKE)
    before = set()
    for number, caption in enumerate(["Ajouter", "Ins\u00e9rer", "Supprimer", "Modifier"], 1):
        trace = act(program, caption, number)
        after = {cell[0] for cell in program.evaluate(MEMORY)["cells"]}
        live = set(before)
        recorded = []
        for address, released in program.evaluate(TAKE):
            if not released and address in after:
                live.add(address)
                recorded.append(["allocation", address])
            elif released and address in live:
                live.remove(address)
                recorded.append(["liberation", address])
        traced = [[step["kind"], step["address"]] for step in trace["steps"]
                  if step["kind"] in ("allocation", "liberation")]
        equal(traced, recorded, f"the allocations and releases of {caption}")
        before = after
    check(len(traced) == 2, f"Modifier allocates and releases one cell each: {traced}")


# With the memory's view hidden nothing empties the program's allocation record, which grows
# past its first room (16,384 entries) into memory of its own, and again past that: 1,490
# Ajouter would fill the first, which the case makes quicker by leaving the record five entries
# short of full, as the view leaves it unread. Each Ajouter that grows it, and an action after,
# are traced whole: their new cells, no other, and their links.
@case("steps")
def traced_whole_as_the_record_grows(context):
    program = open_steps(context)
    hide_memory(program)
    record = "ListesMemoire.program().HEAPU32[(ListesMemoire.program()._listes_memory_record()" \
        " >> 2) + FIELD]"
    count, capacity = record.replace("FIELD", "0"), record.replace("FIELD", "2")
    actions = [("Ajouter", True, 11), ("Ajouter", True, 11), ("Ins\u00e9rer", False, 1)]
    for number, (caption, growing, cells) in enumerate(actions, 1):
        room = program.evaluate(capacity)
        if growing:
            program.evaluate(f"{count} = {room - 5}")
        trace = act(program, caption, number)
        memory = program.evaluate(MEMORY)
        equal(([step["kind"] for step in trace["steps"]].count("allocation"),
               replay(trace, memory)),
              (cells, memory["cells"]),
              f"the new cells and the chain replayed from the trace of {caption} ({number})")
        if growing:
            equal(program.evaluate(capacity), 2 * room, f"the record grown by {caption}")


def hide_memory(program):
    program.evaluate(f"""[...document.querySelectorAll("button")]
        .find((b) => b.textContent === {HIDE!r}).click()""")


def source_lines(path=SOURCE):
    """The lines of a source file, as an editor numbers them from 1."""
    with open(path, encoding="utf-8") as file:
        return file.read().split("\n")


def line_of(lines, text, function=None):
    """The number of the one line of lines that holds text, as an editor shows it; in the
    body of function (its name), when it is given."""
    start, end = 0, len(lines)
    if function is not None:
        start = next(number for number, line in enumerate(lines)
                     if re.match(r"\S.*\b" + function + r"\(", line))
        end = lines.index("}", start)
    found = [number for number, line in enumerate(lines[start:end], start + 1)
             if line.strip() == text]
    equal(len(found), 1, f"lines holding {text!r}")
    return found[0]


# Lier's two stores, in the order and at the lines of the source that was built: the program's
# own, and a copy with them swapped (built by tests/e2e/web/CMakeLists.txt), on Insérer.
@case("steps", [
    ("the program's", "", SOURCE,
     ["nouvelle->Suivant = p->Suivant;", "p->Suivant = nouvelle;"]),
    ("swapped", SWAPPED, None,
     ["p->Suivant = nouvelle;", "nouvelle->Suivant = suivant;"]),
])
def stores_of_lier_at_their_lines(context, folder, source, order):
    if source is None:
        source = os.path.join(context.session.page_dir, folder, "src", "Chaines.cpp")
    lines = source_lines(source)
    program = open_steps(context, folder + STEPS)
    act(program, "Ajouter", 1)
    trace = act(program, "Ins\u00e9rer", 2)
    writes = [(re.sub(r"0x[0-9a-f]+", "0x\u2026", step["sentence"].split("\u00a0; ")[0]),
               step["line"])
              for step in trace["steps"] if step["kind"] == "ecriture" and
              step["function"] == "Lier"]
    expected = [("Lier \u00e9crit " + text.split(" =")[0] + " = 0x\u2026", line_of(lines, text))
                for text in order]
    equal(writes, expected, "the writes of Insérer, with their lines")


# Insérer on 1..11: the new cell, then nouvelle->Suivant, then p->Suivant, p being the cell at
# index 4, which links to the cell holding 6 until the last step and to the new cell after it.
@case("steps")
def inserer_links_its_new_cell(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    trace = act(program, "Ins\u00e9rer", 2)
    memory = program.evaluate(MEMORY)
    steps = trace["steps"]
    marks = [(step["kind"], step["line"]) for step in steps]
    allocation = marks.index(("allocation", line_of(lines, "Lier(L, i, new TCellule{x, nullptr});")))
    first = marks.index(("ecriture", line_of(lines, "nouvelle->Suivant = p->Suivant;")))
    second = marks.index(("ecriture", line_of(lines, "p->Suivant = nouvelle;")))
    check(allocation < first < second == len(steps) - 1,
          f"the allocation, then the two links, the last one last: {marks}")
    new_cell = steps[allocation]["address"]
    fourth = replay(trace, memory, second)[4]
    equal(steps[second]["address"], fourth[0] + memory["suivant"],
          "the field that p->Suivant = nouvelle writes: Suivant of the cell at index 4")
    sixth = [cell for cell in replay(trace, memory, second) if cell[1] == 6]
    equal(fourth[2], sixth[0][0], "where the cell at index 4 links before the last step")
    equal(replay(trace, memory)[4][2], new_cell, "where it links after the last step")
    equal(replay(trace, memory)[5][1], 746, "the value of the cell at index 5 after it")


# Modifier on 1..11: the new cell first, then delete q, then the relink to the new cell, which
# holds 25 where the released cell held 5.
@case("steps")
def modifier_allocates_before_it_releases(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    trace = act(program, "Modifier", 2)
    memory = program.evaluate(MEMORY)
    marks = [(step["kind"], step["line"]) for step in trace["steps"]]
    allocation = marks.index(("allocation", line_of(
        lines, "auto *nouvelle = new TCellule{Carre(x), nullptr};")))
    release = marks.index(("liberation", line_of(lines, "delete q;")))
    relink = marks.index(("ecriture", line_of(lines, "p->Suivant = nouvelle;")))
    check(allocation < release < relink, f"the allocation, delete q, then the relink: {marks}")
    released = trace["steps"][release]
    equal((released["sentence"], replay(trace, memory)[4]),
          (f"Delier lib\u00e8re la cellule {hex(released['address'])} (valeur 5)" +
           pointers(("q", hex(released["address"]), "lib\u00e9r\u00e9e"),
                    ("p", hex(memory["cells"][3][0]), "cellule 3")),
           [trace["steps"][allocation]["address"], 25, memory["cells"][5][0]]),
          "the released cell, and the cell at index 4 after Modifier")


def pointers(*named):
    """The end of a step's sentence that names the pointers: (name, address, where it points)
    of each, as "\u00a0; p = 0x521ea8 (cellule 4)"."""
    return "\u00a0; " + ", ".join(f"{name}\u00a0=\u00a0{address} ({where})"
                                  for name, address, where in named)


# The local pointers at each step of a function, as the program stored them, named in the
# step's sentence with the place of their cell in the chain at that step, each from its store
# on; and all the pointers of the calls under way at one of those steps. On 1..11, Insérer's p
# is the cell at index 4 and nouvelle the new cell, outside the chain until p->Suivant =
# nouvelle; Supprimer's q is the cell that it unlinks, then releases; Recherche's Acces reads
# the cell that Cellule gave, whose own L has gone with it. The cells are those that the
# program's memory holds at their index.
@case("steps", [
    ("Ins\u00e9rer", "Ins\u00e9rer", "Lier", lambda c, new: [
        f"Lier lit L\u00a0: {c[0]} (cellule 0, valeur 1)" +
        pointers(("nouvelle", new, "hors de la liste")),
        f"Lier lit p->Suivant\u00a0: {c[5]} (cellule 5, valeur 6)" +
        pointers(("nouvelle", new, "hors de la liste"), ("p", c[4], "cellule 4")),
        f"Lier \u00e9crit nouvelle->Suivant = {c[5]}" +
        pointers(("nouvelle", new, "hors de la liste"), ("p", c[4], "cellule 4")),
        f"Lier \u00e9crit p->Suivant = {new}" +
        pointers(("nouvelle", new, "cellule 5"), ("p", c[4], "cellule 4"))],
     lambda c, new: (2, [["Lier", "nouvelle", new], ["Lier", "p", c[4]]])),
    ("Supprimer", "Supprimer", "Delier", lambda c, new: [
        f"Delier lit L\u00a0: {c[0]} (cellule 0, valeur 1)",
        f"Delier lit p->Suivant\u00a0: {c[6]} (cellule 6, valeur 7)" +
        pointers(("p", c[5], "cellule 5")),
        f"Delier lit q->Suivant\u00a0: {c[7]} (cellule 7, valeur 8)" +
        pointers(("q", c[6], "cellule 6"), ("p", c[5], "cellule 5")),
        f"Delier \u00e9crit p->Suivant = {c[7]}" +
        pointers(("q", c[6], "hors de la liste"), ("p", c[5], "cellule 5")),
        f"Delier lib\u00e8re la cellule {c[6]} (valeur 7)" +
        pointers(("q", c[6], "lib\u00e9r\u00e9e"), ("p", c[5], "cellule 5"))],
     lambda c, new: (4, [["Delier", "q", c[6]], ["Delier", "p", c[5]]])),
    ("Recherche", "Recherche", "Acces", lambda c, new: [
        f"Acces lit le champ Valeur de la cellule {c[4]}\u00a0: 5" +
        pointers(("L", c[0], "cellule 0"))],
     lambda c, new: (0, [["Acces", "L", c[0]]])),
])
def pointers_named_at_each_step(context, caption, function, sentences, under_way):
    program = open_steps(context)
    act(program, "Ajouter", 1)
    cells = [hex(cell[0]) for cell in program.evaluate(MEMORY)["cells"]]
    trace = act(program, caption, 2)
    after = program.evaluate(MEMORY)["cells"]
    new = hex(after[5][0]) if after[5][1] == 746 else None
    own = [step for step in trace["steps"]
           if step["function"] == function and step["kind"] != "parcours"]
    equal([step["sentence"] for step in own], sentences(cells, new),
          f"the sentences of {function}'s steps in {caption}")
    k, expected = under_way(cells, new)
    equal([[fn, name, hex(value)] for fn, name, value in own[k]["pointers"]], expected,
          f"the pointers of the calls under way at {own[k]['sentence']!r}")


# A pointer is there from its store until its function returns: in Modifier, VerifierIndice's
# and Longueur's L are gone once they have returned, when Modifier allocates its new cell,
# before it stores nouvelle; Delier's p and q go once Delier has returned, and Lier's p comes
# only once Lier has stored it, not yet when it reads L for Cellule nor during Cellule's walk,
# whose L is gone when it returns; Modifier's nouvelle stays from its store on.
@case("steps")
def pointers_go_when_their_function_returns(context):
    program = open_steps(context)
    act(program, "Ajouter", 1)
    cells = [cell[0] for cell in program.evaluate(MEMORY)["cells"]]
    trace = act(program, "Modifier", 2)
    new = program.evaluate(MEMORY)["cells"][4][0]
    steps = trace["steps"]
    allocation = next(k for k, step in enumerate(steps) if step["kind"] == "allocation")
    equal([(step["function"], step["kind"], step["pointers"])
           for step in steps[allocation - 1:allocation + 4]],
          [("Longueur", "parcours", [["VerifierIndice", "L", cells[0]],
                                     ["Longueur", "L", cells[10]]]),
           ("Modifier", "allocation", []), ("Modifier", "ecriture", []),
           ("Modifier", "ecriture", []),
           ("Delier", "lecture", [["Modifier", "nouvelle", new]])],
          "the pointers from VerifierIndice's walk to Delier's first step")
    release = next(k for k, step in enumerate(steps) if step["kind"] == "liberation")
    equal([(step["function"], step["kind"], step["pointers"]) for step in steps[release:]],
          [("Delier", "liberation", [["Modifier", "nouvelle", new], ["Delier", "q", cells[4]],
                                     ["Delier", "p", cells[3]]]),
           ("Lier", "lecture", [["Modifier", "nouvelle", new], ["Lier", "nouvelle", new]]),
           ("Cellule", "parcours", [["Modifier", "nouvelle", new], ["Lier", "nouvelle", new],
                                    ["Cellule", "L", cells[2]]]),
           ("Lier", "lecture", [["Modifier", "nouvelle", new], ["Lier", "nouvelle", new],
                                ["Lier", "p", cells[3]]]),
           ("Lier", "ecriture", [["Modifier", "nouvelle", new], ["Lier", "nouvelle", new],
                                 ["Lier", "p", cells[3]]]),
           ("Lier", "ecriture", [["Modifier", "nouvelle", new], ["Lier", "nouvelle", new],
                                 ["Lier", "p", cells[3]]])],
          "the pointers from delete q to the end of Modifier")


# The page fetches the files of the program it runs and of no other, through a few actions:
# without step mode listes.js and listes.wasm, in step mode the traced program's.
PROGRAM_FILES = re.compile(r"listes(-trace)?\.(js|wasm|json)$")


@case("steps", [
    ("without step mode", "listes.html", ["listes.js", "listes.wasm"]),
    ("in step mode", STEPS, ["listes-trace.js", "listes-trace.json", "listes-trace.wasm"]),
])
def program_files_fetched(context, page, expected):
    context.session.requested.clear()
    program = WebProgram(context.session, context.session.url(page), context.stderr_path)
    context.programs.append(program)
    for caption in ["Ajouter", "Ins\u00e9rer", "Voir"]:
        program.click(caption)
    wait_equal(program.edit_text, "1 2 3 4 5 746 6 7 8 9 10 11 ", "the edit box after Voir")
    fetched = sorted({os.path.basename(path.split("?")[0]) for path in context.session.requested
                      if PROGRAM_FILES.search(path.split("?")[0])})
    equal(fetched, expected, "the program's files fetched")


# The player as the page shows it: its place in the text, its sentence, the marked line of
# the source and its name, and whether Lecture plays; the step button's state.
PLAYER = r"""
(() => {
    const player = document.getElementById("pas");
    const button = document.getElementById("pas-bouton");
    const marked = player.querySelectorAll(".lignes [aria-current]");
    const active = document.activeElement;
    return {
        shown: !player.hidden, pressed: button.getAttribute("aria-pressed"),
        button: button.hidden ? null : button.textContent,
        state: player.querySelector(".etat").textContent,
        sentence: player.querySelector(".phrase").textContent,
        live: player.querySelector(".phrase").getAttribute("aria-live"),
        file: player.querySelector(".fichier").textContent,
        marked: [...marked].map((li) => [[...li.parentNode.children].indexOf(li) + 1,
                                         li.textContent]),
        play: player.querySelector('[data-pas="lecture"]').textContent,
        walk: ((b) => [b.textContent, b.getAttribute("aria-expanded"),
                       b.getAttribute("aria-disabled")])(
            player.querySelector('[data-pas="parcours"]')),
        focused: player.contains(active) ? active.textContent : null,
    };
})()
"""


def player(program):
    return program.evaluate(PLAYER)


def press(program, move):
    """A click on the player's button of that move (data-pas)."""
    rect = program.evaluate(f"""(() => {{
        const r = document.querySelector('[data-pas="{move}"]').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; }})()""")
    program.click_rect(rect)


def shows_step(program, trace, lines, k):
    """The player on step k (from 1) of trace: its place, sentence, file and marked line."""
    step = trace["steps"][k - 1]
    wait_equal(lambda: player(program)["state"], f"\u00c9tape {k} sur {len(trace['steps'])}",
               f"the player's place on step {k}")
    seen = player(program)
    equal((seen["sentence"], seen["file"], seen["marked"]),
          (step["sentence"], f"{step['file']}, ligne {step['line']}",
           [[step["line"], lines[step["line"] - 1]]]),
          f"the sentence, file and marked line of step {k}")


# The player's buttons give it the focus and move through Insérer's steps; the keys do the
# same while it has the focus; Lecture plays to the last step and stops there.
@case("steps")
def player_buttons_and_keys(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    trace = act(program, "Ins\u00e9rer", 2)
    last = len(trace["steps"])
    shows_step(program, trace, lines, 1)
    press(program, "suivant")
    shows_step(program, trace, lines, 2)
    equal(player(program)["focused"], "Suivant", "the focus after a click on Suivant")
    for keys, k in [(["End"], last), (["Left"], last - 1), (["Home"], 1), (["Right"], 2),
                    (["Right", "Right"], 4)]:
        program.key(*keys)
        shows_step(program, trace, lines, k)
    press(program, "fin")
    shows_step(program, trace, lines, last)
    press(program, "precedent")
    shows_step(program, trace, lines, last - 1)
    press(program, "debut")
    shows_step(program, trace, lines, 1)
    program.key("space")
    wait_equal(lambda: player(program)["play"], "Pause", "the play button while it plays")
    shows_step(program, trace, lines, last)
    wait_equal(lambda: player(program)["play"], "Lecture", "the play button at the last step")
    equal(player(program)["live"], "polite", "the sentence's live region")


# A walk opens to its reads one by one, each with its line: Position's over 1..11 reads
# L->Valeur and L->Suivant of each cell in turn, on two lines, each cell named as the walk found
# it, and L at the cell it reads. ↓ and ↑ open and close it, as its button does; in it Suivant
# and Précédent go read by read, and out of it at either end. The player gives the events gone
# through, up to the read shown.
@case("steps")
def a_walk_opens_read_by_read(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    memory = program.evaluate(MEMORY)
    cells = memory["cells"]
    trace = act(program, "Modifier", 2)
    total = len(trace["steps"])
    valeur = line_of(lines, "if (L->Valeur == x)")
    suivant = line_of(lines, "for (std::int32_t n = 0; L != nullptr; L = L->Suivant, ++n)")
    walk = ("Position parcourt 11 cellules", valeur)
    opened = ("Fermer le parcours", "true", "false")
    closed = ("Ouvrir le parcours", "false", "false")

    def shows(step, sentence, line, button):
        wait_equal(lambda: (lambda seen: (seen["state"], seen["sentence"], seen["marked"][0][0],
                                          tuple(seen["walk"])))(player(program)),
                   (f"\u00c9tape {step} sur {total}", sentence, line, button),
                   f"the player on step {step}: {sentence}")

    def at(k):
        return f"\u00a0; L\u00a0=\u00a0{hex(cells[k][0])} (cellule {k})"

    press(program, "suivant")
    shows(2, *walk, closed)
    program.key("Down")
    shows(2, "Lecture 1 sur 22\u00a0: Position lit L->Valeur\u00a0: 1" + at(0), valeur, opened)
    program.key("Right")
    shows(2, f"Lecture 2 sur 22\u00a0: Position lit L->Suivant\u00a0: {hex(cells[1][0])} "
          "(cellule 1, valeur 2)" + at(0), suivant, opened)
    equal(program.evaluate("ListesPas.applied()"),
          [trace["steps"][0]["events"][0], ["lecture", cells[0][0] + memory["valeur"], 1],
           ["lecture", cells[0][0] + memory["suivant"], cells[1][0]]],
          "the events gone through: Liste read, then the walk's first two reads")
    # The cell that Modifier releases later, as the walk found it.
    program.key(*["Right"] * 6)
    shows(2, f"Lecture 8 sur 22\u00a0: Position lit L->Suivant\u00a0: {hex(cells[4][0])} "
          "(cellule 4, valeur 5)" + at(3), suivant, opened)
    program.key("Up")
    shows(2, *walk, closed)
    press(program, "parcours")
    shows(2, "Lecture 1 sur 22\u00a0: Position lit L->Valeur\u00a0: 1" + at(0), valeur, opened)
    equal(player(program)["focused"], "Fermer le parcours", "the focus after a click on the button")
    program.key(*["Right"] * 21)
    shows(2, "Lecture 22 sur 22\u00a0: Position lit L->Suivant\u00a0: nullptr" + at(10), suivant,
          opened)
    program.key("Right")
    shows(3, trace["steps"][2]["sentence"], trace["steps"][2]["line"],
          ("Ouvrir le parcours", "false", "true"))
    program.key("Left", "Down", "Left")
    shows(1, trace["steps"][0]["sentence"], trace["steps"][0]["line"],
          ("Ouvrir le parcours", "false", "true"))


# What a screen reader finds: the player's region, its place, its controls, the sentence, the
# region of the source with the marked line; F6 from the form goes through the pane and the
# memory's view to the player's first control, as the pane's hint says.
@case("steps")
def player_for_a_screen_reader(context):
    program = open_steps(context)
    trace = act(program, "Supprimer", 1, VIDE)
    tree = program.accessibility_tree()
    named = [(role, name) for role, name, _ in tree if name]
    for node in [("region", "Pas \u00e0 pas"), ("button", "Pas \u00e0 pas"),
                 ("button", "D\u00e9but"), ("button", "Pr\u00e9c\u00e9dent"),
                 ("button", "Suivant"), ("button", "Fin"), ("button", "Lecture"),
                 ("button", "Ouvrir le parcours"),
                 ("combobox", "Vitesse"), ("StaticText", "\u00c9tape 1 sur 2"),
                 ("StaticText", trace["steps"][0]["sentence"]),
                 ("region", "Code source"), ("StaticText", "Chaines.cpp, ligne 82")]:
        check(node in named, f"{node} in the accessibility tree: {named}")
    equal(player(program)["marked"][0][0], 82, "the marked line")
    program.key("F6")
    wait_equal(lambda: program.evaluate("document.activeElement.textContent"),
               "Fermer le programme", "the focus after F6 from the form")
    equal(program.evaluate("document.querySelector('#sortie .aide').textContent"),
          "F6\u00a0: fen\u00eatre, sortie standard, m\u00e9moire, pas \u00e0 pas", "the pane's hint")
    program.key("F6")
    wait_for(lambda: program.evaluate("!!document.activeElement.closest('#memoire')"),
             "the focus in the memory's view after F6 again")
    program.key("F6")
    wait_equal(lambda: player(program)["focused"], "D\u00e9but", "the focus after F6 once more")


# On a phone, whose browser shows the 640-pixel page at its own smaller scale, the player is
# not scaled down with the form: its text is at least 12 pixels high as the phone shows it, and
# it stays within the page's width.
@case("steps")
def player_on_a_phone(context):
    program = WebProgram(context.session, context.session.url(STEPS), context.stderr_path,
                         viewport={"width": 390, "height": 844, "deviceScaleFactor": 3,
                                   "mobile": True, "touch": True})
    context.programs.append(program)
    act(program, "Ajouter", 1)
    seen = program.evaluate("""(() => {
        const section = document.getElementById("pas");
        const sizes = ["h2", ".etat", "button", ".phrase", ".fichier", ".lignes li"].map((s) => {
            const e = section.querySelector(s);
            return [s, parseFloat(getComputedStyle(e).fontSize) * e.currentCSSZoom *
                       visualViewport.scale];
        });
        const right = section.getBoundingClientRect().right;
        return {sizes, right, width: document.documentElement.clientWidth};
    })()""")
    for selector, size in seen["sizes"]:
        check(size >= 12, f"the player's {selector} at {size:.1f} pixels on the phone")
    check(seen["right"] <= seen["width"] + 0.5,
          f"the player's right edge at {seen['right']:.0f}, in a page {seen['width']} wide")


# In the course page's frame, step mode turned on by its button and its player shown after an
# action make the page in the frame taller than the frame: it scrolls down, never across, and
# the form is placed again for the width that the scrollbar leaves.
@case("steps")
def player_in_the_course_page_frame(context):
    program = open_page(context, {"width": 1024, "height": 700}, EMBED)
    frame = "((document) => %s)(document.querySelector('iframe').contentDocument)"
    wait_for(lambda: program.evaluate(frame % "!document.getElementById('pas-bouton').hidden"),
             "the button «Pas à pas» in the frame")
    program.evaluate(frame % "document.getElementById('pas-bouton').click()")
    wait_for(lambda: program.evaluate(frame % """(() => {
        try {
            return new URLSearchParams(document.location.search).has("pas-a-pas") &&
                   !!document.querySelector("#pas .etat").textContent;
        } catch (error) {
            return false;
        }
    })()"""), "the frame's page started again in step mode", 30)
    program.evaluate(frame % """[...document.querySelectorAll("button")]
        .find((b) => b.textContent === "Ajouter").click()""")
    wait_for(lambda: program.evaluate(frame % """document.querySelector("#pas .etat")
        .textContent.startsWith("\u00c9tape 1 sur ")"""), "the player after Ajouter")
    wait_equal(lambda: program.evaluate(frame % """((root) => [
            root.scrollHeight > root.clientHeight, root.scrollWidth <= root.clientWidth,
            [FORM, "sortie", "pas"].every((id) =>
                document.getElementById(id).getBoundingClientRect().right <=
                    root.clientWidth + 0.5)])
        (document.documentElement)""".replace("FORM", json.dumps(LAYOUT.form_name))),
        [True, True, True],
        "the page in the frame: taller than the frame, within its width, as its parts are")


# The button turns step mode on, starting the program afresh and saying so, at the address a
# teacher gives; and off again, back to the page without step mode.
@case("steps")
def button_turns_step_mode_on_and_off(context):
    program = WebProgram(context.session, context.session.url("listes.html"),
                         context.stderr_path)
    context.programs.append(program)
    wait_equal(lambda: (player(program)["button"], player(program)["pressed"],
                        player(program)["shown"]),
               ("Pas \u00e0 pas", "false", False), "the step button without step mode")
    program.click("Ajouter")
    rect = program.evaluate("""(() => { const r = document.getElementById("pas-bouton")
        .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""")
    program.click_rect(rect)
    wait_for(lambda: program.evaluate("location.search") == "?pas-a-pas" and
             player(program)["shown"] and program.state()["ready"],
             "the page in step mode at listes.html?pas-a-pas")
    seen = player(program)
    equal((seen["pressed"], seen["state"]),
          ("true", "Le programme a red\u00e9marr\u00e9 en mode pas \u00e0 pas, avec une liste "
           "vide\u00a0: cliquez un bouton de la fen\u00eatre pour voir les \u00e9tapes de son "
           "action."), "the step button and the player once turned on")
    equal(program.edit_text(), "", "the edit box of the program started afresh")
    program.click_rect(rect)
    wait_for(lambda: program.evaluate("location.search") == "" and program.state()["ready"] and
             player(program)["button"] is not None, "the page without step mode again")
    equal((player(program)["pressed"], player(program)["shown"]), ("false", False),
          "the step button and the player once turned off")


# The memory's view as drawn, row by row: each row's name, less the local pointers that it
# names (their own case checks them), the word in its index's place, its marks, and its class.
DRAWN = r"""
(() => [...document.querySelectorAll("#memoire .cellules li")]
    .sort((a, b) => a.getAttribute("aria-posinset") - b.getAttribute("aria-posinset"))
    .map((li) => ({
        name: li.getAttribute("aria-label").replace(/, point\u00e9e par .*$/, ""),
        index: li.querySelector(".indice").textContent,
        marks: [...li.querySelectorAll(".marque:not(.pointeur)")].map((m) => m.textContent),
        pointers: [...li.querySelectorAll(".marque.pointeur")]
            .map((m) => [...m.childNodes].map((n) => n.textContent).join(" / ")),
        pointed: (/, point\u00e9e par (.*)$/.exec(li.getAttribute("aria-label")) || [])[1] || "",
        blank: ["vide-valeur", "vide-suivant"].filter((c) => li.classList.contains(c)),
    })))()
"""
LEFT = " (non \u00e9crite, laiss\u00e9e par l\u2019allocateur)"


def drawn(program):
    return program.evaluate(DRAWN)


def go_to(program, trace, k):
    """The player brought to step k (from 1) of trace by its Début button and the → key; the
    view's drawing of that step, once it is there."""
    press(program, "debut")
    program.key(*["Right"] * (k - 1))
    wait_equal(lambda: player(program)["state"], f"\u00c9tape {k} sur {len(trace['steps'])}",
               f"the player on step {k}")
    summary = "document.querySelector('#memoire .resume').textContent"
    wait_for(lambda: program.evaluate(summary).endswith(
        f"\u00e9tape {k} sur {len(trace['steps'])}"), f"the view drawn at step {k}")
    return drawn(program)


def names(rows):
    return [row["name"] for row in rows]


def chain_names(cells):
    """The rows that a screen reader hears of Liste and of each cell, unmarked."""
    return ([f"Liste : {hexa(cells[0][0])} (cellule 0)"] +
            [sentence(i, cell) for i, cell in enumerate(cells)])


# Insérer on 1..11, drawn step by step: from the first step, the memory that the action found;
# at the allocation, the new cell apart, with no index, out of the list; before the last step,
# the cell at index 4 still links to the cell holding 6, and the new cell does too; after it,
# the cell at index 4 links to the new cell, 746 at index 5. Précédent and Début draw the
# earlier memory again; the view announces none of it, the player's sentence being said.
@case("steps")
def inserer_drawn_step_by_step(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    found = program.evaluate(MEMORY)["cells"]
    trace = act(program, "Ins\u00e9rer", 2)
    after = program.evaluate(MEMORY)["cells"]
    fourth, new, sixth = after[4][0], after[5][0], after[6][0]
    last = len(trace["steps"])
    allocation = [(step["kind"], step["line"]) for step in trace["steps"]].index(
        ("allocation", line_of(lines, "Lier(L, i, new TCellule{x, nullptr});"))) + 1

    rows = go_to(program, trace, 1)
    equal((names(rows), [row["marks"] for row in rows]), (chain_names(found), [[]] * 12),
          "the view at the first step: the memory that Insérer found, unmarked")
    rows = go_to(program, trace, allocation)
    equal(names(rows)[:12], chain_names(found), "the chain at the allocation step")
    equal((rows[12]["name"].startswith(f"Nouvelle cellule \u00e0 {hexa(new)} hors de la liste "
                                       ": valeur "), rows[12]["index"], rows[12]["marks"]),
          (True, "hors", []), f"the new cell at the allocation step: {rows[12]}")

    before_last = [f"Nouvelle cellule \u00e0 {hexa(new)} hors de la liste : valeur 746, "
                   f"suivante {hexa(sixth)} (cellule 5), lien modifi\u00e9, \u00e9tait nullptr"]
    rows = go_to(program, trace, last - 1)
    equal((names(rows)[5], names(rows)[12:]), (sentence(4, [fourth, 5, sixth]), before_last),
          "the cell at index 4 and the new cell at the step before the last")
    press(program, "fin")
    last_rows = [sentence(4, after[4]) + f", lien modifi\u00e9, \u00e9tait {hexa(sixth)}",
                 sentence(5, after[5]) + ", nouvelle"]
    wait_equal(lambda: names(drawn(program))[5:7] + [len(drawn(program))], last_rows + [13],
               "the cells at index 4 and 5 after the last step, the new cell in the list")
    equal(program.evaluate("document.querySelector('#memoire .annonce').textContent"), "",
          "the view's announcement while stepping: the player's sentence alone is said")
    press(program, "precedent")
    wait_equal(lambda: (names(drawn(program))[5], names(drawn(program))[12:]),
               (sentence(4, [fourth, 5, sixth]), before_last), "the view after Précédent")
    press(program, "debut")
    wait_equal(lambda: names(drawn(program)), chain_names(found), "the view after Début")


# Modifier on 1..11, whose steps allocate, write, relink and release: each step is drawn the
# same reached forward, step by step from Début, as reached back, step by step from Fin.
@case("steps")
def a_step_drawn_the_same_forward_and_back(context):
    program = open_steps(context)
    act(program, "Ajouter", 1)
    trace = act(program, "Modifier", 2)
    total = len(trace["steps"])
    summary = "document.querySelector('#memoire .resume').textContent"

    def walk(start, key):
        press(program, start)
        seen = []
        for k in (range(1, total + 1) if key == "Right" else range(total, 0, -1)):
            if len(seen) > 0:
                program.key(key)
            wait_for(lambda: program.evaluate(summary).endswith(f"\u00e9tape {k} sur {total}"),
                     f"the view drawn at step {k}")
            seen.append((k, drawn(program)))
        return sorted(seen, key=lambda pair: pair[0])

    forward = walk("debut", "Right")
    back = walk("fin", "Left")
    for (k, rows), (_, again) in zip(forward, back):
        equal(again, rows, f"step {k} of {total} drawn back as forward")


# What the program's memory holds at an address, as the case reads it from the heap: the two
# words of a cell there, [Valeur, Suivant].
WORDS = r"""
(() => {
    const program = ListesMemoire.program();
    const at = program._listes_memory_layout() >> 2;
    const [valeur, suivant] = [program.HEAPU32[at + 1], program.HEAPU32[at + 2]];
    return [program.HEAP32[(ADDRESS + valeur) >> 2], program.HEAPU32[(ADDRESS + suivant) >> 2]];
})()
"""


# Supprimer, then Ajouter, whose first new cell is the block that Supprimer released: at its
# allocation, its fields hold what the released block held as the case read it from the heap
# after Supprimer (the allocator's own words, which no model of the list knows), each marked
# as not yet written; at the next step, its Valeur written and its Suivant still not.
@case("steps")
def new_cell_holds_the_allocators_leftovers(context):
    program = open_steps(context)
    act(program, "Ajouter", 1)
    removed = act(program, "Supprimer", 2)
    released = [step["address"] for step in removed["steps"] if step["kind"] == "liberation"]
    left = program.evaluate(WORDS.replace("ADDRESS", str(released[0])))
    trace = act(program, "Ajouter", 3)
    kinds = [step["kind"] for step in trace["steps"]]
    allocation = kinds.index("allocation")
    equal(trace["steps"][allocation]["address"], released[0],
          "the block of Ajouter's first new cell: the one that Supprimer released")
    check(left != [7, 0] and left[0] not in range(1, 12),
          f"the released block's words, read after Supprimer, are not the list's: {left}")
    rows = go_to(program, trace, allocation + 1)
    equal((rows[-1]["name"], rows[-1]["blank"]),
          (f"Nouvelle cellule \u00e0 {hexa(released[0])} hors de la liste : valeur {left[0]}"
           f"{LEFT}, suivante {hexa(left[1])}{LEFT}", ["vide-valeur", "vide-suivant"]),
          "the new cell at its allocation: the released block's words, not yet written")
    program.key("Right")
    wait_equal(lambda: (drawn(program)[-1]["name"], drawn(program)[-1]["blank"]),
               (f"Nouvelle cellule \u00e0 {hexa(released[0])} hors de la liste : valeur 1, "
                f"suivante {hexa(left[1])}{LEFT}, valeur \u00e9crite", ["vide-suivant"]),
               "the new cell once its Valeur is written")


# Modifier on 1..11: the cell holding 5, bypassed by Delier, stays in place out of the list
# until delete q; from that step on it is drawn in place, «libérée», right after the cell at
# index 3, and not before.
@case("steps")
def modifier_releases_in_place(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    found = program.evaluate(MEMORY)["cells"]
    trace = act(program, "Modifier", 2)
    q, sixth = found[4][0], found[5][0]
    release = [(step["kind"], step["line"]) for step in trace["steps"]].index(
        ("liberation", line_of(lines, "delete q;"))) + 1
    freed = {"name": f"Cellule {hexa(q)} lib\u00e9r\u00e9e (valeur 5), \u00e9tait la cellule 4",
             "index": "4", "marks": ["lib\u00e9r\u00e9e"]}

    def fifth_row(k):
        row = go_to(program, trace, k)[5]
        return {key: row[key] for key in ("name", "index", "marks")}

    equal(fifth_row(release - 1),
          {"name": f"Cellule {hexa(q)} hors de la liste : valeur 5, suivante {hexa(sixth)} "
                   f"(cellule 4), \u00e9tait la cellule 4", "index": "hors", "marks": []},
          "the cell holding 5 at the step before delete q: bypassed, not yet released")
    check(all("lib\u00e9r\u00e9e" not in row["marks"]
              for k in range(1, release) for row in go_to(program, trace, k)),
          "no cell released before the step of delete q")
    equal(fifth_row(release), freed, "the cell holding 5 at the step of delete q")
    equal(fifth_row(len(trace["steps"])), freed, "the cell holding 5 at the last step")


# The local pointers of a step, as the trace gives them, set here where the program's own traces
# never go (on Insérer's last two steps, and on Supprimer's delete q): each named by an arrow at
# its cell and in the cell's name, Liste's row for a pointer to Liste, none for nullptr, the
# released cell's for a pointer to it; a step whose trace gives none draws none.
@case("steps")
def local_pointers_drawn_at_their_cells(context):
    program = open_steps(context)
    act(program, "Ajouter", 1)
    trace = act(program, "Ins\u00e9rer", 2)
    memory = program.evaluate(MEMORY)
    fourth, new = memory["cells"][4][0], memory["cells"][5][0]
    program.evaluate("""(() => {
        const steps = ListesMemoire.program().listesTrace.last().steps;
        steps[steps.length - 1].pointers = [{name: "L", value: LISTE}, {name: "p", value: FOURTH},
                                            {name: "q", value: 0}, {name: "nouvelle", value: NEW}];
        delete steps[steps.length - 2].pointers;
    })()""".replace("LISTE", str(memory["liste"])).replace("FOURTH", str(fourth))
        .replace("NEW", str(new)))
    last = len(trace["steps"])
    rows = go_to(program, trace, last)
    equal([(row["pointed"], row["pointers"]) for row in rows if row["pointers"]],
          [(name, ["\u2190\u00a0" + name]) for name in ["L", "p", "nouvelle"]],
          "the pointers at the last step: L at Liste, p at index 4, nouvelle at index 5")
    equal([row["pointed"] for row in rows][:7], ["L", "", "", "", "", "p", "nouvelle"],
          "the rows that the pointers name")
    rows = go_to(program, trace, last - 1)
    equal([row for row in rows if row["pointers"] or row["pointed"]], [],
          "the rows named by pointers at a step whose trace gives none")

    trace = act(program, "Supprimer", 3)
    release = [step["kind"] for step in trace["steps"]].index("liberation")
    program.evaluate("""(() => {
        const step = ListesMemoire.program().listesTrace.last().steps[RELEASE];
        step.pointers = [{name: "q", value: step.address}];
    })()""".replace("RELEASE", str(release)))
    rows = go_to(program, trace, release + 1)
    equal([(row["name"].split(" (")[0], row["pointed"]) for row in rows if row["pointed"]],
          [(f"Cellule {hexa(trace['steps'][release]['address'])} lib\u00e9r\u00e9e", "q")],
          "q at the cell that delete q has just released")


def pointer_rows(rows):
    """The rows that name pointers: the word in each one's index's place, its tags, and the
    pointers that its name gives."""
    return [(row["index"], row["pointers"], row["pointed"]) for row in rows if row["pointers"]]


def tag(name, *functions):
    return "\u2190\u00a0" + name + (" / " + ", ".join(functions) if functions else "")


def walk_read(program, trace, k, r, n):
    """The view at read r (from 1) of the opened walk of step k, of n reads, once drawn."""
    summary = "document.querySelector('#memoire .resume').textContent"
    wait_for(lambda: program.evaluate(summary).endswith(
        f"\u00e0 la lecture {r} sur {n} de l\u2019\u00e9tape {k} sur {len(trace['steps'])}"),
        f"the view drawn at read {r} of step {k}")
    return drawn(program)


# The program's own pointers as its trace gives them, drawn at their cells. Insérer on 1..11:
# where Lier writes nouvelle->Suivant = p->Suivant, p at the cell at index 4 and nouvelle at the
# new cell apart; in the opened walk of Cellule, L at the cell that each read reads, from index 0
# on, that cell's Suivant marked as read. Modifier: the nouvelle of Modifier and of Lier at the
# same new cell, one tag that names both functions; in the opened walk of Longueur, the L of
# VerifierIndice and of Longueur, each named by its function, at one cell and then apart.
@case("steps")
def program_pointers_drawn_at_their_cells(context):
    lines = source_lines()
    program = open_steps(context)
    act(program, "Ajouter", 1)
    found = program.evaluate(MEMORY)["cells"]
    trace = act(program, "Ins\u00e9rer", 2)
    kinds = [(step["kind"], step["function"], step["line"]) for step in trace["steps"]]
    link = kinds.index(("ecriture", "Lier", line_of(lines, "nouvelle->Suivant = p->Suivant;"))) + 1
    equal(pointer_rows(go_to(program, trace, link)),
          [("4", [tag("p")], "p"), ("hors", [tag("nouvelle")], "nouvelle")],
          "the pointers where Lier writes nouvelle->Suivant = p->Suivant")

    walk = kinds.index(("parcours", "Cellule", line_of(lines, "L = L->Suivant;"))) + 1
    go_to(program, trace, walk)
    program.key("Down")
    for r in range(4):
        if r > 0:
            program.key("Right")
        rows = walk_read(program, trace, walk, r + 1, 4)
        equal((pointer_rows(rows), [row["index"] for row in rows if row["name"].endswith(", lue")]),
              ([(str(r), [tag("L")], "L"), ("hors", [tag("nouvelle")], "nouvelle")], [str(r)]),
              f"L and the cell read at read {r + 1} of Cellule's walk")
    equal(rows[1 + r]["name"], sentence(r, found[r]) + ", lue",
          "the name of the cell that the last read reads")

    trace = act(program, "Modifier", 3)
    kinds = [(step["kind"], step["function"], step["line"]) for step in trace["steps"]]
    link = kinds.index(("ecriture", "Lier", line_of(lines, "nouvelle->Suivant = p->Suivant;"))) + 1
    shared = (tag("nouvelle", "Modifier", "Lier"), "nouvelle (Modifier, Lier)")
    equal([(index, tags[0], pointed) for index, tags, pointed in
           pointer_rows(go_to(program, trace, link))],
          [("3", tag("p"), "p"), ("hors", *shared)],
          "the pointers where Lier, called by Modifier, writes nouvelle->Suivant")
    walk = [(kind, function) for kind, function, _ in kinds].index(("parcours", "Longueur")) + 1
    go_to(program, trace, walk)
    program.key("Down")
    equal(pointer_rows(walk_read(program, trace, walk, 1, 12)),
          [("0", [tag("L", "VerifierIndice", "Longueur")], "L (VerifierIndice, Longueur)")],
          "the L of VerifierIndice and of Longueur at the first read of Longueur's walk")
    program.key("Right")
    equal(pointer_rows(walk_read(program, trace, walk, 2, 12)),
          [("0", [tag("L", "VerifierIndice")], "L (VerifierIndice)"),
           ("1", [tag("L", "Longueur")], "L (Longueur)")],
          "the two L at the second read of Longueur's walk")

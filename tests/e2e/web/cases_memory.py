"""The list's memory beside the form: after each action, what the view draws equals what the
case reads itself from the program's WebAssembly memory (from Liste along Suivant, with the
layout that the program exports), with the marks of what the action did, kept until the list
changes, the released cells in place; a released address handed back by the next allocation; a
cell allocated and released between two readings; events faster than a person acts, read
together; only the rows that change going in or out of the document; the change brought into
view, and the others offered; bursts of 2,000 Ajouter and 500 Supprimer; forced colours; where
the view is, in the page, in a course page's frame, at the sizes that a class uses and on a
phone; a long list that keeps the document small; what a screen reader is told; the button
that shows and hides the view; the end of the program and a restart; the keyboard."""

import json

from common.layout import LAYOUT
from common.suite import case, check, equal
from common.waits import wait_equal, wait_for
from web.cases_page import EMBED, open_page

SHOW = "Afficher la m\u00e9moire"
HIDE = "Masquer la m\u00e9moire"
REGION = "M\u00e9moire de la liste"

# The chain as the case reads it itself: the program's exports and its heap, no script of the
# page's.
MEMORY = r"""
(() => {
    const program = ListesMemoire.program();
    const heap = program.HEAPU32, signed = program.HEAP32;
    const at = program._listes_memory_layout() >> 2;
    const [liste, valeur, suivant, size] = [heap[at], heap[at + 1], heap[at + 2], heap[at + 3]];
    const cells = [];
    for (let a = heap[liste >> 2]; a !== 0 && cells.length < LIMIT; a = heap[(a + suivant) >> 2])
        cells.push([a, signed[(a + valeur) >> 2], heap[(a + suivant) >> 2]]);
    return {liste: heap[liste >> 2], size, cells};
})()
"""

# What the view shows: its summary, each row in the document (Liste's, each cell's, each
# released cell's) with its name and its marks, the announcement, the line that says what
# could not be followed, whether the program ended, and the button.
VIEW = r"""
(() => {
    const view = document.getElementById("memoire");
    const button = document.getElementById("memoire-bouton");
    const text = (e) => e.textContent.replace(/[\u00a0\u202f]/g, " ");
    return {
        shown: !view.hidden, button: button.textContent,
        expanded: button.getAttribute("aria-expanded"),
        summary: text(view.querySelector(".resume")),
        rows: [...view.querySelectorAll(".cellules li")]
            .sort((a, b) => a.getAttribute("aria-posinset") - b.getAttribute("aria-posinset"))
            .map((li) => ({
                name: li.getAttribute("aria-label").replace(/[\u00a0\u202f]/g, " "),
                marks: [...li.querySelectorAll(".marque")].map((m) => m.textContent.trim()),
            })),
        announced: text(view.querySelector(".annonce")),
        lost: view.querySelector(".perdu").hidden ? "" : text(view.querySelector(".perdu")),
        ended: !view.querySelector(".termine").hidden,
        elements: document.getElementsByTagName("*").length,
    };
})()
"""

# Where the form, the pane and the view are, and whether the page scrolls sideways.
PLACES = r"""
(() => {
    const rect = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
    };
    const root = document.documentElement;
    return {form: rect(FORM), pane: rect("sortie"), view: rect("memoire"),
            sideways: root.scrollWidth > root.clientWidth};
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


# The page's function that clicks the form's button of a caption.
CLICK = """const click = (caption) =>
    [...document.querySelectorAll("#" + FORM + " .client button")]
        .find((b) => b.textContent === caption).click();""".replace(
    "FORM", json.dumps(LAYOUT.form_name))

# Clicks buttons of the form in one task, so that the view reads the memory once after them all.
CLICKS = "(() => { %s for (const caption of CAPTIONS) click(caption); })()" % CLICK


def click_in_one_frame(program, *captions):
    program.evaluate(CLICKS.replace("CAPTIONS", json.dumps(captions)))


def memory(program, limit=1000):
    return program.evaluate(MEMORY.replace("LIMIT", str(limit)))


def memory_when(program, condition, what):
    """Waits until the memory that the case reads meets condition; gives that reading."""
    def reading():
        read = memory(program)
        return read if condition(read) else None
    return wait_for(reading, what)


def view(program):
    return program.evaluate(VIEW)


def hexa(address):
    return "nullptr" if address == 0 else f"0x{address:x}"


def sentence(index, cell):
    """What a screen reader hears of the cell at index, unmarked."""
    address, value, following = cell
    return (f"Cellule {index} \u00e0 {hexa(address)} : valeur {value}, "
            f"suivante {hexa(following)}" + (f" (cellule {index + 1})" if following else ""))


def click_button(program, element_id):
    rect = program.evaluate(
        "(() => { const r = document.getElementById(%r).getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()" % element_id)
    program.click_rect(rect)


def shown_view(context):
    """The page started: the view is shown as it starts, with its button to hide it."""
    program = context.start()
    wait_equal(lambda: (view(program)["shown"], view(program)["button"],
                        view(program)["expanded"],
                        program.evaluate("!document.getElementById('memoire-bouton').hidden")),
               (True, HIDE, "true", True), "the view shown as the page starts, its button")
    return program


def expected_view(read, new=(), relinked=None, released=(), liste_was=None):
    """What the view must show of the chain read (all rows, which the cases keep short enough
    to be in view): Liste's row, each cell's sentence and marks, with the released cells in
    place before the cell now at their old index. relinked: each changed cell's old Suivant;
    released: (address, value, old index[, the index of the cell now after it]), the old
    index None for a cell never read, at the end;
    liste_was: Liste's old value, when the action changed it."""
    cells = read["cells"]
    liste = {"name": f"Liste : {hexa(read['liste'])}" + (" (cellule 0)" if cells else "") +
             ("" if liste_was is None else f", modifi\u00e9e, \u00e9tait {hexa(liste_was)}"),
             "marks": [] if liste_was is None else ["modifi\u00e9e"]}

    def freed(address, value, index, position=None):
        return {"name": f"Cellule {hexa(address)} lib\u00e9r\u00e9e (valeur {value})" +
                ("" if index is None else f", \u00e9tait la cellule {index}"),
                "marks": ["lib\u00e9r\u00e9e"]}

    def after(r):
        return r[3] if len(r) > 3 else r[2]

    relinked = relinked or {}
    rows = [liste]
    for i, cell in enumerate(cells):
        rows += [freed(*r) for r in released if after(r) == i]
        marks = ((["nouvelle"] if cell[0] in new else []) +
                 (["lien modifi\u00e9"] if cell[0] in relinked else []))
        was = (f", \u00e9tait {hexa(relinked[cell[0]])}" if cell[0] in relinked else "")
        rows.append({"name": ", ".join([sentence(i, cell)] + marks) + was, "marks": marks})
    rows += [freed(*r) for r in released if after(r) is None or after(r) >= len(cells)]
    octets = len(cells) * read["size"]
    return {"summary": f"{len(cells)} {'cellule' if len(cells) < 2 else 'cellules'}, "
                       f"{octets} {'octet' if octets < 2 else 'octets'}",
            "rows": rows}


def check_view(program, expected, announced, what):
    def seen():
        v = view(program)
        return {"summary": v["summary"], "rows": v["rows"]}, v["announced"]
    wait_equal(seen, (expected, announced), f"the view {what}")


def at(read, index):
    return read["cells"][index]


def last_index_of(read, value):
    return max(i for i, cell in enumerate(read["cells"]) if cell[1] == value)


# The six actions and a refusal, in a row, each checked against the memory as the case reads
# it before and after: Ajouter's eleven new cells and Liste changed; Supprimer's released cell
# in place between its neighbours, with the value read before, and the link of the cell
# before it, with its old Suivant; Voir, Recherche and the refusal keep Supprimer's marks on
# screen and announce nothing; Modifier's new cell, released cell and link; Insérer's new cell
# and link; Modifier refused (5 is gone) keeps Insérer's marks, when the box opens and closes.
@case("memory")
def the_view_after_each_action_is_the_memory(context):
    program = shown_view(context)
    empty = memory(program)
    equal(empty["cells"], [], "the program's list at start")
    check_view(program, expected_view(empty), "", "at start")

    program.click("Ajouter")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells in memory")
    check_view(program, expected_view(after, new={c[0] for c in after["cells"]}, liste_was=0),
               "11 nouvelles cellules, indices 0 \u00e0 10", "after Ajouter")

    before = after
    program.click("Supprimer")
    after = memory_when(program, lambda r: len(r["cells"]) == 10, "ten cells in memory")
    supprimer = expected_view(after, relinked={at(after, 5)[0]: at(before, 6)[0]},
                              released=[(*at(before, 6)[:2], 6)])
    check_view(program, supprimer, "7 lib\u00e9r\u00e9e (indice 6)", "after Supprimer")
    equal([row["name"].split(" : ")[0] for row in view(program)["rows"][6:9]],
          ["Cellule 5 \u00e0 " + hexa(at(after, 5)[0]),
           f"Cellule {hexa(at(before, 6)[0])} lib\u00e9r\u00e9e (valeur 7), \u00e9tait la "
           "cellule 6", "Cellule 6 \u00e0 " + hexa(at(after, 6)[0])],
          "the released cell between its neighbours")

    for caption in ("Voir", "Recherche"):
        program.click(caption)
        if caption == "Voir":
            wait_equal(program.edit_text, "1 2 3 4 5 6 8 9 10 11 ", "the edit box after Voir")
        check_view(program, supprimer, "", f"after {caption}, Supprimer's marks kept")

    before = memory(program)
    index = last_index_of(before, 5)
    program.click("Modifier")
    after = memory_when(program, lambda r: at(r, index)[1] == 25, "25 in memory in place of 5")
    check_view(program, expected_view(after, new={at(after, index)[0]},
                                      relinked={at(after, index - 1)[0]: at(before, index)[0]},
                                      released=[(*at(before, index)[:2], index)]),
               "5 remplac\u00e9e par 25 \u00e0 l\u2019indice 4", "after Modifier")

    before = memory(program)
    program.click("Ins\u00e9rer")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells in memory again")
    equal(at(after, 5)[1], 746, "the value inserted at index 5")
    inserer = expected_view(after, new={at(after, 5)[0]},
                            relinked={at(after, 4)[0]: at(before, 5)[0]})
    check_view(program, inserer, "746 ins\u00e9r\u00e9e \u00e0 l\u2019indice 5",
               "after Ins\u00e9rer")

    program.click("Modifier")
    program.wait_error_box()
    check_view(program, inserer, "", "with the box of the refusal up")
    program.dismiss_error_box()
    check_view(program, inserer, "", "after the refusal")
    equal(memory(program), after, "the memory after the refusal")


# The rows of the cells that an action leaves, moved, relinked or marked anew, stay in the
# document as they are: only a new cell's row goes in, and a released cell's row gives way to
# the row that shows it released, which goes once the list changes again. A screen reader keeps
# its place in the list, and the page lays out again only what changed.
WATCH_ROWS = """(() => {
    const list = document.querySelector("#memoire .cellules");
    [...list.children].forEach((li) => { li.listesAvant = li.getAttribute("aria-label"); });
    window.listesRows = {in: 0, out: []};
    new MutationObserver((records) => records.forEach((record) => {
        window.listesRows.in += record.addedNodes.length;
        record.removedNodes.forEach((li) => window.listesRows.out.push(
            li.listesAvant.split(" : ")[0]));
    })).observe(list, {childList: true});
})()"""
ROWS_CHANGED = """(() => {
    const changes = window.listesRows;
    window.listesRows = {in: 0, out: []};
    [...document.querySelector("#memoire .cellules").children].forEach((li) => {
        li.listesAvant = li.getAttribute("aria-label"); });
    return changes;
})()"""


@case("memory")
def only_the_rows_that_change_go_in_or_out(context):
    program = shown_view(context)
    click_in_one_frame(program, "Ajouter", "Ajouter")
    summary = lambda: view(program)["summary"]  # noqa: E731
    wait_equal(summary, "22 cellules, 176 octets", "the view of 22 cells")
    before = memory(program)
    program.evaluate(WATCH_ROWS)
    # Releases cell 6, relinks cell 5 and takes their mark from the 22 new cells.
    program.click("Supprimer")
    wait_equal(summary, "21 cellules, 168 octets", "the view after Supprimer")
    equal(program.evaluate(ROWS_CHANGED), {"in": 1, "out": [f"Cellule 6 \u00e0 "
                                                             f"{hexa(at(before, 6)[0])}"]},
          "the rows that went in and out after Supprimer")
    program.click("Ins\u00e9rer")
    wait_equal(summary, "22 cellules, 176 octets", "the view after Ins\u00e9rer")
    equal(program.evaluate(ROWS_CHANGED),
          {"in": 1, "out": [f"Cellule {hexa(at(before, 6)[0])} lib\u00e9r\u00e9e (valeur 7), "
                            "\u00e9tait la cellule 6"]},
          "the rows that went in and out after Ins\u00e9rer")


def released_rows(program):
    return [row["name"] for row in view(program)["rows"] if "lib\u00e9r\u00e9e" in row["marks"]]


# A cell that Supprimer released, whose address the next Insérer gets back: the first view
# shows it released, the second shows it as a new cell at that address. Within one reading,
# after Supprimer and Insérer in one frame, the view shows that address both as released and
# as new; within one event, the allocations record (tst_memory) keeps a release and a new cell
# at one address apart.
@case("memory")
def a_released_address_handed_back_is_released_then_new(context):
    program = shown_view(context)
    program.click("Ajouter")
    # The view has read the eleven cells, as a user sees them, before Supprimer releases one:
    # the values of what an action releases are those of the view's last reading.
    wait_equal(lambda: view(program)["summary"], "11 cellules, 88 octets", "the view of Ajouter")
    before = memory(program)
    program.click("Supprimer")
    wait_for(lambda: len(memory(program)["cells"]) == 10, "ten cells")
    freed = at(before, 6)
    wait_equal(lambda: released_rows(program),
               [f"Cellule {hexa(freed[0])} lib\u00e9r\u00e9e (valeur 7), \u00e9tait la cellule 6"],
               "the released cell")
    before = memory(program)
    program.click("Ins\u00e9rer")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells again")
    equal(hexa(at(after, 5)[0]), hexa(freed[0]),
          "the address that the allocator handed back to Ins\u00e9rer")
    check_view(program, expected_view(after, new={freed[0]},
                                      relinked={at(after, 4)[0]: at(before, 5)[0]}),
               "746 ins\u00e9r\u00e9e \u00e0 l\u2019indice 5", "after Ins\u00e9rer")

    before = after
    click_in_one_frame(program, "Supprimer", "Ins\u00e9rer")
    after = memory_when(program, lambda r: at(r, 6)[1] == 746,
                        "Supprimer's cell gone and Ins\u00e9rer's there")
    freed = at(before, 6)
    equal(hexa(at(after, 5)[0]), hexa(freed[0]),
          "the address that the allocator handed back to Ins\u00e9rer in the same frame")
    check_view(program, expected_view(after, new={freed[0]},
                                      relinked={at(after, 4)[0]: at(before, 5)[0],
                                                at(after, 6)[0]: freed[0]},
                                      released=[(*freed[:2], 6, 7)]),
               "746 ins\u00e9r\u00e9e \u00e0 l\u2019indice 5, 6 lib\u00e9r\u00e9e (indice 6)",
               "after Supprimer and Ins\u00e9rer in one frame")


# Ajouter and Supprimer in one frame: the view never read the cell that Supprimer released,
# which Ajouter had allocated; it shows it as released all the same, at the end of the chain,
# with the value that the program's record kept as it was released, and the other cells as new.
@case("memory")
def a_cell_allocated_and_released_between_two_readings(context):
    program = shown_view(context)
    click_in_one_frame(program, "Ajouter", "Supprimer")
    after = memory_when(program, lambda r: len(r["cells"]) == 10, "ten cells in memory")
    released = wait_for(lambda: released_rows(program), "a released cell in the view")
    equal(len(released), 1, f"the released cells {released}")
    address = int(released[0].split()[1], 16)
    check(address not in {cell[0] for cell in after["cells"]},
          f"the released cell {released[0]!r} is in the chain")
    check_view(program, expected_view(after, new={cell[0] for cell in after["cells"]},
                                      released=[(address, 7, None)], liste_was=0),
               "10 nouvelles cellules, indices 0 \u00e0 9, 7 lib\u00e9r\u00e9e",
               "after Ajouter and Supprimer")


# Supprimer as soon as the view has read Ajouter, and Insérer in the task after it: events that
# come faster than a person acts. The view reads them together, or each apart where the machine
# is too slow to bring them within one reading's spacing; either way the last is not lost.
BURST = """new Promise((resolve) => {
    %s
    new PerformanceObserver((entries, observer) => {
        observer.disconnect();
        click("Supprimer");
        setTimeout(() => { click("Ins\u00e9rer"); resolve(); });
    }).observe({type: "measure"});
    click("Ajouter");
})""" % CLICK


@case("memory")
def events_faster_than_a_person_are_read_together(context):
    program = shown_view(context)
    program.evaluate(BURST, await_promise=True)
    after = memory_when(program, lambda r: len(r["cells"]) == 11 and at(r, 5)[1] == 746,
                        "the burst's eleven cells in memory")

    def expected(seen):
        freed = [int(row["name"].split()[1], 16) for row in seen["rows"]
                 if "lib\u00e9r\u00e9e" in row["marks"]]
        if not freed:  # Insérer read apart: its cell and link
            return (expected_view(after, new={at(after, 5)[0]},
                                  relinked={at(after, 4)[0]: at(after, 6)[0]}),
                    "746 ins\u00e9r\u00e9e \u00e0 l\u2019indice 5")
        # Supprimer and Insérer read together: the cell that held 7 released at index 6,
        # Insérer's new cell before it.
        return (expected_view(after, new={at(after, 5)[0]},
                              relinked={at(after, 4)[0]: at(after, 6)[0],
                                        at(after, 6)[0]: freed[0]},
                              released=[(freed[0], 7, 6, 7)]),
                "746 ins\u00e9r\u00e9e \u00e0 l\u2019indice 5, 7 lib\u00e9r\u00e9e (indice 6)")

    def read_as_expected():
        seen = view(program)
        return ({"summary": seen["summary"], "rows": seen["rows"]},
                seen["announced"]) == expected(seen)

    wait_for(read_as_expected, "the view of Supprimer and Ins\u00e9rer, read together or apart")


# The names of the rows wholly in the view's window, and the buttons that lead to the changes
# outside it.
IN_VIEW = r"""(() => {
    const window = document.querySelector("#memoire .cellules").getBoundingClientRect();
    const button = (name) => {
        const b = document.querySelector("#memoire ." + name);
        return b.hidden ? "" : b.textContent.replace(/[\u00a0\u202f]/g, " ");
    };
    return {rows: [...document.querySelectorAll("#memoire .cellules li")].filter((li) => {
                const r = li.getBoundingClientRect();
                return r.top >= window.top && r.bottom <= window.bottom;
            }).map((li) => li.getAttribute("aria-label")),
            above: button("plus-haut"), below: button("plus-bas")};
})()"""


def in_view(program):
    return program.evaluate(IN_VIEW)


def wholly_in_view(program, names, what):
    wait_for(lambda: all(name in in_view(program)["rows"] for name in names),
             f"{what}: {names} wholly in the window")


# 33 cells: Modifier replaces the 5 at index 26 and relinks the cell at index 25, far below
# the window's first rows; the window scrolls to them, the released cell between them.
@case("memory")
def the_change_is_brought_into_view(context):
    program = shown_view(context)
    for cells in (11, 22, 33):
        program.click("Ajouter")
        wait_equal(lambda: view(program)["summary"], f"{cells} cellules, {cells * 8} octets",
                   f"the view of {cells} cells")
    before = memory(program)
    program.click("Modifier")
    after = memory_when(program, lambda r: at(r, 26)[1] == 25, "25 at index 26")
    wholly_in_view(program, [
        sentence(25, at(after, 25)) + f", lien modifi\u00e9, \u00e9tait {hexa(at(before, 26)[0])}",
        f"Cellule {hexa(at(before, 26)[0])} lib\u00e9r\u00e9e (valeur 5), \u00e9tait la cellule 26",
        sentence(26, at(after, 26)) + ", nouvelle"], "after Modifier at index 26")
    equal(in_view(program)["below"], "", "changes said to be below the window")


# Three Ajouter read together: 33 new cells and Liste, more than the window holds. The window
# shows the first; the view says how many other changes lie below and goes to them, until the
# last cell is in view.
@case("memory")
def the_other_changes_are_offered(context):
    program = shown_view(context)
    click_in_one_frame(program, "Ajouter", "Ajouter", "Ajouter")
    wait_equal(lambda: view(program)["summary"], "33 cellules, 264 octets", "the view of 33")
    last = at(memory(program), 32)
    for _ in range(33):
        seen = in_view(program)
        if not seen["below"]:
            break
        words = seen["below"].split(" ", 1)
        check(words[0].isdigit() and words[1] == "autres changements plus bas" or
              seen["below"] == "1 autre changement plus bas",
              f"the button to the changes below says {seen['below']!r}")
        click_button_of(program, "plus-bas")
        wait_for(lambda: in_view(program) != seen, "the window moved by the button")
    wholly_in_view(program, [sentence(32, last) + ", nouvelle"], "the last change")
    check(in_view(program)["above"].endswith("autres changements plus haut"),
          f"the button to the changes above says {in_view(program)['above']!r}")


def click_button_of(program, name):
    rect = program.evaluate(
        "(() => { const r = document.querySelector('#memoire .%s').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()" % name)
    program.click_rect(rect)


# 100,001 cells: Modifier's change, about 100,000 rows below the top, is brought into view.
@case("memory")
def the_change_is_brought_into_view_at_100_000_cells(context):
    program = shown_view(context)
    for done in range(0, 9091, 500):  # in tasks short enough for the protocol's deadline
        click_in_one_frame(program, *["Ajouter"] * min(500, 9091 - done))
    wait_equal(lambda: view(program)["summary"], "100 001 cellules, 800 008 octets",
               "the view of 100,001 cells", 60)
    program.click("Modifier")
    wait_for(lambda: any(name.startswith("Cellule 99994 \u00e0 ") and "valeur 25" in name
                         and name.endswith(", nouvelle") for name in in_view(program)["rows"]),
             "Modifier's new cell at index 99,994 wholly in view")


# 2,000 Ajouter in one script loop: 22,000 new cells, more than the record's first room, all
# marked, the newest at the top as the oldest at the end, and said in French numbers; nothing
# is said to be lost. Should the record ever drop entries, the view says so in words.
@case("memory")
def a_burst_is_marked_whole(context):
    program = shown_view(context)
    click_in_one_frame(program, *["Ajouter"] * 2000)
    wait_equal(lambda: view(program)["summary"], "22 000 cellules, 176 000 octets",
               "the view of 22,000 cells", 60)
    seen = view(program)
    equal((seen["announced"], seen["lost"]),
          ("22 000 nouvelles cellules, indices 0 \u00e0 21 999", ""), "the burst's announcement")

    def all_new(where):
        rows = [row for row in in_view(program)["rows"] if row.startswith("Cellule ")]
        check(rows and all(row.endswith(", nouvelle") for row in rows),
              f"the rows at the {where} not all marked new: {rows}")

    all_new("top")
    program.evaluate("document.querySelector('#memoire .cellules').focus()")
    program.key("End")
    wait_for(lambda: any(row.startswith("Cellule 21999 ") for row in in_view(program)["rows"]),
             "the last cell in view")
    all_new("end")

    program.evaluate("(() => { const p = ListesMemoire.program();"
                     " p.HEAPU32[(p._listes_memory_record() >> 2) + 1] = 3; })()")
    program.click("Ajouter")
    lost = "3 changements de la m\u00e9moire non suivis : les marques sont incompl\u00e8tes"
    wait_equal(lambda: (view(program)["lost"], view(program)["announced"].endswith(lost)),
               (lost, True), "the entries dropped, said in words")


# 500 Supprimer in one script loop: the 500 released cells stay in place in the chain, windowed
# with the rest, so that neither the document nor the page grows.
@case("memory")
def a_burst_of_releases_keeps_the_page_small(context):
    program = shown_view(context)
    click_in_one_frame(program, *["Ajouter"] * 50)
    wait_equal(lambda: view(program)["summary"], "550 cellules, 4 400 octets", "550 cells")
    height = "document.documentElement.scrollHeight"
    before = program.evaluate(height)
    click_in_one_frame(program, *["Supprimer"] * 500)
    wait_equal(lambda: (view(program)["summary"], view(program)["announced"]),
               ("50 cellules, 400 octets", "500 cellules lib\u00e9r\u00e9es"),
               "after 500 Supprimer")
    seen = view(program)
    check(len(seen["rows"]) <= 12 + 2 * 8 and seen["elements"] < 500,
          f"{len(seen['rows'])} rows and {seen['elements']} elements in the document")
    equal(program.evaluate(height), before, "the page's height after 500 Supprimer")
    wait_for(lambda: any(" lib\u00e9r\u00e9e (valeur 7), \u00e9tait la cellule 6" in row
                         for row in in_view(program)["rows"]),
             "the first released cell wholly in view")


# Under forced colours (Windows' high contrast, here white on black), which draws no background
# or shadow of the page's own, the boxes, the arrows, their chevrons and the marks keep edges of their own, in
# the text's colour, as the form's buttons do.
EDGES = r"""(() => {
    const li = [...document.querySelectorAll("#memoire .cellules li.cellule")]
        .find((li) => li.querySelector(".droite"));
    const text = getComputedStyle(li).color;
    const edge = (element, side, pseudo) => {
        const style = getComputedStyle(element, pseudo || null);
        return style["border" + side + "Style"] === "none" ||
               style["border" + side + "Width"] === "0px" ? "none"
               : style["border" + side + "Color"];
    };
    const one = (selector) => li.querySelector(selector);
    return {text, edges: [edge(one(".boite"), "Top"), edge(one(".droite"), "Left"),
                          edge(one(".droite"), "Right", "::after"),
                          edge(one(".suivant"), "Left"),
                          edge(document.querySelector("#memoire .marque"), "Top")],
            canvas: getComputedStyle(document.querySelector("#memoire .cellules"))
                .backgroundColor};
})()"""


# The form's buttons keep an edge, and the close box its cross, in the buttons' text colour.
FORM_EDGES = r"""(() => {
    const form = document.getElementById(FORM);
    const button = form.querySelector(".client > button");
    const close = form.querySelector(".close");
    const style = getComputedStyle(button);
    return {text: style.color, face: style.backgroundColor,
            edge: style.borderTopStyle === "none" || style.borderTopWidth === "0px" ? "none"
                  : style.borderTopColor,
            cross: getComputedStyle(close.querySelector("path")).stroke,
            closeText: getComputedStyle(close).color};
})()""".replace("FORM", json.dumps(LAYOUT.form_name))


@case("memory")
def the_page_in_forced_colours(context):
    program = shown_view(context)
    program.tab.send("Emulation.setEmulatedMedia",
                     {"features": [{"name": "forced-colors", "value": "active"},
                                   {"name": "prefers-color-scheme", "value": "dark"}]})
    program.click("Ajouter")
    wait_equal(lambda: view(program)["summary"], "11 cellules, 88 octets", "the view of Ajouter")
    seen = program.evaluate(EDGES)
    check(seen["text"] != seen["canvas"], f"the text in the canvas's colour: {seen}")
    equal(seen["edges"], [seen["text"]] * 5,
          "the edges of a box, an arrow, its chevron, the Suivant field and a mark")
    form = program.evaluate(FORM_EDGES)
    check(form["text"] != form["face"], f"the buttons' text in their face's colour: {form}")
    equal((form["edge"], form["cross"]), (form["text"], form["closeText"]),
          "a button's edge and the close box's cross, in the buttons' text colour")


# The view beside the form at its right where the page is wide enough, at its left where the
# form, moved left to clear the page's edge, leaves room, else under the form (here right under
# it, the pane under the view); never over the form or the pane, and nothing to scroll
# sideways.
@case("memory", [
    ("1600x820, at the right", {"width": 1600, "height": 820}, "right"),
    ("1024x768, at the left", {"width": 1024, "height": 768}, "left"),
    ("800x600, under the form", {"width": 800, "height": 600}, "under"),
])
def the_view_beside_the_form_or_under_the_pane(context, viewport, side):
    program = open_page(context, viewport)
    wait_equal(lambda: view(program)["shown"], True, "the view shown")
    seen = wait_for(lambda: (lambda p: p if p["view"][2] > p["view"][0] else None)(
        program.evaluate(PLACES)), "the view placed")
    form, pane, shown = seen["form"], seen["pane"], seen["view"]
    where = {"right": shown[0] >= form[2], "left": shown[2] <= form[0],
             "under": shown[1] >= form[3]}
    check(where[side], f"the view {shown} is not at the {side} of the form {form}, pane {pane}")
    for name, other in (("form", form), ("pane", pane)):
        check(shown[2] <= other[0] or shown[0] >= other[2] or shown[3] <= other[1] or
              shown[1] >= other[3], f"the view {shown} over the {name} {other}")
    equal(seen["sideways"], False, "a page that scrolls sideways")


# What is wholly in the viewport, in the page or in the course page's frame: each control of
# the form, the rows of the view that the last change marked; where the form and the view are.
ONE_SCREEN = r"""
(() => {
    const frame = document.querySelector("iframe");
    const doc = frame ? frame.contentDocument : document;
    const root = doc.documentElement;
    const [width, height] = [root.clientWidth, root.clientHeight];
    const rect = (e) => { const r = e.getBoundingClientRect();
                          return [r.left, r.top, r.right, r.bottom]; };
    const whole = (r, within) => r[0] >= within[0] - 0.5 && r[1] >= within[1] - 0.5 &&
                                 r[2] <= within[2] + 0.5 && r[3] <= within[3] + 0.5;
    const screen = [0, 0, width, height];
    const cells = rect(doc.querySelector("#memoire .cellules"));
    const rows = [...doc.querySelectorAll("#memoire .cellules li")]
        .filter((li) => li.querySelector(".marque"));
    return {
        form: rect(doc.getElementById(FORM)), view: rect(doc.getElementById("memoire")),
        controls: [...doc.querySelectorAll("#" + FORM + " .client > *")]
            .filter((c) => !whole(rect(c), screen)).map((c) => c.textContent || "edit"),
        marked: rows.filter((li) => whole(rect(li), screen) && whole(rect(li), cells))
            .map((li) => li.getAttribute("aria-label")),
    };
})()
""".replace("FORM", json.dumps(LAYOUT.form_name))


def overlap(a, b):
    return not (a[2] <= b[0] or a[0] >= b[2] or a[3] <= b[1] or a[1] >= b[3])


# The sizes that a class uses: a laptop, a school PC, a projector of 1280 x 720 at 125 % and at
# 150 % zoom (a window of that size over the scale), the course page's frame of 640 x 1160.
# After Ajouter then Supprimer, every control of the form and the two rows that Supprimer
# marked (the cell whose link it changed, the cell it released) are wholly on screen without
# scrolling, and the view is never over the form; at 1366 x 768 the form keeps its place.
@case("memory", [
    ("1366x768", {"width": 1366, "height": 768}, None),
    ("1024x620", {"width": 1024, "height": 620}, None),
    ("1280x720 at 125 %", {"width": 1024, "height": 576, "deviceScaleFactor": 1.25}, None),
    ("1280x720 at 150 %", {"width": 853, "height": 480, "deviceScaleFactor": 1.5}, None),
    ("the course page's frame of 640x1160", {"width": 700, "height": 1200}, EMBED),
])
def the_form_and_the_change_on_one_screen(context, viewport, page):
    program = open_page(context, viewport, page)
    # In the frame: the page's scripts with the frame's document in place of the page's.
    in_frame = ("((document) => %s)(document.querySelector('iframe').contentDocument)"
                if page else "%s")

    def click(caption):
        program.evaluate(in_frame % CLICKS.replace("CAPTIONS", json.dumps([caption])))

    summary = in_frame % "document.querySelector('#memoire .resume').textContent"
    click("Ajouter")
    wait_equal(lambda: program.evaluate(summary), "11 cellules, 88 octets", "Ajouter read")
    click("Supprimer")
    wait_equal(lambda: program.evaluate(summary), "10 cellules, 80 octets", "Supprimer read")
    seen = wait_for(lambda: (lambda s: s if len(s["marked"]) >= 2 else None)(
        program.evaluate(ONE_SCREEN)), "the rows that Supprimer marked wholly on screen")
    equal(seen["controls"], [], "the form's controls not wholly on screen")
    check(any("lien modifi\u00e9" in name for name in seen["marked"]) and
          any("lib\u00e9r\u00e9e" in name for name in seen["marked"]),
          f"the rows marked on screen: {seen['marked']}")
    check(not overlap(seen["view"], seen["form"]),
          f"the view {seen['view']} over the form {seen['form']}")
    if viewport["width"] == 1366:
        equal(seen["form"][:2], [458, 222], "the form's place at 1366 x 768")


# On a phone, whose browser shows the 640-pixel page at its own smaller scale, the view is not
# scaled down with the form: its text is at least 12 pixels high as the phone shows it.
@case("memory")
def the_view_on_a_phone(context):
    program = open_page(context, {"width": 390, "height": 844, "deviceScaleFactor": 3,
                                  "mobile": True, "touch": True})
    wait_equal(lambda: view(program)["shown"], True, "the view shown")
    program.evaluate(CLICKS.replace("CAPTIONS", json.dumps(["Ajouter"])))
    wait_equal(lambda: view(program)["summary"], "11 cellules, 88 octets", "Ajouter read")
    # The font's size, times the scale of what holds it, times the scale that the phone shows
    # the page at.
    sizes = program.evaluate("""[".resume", ".cellules li.cellule .valeur", ".cellules li .adresse",
                                 ".marque", ".legende .champ"].map((s) => {
        const e = document.querySelector("#memoire " + s);
        return [s, parseFloat(getComputedStyle(e).fontSize) * e.currentCSSZoom *
                   visualViewport.scale];
    })""")
    for selector, size in sizes:
        check(size >= 12, f"the text of {selector} at {size:.1f} pixels on the phone")


# In the course page's frame, the view is under the pane, and the frame holds it: the page in
# the frame scrolls neither way.
@case("memory")
def the_view_fits_the_course_page_frame(context):
    program = open_page(context, {"width": 1024, "height": 700}, EMBED)
    in_frame = "((document) => %s)(document.querySelector('iframe').contentDocument)"
    seen = wait_for(lambda: (lambda p: p if p["view"][2] > p["view"][0] else None)(
        program.evaluate(in_frame % PLACES)), "the view shown and placed in the frame")
    check(seen["view"][1] >= seen["pane"][3], f"the view {seen['view']} not under the pane "
          f"{seen['pane']}")
    equal(program.evaluate(in_frame % "((root) => [root.scrollWidth <= root.clientWidth, "
                           "root.scrollHeight <= root.clientHeight])(document.documentElement)"),
          [True, True], "the page in the frame holds its width and height")


# The button hides and shows the view: shown again, it keeps the last change's marks; hidden,
# it is not read, and shown again it marks what changed meanwhile. Once the program has ended,
# the view says so and greys its cells; Relancer shows the new program's empty list.
@case("memory")
def hidden_shown_ended_and_restarted(context):
    program = shown_view(context)
    program.click("Ajouter")
    wait_equal(lambda: view(program)["summary"], "11 cellules, 88 octets", "the summary")
    marked = expected_view(memory(program), new={c[0] for c in memory(program)["cells"]},
                           liste_was=0)
    check_view(program, marked, "11 nouvelles cellules, indices 0 \u00e0 10", "after Ajouter")
    click_button(program, "memoire-bouton")
    wait_equal(lambda: (view(program)["shown"], view(program)["button"],
                        view(program)["expanded"]), (False, SHOW, "false"), "the view hidden")
    click_button(program, "memoire-bouton")
    wait_equal(lambda: view(program)["shown"], True, "the view shown again")
    check_view(program, marked, "", "shown again, its marks kept")

    before = memory(program)
    click_button(program, "memoire-bouton")
    wait_equal(lambda: view(program)["shown"], False, "the view hidden again")
    program.click("Supprimer")
    after = memory_when(program, lambda r: len(r["cells"]) == 10, "ten cells in memory")
    click_button(program, "memoire-bouton")
    check_view(program, expected_view(after, relinked={at(after, 5)[0]: at(before, 6)[0]},
                                      released=[(*at(before, 6)[:2], 6)]),
               "", "shown after Supprimer while hidden")

    program.close_form()
    wait_for(lambda: program.pane()["end"], "the end line")
    wait_equal(lambda: view(program)["ended"], True, "\u00abProgramme termin\u00e9\u00bb shown")
    grey = program.evaluate("getComputedStyle(document.querySelector('#memoire .cellules li'))"
                            ".opacity")
    check(float(grey) < 1, f"the ended program's cells drawn at opacity {grey}")
    program.restart()
    wait_equal(lambda: (view(program)["summary"], view(program)["rows"], view(program)["ended"]),
               ("0 cellule, 0 octet", [{"name": "Liste : nullptr", "marks": []}], False),
               "the view after a restart")


# 20,000 cells and more: only the rows in view are in the document (the window's and eight
# beyond each end), which stays small; the window scrolls to the last cell from the keyboard,
# and the first row then wholly in view is announced.
@case("memory")
def a_long_list_keeps_the_document_small(context):
    program = shown_view(context)
    for _ in range(1819):  # 20,009 cells
        program.evaluate("document.querySelector('#Form1 .client button').click()")
    cells = 11 * 1819
    wait_equal(lambda: view(program)["summary"], "20 009 cellules, 160 072 octets",
               "the summary of the long list", 60)
    seen = view(program)
    check(len(seen["rows"]) <= 12 + 2 * 8 and seen["elements"] < 500,
          f"{len(seen['rows'])} rows and {seen['elements']} elements in the document for "
          f"{cells} cells")
    program.evaluate("document.querySelector('#memoire .cellules').focus()")
    program.key("End")
    last = memory(program, cells + 1)["cells"][-1]
    wait_for(lambda: any(row["name"] == sentence(cells - 1, last)
                         for row in view(program)["rows"]),
             "the last cell in view after End")
    program.key("Home", "Down", "Down")
    first = memory(program, 3)["cells"]
    wait_equal(lambda: program.evaluate("document.querySelector('#memoire .position')"
                                        ".textContent"),
               sentence(1, first[1]) + ", nouvelle", "the row reached by the keyboard, announced")


# The view is a region named «Mémoire de la liste», after the form and the pane, with a list
# whose items say each cell's sentence.
@case("memory")
def what_a_screen_reader_reads_of_the_memory(context):
    program = shown_view(context)
    program.click("Ajouter")
    read = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells")
    wait_equal(lambda: len(view(program)["rows"]), 12, "Liste's row and eleven cells'")
    nodes = program.accessibility_tree()
    names = [(role, name) for role, name, _ in nodes]
    check(("region", REGION) in names, f"no region {REGION!r}: {names}")
    check(names.index(("region", "Sortie standard")) < names.index(("region", REGION)),
          "the memory's region before the pane's")
    spoken = sentence(3, at(read, 3)) + ", nouvelle"
    check(("listitem", spoken) in names, f"no list item {spoken!r}: {names}")
    check(("list", REGION) in names, f"no list {REGION!r}: {names}")
    check(any(role == "status" for role, _ in names), "no status for the announcement")


# F6 goes round the form, the pane and the view, whose list it enters; Shift+F6 the other way.
# Tab from the pane's button goes on to the view's button, then to its list, Shift+Tab back;
# F6 from the view goes to the form, whose ring Tab keeps to; Tab from the view's list goes on
# out of it, no trap.
@case("memory")
def the_view_by_keyboard(context):
    program = shown_view(context)
    focus = ("(() => { const a = document.activeElement; return a.closest('#memoire') ? "
             "'view' : a === document.body ? 'BODY' : a.tagName === 'INPUT' ? '' : "
             "a.textContent; })()")
    program.click("Voir")
    for key, expected in [("F6", "Fermer le programme"), ("F6", "view"), ("F6", "Voir"),
                          ("shift+F6", "view"), ("shift+F6", "Fermer le programme"),
                          ("shift+F6", "Voir")]:
        program.key(key)
        wait_equal(lambda: program.evaluate(focus), expected, f"the focus after {key}")
    program.key("F6", "Tab")
    wait_equal(lambda: program.evaluate(focus), HIDE, "the focus after Tab from the pane")
    program.key("Tab")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus after Tab again")
    equal(program.evaluate("document.activeElement.getAttribute('aria-label')"), REGION,
          "the list reached by Tab")
    program.key("shift+Tab")
    wait_equal(lambda: program.evaluate(focus), HIDE, "the focus after Shift+Tab")
    program.key("Tab")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus back in the view")
    program.key("F6")
    wait_equal(lambda: program.evaluate(focus), "Voir", "the focus after F6 from the view")
    program.key(*["Tab"] * len(LAYOUT.controls))
    wait_equal(program.focused, "Voir", "the focus after Tab once round the form's ring")
    program.key("shift+F6")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus in the view's list")
    program.key("Tab")
    wait_for(lambda: program.evaluate(focus) != "view", "the focus out of the view after Tab")

"""The list's memory beside the form: after each action, what the view shows equals what the
case reads itself from the program's WebAssembly memory (from Liste along Suivant, with the
layout that the program exports), with the marks of what the action did; a released address
handed back by the next allocation; a cell allocated and released between two readings; events
faster than a person acts, read together; only the rows that change going in or out of the
document; where the view is, in the page and in a course page's frame; a long list that keeps
the document small; what a screen reader is told; the button that shows and hides the view; a
restart; the keyboard."""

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

# What the view shows: its lines, the text of each cell's row in the document with its marks,
# the released cells, the announcement, and the button.
VIEW = r"""
(() => {
    const view = document.getElementById("memoire");
    const button = document.getElementById("memoire-bouton");
    const text = (e) => e.textContent.replace(/\u00a0/g, " ");
    return {
        shown: !view.hidden, button: button.textContent,
        expanded: button.getAttribute("aria-expanded"),
        liste: text(view.querySelector(".liste")),
        summary: text(view.querySelector(".resume")),
        rows: [...view.querySelectorAll(".cellules li")].map((li) => ({
            index: Number(li.getAttribute("aria-posinset")) - 1,
            name: li.getAttribute("aria-label"),
            marks: [...li.querySelectorAll(".marque")].map((m) => m.textContent.trim()),
        })),
        released: [...view.querySelectorAll(".liberees li")].map(text),
        announced: text(view.querySelector(".annonce")),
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
    return "nil" if address == 0 else f"0x{address:x}"


def sentence(index, cell):
    address, value, following = cell
    return (f"Cellule {index} \u00e0 {hexa(address)} : valeur {value}, "
            f"suivante {hexa(following)}")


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


def expected_view(read, new=(), relinked=(), released=()):
    """What the view must show of the chain read: every cell's sentence and marks (all rows,
    which the cases keep short enough to be in view), the released cells' lines."""
    cells = read["cells"]
    rows = []
    for i, cell in enumerate(cells):
        marks = ((["nouvelle"] if cell[0] in new else []) +
                 (["lien modifi\u00e9"] if cell[0] in relinked else []))
        rows.append({"index": i, "name": ", ".join([sentence(i, cell)] + marks),
                     "marks": marks})
    return {"liste": f"Liste : {hexa(read['liste'])}",
            "summary": f"{len(cells)} {'cellule' if len(cells) < 2 else 'cellules'}, "
                       f"{len(cells) * read['size']} "
                       f"{'octet' if len(cells) * read['size'] < 2 else 'octets'}",
            "rows": rows,
            "released": [f"Cellule {hexa(a)} lib\u00e9r\u00e9e (valeur {v})" for a, v in released]}


def check_view(program, expected, announced, what):
    def seen():
        v = view(program)
        return ({key: v[key] for key in ("liste", "summary", "rows", "released")},
                v["announced"])
    wait_equal(seen, (expected, announced), f"the view {what}")


def at(read, index):
    return read["cells"][index]


def last_index_of(read, value):
    return max(i for i, cell in enumerate(read["cells"]) if cell[1] == value)


# The six actions and a refusal, in a row, each checked against the memory as the case reads
# it before and after: Ajouter's eleven new cells; Supprimer's released cell, with the value
# read before, and the link of the cell before it; Voir and Recherche leave no mark; Modifier's
# new cell, released cell and link; Insérer's new cell and link; Modifier refused (5 is gone),
# no mark, neither when the box opens nor when it closes.
@case("memory")
def the_view_after_each_action_is_the_memory(context):
    program = shown_view(context)
    empty = memory(program)
    equal(empty["cells"], [], "the program's list at start")
    check_view(program, expected_view(empty), "", "at start")

    program.click("Ajouter")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells in memory")
    check_view(program, expected_view(after, new={c[0] for c in after["cells"]}),
               "11 nouvelles cellules", "after Ajouter")

    before = after
    program.click("Supprimer")
    after = memory_when(program, lambda r: len(r["cells"]) == 10, "ten cells in memory")
    check_view(program, expected_view(after, relinked={at(after, 5)[0]},
                                      released=[at(before, 6)[:2]]),
               "1 cellule lib\u00e9r\u00e9e, 1 lien modifi\u00e9", "after Supprimer")

    for caption in ("Voir", "Recherche"):
        program.click(caption)
        if caption == "Voir":
            wait_equal(program.edit_text, "1 2 3 4 5 6 8 9 10 11 ", "the edit box after Voir")
        check_view(program, expected_view(memory(program)), "", f"after {caption}")

    before = memory(program)
    index = last_index_of(before, 5)
    program.click("Modifier")
    after = memory_when(program, lambda r: at(r, index)[1] == 25, "25 in memory in place of 5")
    check_view(program, expected_view(after, new={at(after, index)[0]},
                                      relinked={at(after, index - 1)[0]},
                                      released=[at(before, index)[:2]]),
               "1 nouvelle cellule, 1 lib\u00e9r\u00e9e, 1 lien modifi\u00e9", "after Modifier")

    program.click("Ins\u00e9rer")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells in memory again")
    equal(at(after, 5)[1], 746, "the value inserted at index 5")
    check_view(program, expected_view(after, new={at(after, 5)[0]},
                                      relinked={at(after, 4)[0]}),
               "1 nouvelle cellule, 1 lien modifi\u00e9", "after Ins\u00e9rer")

    program.click("Modifier")
    program.wait_error_box()
    check_view(program, expected_view(after), "", "with the box of the refusal up")
    program.dismiss_error_box()
    check_view(program, expected_view(memory(program)), "", "after the refusal")
    equal(memory(program), after, "the memory after the refusal")


# The rows of the cells that an action leaves, moved, relinked or marked anew, stay in the
# document as they are: only a new cell's row goes in, and only a released cell's goes out. A
# screen reader keeps its place in the list, and the page lays out again only what changed.
WATCH_ROWS = """(() => {
    const list = document.querySelector("#memoire .cellules ol");
    [...list.children].forEach((li, i) => { li.listesAvant = i; });
    window.listesRows = {in: 0, out: []};
    new MutationObserver((records) => records.forEach((record) => {
        window.listesRows.in += record.addedNodes.length;
        record.removedNodes.forEach((li) => window.listesRows.out.push(li.listesAvant));
    })).observe(list, {childList: true});
})()"""
ROWS_CHANGED = """(() => {
    const changes = window.listesRows;
    window.listesRows = {in: 0, out: []};
    return changes;
})()"""


@case("memory")
def only_the_rows_that_change_go_in_or_out(context):
    program = shown_view(context)
    click_in_one_frame(program, "Ajouter", "Ajouter")
    summary = lambda: view(program)["summary"]  # noqa: E731
    wait_equal(summary, "22 cellules, 176 octets", "the view of 22 cells")
    program.evaluate(WATCH_ROWS)
    # Releases cell 6, relinks cell 5 and takes their mark from the 22 new cells.
    program.click("Supprimer")
    wait_equal(summary, "21 cellules, 168 octets", "the view after Supprimer")
    equal(program.evaluate(ROWS_CHANGED), {"in": 0, "out": [6]},
          "the rows that went in and out after Supprimer")
    program.click("Ins\u00e9rer")
    wait_equal(summary, "22 cellules, 176 octets", "the view after Ins\u00e9rer")
    equal(program.evaluate(ROWS_CHANGED), {"in": 1, "out": []},
          "the rows that went in and out after Ins\u00e9rer")


# A cell that Supprimer released, whose address the next Insérer gets back: the first view
# lists it as released, the second shows it as a new cell at that address. Within one
# reading, after Supprimer and Insérer in one frame, the view shows that address both as
# released and as new; within one event, the allocations record (tst_memory) keeps a release
# and a new cell at one address apart.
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
    wait_equal(lambda: view(program)["released"],
               [f"Cellule {hexa(freed[0])} lib\u00e9r\u00e9e (valeur 7)"], "the released cell")
    program.click("Ins\u00e9rer")
    after = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells again")
    equal(hexa(at(after, 5)[0]), hexa(freed[0]),
          "the address that the allocator handed back to Ins\u00e9rer")
    check_view(program, expected_view(after, new={freed[0]}, relinked={at(after, 4)[0]}),
               "1 nouvelle cellule, 1 lien modifi\u00e9", "after Ins\u00e9rer")

    before = after
    click_in_one_frame(program, "Supprimer", "Ins\u00e9rer")
    after = memory_when(program, lambda r: at(r, 6)[1] == 746,
                        "Supprimer's cell gone and Ins\u00e9rer's there")
    freed = at(before, 6)
    equal(hexa(at(after, 5)[0]), hexa(freed[0]),
          "the address that the allocator handed back to Ins\u00e9rer in the same frame")
    check_view(program, expected_view(after, new={freed[0]},
                                      relinked={at(after, 4)[0], at(after, 6)[0]},
                                      released=[freed[:2]]),
               "1 nouvelle cellule, 1 lib\u00e9r\u00e9e, 2 liens modifi\u00e9s",
               "after Supprimer and Ins\u00e9rer in one frame")


# Ajouter and Supprimer in one frame: the view never read the cell that Supprimer released,
# which Ajouter had allocated; it lists it as released all the same, with the value that the
# program's record kept as it was released, and shows the other cells as new.
@case("memory")
def a_cell_allocated_and_released_between_two_readings(context):
    program = shown_view(context)
    click_in_one_frame(program, "Ajouter", "Supprimer")
    after = memory_when(program, lambda r: len(r["cells"]) == 10, "ten cells in memory")
    released = wait_for(lambda: view(program)["released"], "a released cell in the view")
    equal(len(released), 1, f"the released cells {released}")
    address = int(released[0].split()[1], 16)
    check(address not in {cell[0] for cell in after["cells"]},
          f"the released cell {released[0]!r} is in the chain")
    check_view(program, expected_view(after, new={cell[0] for cell in after["cells"]},
                                      released=[(address, 7)]),
               "10 nouvelles cellules, 1 lib\u00e9r\u00e9e", "after Ajouter and Supprimer")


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
    apart = (expected_view(after, new={at(after, 5)[0]}, relinked={at(after, 4)[0]}),
             "1 nouvelle cellule, 1 lien modifi\u00e9")

    def together(freed):
        return (expected_view(after, new={at(after, 5)[0]},
                              relinked={at(after, 4)[0], at(after, 6)[0]},
                              released=[(freed, 7)]),
                "1 nouvelle cellule, 1 lib\u00e9r\u00e9e, 2 liens modifi\u00e9s")

    def read_as_expected():
        seen = view(program)
        shown = ({key: seen[key] for key in ("liste", "summary", "rows", "released")},
                 seen["announced"])
        freed = [int(line.split()[1], 16) for line in seen["released"]]
        return shown == apart or any(shown == together(address) for address in freed)

    wait_for(read_as_expected, "the view of Supprimer and Ins\u00e9rer, read together or apart")


# The view beside the form at its right where the page is wide enough, at its left where the
# form, moved left to clear the page's edge, leaves room, else under the pane; never over the
# form or the pane, and nothing to scroll sideways.
@case("memory", [
    ("1600x820, at the right", {"width": 1600, "height": 820}, "right"),
    ("1024x768, at the left", {"width": 1024, "height": 768}, "left"),
    ("800x600, under the pane", {"width": 800, "height": 600}, "under"),
])
def the_view_beside_the_form_or_under_the_pane(context, viewport, side):
    program = open_page(context, viewport)
    wait_equal(lambda: view(program)["shown"], True, "the view shown")
    seen = wait_for(lambda: (lambda p: p if p["view"][2] > p["view"][0] else None)(
        program.evaluate(PLACES)), "the view placed")
    form, pane, shown = seen["form"], seen["pane"], seen["view"]
    where = {"right": shown[0] >= form[2], "left": shown[2] <= form[0],
             "under": shown[1] >= pane[3]}
    check(where[side], f"the view {shown} is not at the {side} of the form {form}, pane {pane}")
    for name, other in (("form", form), ("pane", pane)):
        check(shown[2] <= other[0] or shown[0] >= other[2] or shown[3] <= other[1] or
              shown[1] >= other[3], f"the view {shown} over the {name} {other}")
    equal(seen["sideways"], False, "a page that scrolls sideways")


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


# The button hides and shows the view; hidden, the view is not read; a restart shows the new
# program's empty list.
@case("memory")
def hidden_shown_and_restarted(context):
    program = shown_view(context)
    program.click("Ajouter")
    wait_equal(lambda: view(program)["summary"], "11 cellules, 88 octets", "the summary")
    click_button(program, "memoire-bouton")
    wait_equal(lambda: (view(program)["shown"], view(program)["button"],
                        view(program)["expanded"]), (False, SHOW, "false"), "the view hidden")
    click_button(program, "memoire-bouton")
    wait_equal(lambda: view(program)["shown"], True, "the view shown again")
    check_view(program, expected_view(memory(program)), "", "shown again, unmarked")
    program.close_form()
    wait_for(lambda: program.pane()["end"], "the end line")
    program.restart()
    wait_equal(lambda: (view(program)["liste"], view(program)["summary"], view(program)["rows"]),
               ("Liste : nil", "0 cellule, 0 octet", []), "the view after a restart")


# 20,000 cells and more: only the rows in view are in the document (the window's sixteen and
# eight beyond each end), which stays small; the window scrolls to the last cell from the
# keyboard.
@case("memory")
def a_long_list_keeps_the_document_small(context):
    program = shown_view(context)
    for _ in range(1819):  # 20,009 cells
        program.evaluate("document.querySelector('#Form1 .client button').click()")
    cells = 11 * 1819
    wait_equal(lambda: view(program)["summary"], f"{cells} cellules, {cells * 8} octets",
               "the summary of the long list", 60)
    seen = view(program)
    check(len(seen["rows"]) <= 16 + 2 * 8 and seen["elements"] < 500,
          f"{len(seen['rows'])} rows and {seen['elements']} elements in the document for "
          f"{cells} cells")
    program.evaluate("(() => { const w = document.querySelector('#memoire .cellules');"
                     " w.focus(); })()")
    program.key("End")
    last = memory(program, cells + 1)["cells"][-1]
    wait_for(lambda: any(row["name"] == sentence(cells - 1, last)
                         for row in view(program)["rows"]),
             "the last cell in view after End")


# The view is a region named «Mémoire de la liste», after the form and the pane, with a list
# whose items say each cell's sentence.
@case("memory")
def what_a_screen_reader_reads_of_the_memory(context):
    program = shown_view(context)
    program.click("Ajouter")
    read = memory_when(program, lambda r: len(r["cells"]) == 11, "eleven cells")
    wait_equal(lambda: len(view(program)["rows"]), 11, "eleven rows")
    nodes = program.accessibility_tree()
    names = [(role, name) for role, name, _ in nodes]
    check(("region", REGION) in names, f"no region {REGION!r}: {names}")
    check(names.index(("region", "Sortie standard")) < names.index(("region", REGION)),
          "the memory's region before the pane's")
    spoken = sentence(3, at(read, 3)) + ", nouvelle"
    check(("listitem", spoken) in names, f"no list item {spoken!r}: {names}")
    check(any(role == "status" for role, _ in names), "no status for the announcement")


# The view is no pane of F6's: F6 goes from the form to the pane and back. Tab from the pane's
# button goes on to the view's button, then to its list, Shift+Tab back; F6 from the view goes
# to the form, whose ring Tab keeps to; Tab from the view's list goes on out of it, no trap.
@case("memory")
def the_view_by_keyboard(context):
    program = shown_view(context)
    focus = ("(() => { const a = document.activeElement; return a.closest('#memoire') ? "
             "'view' : a === document.body ? 'BODY' : a.tagName === 'INPUT' ? '' : "
             "a.textContent; })()")
    program.click("Voir")
    program.key("F6")
    wait_equal(lambda: program.evaluate(focus), "Fermer le programme", "the focus after F6")
    program.key("F6")
    wait_equal(lambda: program.evaluate(focus), "Voir", "the focus after F6 again")
    program.key("shift+F6", "Tab")
    wait_equal(lambda: program.evaluate(focus), HIDE, "the focus after Tab from the pane")
    program.key("Tab")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus after Tab again")
    program.key("shift+Tab")
    wait_equal(lambda: program.evaluate(focus), HIDE, "the focus after Shift+Tab")
    program.key("Tab")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus back in the view")
    program.key("F6")
    wait_equal(lambda: program.evaluate(focus), "Voir", "the focus after F6 from the view")
    program.key(*["Tab"] * len(LAYOUT.controls))
    wait_equal(program.focused, "Voir", "the focus after Tab once round the form's ring")
    program.key("shift+F6", "Tab", "Tab")
    wait_equal(lambda: program.evaluate(focus), "view", "the focus in the view's list")
    program.key("Tab")
    wait_for(lambda: program.evaluate(focus) != "view", "the focus out of the view after Tab")

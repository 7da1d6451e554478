"""How long step mode takes to turn on, and to show the first step of an action:

    bench/web_steps [--page-dir build-web] [--runs 10] [--cells 1000] [--drawn-cells 100001]

Serves the built page folder on this machine's loopback and opens it in headless Chromium with
its cache disabled. First, once a run, the page without step mode is opened and the button «Pas
à pas» clicked: the time from that click to the player ready in the page that it starts again
(its region shown with its first sentence, the traced program fetched, compiled and started),
against the goal of at most 1 s. Then, in step mode, the list is filled to that many cells
(Ajouter, then Supprimer) and, once a run, Ajouter is clicked: the time from the press to the
first frame that shows its first step in the player (the traced handler, its trace and the
player's drawing), against the goal of at most 200 ms; eleven Supprimer bring the list back
between runs. Last, a step drawn at many cells (--drawn-cells, 100,001): Insérer's trace on
1..11, the memory that it found lengthened after its last cell to that many cells (cells at
addresses past the program's memory, which the drawing never reads there), and once a run the
player brought to its first step, then «Suivant» clicked to the last: the time of each click's
handling and of the layout that it leaves (the player's sentence and source, the memory replayed
to that step and the view's rows), as the median of all those clicks; no goal. Prints the median
of the runs of each; exits with 1 when one is above its goal; ./test does not run this.
"""

import argparse
import os
import statistics
import sys

from common.waits import START_DEADLINE, wait_equal, wait_for
from web.program import WebProgram
from web.session import PAGE, WebSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL_ON_MS = 1000.0
GOAL_STEP_MS = 200.0

# In every document: the time of a click on the step button, kept across the page's restart,
# and the time at which the player is ready, on the clock that both documents share.
WATCH = """
document.addEventListener("click", (event) => {
    if (event.target.id === "pas-bouton")
        sessionStorage.setItem("listesPress", performance.timeOrigin + event.timeStamp);
}, true);
new MutationObserver((changes, observer) => {
    const player = document.getElementById("pas");
    if (player && !player.hidden && player.querySelector(".etat").textContent) {
        window.listesPlayerReady = performance.timeOrigin + performance.now();
        observer.disconnect();
    }
}).observe(document, {subtree: true, childList: true, attributes: true,
                      characterData: true});
"""

BUTTON = "[...document.querySelectorAll('#Form1 .client button')].find((b) => " \
         "b.textContent === %r)"

# Clicks a button of the form n times in one go.
CLICKS = "(() => { const b = %s; for (let i = 0; i < %%d; ++i) b.click(); })()" % BUTTON

NUMBER = "(ListesPas.position().trace || {}).number"

# Awaits the next press of the form's buttons and the player's first step of the action
# numbered so: the milliseconds from the press to the frame that shows it.
ONE = """
window.listesStepShown = new Promise((resolve) => {
    let pressed = null;
    document.addEventListener("mouseup", (event) => { pressed = event.timeStamp; },
                              {capture: true, once: true});
    const state = document.querySelector("#pas .etat");
    new MutationObserver((changes, observer) => {
        const at = ListesPas.position();
        if (pressed === null || !at.trace || at.trace.number !== %d || at.step !== 0)
            return;
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now() - pressed));
    }).observe(state, {childList: true, characterData: true, subtree: true});
});
"""


def turning_on(session, program):
    """Milliseconds from a click on «Pas à pas» to the player ready in step mode."""
    program.tab.navigate(session.url(PAGE))
    program.wait_ready()
    wait_for(lambda: program.evaluate("!document.getElementById('pas-bouton').hidden"),
             "the step button")
    program.click_rect(program.evaluate(
        "(() => { const r = document.getElementById('pas-bouton').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()"))
    ready = wait_for(lambda: program.evaluate(
        "location.search === '?pas-a-pas' && window.listesPlayerReady"),
        "the player ready in step mode", START_DEADLINE)
    return ready - float(program.evaluate("sessionStorage.getItem('listesPress')"))


def first_step(program, number):
    """Milliseconds from a click of Ajouter, the program's action number, to its first step
    shown; then the list as it was, by eleven Supprimer."""
    program.evaluate(ONE % number)
    program.click("Ajouter")
    shown = program.evaluate("window.listesStepShown", await_promise=True)
    program.evaluate(CLICKS % ("Supprimer", 11))
    wait_equal(lambda: program.evaluate(NUMBER), number + 11, "the list back to its cells",
               START_DEADLINE)
    return shown


# Insérer's trace, the memory that it found lengthened to %d cells past its last one; the view
# then forgets what it kept of the trace as it was (a trace of no step shown in between).
LENGTHEN = """
(() => {
    const trace = ListesPas.position().trace;
    const cells = trace.before.cells;
    const layout = ListesMemoire.program().listesMemory.layout();
    let last = trace.before.liste;
    while (cells.get(last)[1] !== 0)
        last = cells.get(last)[1];
    let address = ListesMemoire.program().HEAPU8.length;
    for (let n = cells.size; n < %d; ++n, address += layout.size) {
        cells.get(last)[1] = address;
        cells.set(address, [n, 0]);
        last = address;
    }
    ListesMemoire.step({before: {liste: 0, cells: new Map()}, steps: []}, 0);
})()
"""

# Once a run: the player on the first step, then «Suivant» clicked to the last step, the time of
# each click and of the layout that it leaves.
SUIVANT = """
(() => {
    document.querySelector('[data-pas="debut"]').click();
    const next = document.querySelector('[data-pas="suivant"]');
    const view = document.querySelector('#memoire .cellules');
    const times = [];
    while (next.getAttribute('aria-disabled') !== 'true') {
        const start = performance.now();
        next.click();
        view.getBoundingClientRect();
        view.lastElementChild.getBoundingClientRect();
        times.push(performance.now() - start);
    }
    return times;
})()
"""


def drawing(session, program, cells, runs):
    """Milliseconds of each Suivant through Insérer's trace at that many cells, in all runs."""
    program.tab.navigate(session.url(PAGE + "?pas-a-pas"))
    program.wait_ready()
    program.evaluate(CLICKS % ("Ajouter", 1))
    wait_equal(lambda: program.evaluate(NUMBER), 1, "Ajouter traced", START_DEADLINE)
    program.evaluate(CLICKS % ("Ins\u00e9rer", 1))
    wait_equal(lambda: program.evaluate(NUMBER), 2, "Ins\u00e9rer traced", START_DEADLINE)
    program.evaluate(LENGTHEN % cells)
    times = []
    for _ in range(runs):
        times.extend(program.evaluate(SUIVANT))
    return times


def report(what, times, goal, of="runs"):
    median = statistics.median(times)
    print(f"{what}: median {median:.0f} ms of {len(times)} {of} (from {min(times):.0f} to "
          f"{max(times):.0f} ms)" + (f"; goal: at most {goal:g} ms" if goal else ""), flush=True)
    return goal is None or median <= goal


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page-dir", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--cells", type=int, default=1000)
    parser.add_argument("--drawn-cells", type=int, default=100001)
    options = parser.parse_args()
    page_dir = os.path.abspath(options.page_dir)
    if not os.path.isfile(os.path.join(page_dir, PAGE)):
        sys.exit(f"web_steps: no {PAGE} in {page_dir}: build the page first (./run --web)")
    with WebSession(page_dir) as session:
        program = WebProgram(session, session.url(PAGE))
        try:
            program.tab.send("Network.enable")
            program.tab.send("Network.setCacheDisabled", {"cacheDisabled": True})
            program.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
            turning_on(session, program)  # warm-up
            on = [turning_on(session, program) for _ in range(options.runs)]
            # Ajouter puts eleven cells in front, Supprimer takes one away.
            ajouter = -(-options.cells // 11)
            supprimer = ajouter * 11 - options.cells
            program.evaluate(CLICKS % ("Ajouter", ajouter))
            program.evaluate(CLICKS % ("Supprimer", supprimer))
            number = ajouter + supprimer
            wait_equal(lambda: program.evaluate(NUMBER), number,
                       f"the list filled to {options.cells} cells", START_DEADLINE)
            first_step(program, number + 1)  # warm-up
            number += 12
            steps = []
            for _ in range(options.runs):
                steps.append(first_step(program, number + 1))
                number += 12
            drawn = drawing(session, program, options.drawn_cells, options.runs)
        finally:
            program.close()
    met = report("step mode turned on, from the click to the player ready", on, GOAL_ON_MS)
    met = report(f"Ajouter at {options.cells} cells, from the press to its first step shown",
                 steps, GOAL_STEP_MS) and met
    report(f"a step drawn at {options.drawn_cells} cells, Suivant through Ins\u00e9rer's steps",
           drawn, None, f"clicks in {options.runs} runs")
    sys.exit(0 if met else 1)


if __name__ == "__main__":
    main()

"""How long the view of the list's memory takes to refresh after an event, at 100,000 cells:

    bench/web_memory [--page-dir build-web] [--cells 100000] [--runs 20] [--button Recherche]

Opens the built page in headless Chromium, with the view shown as the page starts, fills the list
with Ajouter (eleven cells a click) past the number of cells asked for, then clicks Recherche (an
event that changes nothing; --button Insérer for one that adds a cell and changes a link) once a
run and prints the median time of the view's refresh, as the page measures it ("listes-memoire" in
its performance timeline: the reading of the memory and the rows made), against the goal of at most
16 ms. With --storm EVENTS, it then runs the end-to-end tests' storm of that many events (10,000 in
the goal) with the view hidden and shown, and prints the two run times and their ratio, against
the goal of at most 1.2; with --pairs N, N such pairs in turn, every other one shown first, and
the median of their ratios, since one storm's time varies by a fifth from run to run on the same
machine; the storm asks the tests' model of the list, the build folder's tests/list_model.js
under Node.js. Prints, does not check; ./test does not run this.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time
from types import SimpleNamespace

from common.cases_storm import SEEDS, click_storm
from common.suite import Context
from common.waits import START_DEADLINE, wait_for
from web.program import WebProgram
from web.session import PAGE, WebSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL_MS = 16.0
GOAL_STORM = 1.2

BUTTON = "[...document.querySelectorAll('#Form1 .client button')].find((b) => " \
         "b.textContent === %r)"

# Clicks a button of the form n times in one go.
CLICKS = "(() => { const b = %s; for (let i = 0; i < %%d; ++i) b.click(); })()" % BUTTON

SUMMARY = "document.querySelector('#memoire .resume').textContent"

# The duration of the refresh that follows one click, once it has run.
ONE = """
new Promise((resolve) => {
    const before = performance.getEntriesByName("listes-memoire").length;
    %s.click();
    const wait = () => {
        const entries = performance.getEntriesByName("listes-memoire");
        if (entries.length > before) resolve(entries[entries.length - 1].duration);
        else requestAnimationFrame(wait);
    };
    requestAnimationFrame(wait);
})
""" % BUTTON


class HiddenSession(WebSession):
    """A session whose pages hide the list's memory as soon as they are ready."""

    def start_program(self, url, args, stdout, stderr_path, show):
        program = super().start_program(url, args, stdout, stderr_path, show)
        program.evaluate("document.getElementById('memoire-bouton').click()")
        wait_for(lambda: program.evaluate("document.getElementById('memoire').hidden"),
                 "the view hidden")
        return program


def storm(session_type, page_dir, events):
    """Seconds that the storm of events takes on the page in a session of session_type."""
    model = ["node", "--no-experimental-fetch", os.path.join(page_dir, "tests", "list_model.js")]
    with session_type(page_dir) as session:
        context = Context(session, session.url(PAGE), tempfile.mkdtemp(dir=session.home),
                          SimpleNamespace(model=model))
        try:
            start = time.monotonic()
            click_storm(context, SEEDS[0], events)
            return time.monotonic() - start
        finally:
            context.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page-dir", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--cells", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--button", default="Recherche")
    parser.add_argument("--storm", type=int, default=0, metavar="EVENTS")
    parser.add_argument("--pairs", type=int, default=1)
    options = parser.parse_args()
    page_dir = os.path.abspath(options.page_dir)
    if not os.path.isfile(os.path.join(page_dir, PAGE)):
        sys.exit(f"web_memory: no {PAGE} in {page_dir}: build the page first (./run --web)")
    with WebSession(page_dir) as session:
        program = WebProgram(session, session.url(PAGE))
        try:
            wait_for(lambda: program.evaluate("!document.getElementById('memoire').hidden"),
                     "the view shown")
            clicks = -(-options.cells // 11)
            for done in range(0, clicks, 500):
                program.evaluate(CLICKS % ("Ajouter", min(500, clicks - done)))
            cells = clicks * 11
            # The summary writes its numbers in French: 100 001, with a narrow no-break space.
            said = f"{cells:,} cellules".replace(",", "\u202f")
            wait_for(lambda: program.evaluate(SUMMARY).startswith(said),
                     f"the view of {cells} cells", START_DEADLINE)
            program.evaluate(ONE % options.button, await_promise=True)  # warm-up
            times = [program.evaluate(ONE % options.button, await_promise=True)
                     for _ in range(options.runs)]
        finally:
            program.close()
    median = statistics.median(times)
    print(f"refresh after {options.button} at {cells} cells: median {median:.1f} ms of "
          f"{options.runs} runs (min {min(times):.1f}, max {max(times):.1f}); "
          f"goal: at most {GOAL_MS:g} ms", flush=True)
    ratios = []
    views = [("hidden", HiddenSession), ("shown", WebSession)]
    for pair in range(options.storm and options.pairs):
        # Every other pair runs shown first, so that a machine that speeds up or slows down
        # over the pairs favours neither.
        times = {view: storm(session_type, page_dir, options.storm)
                 for view, session_type in (views if pair % 2 == 0 else views[::-1])}
        hidden, shown = times["hidden"], times["shown"]
        ratios.append(shown / hidden)
        print(f"storm of {options.storm} events: {hidden:.1f} s with the view hidden, "
              f"{shown:.1f} s shown, ratio {shown / hidden:.2f}; goal: at most {GOAL_STORM:g}",
              flush=True)
    if len(ratios) > 1:
        print(f"storm of {options.storm} events: median ratio {statistics.median(ratios):.2f} "
              f"of {len(ratios)} pairs; goal: at most {GOAL_STORM:g}")


if __name__ == "__main__":
    main()

"""How long the web page takes from navigation to its form ready, against a static page:

    bench/web_start [--page-dir build-web] [--runs 20]

Serves the built page folder and its bench/web_start.html (the same form and controls as static
HTML, no script, made from the .ui with the page) on this machine's loopback, opens each in
headless Chromium with its cache disabled, in turns, and prints the median of the runs of each
and their ratio, against the goal of at most 1.3. The form is ready when it is shown with all
its controls (the page has also put the focus on the first one by then). It is on screen when
its buttons' captions are first painted, which the browser reports through its element timing;
the static page's form is ready as soon as it is parsed, before anything is laid out, so this
second ratio is what a user sees. Exits with 1 when the first ratio is above the goal; ./test
does not run this.
"""

import argparse
import os
import statistics
import sys

from common.layout import LAYOUT
from common.waits import START_DEADLINE, wait_for
from web.session import PAGE, WebSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

GOAL = 1.3
REFERENCE = "web_start.html"

# Notes the time since navigation at which the form is first there, shown, with its controls,
# and marks its buttons so that the browser reports when their captions are first painted.
WATCH = """
new PerformanceObserver((entries) => {
    for (const entry of entries.getEntries())
        window.listesFormOnScreen = window.listesFormOnScreen || entry.renderTime;
}).observe({type: "element", buffered: true});
new MutationObserver((changes, observer) => {
    const form = document.getElementById(%s);
    if (form && !form.hidden && form.querySelectorAll("button, input").length >= %d) {
        window.listesFormReady = performance.now();
        form.querySelectorAll(".client > button").forEach(
            (button) => button.setAttribute("elementtiming", "form"));
        observer.disconnect();
    }
}).observe(document, {subtree: true, childList: true, attributes: true});
""" % (repr(LAYOUT.form_name), len(LAYOUT.controls))


def once(tab, url):
    """Milliseconds from navigation to the form ready and to the form on screen, for one
    opening of url."""
    tab.navigate("about:blank")
    tab.navigate(url)
    return wait_for(lambda: tab.evaluate("window.listesFormOnScreen && "
                                         "[window.listesFormReady, window.listesFormOnScreen]"),
                    f"the form ready and on screen at {url}", START_DEADLINE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page-dir", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--runs", type=int, default=20)
    options = parser.parse_args()
    page_dir = os.path.abspath(options.page_dir)
    if not os.path.isfile(os.path.join(page_dir, PAGE)):
        sys.exit(f"web_start: no {PAGE} in {page_dir}: build the page first (./run --web)")
    with open(os.path.join(page_dir, "bench", REFERENCE), "rb") as file:
        reference = file.read()
    with WebSession(page_dir) as session:
        session.answers[REFERENCE] = ("text/html", reference)
        tab = session.open_tab()
        try:
            tab.send("Page.enable")
            tab.send("Network.enable")
            tab.send("Network.setCacheDisabled", {"cacheDisabled": True})
            tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
            pages = {"listes.html": session.url(PAGE), REFERENCE: session.url(REFERENCE)}
            times = {name: [] for name in pages}
            for name, url in pages.items():  # one warm-up run each
                once(tab, url)
            for _ in range(options.runs):
                for name, url in pages.items():
                    times[name].append(once(tab, url))
        finally:
            tab.close()
    ratios = []
    for moment, label in enumerate(("ready", "on screen")):
        medians = {}
        for name, runs in times.items():
            values = [run[moment] for run in runs]
            medians[name] = statistics.median(values)
            print(f"{name:<15} {label:<9} median {medians[name]:7.1f} ms of {options.runs} runs "
                  f"(from {min(values):.1f} to {max(values):.1f} ms)")
        ratios.append(medians["listes.html"] / medians[REFERENCE])
    print(f"ratio: {ratios[0]:.2f} (goal: at most {GOAL}); on screen: {ratios[1]:.2f}")
    return 0 if ratios[0] <= GOAL else 1


if __name__ == "__main__":
    sys.exit(main())

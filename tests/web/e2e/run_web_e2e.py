#!/usr/bin/python3
"""End-to-end cases of the web version: listes.html of a built page folder in headless
Chromium, driven with the DevTools protocol's mouse and keyboard and read back from the DOM.

    run_web_e2e.py --page-dir build-web --artifacts DIR GROUP [GROUP...] [-k TEXT]

One Chromium serves the whole run; each case opens the page afresh in a tab of its own. A
failing case leaves a screenshot of the page, and what the page wrote to its console other
than its standard output, in the artifacts folder and names them in its message.
"""

import argparse
import os
import signal
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from web_harness import WebSession  # noqa: E402  (first: sets the path)
from web_suite import Context  # noqa: E402
from suite import GROUPS, run_cases, summary  # noqa: E402  (the Linux suite's registry and loop)
import window_cases, action_cases, stdout_cases, cases_storm  # noqa: E402,F401  (they register)

PAGE = "listes.html"


def run(groups, options):
    selected = [(n, f, a) for g in groups for n, f, a in GROUPS[g]
                if not options.name_filter or options.name_filter in n]
    os.makedirs(options.artifacts, exist_ok=True)
    with WebSession(options.page_dir) as session:
        passed, failed = run_cases(session, selected, Context, session.url(PAGE),
                                   options.artifacts)
    return summary(passed, failed)


def main():
    # A run stopped from outside (CTest's timeout) still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="name_filter", default="")
    parser.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    options = parser.parse_args()
    options.page_dir = os.path.abspath(options.page_dir)
    options.artifacts = os.path.abspath(options.artifacts)
    if not os.path.isfile(os.path.join(options.page_dir, PAGE)):
        parser.error(f"no {PAGE} in {options.page_dir}: build the web version first")
    return 0 if run(options.groups, options) else 1


if __name__ == "__main__":
    sys.exit(main())

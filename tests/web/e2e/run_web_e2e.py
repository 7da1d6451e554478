#!/usr/bin/python3
"""End-to-end cases of the web version: listes.html of a built page folder in headless
Chromium, driven with the DevTools protocol's mouse and keyboard and read back from the DOM.

    run_web_e2e.py --page-dir build-web --artifacts DIR GROUP [GROUP...] [-k TEXT]

One Chromium serves the whole run; each case opens the page afresh in a tab of its own. A
failing case leaves a screenshot of the page, and what the page wrote to its console other
than its standard output, in the artifacts folder and names them in its message.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from web_harness import WebSession  # noqa: E402  (first: sets the path)
from web_suite import Context  # noqa: E402
from suite import command_line, run_cases, selected, summary  # noqa: E402  (the Linux suite's registry and loop)
import window_cases, action_cases, stdout_cases, cases_storm  # noqa: E402,F401  (they register)

PAGE = "listes.html"


def run(options):
    os.makedirs(options.artifacts, exist_ok=True)
    with WebSession(options.page_dir) as session:
        passed, failed = run_cases(session, selected(options.groups, options.name_filter),
                                   Context, session.url(PAGE), options.artifacts)
    return summary(passed, failed)


def main():
    options = command_line(__doc__, ["page_dir"])
    if not os.path.isfile(os.path.join(options.page_dir, PAGE)):
        sys.exit(f"{PAGE} is not in {options.page_dir}: build the web version first")
    return 0 if run(options) else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""End-to-end cases of the web version: listes.html of a built page folder in headless
Chromium, driven with the DevTools protocol's mouse and keyboard and read back from the DOM.

    web/run.py --page-dir build-web --artifacts DIR GROUP [GROUP...] [-k TEXT]
               [--storm SEED[,EVENTS]]

One Chromium serves the whole run; each case opens the page afresh in a tab of its own. A
failing case leaves a screenshot of the page, and what the page wrote to its console other
than its standard output, in the artifacts folder and names them in its message.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
# The one import path: tests/e2e, where the shared package and each back end's are.
sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from common import cases_storm  # noqa: E402,F401  (registers)
from common.suite import main  # noqa: E402
from web import (cases_actions, cases_start, cases_stdout,  # noqa: E402,F401  (register)
                 cases_window)
from web import cases_keyboard_page, cases_page, cases_start_page  # noqa: E402,F401
from web.session import PAGE, WebSession  # noqa: E402


def runs(options):
    if not os.path.isfile(os.path.join(options.page_dir, PAGE)):
        sys.exit(f"{PAGE} is not in {options.page_dir}: build the web version first")
    yield WebSession(options.page_dir), lambda session: session.url(PAGE), options.groups


if __name__ == "__main__":
    sys.exit(main(__doc__, ["page_dir"], runs))

"""End-to-end cases of the web version: listes.html of a built page folder in headless
Chromium, driven with the DevTools protocol's mouse and keyboard and read back from the DOM.

    python3 -m web.run --page-dir build-web --model=node --model=--no-experimental-fetch
                       --model=build-web/tests/list_model.js
                       --artifacts DIR GROUP [GROUP...] [-k TEXT] [--storm SEED[,EVENTS]]

One Chromium serves the whole run; each case opens the page afresh in a tab of its own. A
failing case leaves a screenshot of the page, and what the page wrote to its console other
than its standard output, in the artifacts folder and names them in its message.
"""

import os
import sys

from common import cases_storm  # noqa: F401  (registers)
from common.suite import main
from web import (cases_actions, cases_keyboard_page, cases_memory,  # noqa: F401  (register)
                 cases_page, cases_start, cases_start_page, cases_stdout, cases_steps,
                 cases_window)
from web.session import PAGE, WebSession


def runs(options):
    if not os.path.isfile(os.path.join(options.page_dir, PAGE)):
        sys.exit(f"{PAGE} is not in {options.page_dir}: build the web version first")
    yield WebSession(options.page_dir), lambda session: session.url(PAGE), options.groups


if __name__ == "__main__":
    sys.exit(main(__doc__, ["page_dir"], runs))

#!/usr/bin/python3
"""End-to-end cases of the Linux program: the built program in a real X session, driven with
the mouse and the keyboard and read back through the accessibility interface.

    linux/run.py --program build/listes --artifacts DIR GROUP [GROUP...] [-k TEXT]
                 [--storm SEED[,EVENTS]]

Each case starts the program afresh. A failing case leaves a screenshot of the screen and the
program's standard error in the artifacts folder and names them in its message.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
# The one import path: tests/e2e, where the shared package and each back end's are.
sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from common import cases_storm  # noqa: E402,F401  (registers)
from common.suite import main  # noqa: E402
from linux import cases_actions, cases_stdout, cases_window  # noqa: E402,F401  (register)
from linux.session import AtspiSession  # noqa: E402


def runs(options):
    yield AtspiSession(), lambda session: options.program, options.groups


if __name__ == "__main__":
    sys.exit(main(__doc__, ["program"], runs))

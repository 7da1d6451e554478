#!/usr/bin/python3
"""End-to-end cases: the built program in a real X session, driven with the mouse and the
keyboard and read back through the accessibility interface.

    run_e2e.py --program build/listes --artifacts DIR GROUP [GROUP...] [-k TEXT]

Each case starts the program afresh. A failing case leaves a screenshot of the screen and the
program's standard error in the artifacts folder and names them in its message.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Session  # noqa: E402
from suite import Context, command_line, run_cases, selected, summary  # noqa: E402
import cases_window, cases_actions, cases_stdout, cases_storm  # noqa: E402,F401  (they register)

def run(options):
    os.makedirs(options.artifacts, exist_ok=True)
    with Session() as session:
        passed, failed = run_cases(session, selected(options.groups, options.name_filter),
                                   Context, options.program, options.artifacts)
    return summary(passed, failed)


def main():
    return 0 if run(command_line(__doc__, ["program"])) else 1


if __name__ == "__main__":
    sys.exit(main())

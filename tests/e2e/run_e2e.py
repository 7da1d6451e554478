#!/usr/bin/python3
"""End-to-end cases: the built program in a real X session, driven with the mouse and the
keyboard and read back through the accessibility interface.

    run_e2e.py --program build/listes --artifacts DIR GROUP [GROUP...] [-k TEXT]

Each case starts the program afresh. A failing case leaves a screenshot of the screen and the
program's standard error in the artifacts folder and names them in its message.
"""

import argparse
import os
import signal
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Session  # noqa: E402
from suite import GROUPS, Context, run_cases, summary  # noqa: E402
import cases_window, cases_actions, cases_stdout, cases_storm  # noqa: E402,F401  (they register)

def run(groups, program_path, artifacts, name_filter):
    selected = [(n, f, a) for g in groups for n, f, a in GROUPS[g]
                if not name_filter or name_filter in n]
    os.makedirs(artifacts, exist_ok=True)
    with Session() as session:
        passed, failed = run_cases(session, selected, Context, program_path, artifacts)
    return summary(passed, failed)


def main():
    # A run stopped from outside (CTest's timeout) still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="name_filter", default="")
    parser.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    options = parser.parse_args()
    ok = run(options.groups, os.path.abspath(options.program), options.artifacts,
             options.name_filter)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

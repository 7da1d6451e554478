#!/usr/bin/python3
"""End-to-end cases of the Windows program: listes.exe under Wine in a real X session,
driven with the mouse and the keyboard and read back through the Win32 API by
listes_driver.exe.

    run_wine_e2e.py --program build-win/listes.exe --driver build-win/.../listes_driver.exe
                    --prefix build-win/wineprefix --artifacts DIR GROUP [GROUP...] [-k TEXT]

The prefix must have been made (tests/win32/wine-run PREFIX --setup; CTest's fixture does
it). Each case starts the program afresh. A failing case leaves a screenshot of the screen and
the program's standard error in the artifacts folder and names them in its message.
"""

import argparse
import os
import signal
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import WineSession  # noqa: E402
from wine_suite import Context  # noqa: E402
from suite import GROUPS, run_cases, summary  # noqa: E402  (the Linux suite's registry and loop)
import window_cases, action_cases, stdout_cases, dpi_cases  # noqa: E402,F401  (they register)

# The screen's density for a group's cases, and a screen big enough for the window at it.
GROUP_DPI = {"dpi": 192}
SCREEN = {96: (1280, 800), 192: (2560, 1600)}


def run(groups, options):
    passed, failed = 0, []
    os.makedirs(options.artifacts, exist_ok=True)
    for dpi in sorted({GROUP_DPI.get(group, 96) for group in groups}):
        selected = [(n, f, a) for g in groups if GROUP_DPI.get(g, 96) == dpi
                    for n, f, a in GROUPS[g] if not options.name_filter or
                    options.name_filter in n]
        with WineSession(options.prefix, options.driver, dpi, *SCREEN[dpi]) as session:
            passed_here, failed_here = run_cases(session, selected, Context, options.program,
                                                 options.artifacts)
        passed += passed_here
        failed += failed_here
    return summary(passed, failed)


def main():
    # A run stopped from outside (CTest's timeout) still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="name_filter", default="")
    parser.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    options = parser.parse_args()
    for name in ("program", "driver", "prefix", "artifacts"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    return 0 if run(options.groups, options) else 1


if __name__ == "__main__":
    sys.exit(main())

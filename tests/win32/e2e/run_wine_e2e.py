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

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import WineSession  # noqa: E402
from wine_suite import Context  # noqa: E402
from suite import command_line, run_cases, selected, summary  # noqa: E402  (the Linux suite's registry and loop)
import window_cases, action_cases, stdout_cases, dpi_cases  # noqa: E402,F401  (they register)

# The screen's density for a group's cases, and a screen big enough for the window at it.
GROUP_DPI = {"dpi": 192}
SCREEN = {96: (1280, 800), 192: (2560, 1600)}


def run(options):
    passed, failed = 0, []
    os.makedirs(options.artifacts, exist_ok=True)
    for dpi in sorted({GROUP_DPI.get(group, 96) for group in options.groups}):
        groups = [group for group in options.groups if GROUP_DPI.get(group, 96) == dpi]
        with WineSession(options.prefix, options.driver, dpi, *SCREEN[dpi]) as session:
            passed_here, failed_here = run_cases(
                session, selected(groups, options.name_filter), Context, options.program,
                options.artifacts)
        passed += passed_here
        failed += failed_here
    return summary(passed, failed)


def main():
    return 0 if run(command_line(__doc__, ["program", "driver", "prefix"])) else 1


if __name__ == "__main__":
    sys.exit(main())

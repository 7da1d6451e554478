#!/usr/bin/python3
"""End-to-end cases of the Windows program: listes.exe under Wine in a real X session,
driven with the mouse and the keyboard and read back through the Win32 API by
listes_driver.exe.

    windows/run.py --program build-win/listes.exe --driver build-win/.../listes_driver.exe
                   --prefix build-win/wineprefix --artifacts DIR GROUP [GROUP...] [-k TEXT]
                   [--storm SEED[,EVENTS]]

The prefix must have been made (tests/e2e/windows/wine-run PREFIX --setup; CTest's fixture
does it). Each case starts the program afresh. A failing case leaves a screenshot of the screen
and the program's standard error in the artifacts folder and names them in its message.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
# The one import path: tests/e2e, where the shared package and each back end's are.
sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from common import cases_storm  # noqa: E402,F401  (registers)
from common.suite import main  # noqa: E402
from windows import cases_actions, cases_dpi, cases_stdout, cases_window  # noqa: E402,F401
from windows.session import WineSession  # noqa: E402

# The screen's density and size for a group's cases: at 192 dots per inch, a screen big enough
# for the window at its scaled place, and one that is not.
SCREENS = {"dpi": (192, 2560, 1600), "dpi_small_screen": (192, 1280, 1024)}
DEFAULT_SCREEN = (96, 1280, 800)


def runs(options):
    """One session for each screen that the chosen groups need."""
    for screen in sorted({SCREENS.get(group, DEFAULT_SCREEN) for group in options.groups}):
        groups = [group for group in options.groups
                  if SCREENS.get(group, DEFAULT_SCREEN) == screen]
        session = WineSession(options.prefix, options.driver, *screen)
        yield session, lambda session: options.program, groups

if __name__ == "__main__":
    sys.exit(main(__doc__, ["program", "driver", "prefix"], runs))

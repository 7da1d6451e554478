"""End-to-end cases of the Windows program: listes.exe under Wine in a real X session,
driven with the mouse and the keyboard and read back through the Win32 API by
listes_driver.exe.

    python3 -m windows.run --program build-win/listes.exe
                           --driver build-win/.../listes_driver.exe --prefix build-win/wineprefix
                           --model=tests/e2e/windows/wine-run --model=build-win/wineprefix
                           --model=build-win/tests/list_model.exe
                           --artifacts DIR GROUP [GROUP...] [-k TEXT] [--storm SEED[,EVENTS]]

The prefix must have been made (tests/e2e/windows/wine-run PREFIX --setup; CTest's fixture
does it). Each case starts the program afresh. A failing case leaves a screenshot of the screen
and the program's standard error in the artifacts folder and names them in its message.
"""

import sys

from common import cases_storm  # noqa: F401  (registers)
from common.suite import main
from windows import cases_actions, cases_dpi, cases_stdout, cases_window  # noqa: F401
from windows.session import WineSession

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

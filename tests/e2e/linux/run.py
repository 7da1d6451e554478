"""End-to-end cases of the Linux program: the built program in a real X session, driven with
the mouse and the keyboard and read back through the accessibility interface.

    python3 -m linux.run --program build/listes --model=build/tests/list_model
                         --artifacts DIR GROUP [GROUP...] [-k TEXT] [--storm SEED[,EVENTS]]

Each case starts the program afresh. A failing case leaves a screenshot of the screen and the
program's standard error in the artifacts folder and names them in its message.
"""

import sys

from common import cases_storm  # noqa: F401  (registers)
from common.layout import LAYOUT
from common.suite import main
from linux import cases_actions, cases_screens, cases_stdout, cases_wayland  # noqa: F401
from linux import cases_window  # noqa: F401
from linux.session import AtspiSession
from linux.wayland import WestonSession

# The groups that run under weston, each alone: headless, or nested in an X server, weston's
# output the window's outer size.
WESTON = {"wayland": (False,), "wayland_nested": (True, *LAYOUT.form_rect[2:])}


def runs(options):
    """One session for the groups on the default screen, or one for another screen's group:
    this process reads the accessibility bus of one session only."""
    default = [group for group in options.groups
               if group not in cases_screens.SCREENS and group not in WESTON]
    if len(options.groups) > 1 and len(default) < len(options.groups):
        sys.exit("a screen's or weston's group runs alone, in a session of its own")
    if default:
        yield AtspiSession(), lambda session: options.program, default
    for group in options.groups:
        if group in cases_screens.SCREENS:
            width, height, env, scale, *_ = cases_screens.SCREENS[group]
            yield (AtspiSession(width, height, env, scale), lambda session: options.program,
                   [group])
        elif group in WESTON:
            yield WestonSession(*WESTON[group]), lambda session: options.program, [group]


if __name__ == "__main__":
    sys.exit(main(__doc__, ["program"], runs))

"""End-to-end cases of the Linux program: the built program in a real X session, driven with
the mouse and the keyboard and read back through the accessibility interface.

    python3 -m linux.run --program build/listes --artifacts DIR GROUP [GROUP...] [-k TEXT]
                         [--storm SEED[,EVENTS]]

Each case starts the program afresh. A failing case leaves a screenshot of the screen and the
program's standard error in the artifacts folder and names them in its message.
"""

import sys

from common import cases_storm  # noqa: F401  (registers)
from common.suite import main
from linux import cases_actions, cases_stdout, cases_window  # noqa: F401  (register)
from linux.session import AtspiSession


def runs(options):
    yield AtspiSession(), lambda session: options.program, options.groups


if __name__ == "__main__":
    sys.exit(main(__doc__, ["program"], runs))

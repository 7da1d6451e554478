"""Standard output: the notice that Voir writes on the empty list, to a file, a terminal, a
pipe whose reader has gone and a full device, and the error box when it is closed."""

import os
import tty

from common.shared_cases import (NOTICE, UNWRITABLE_OUTPUTS, close_and_wait, register_stdout,
                                 voir_on_empty_list)
from common.suite import case, equal
from common.waits import read_until

register_stdout(UNWRITABLE_OUTPUTS)


@case("stdout")
def terminal_gets_the_notice_at_once(context):
    master, slave = os.openpty()
    try:
        tty.setraw(slave)  # the bytes as the program writes them, no line discipline
        program = context.start(stdout=slave)
        os.close(slave)
        slave = None
        voir_on_empty_list(program)
        received = read_until(master, lambda data: len(data) >= len(NOTICE),
                              f"{len(NOTICE)} bytes on the terminal")
        equal(received, NOTICE, "what the terminal received")
        close_and_wait(program)
    finally:
        if slave is not None:
            os.close(slave)
        os.close(master)


"""Standard output: the notice that Voir writes on the empty list, to a file and to a pipe
through the 128-byte buffer, seen from outside; the error box when the program has no
standard output at all, as when started from the desktop, and when a write fails."""

import os

from common.shared_cases import (BUFFER, NOTICE, close_and_wait, pipe_without_reader,
                                 register_stdout, voir_on_empty_list)
from common.suite import case, equal
from common.waits import read_available, read_until

# Started as from the desktop, with no standard handles, the program refuses Voir with 105. A
# pipe whose reader has gone: Windows says ERROR_NO_DATA (232), Wine ERROR_PIPE_NOT_CONNECTED
# (233).
register_stdout([
    ("pipe whose reader has gone", pipe_without_reader,
     ["Erreur E/S 232.", "Erreur E/S 233."]),
])


# The same through a pipe, read as it arrives: the handler of each Voir has written before it
# empties the edit box, so what the pipe holds then is all that was written.
@case("stdout")
def pipe_written_in_blocks_of_128_bytes(context):
    read_end, write_end = os.pipe()
    try:
        try:
            program = context.start(stdout=write_end)
        finally:
            os.close(write_end)
        for count in range(1, 7):
            voir_on_empty_list(program)
            equal(read_available(read_end), b"", f"the pipe after {count} notices")
        voir_on_empty_list(program)
        equal(read_available(read_end), (NOTICE * 7)[:BUFFER],
              "the pipe after the seventh notice")
        close_and_wait(program)
        equal(read_until(read_end, None, "the pipe's end"), (NOTICE * 7)[BUFFER:],
              "the pipe at the program's end")
    finally:
        os.close(read_end)

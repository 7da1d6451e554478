"""Standard output: the notice that Voir writes on the empty list, to a file and to a pipe
through the 128-byte buffer, seen from outside; the error box when the program has no
standard output at all, as when started from the desktop, and when a write fails."""

import os
import select
import time

from action_cases import check_error_box
from shared_cases import (NOTICE, close_and_wait, file_gets_the_notice_at_exit,
                          file_written_in_blocks_of_128_bytes, voir_on_empty_list)
from suite import case, check, equal
from wine_harness import DEFAULT_DEADLINE, Timeout, wait_equal

case("stdout")(file_gets_the_notice_at_exit)
case("stdout")(file_written_in_blocks_of_128_bytes)


def available(fd):
    """What a pipe holds now, without waiting."""
    data = b""
    while select.select([fd], [], [], 0)[0]:
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        data += chunk
    return data


def read_until_end(fd, deadline=DEFAULT_DEADLINE):
    end = time.monotonic() + deadline
    data = b""
    while True:
        remaining = end - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Timeout(f"waited {deadline:g} s for the pipe's end; got {data!r}")
        chunk = os.read(fd, 4096)
        if not chunk:
            return data
        data += chunk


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
            equal(available(read_end), b"", f"the pipe after {count} notices")
        voir_on_empty_list(program)
        equal(available(read_end), (NOTICE * 7)[:128], "the pipe after the seventh notice")
        close_and_wait(program)
        equal(read_until_end(read_end), (NOTICE * 7)[128:], "the pipe at the program's end")
    finally:
        os.close(read_end)


# Started as from the desktop, with no standard handles: every Voir on the empty list is
# refused with code 105 and leaves the edit box as it was; the next Voir tries again.
@case("stdout")
def no_output_refused_with_105(context):
    program = context.start_from_driver(no_stdout=True)
    program.type_at_end_of_edit("typed")
    for _ in range(2):
        program.click("Voir")
        check_error_box(program, "Erreur E/S 105.")
        program.dismiss_error_box()
        equal(program.edit_text(), "typed", "the edit box after the refused Voir")
    program.click("Ajouter")
    wait_equal(program.edit_text, "1 2 3 4 5 6 7 8 9 10 11 ", "the edit box after Ajouter")
    close_and_wait(program)


# When the buffer cannot be written out, the Voir that filled it is refused with the system's
# error code; the edit box keeps its text, and the program goes on and ends with code 0. A pipe
# whose reader has gone: Windows says ERROR_NO_DATA (232), Wine ERROR_PIPE_NOT_CONNECTED (233).
@case("stdout")
def pipe_without_reader_refused_with_system_code(context):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        program = context.start(stdout=write_end)
    finally:
        os.close(write_end)
    for _ in range(6):
        voir_on_empty_list(program)
    program.type_at_end_of_edit("z")
    program.click("Voir")
    box = program.wait_error_box()
    check(box["text"] in ("Erreur E/S 232.", "Erreur E/S 233."),
          f"the error box's text: {box['text']!r}")
    check_error_box(program, box["text"])
    program.dismiss_error_box()
    equal(program.edit_text(), "z", "the edit box after the refused Voir")
    close_and_wait(program)

"""Standard output: the notice that Voir writes on the empty list, to a file, a terminal, a
pipe whose reader has gone and a full device, and the error box when it is closed."""

import errno
import os
import select
import time
import tty

from harness import DEFAULT_DEADLINE, Timeout, wait_equal
from shared_cases import (NOTICE, close_and_wait, file_gets_the_notice_at_exit,
                          file_written_in_blocks_of_128_bytes, voir_on_empty_list)
from suite import case, equal

case("stdout")(file_gets_the_notice_at_exit)
case("stdout")(file_written_in_blocks_of_128_bytes)


@case("stdout")
def terminal_gets_the_notice_at_once(context):
    master, slave = os.openpty()
    try:
        tty.setraw(slave)  # the bytes as the program writes them, no line discipline
        program = context.start(stdout=slave)
        os.close(slave)
        slave = None
        voir_on_empty_list(program)
        equal(read_exactly(master, len(NOTICE)), NOTICE, "what the terminal received")
        close_and_wait(program)
    finally:
        if slave is not None:
            os.close(slave)
        os.close(master)


def read_exactly(fd, size, deadline=DEFAULT_DEADLINE):
    end = time.monotonic() + deadline
    data = b""
    while len(data) < size:
        remaining = end - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Timeout(f"waited {deadline:g} s for {size} bytes; got {data!r}")
        data += os.read(fd, size - len(data))
    return data


def pipe_without_reader():
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


def full_device():
    return os.open("/dev/full", os.O_WRONLY)


# When the buffer cannot be written out, the Voir that filled it is refused with the system's
# error code; the edit box keeps its text, and the program goes on and ends with code 0.
@case("stdout", [
    ("pipe whose reader has gone", pipe_without_reader, errno.EPIPE),
    ("/dev/full", full_device, errno.ENOSPC),
])
def unwritable_output_refused_with_system_code(context, open_output, code):
    output = open_output()
    try:
        program = context.start(stdout=output)
    finally:
        os.close(output)
    for _ in range(6):
        voir_on_empty_list(program)
    program.type_at_end_of_edit("z")
    program.click("Voir")
    equal(program.wait_error_box(), ("listes", f"Erreur E/S {code}."), "the error box")
    program.dismiss_error_box()
    equal(program.edit_text(), "z", "the edit box after the refused Voir")
    close_and_wait(program)


# Started with standard output closed: every Voir on the empty list is refused with code 105
# and leaves the edit box as it was.
@case("stdout")
def closed_output_refused_with_105(context):
    program = context.start(stdout=None, close_stdout=True)
    program.type_at_end_of_edit("typed")
    for _ in range(2):
        program.click("Voir")
        equal(program.wait_error_box(), ("listes", "Erreur E/S 105."), "the error box")
        program.dismiss_error_box()
        equal(program.edit_text(), "typed", "the edit box after the refused Voir")
    program.click("Ajouter")
    wait_equal(program.edit_text, "1 2 3 4 5 6 7 8 9 10 11 ", "the edit box after Ajouter")
    close_and_wait(program)

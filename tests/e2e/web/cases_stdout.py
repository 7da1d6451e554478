"""Standard output: the notice that Voir writes on the empty list goes through a 128-byte
buffer, and each time the buffer is written out the page makes one console.log call of the
bytes written; what is left goes out when the page is left."""

from common.shared_cases import NOTICE, voir_on_empty_list
from common.suite import case, equal
from common.waits import wait_equal

BUFFER = 128


def blocks(data):
    """The whole blocks of the buffer that data fills, as the console's calls."""
    whole = len(data) // BUFFER * BUFFER
    return [data[at:at + BUFFER].decode() for at in range(0, whole, BUFFER)]


def leave_and_wait(program, expected_calls):
    program.leave()
    wait_equal(program.console, expected_calls, "the console's calls once the page is left")


@case("stdout")
def notice_written_when_the_page_is_left(context):
    program = context.start()
    voir_on_empty_list(program)
    equal(program.console(), [], "the console while the page is open")
    leave_and_wait(program, [NOTICE.decode()])


# Six notices (126 bytes) stay in the buffer; the seventh fills it and the first 128 bytes go
# out in one call, the thirteenth the next 128; the rest in one more call when the page is
# left. Each Voir has written before it empties the edit box, and the console's calls reach
# this harness before the edit box's text is read back.
@case("stdout")
def console_written_in_blocks_of_128_bytes(context):
    program = context.start()
    for count in range(1, 14):
        voir_on_empty_list(program)
        equal(program.console(), blocks(NOTICE * count), f"the console after {count} notices")
    written = NOTICE * 13
    leave_and_wait(program, blocks(written) + [written[2 * BUFFER:].decode()])

"""Standard output: the notice that Voir writes on the empty list goes through a 128-byte
buffer, and each time the buffer is written out the page makes one console.log call of the
bytes written and shows them in its standard output pane; what is left goes out when the form
is closed, which ends the program, or when the page is left. A fresh program starts again."""

import os

from common.layout import LAYOUT
from common.shared_cases import BUFFER, NOTICE, VIDE, voir_on_empty_list
from common.suite import case, check, equal
from common.waits import wait_equal, wait_for

ENDED = "Le programme s’est terminé (code de sortie 0)."


def blocks(data):
    """The whole blocks of the buffer that data fills, as the console's calls."""
    whole = len(data) // BUFFER * BUFFER
    return [data[at:at + BUFFER].decode() for at in range(0, whole, BUFFER)]


def as_shown(data):
    """The pane's text for these bytes: line ends as lines."""
    return data.decode().replace("\r\n", "\n")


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
    equal(program.pane(), {"shown": True, "title": "Sortie standard", "text": "", "end": None},
          "the standard output pane at start")
    for count in range(1, 14):
        voir_on_empty_list(program)
        equal(program.console(), blocks(NOTICE * count), f"the console after {count} notices")
        equal(program.pane()["text"], "".join(blocks(NOTICE * count)).replace("\r\n", "\n"),
              f"the pane after {count} notices")
    written = NOTICE * 13
    leave_and_wait(program, blocks(written) + [written[2 * BUFFER:].decode()])


# Closing the form ends the program: the rest of the buffer goes to the console and the pane,
# the form goes away and a line says the program ended with code 0. The button under it
# starts a fresh program: its list and its pane empty, its buffer too, and it ends again.
@case("stdout")
def closing_the_form_ends_the_program_and_it_starts_again(context):
    program = context.start()
    for _ in range(7):
        voir_on_empty_list(program)
    program.close_form()
    wait_equal(lambda: program.pane()["end"], ENDED, "the line that says the program ended")
    written = NOTICE * 7
    equal(program.pane()["text"], as_shown(written), "the pane once the program has ended")
    equal(program.console(), [written[:BUFFER].decode(), written[BUFFER:].decode()],
          "the console's calls once the program has ended")
    equal(program.evaluate(f"document.getElementById({LAYOUT.form_name!r})"), None,
          "the form once the program has ended")
    check(not program.console_errors(), f"errors in the console: {program.console_errors()}")

    program.restart()
    equal(program.pane(), {"shown": True, "title": "Sortie standard", "text": "", "end": None},
          "the pane of the fresh program")
    program.click("Supprimer")
    program.check_error_box(VIDE)
    program.dismiss_error_box()
    voir_on_empty_list(program)
    equal(program.pane()["text"], "", "the pane after one notice of the fresh program")
    program.close_form()
    wait_equal(lambda: program.pane()["end"], ENDED, "the line that says it ended again")
    equal(program.pane()["text"], as_shown(NOTICE), "the pane once the fresh program ended")
    equal(program.console()[2:], [NOTICE.decode()], "the console's calls of the fresh program")
    wait_for(lambda: program.evaluate("document.querySelectorAll('.form, #ErrorBox').length")
             == 0, "no form and no error box left in the page")
    program.console()
    stderr = open(context.stderr_path).read() if os.path.exists(context.stderr_path) else ""
    check(not stderr, f"the page's errors and warnings: {stderr}")

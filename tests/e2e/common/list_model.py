"""The tests' model of the list, tests/ListModel.h, asked for the list's part of what the
buttons do: list_model, built with the program for its system, in a process of its own that
holds one list, a request and its answer a line each (see tests/list_model.cpp). The runners
get its command line from CTest (--model, one word each)."""

import subprocess

from common.processes import die_with_parent, end_process
from common.waits import DEFAULT_DEADLINE, Ended, Timeout, read_until

# How long the model may take to answer, its start included (Wine's, on a loaded machine).
ANSWER_DEADLINE = 30.0


class ListModel:
    """One list in the model's process, empty at first; ended by close(), or at the end of a
    with block."""

    def __init__(self, command):
        if not command:
            raise AssertionError("these cases need the list's model: give the runner "
                                 "--model=COMMAND, one word each (CTest does)")
        self.command = list(command)
        self.process = subprocess.Popen(self.command, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, preexec_fn=die_with_parent,
                                        start_new_session=True)
        self.unread = b""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def ask(self, *request):
        """Gives the words of the answer after "ok", or raises Refused with the refusal."""
        line = " ".join(str(word) for word in request)
        model = f"the list's model ({' '.join(self.command)})"
        try:
            self.process.stdin.write(line.encode() + b"\n")
            self.process.stdin.flush()
            data = read_until(self.process.stdout.fileno(), lambda data: b"\n" in data,
                              f"{model} to answer {line!r}", ANSWER_DEADLINE, self.unread)
        except (BrokenPipeError, Ended) as error:
            raise AssertionError(f"{model} ended before it answered {line!r} ({error}; its "
                                 f"exit code: {self.process.poll()})") from None
        except Timeout as error:
            raise AssertionError(f"{error} (its exit code: {self.process.poll()})") from None
        answer, _, self.unread = data.partition(b"\n")
        words = answer.decode().rstrip("\r").split(" ")
        if words[0] != "ok":
            raise Refused(" ".join(words))
        return words[1:]

    def do(self, *request):
        """Applies an operation of the list: gives its refusal's text, or None."""
        try:
            self.ask(*request)
        except Refused as refusal:
            return str(refusal)
        return None

    def values(self):
        return [int(value) for value in self.ask("Valeurs")]

    def close(self):
        """Ends the model: at the end of its input, or stopped after a deadline."""
        if self.process.stdin and not self.process.stdin.closed:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        try:
            self.process.wait(DEFAULT_DEADLINE)
        except subprocess.TimeoutExpired:
            end_process(self.process)
        self.process.stdout.close()


class Refused(Exception):
    """The list refused an operation; the text is the model's."""

"""What the cases share: their registry, the context a case gets, and checks."""

import os

from harness import Program

GROUPS = {}


def case(group, rows=None):
    """Registers a case in a group; with rows, one case per row: (label, *arguments)."""

    def register(function):
        cases = GROUPS.setdefault(group, [])
        if rows is None:
            cases.append((function.__name__, function, ()))
        else:
            for label, *arguments in rows:
                cases.append((f"{function.__name__}[{label}]", function, arguments))
        return function

    return register


class Context:
    """What a case gets: the session, and the program it starts, ended afterwards."""

    def __init__(self, session, program_path, workdir):
        self.session = session
        self.program_path = program_path
        self.workdir = workdir
        self.programs = []
        self.stderr_path = os.path.join(workdir, "stderr.txt")
        self.stdout_path = os.path.join(workdir, "stdout.txt")

    def start(self, args=(), stdout="file", close_stdout=False):
        """Starts the program. stdout: "file" (the default: self.stdout_path), or an open file
        or descriptor to hand it."""
        owned = None
        if stdout == "file":
            stdout = owned = open(self.stdout_path, "wb")
        with open(self.stderr_path, "ab") as stderr:
            try:
                program = Program(self.session, self.program_path, args, stdout=stdout,
                                  close_stdout=close_stdout, stderr=stderr)
            finally:
                if owned is not None:
                    owned.close()
        self.programs.append(program)
        return program

    def stdout(self):
        with open(self.stdout_path, "rb") as file:
            return file.read()

    def end(self):
        for program in self.programs:
            program.close()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")

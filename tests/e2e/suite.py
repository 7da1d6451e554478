"""What the cases share: their registry, the context a case gets, checks, and the loop that
runs them."""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import traceback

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


def command_line(description, paths):
    """Reads a runner's command line: the options named in paths and --artifacts, each a path
    made absolute, then -k TEXT (only the cases whose name holds it) and the groups. From then
    on, a run stopped from outside (CTest's timeout) still ends what it started."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=description.split("\n\n")[0])
    for name in (*paths, "artifacts"):
        parser.add_argument("--" + name.replace("_", "-"), required=True)
    parser.add_argument("-k", dest="name_filter", default="")
    parser.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    options = parser.parse_args()
    for name in (*paths, "artifacts"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    return options


def selected(groups, name_filter):
    """The cases of these groups, in order, whose name holds name_filter."""
    return [(name, function, arguments) for group in groups
            for name, function, arguments in GROUPS[group] if name_filter in name]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def run_cases(session, selected, context_class, program_path, artifacts):
    """Runs each case of selected, (name, function, arguments), with a context_class of its
    own in the session; prints PASS or FAIL with the traceback and the evidence kept in
    artifacts. Gives the number passed and the names failed."""
    passed, failed = 0, []
    for name, function, arguments in selected:
        workdir = tempfile.mkdtemp(prefix="case-", dir=session.home)
        context = context_class(session, program_path, workdir)
        try:
            function(context, *arguments)
        except Exception as error:
            failed.append(name)
            print(f"FAIL  {name}", flush=True)
            detail = "".join(traceback.format_exception(error)).rstrip()
            print("      " + detail.replace("\n", "\n      "))
            print("      " + "; ".join(keep_evidence(session, context, name, artifacts)))
        else:
            passed += 1
            print(f"PASS  {name}", flush=True)
        finally:
            context.end()
    return passed, failed


def keep_evidence(session, context, name, artifacts):
    base = os.path.join(artifacts, "".join(c if c.isalnum() or c in "-_." else "_" for c in name))
    notes = []
    try:
        session.screenshot(base + ".png")
        notes.append(f"screenshot: {base}.png")
    except Exception as error:
        notes.append(f"no screenshot ({error})")
    if os.path.exists(context.stderr_path) and os.path.getsize(context.stderr_path):
        shutil.copyfile(context.stderr_path, base + ".stderr")
        notes.append(f"program's standard error: {base}.stderr")
    return notes


def summary(passed, failed):
    """Prints the counts; true when some case ran and none failed."""
    print()
    print(f"{passed} passed, {len(failed)} failed")
    return not failed and passed > 0

"""What the cases share: their registry, the context a case gets, checks, and the loop that
runs them, with the command line that every runner takes."""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import traceback

from common.list_model import ListModel

GROUPS = {}


def case(group, rows=None):
    """Registers a case in a group; with rows, one case per row: (label, *arguments). rows may
    also be a function of the run's options that gives them."""

    def register(function):
        GROUPS.setdefault(group, []).append((function, rows))
        return function

    return register


def selected(options):
    """The cases of the chosen groups, in order, whose name holds the name filter: (name,
    function, arguments)."""
    found = []
    for group in options.groups:
        for function, rows in GROUPS[group]:
            if rows is None:
                found.append((function.__name__, function, ()))
                continue
            for label, *arguments in rows(options) if callable(rows) else rows:
                found.append((f"{function.__name__}[{label}]", function, arguments))
    return [entry for entry in found if options.name_filter in entry[0]]


class Context:
    """What a case gets: the session, the program's path (or address), a folder of its own,
    and the programs it starts (the list's model among them), ended afterwards."""

    def __init__(self, session, program_path, workdir, options=None):
        self.session = session
        self.program_path = program_path
        self.workdir = workdir
        self.options = options
        self.programs = []
        self.stderr_path = os.path.join(workdir, "stderr.txt")
        self.stdout_path = os.path.join(workdir, "stdout.txt")

    def start(self, args=(), stdout="file", show=None):
        """Starts the program afresh. args: its command line. stdout: "file" (the default:
        self.stdout_path), an open file or descriptor to hand it, or None for no standard
        output at all (as when started from a desktop). show: the show command that the
        program is started with ("maximized"), or None for the default. A back end refuses
        what it cannot do."""
        owned = None
        if stdout == "file":
            stdout = owned = open(self.stdout_path, "wb")
        try:
            program = self.session.start_program(self.program_path, args, stdout,
                                                 self.stderr_path, show)
        finally:
            if owned is not None:
                owned.close()
        self.programs.append(program)
        return program

    def list_model(self):
        """A fresh model of the list (common.list_model), ended with the case."""
        model = ListModel(self.options.model if self.options else None)
        self.programs.append(model)
        return model

    def stdout(self):
        with open(self.stdout_path, "rb") as file:
            return file.read()

    def end(self):
        """Ends every program started, each even when another fails to end."""
        errors = []
        for program in self.programs:
            try:
                program.close()
            except Exception as error:
                errors.append(error)
        if errors:
            raise errors[0]


def command_line(description, paths):
    """Reads a runner's command line: the options named in paths and --artifacts, each a path
    made absolute; the words of the command of the list's model (--model); -k TEXT (only the
    cases whose name holds it); the storm's seed and length; then the groups. From then on, a
    run stopped from outside (CTest's timeout) still ends what it started."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=description.split("\n\n")[0])
    for name in (*paths, "artifacts"):
        parser.add_argument("--" + name.replace("_", "-"), required=True)
    parser.add_argument("--model", metavar="WORD", action="append",
                        help="a word of the command line of the list's model, list_model, "
                             "one --model each (CTest gives them)")
    parser.add_argument("-k", dest="name_filter", default="",
                        help="only the cases whose name holds this text")
    parser.add_argument("--storm", metavar="SEED[,EVENTS]", type=storm_option,
                        default=storm_option(",".join(
                            os.environ.get(name, "") for name in ("LISTES_STORM_SEED",
                                                                  "LISTES_STORM_EVENTS"))),
                        help='one storm of this seed, or of a fresh one for "new", and of '
                             'EVENTS events (default: the fixed seeds, 30 events; '
                             'LISTES_STORM_SEED and LISTES_STORM_EVENTS say the same)')
    parser.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    options = parser.parse_args()
    for name in (*paths, "artifacts"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    return options


def storm_option(text):
    """--storm's value: (seed, events); the seed an integer, "new" or None for the fixed
    ones, the events an integer (30 when not given)."""
    seed, _, events = text.partition(",")
    try:
        return (None if seed == "" else seed if seed == "new" else int(seed)), int(events or 30)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not SEED[,EVENTS]: {text!r}") from None


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def run_cases(session, cases, program_path, artifacts, options=None):
    """Runs each case, (name, function, arguments), with a Context of its own in the session;
    prints PASS or FAIL with the traceback and the evidence kept in artifacts. Gives the number
    passed and the names failed."""
    passed, failed = 0, []
    for name, function, arguments in cases:
        workdir = tempfile.mkdtemp(prefix="case-", dir=session.home)
        context = Context(session, program_path, workdir, options)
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


def main(description, paths, runs):
    """A runner's whole run: reads the command line, then for each (session, program's path,
    groups) that runs(options) gives, opens the session, runs the selected cases of those
    groups in it and closes it. Gives the exit code."""
    options = command_line(description, paths)
    os.makedirs(options.artifacts, exist_ok=True)
    passed, failed = 0, []
    for session, program_path, groups in runs(options):
        chosen = selected(argparse.Namespace(**{**vars(options), "groups": groups}))
        if not chosen:
            continue
        with session:
            passed_here, failed_here = run_cases(session, chosen, program_path(session),
                                                 options.artifacts, options)
        passed += passed_here
        failed += failed_here
    return 0 if summary(passed, failed) else 1

"""What the Windows cases share: the context a case gets."""

import suite
from wine_harness import WineProgram


class Context(suite.Context):
    """What a case gets: the session, and the programs it starts under Wine, ended
    afterwards."""

    def start(self, stdout="file", **options):
        """Starts the program from the shell. stdout: "file" (the default: self.stdout_path),
        or an open file or descriptor to hand it."""
        owned = None
        if stdout == "file":
            stdout = owned = open(self.stdout_path, "wb")
        with open(self.stderr_path, "ab") as stderr:
            try:
                program = WineProgram(self.session, self.program_path, "wine", stdout=stdout,
                                      stderr=stderr, **options)
            finally:
                if owned is not None:
                    owned.close()
        self.programs.append(program)
        return program

    def start_from_driver(self, show=None, no_stdout=False):
        """Starts the program as Windows' shell would: see WineProgram."""
        program = WineProgram(self.session, self.program_path, "driver", show=show,
                              no_stdout=no_stdout)
        self.programs.append(program)
        return program

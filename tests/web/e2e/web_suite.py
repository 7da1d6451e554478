"""What the web cases share: the context a case gets."""

import suite
from web_harness import WebProgram


class Context(suite.Context):
    """What a case gets: the session, and the pages it opens, each in a tab of its own, closed
    afterwards. program_path is the page's address."""

    def start(self):
        """Opens the page afresh: a new program."""
        program = WebProgram(self.session, self.program_path, self.stderr_path)
        self.programs.append(program)
        return program

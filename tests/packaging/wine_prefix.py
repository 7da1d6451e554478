"""What the checks of the Windows packages share: a Wine prefix in which they run Windows
programs as a user would, through tests/e2e/windows/wine-run (Wine's settings, the host's menus
left alone), and the failure they report."""

import os
import pwd
import subprocess
import tempfile
from pathlib import Path

WINE_RUN = Path(__file__).resolve().parent.parent / "e2e" / "windows" / "wine-run"

# The publisher that every package names.
PUBLISHER = "The Listes authors"


class Failure(Exception):
    pass


class Wine:
    """Runs Wine's commands (wine, wineserver, wineboot) in prefix, on display (none: without
    one)."""

    def __init__(self, prefix, display=None):
        self.prefix = Path(prefix)
        # In one locale whatever the host's, since the checks read what Wine writes in its
        # language (msiexec's log among others); a check for French texts sets its own.
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if display is None:
            self.env.pop("DISPLAY", None)
        else:
            self.env["DISPLAY"] = display

    def command(self, *command):
        """command, one of Wine's, as it runs in the prefix."""
        return [str(WINE_RUN), str(self.prefix), "--exec", *command]

    def run(self, *command, seconds=120, check=True):
        """Runs command to its end: (exit code, output). Its output goes through a file, not a
        pipe, since Wine's background processes would keep a pipe open after it ends."""
        with tempfile.TemporaryFile() as output:
            try:
                code = subprocess.run(self.command(*command), env=self.env, stdout=output,
                                      stderr=subprocess.STDOUT, timeout=seconds).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"{' '.join(command)}: did not end within {seconds} s") from None
            output.seek(0)
            text = output.read().decode(errors="replace")
        if check and code != 0:
            raise Failure(f"{' '.join(command)}: exit code {code}\n{text}")
        return code, text

    @staticmethod
    def windows_path(unix_path):
        return "Z:" + str(Path(unix_path).resolve()).replace("/", "\\")

    def unix_path(self, windows_path):
        """The file of the prefix's drive C: at windows_path, where {user} stands for the
        user's name."""
        drive, _, rest = windows_path.partition(":\\")
        assert drive.upper() == "C"
        rest = rest.replace("{user}", pwd.getpwuid(os.getuid()).pw_name)
        return self.prefix / "drive_c" / Path(*rest.split("\\"))

    def stop(self):
        self.run("wineserver", "-k", check=False, seconds=30)
        self.run("wineserver", "-w", check=False, seconds=30)

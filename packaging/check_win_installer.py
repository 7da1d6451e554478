#!/usr/bin/env python3
"""Makes the installer with cpack and uses it under Wine as a Windows user would, on an X display
and in a Wine prefix of its own: the silent install (/S) puts the program, its texts and the
uninstaller under Program Files, a Start-menu shortcut and the uninstall key; the shortcut starts
the installed program, whose window appears and closes; the silent uninstall leaves nothing.
A failure leaves the prefix, and a screenshot where a window was awaited, in WORK_DIR.

    check_win_installer.py BUILD_DIR VERSION WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
# The end-to-end tests' packages: their X session.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from common.xsession import XSession  # noqa: E402

PROGRAM_DIR = r"C:\Program Files\Listes"
INSTALLED = ["listes.exe", "README.txt", "LICENSE.txt", "Uninstall.exe"]
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Listes"
VENDOR_KEY = r"HKLM\Software\Listes"
WINDOW_TITLE = "Form1"


class Failure(Exception):
    pass


def wait_until(condition, seconds, what):
    """Polls condition until it gives something true, which it returns; fails after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {seconds} s")
        time.sleep(0.1)


class Wine:
    """Runs Windows programs in a prefix of its own, with the host's menus left alone."""

    def __init__(self, prefix, display):
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=str(prefix), WINEARCH="win64", WINEDEBUG="-all",
                        DISPLAY=display,
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")

    def run(self, *command, seconds=60, check=True):
        """Runs command to its end: (exit code, output). Its output goes through a file, not a
        pipe, since Wine's background processes would keep a pipe open after it ends."""
        with tempfile.TemporaryFile() as output:
            try:
                code = subprocess.run(list(command), env=self.env, stdout=output,
                                      stderr=subprocess.STDOUT, timeout=seconds).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"{' '.join(command)}: did not end within {seconds} s") from None
            output.seek(0)
            text = output.read().decode(errors="replace")
        if check and code != 0:
            raise Failure(f"{' '.join(command)}: exit code {code}\n{text}")
        return code, text

    def unix_path(self, windows_path):
        drive, _, rest = windows_path.partition(":\\")
        assert drive.upper() == "C"
        return self.prefix / "drive_c" / Path(*rest.split("\\"))

    def has_key(self, key):
        return self.run("wine", "reg", "query", key, check=False)[0] == 0

    def value(self, key, name):
        lines = self.run("wine", "reg", "query", key, "/v", name)[1].splitlines()
        found = [line.split(None, 2) for line in lines if line.strip().startswith(name + " ")]
        return found[0][2] if found and len(found[0]) == 3 else None

    def stop(self):
        self.run("wineserver", "-k", check=False, seconds=30)
        self.run("wineserver", "-w", check=False, seconds=30)


def make_installer(build, version, work):
    packages = work / "packages"
    shutil.rmtree(packages, ignore_errors=True)
    done = subprocess.run(["cpack", "-G", "NSIS", "--config", str(build / "CPackConfig.cmake"),
                           "-B", str(packages)], cwd=work, capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"cpack -G NSIS failed:\n{done.stdout}{done.stderr}")
    setup = packages / f"listes-{version}-win64-setup.exe"
    if not setup.is_file():
        raise Failure(f"cpack made no {setup.name}: {sorted(p.name for p in packages.iterdir())}")
    return setup


def start_menu_shortcut(wine):
    return wine.unix_path(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Listes\Listes.lnk")


def check_installed(wine, build, version):
    folder = wine.unix_path(PROGRAM_DIR)
    present = sorted(p.name for p in folder.iterdir()) if folder.is_dir() else []
    if present != sorted(INSTALLED):
        raise Failure(f"{PROGRAM_DIR} holds {present}, not {sorted(INSTALLED)}")
    for text in ("README.txt", "LICENSE.txt"):
        if (folder / text).read_bytes() != (build / text).read_bytes():
            raise Failure(f"the installed {text} differs from the one built")
    shortcut = start_menu_shortcut(wine)
    if not shortcut.is_file():
        raise Failure(f"no Start-menu shortcut {shortcut.name}")
    target = PROGRAM_DIR + r"\listes.exe"
    link = shortcut.read_bytes()
    if target.encode("utf-16-le") not in link and target.encode() not in link:
        raise Failure(f"the Start-menu shortcut does not lead to {target}")
    for name, wanted in (("DisplayName", "Listes"), ("DisplayVersion", version),
                         ("UninstallString", f'"{PROGRAM_DIR}\\Uninstall.exe"')):
        got = wine.value(UNINSTALL_KEY, name)
        if got != wanted:
            raise Failure(f"{UNINSTALL_KEY} {name} is {got!r}, not {wanted!r}")


def process_alive(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def check_program_starts(wine, work):
    """Starts the program from the Start-menu shortcut, waits for its window, closes it."""
    wine.run("wine", "start", "/unix", str(start_menu_shortcut(wine)))

    def window():
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
            env=wine.env, capture_output=True, text=True, timeout=30).stdout.split()
        return found[0] if found else None

    try:
        window_id = wait_until(window, 30, f"the installed program's window {WINDOW_TITLE!r}")
    except Failure:
        subprocess.run(["import", "-window", "root", str(work / "installed-program.png")],
                       env=wine.env, timeout=30)
        raise
    pid = subprocess.run(["xdotool", "getwindowpid", window_id], env=wine.env,
                         capture_output=True, text=True, timeout=30).stdout.strip()
    if not pid.isdigit():
        raise Failure(f"the window {WINDOW_TITLE!r} names no process")
    command_line = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode()
    if PROGRAM_DIR + r"\listes.exe" not in command_line:
        raise Failure(f"the window {WINDOW_TITLE!r} belongs to {command_line!r}")
    # The same message as the window's close box: WM_CLOSE.
    wine.run("wine", "taskkill", "/im", "listes.exe")
    wait_until(lambda: not process_alive(pid), 30, "the installed program's end after WM_CLOSE")


def leftovers(wine):
    """What the uninstaller has not removed yet: folders first, then the registry keys."""
    folders = [wine.unix_path(PROGRAM_DIR), start_menu_shortcut(wine).parent]
    left = [str(folder) for folder in folders if folder.exists()]
    return left or [key for key in (UNINSTALL_KEY, VENDOR_KEY) if wine.has_key(key)]


def check_uninstalls(wine):
    # The uninstaller copies itself to a temporary folder, starts the copy and ends at once.
    wine.run("wine", PROGRAM_DIR + r"\Uninstall.exe", "/S")
    try:
        wait_until(lambda: not leftovers(wine), 60, "the uninstaller's removal of everything")
    except Failure as failure:
        raise Failure(f"{failure}; left: {', '.join(leftovers(wine))}") from None


def main():
    build, version, work = Path(sys.argv[1]).resolve(), sys.argv[2], Path(sys.argv[3]).resolve()
    work.mkdir(parents=True, exist_ok=True)
    (work / "installed-program.png").unlink(missing_ok=True)
    prefix = work / "wineprefix"
    if prefix.exists():
        # What a killed run may have left running.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix)),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        shutil.rmtree(prefix)
    prefix.mkdir()
    try:
        setup = make_installer(build, version, work)
        # An X server on a free display of its own, ended however this run ends.
        with XSession(1280, 1024, window_manager=False) as display:
            wine = Wine(prefix, display.env["DISPLAY"])
            try:
                wine.run("wineserver", "-p")
                wine.run("wineboot", "-i", seconds=120)
                wine.run("wine", str(setup), "/S")
                check_installed(wine, build, version)
                check_program_starts(wine, work)
                check_uninstalls(wine)
            finally:
                wine.stop()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        print(f"The Wine prefix is left in {prefix}", file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(prefix)
    print(f"{setup.name}: installs, starts the program from the Start menu, uninstalls cleanly")


if __name__ == "__main__":
    main()

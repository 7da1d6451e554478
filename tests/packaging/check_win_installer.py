#!/usr/bin/env python3
"""Makes the installer with cpack, and a newer one with makensis, and uses them under Wine as
Windows users and their IT would, on an X display and in a Wine prefix of its own. For the
current user, then for all users, each into a folder with blanks and accents: the silent
install (/S) puts the program, its texts and the uninstaller there, one shortcut with its
description at the top of the Start menu's programs (for all users, in the Start-menu folder
that /STARTMENU= names) and a complete uninstall entry in that scope's registry, and nothing
else; the shortcut starts the installed program; the same and the
newer installer, without switches, find that installation and replace it in place; one that finds
the program running refuses and changes nothing, as does the quiet uninstall (exit code 2), and
an older installer, silent, over a newer installation (exit code 3); the entry's quiet uninstall
returns only once it has put the files and the registry keys back as they were before. Installed
by /D= into a folder that holds another file, EstimatedSize counts the installed files alone.
A failure leaves the prefix, and a screenshot where a window was awaited, in WORK_DIR.

    check_win_installer.py BUILD_DIR VERSION WORK_DIR [DRIVER.exe]

With the Windows end-to-end tests' driver (listes_driver.exe): README.txt's line for standard
output, run as written after an installation for all users; once more through the pages, in
French, with their texts and Parcourir, the folder page's space figure that of EstimatedSize;
the newer installer's pages over that installation while the program runs, up to its box and
its details after Annuler, read whole; and the uninstaller's pages.
"""
import contextlib
import json
import re
import shutil
import struct
import subprocess
import sys
import time
from pathlib import Path

# The end-to-end tests' packages (tests/e2e, on the import path that CTest gives): the layout
# and the X session.
from common.layout import LAYOUT
from common.waits import Timeout, wait_for
from common.xsession import XSession
from icon_picture import ico_problems
from wine_prefix import PUBLISHER, Failure, Wine

SOURCE = Path(__file__).resolve().parents[2]

# A folder and a Start-menu folder other than the defaults, with blanks and accents. By default
# the shortcut is at the top of the Start menu's programs ("").
FOLDER = r"C:\Programmes élèves\Mes Listes"
START_MENU_FOLDER = "Mes outils"
# The shortcut's description, its tooltip, in the installer's language.
DESCRIPTIONS = {
    "English": "Add, remove, look up and show the values of a linked list of integers",
    "French": "Ajouter, supprimer, rechercher et afficher les valeurs d'une liste chaînée "
              "d'entiers",
}
INSTALLED = ["listes.exe", "README.txt", "LICENSE.txt", "Uninstall.exe"]
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Listes"
# What the installer may write to, in either scope: compared before and after.
REGISTRY = [r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
            r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
            r"HKCU\Software\Listes", r"HKLM\Software\Listes"]
SCOPES = {"CurrentUser": "HKCU", "AllUsers": "HKLM"}
# The installer's exit codes when it could change nothing, and when a newer version is there.
SETUP_FAILED = 2
SETUP_DOWNGRADE = 3
SETUP_BESIDE_MSI = 4


def wait_until(condition, seconds, what):
    """The end-to-end tests' wait, failing this check as the rest of it does."""
    try:
        return wait_for(condition, what, seconds)
    except Timeout as timeout:
        raise Failure(str(timeout)) from None


@contextlib.contextmanager
def started(wine, command, environment):
    """Starts command under Wine, quietly, and ends it on the way out if it is still running."""
    process = subprocess.Popen(wine.command("wine", *command), env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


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


def newer(version):
    parts = [int(part) for part in version.split(".")]
    parts[-1] += 1
    return ".".join(map(str, parts))


def make_newer_installer(build, version, work):
    """The same files as the build's under a higher version, made by makensis from our script
    with the build's other values: (installer, its version)."""
    stage, version = work / "newer", newer(version)
    shutil.rmtree(stage, ignore_errors=True)
    done = subprocess.run(["cmake", "--install", str(build), "--strip",
                           "--prefix", str(stage / "files")],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"cmake --install failed:\n{done.stdout}{done.stderr}")
    setup = stage / f"listes-{version}-win64-setup.exe"
    quad = ".".join((version.split(".") + ["0"] * 4)[:4])
    done = subprocess.run(["makensis", "-V2", f"-DLISTES_VERSION={version}",
                           f"-DLISTES_VERSION_QUAD={quad}", f"-DLISTES_FILES={stage / 'files'}",
                           f"-DLISTES_OUTFILE={setup}", f"-X!include {build / 'listes-nsis.nsh'}",
                           str(SOURCE / "packaging" / "listes.nsi")],
                          capture_output=True, text=True)
    if done.returncode != 0 or not setup.is_file():
        raise Failure(f"makensis failed:\n{done.stdout}{done.stderr}")
    return setup, version


def check_setup_resources(setup, version, work):
    """The installer's version resource, in French and in English as listes.exe's, its icon the
    program's, every image of it, and a manifest that asks for no administrator rights:
    elevation, when needed, is asked for by the installer itself."""
    from check_win_resources import resource, version_node
    wanted = {"ProductName": "Listes", "ProductVersion": version, "CompanyName": PUBLISHER}
    # One resource for each language, which Windows chooses from.
    for language in (1036, 1033):  # French, English
        (_, _, children), _ = version_node(resource(setup, 16, 1, language=language), 0)
        strings = {}
        for key, _, tables in children:
            if key == "StringFileInfo":
                for _, _, values in tables:
                    strings.update((k, v.decode("utf-16-le").rstrip("\0")) for k, v, _ in values)
        got = {name: strings.get(name) for name in wanted}
        if got != wanted:
            raise Failure(f"{setup.name}'s version resource in language {language} gives {got}, "
                          f"not {wanted}")
    icon = work / "setup.ico"
    icon.write_bytes(subprocess.run(["wrestool", "-x", "--type=14", str(setup)], check=True,
                                    capture_output=True).stdout)
    problems = ico_problems(icon, SOURCE / "src" / "listes.xpm",
                            SOURCE / "docs" / "listes-icon-16.png", work)
    if problems:
        raise Failure(f"{setup.name}'s icon: {'; '.join(problems)}")
    manifest = resource(setup, 24, 1).decode()
    if 'level="asInvoker"' not in manifest:
        raise Failure(f"{setup.name}'s manifest asks for more than the invoker's rights")


def installer_command(setup, *switches, folder=None):
    """setup /S with switches, and /D=folder as the installer reads it: last and unquoted, which
    Wine gives when the folder comes in pieces without blanks."""
    command = ["wine", str(setup), "/S", *switches]
    if folder:
        command += f"/D={folder}".split(" ")
    return command


def registry(wine):
    """The keys of REGISTRY as reg export writes them, or None for one that does not exist."""
    state = {}
    for key in REGISTRY:
        exported = wine.prefix.parent / "export.reg"
        code = wine.run("wine", "reg", "export", key, str(exported), "/y", check=False)[0]
        state[key] = exported.read_bytes().decode("utf-16") if code == 0 else None
        exported.unlink(missing_ok=True)
    return state


def uninstall_entry(wine, root):
    """The values of the uninstall key under root: {name: text or number}, or None."""
    text = registry(wine)[rf"{root}\Software\Microsoft\Windows\CurrentVersion\Uninstall"] or ""
    values, inside = None, False
    for line in text.splitlines():
        if line.startswith("["):
            inside = line.rstrip().endswith(r"\Uninstall\Listes]")
            if inside:
                values = {}
            continue
        found = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line) if inside else None
        if found:
            name, data = found.group(1), found.group(2)
            if data.startswith("dword:"):
                values[name] = int(data[6:], 16)
            else:
                values[name] = re.sub(r"\\(.)", r"\1", data[1:-1])
    return values


def files(wine):
    """Every file and folder under drive_c, but the temporary folders' contents."""
    drive = wine.prefix / "drive_c"
    temporary = [drive / "windows" / "temp", *drive.glob("users/*/Temp"),
                 *drive.glob("users/*/AppData/Local/Temp")]
    found = set()
    for path in drive.rglob("*"):
        if not any(path.is_relative_to(folder) and path != folder for folder in temporary):
            found.add(str(path.relative_to(drive)))
    return found


def state(wine):
    return files(wine), registry(wine)


def start_menu(scope):
    common = "ProgramData" if scope == "AllUsers" else r"users\*\AppData\Roaming"
    return common + r"\Microsoft\Windows\Start Menu\Programs"


def shortcut(wine, scope, menu=START_MENU_FOLDER):
    pattern = (start_menu(scope) + (f"\\{menu}" if menu else "") + r"\Listes.lnk").replace("\\", "/")
    found = list((wine.prefix / "drive_c").glob(pattern))
    return found[0] if len(found) == 1 else None


def relative(windows_path):
    return windows_path.partition(":\\")[2].replace("\\", "/")


def installed_size(unix_folder):
    """The size of the installed files in unix_folder in KiB, each rounded up, as the Explorer
    shows them."""
    return sum(-(-(unix_folder / name).stat().st_size // 1024) for name in INSTALLED)


def check_installed(wine, build, scope, version, before, folder=FOLDER, menu=START_MENU_FOLDER,
                    language="English"):
    """The files, the shortcut with its description in language and the uninstall entry of an
    installation in folder, and nothing else added since before: no other folder, no key in the
    other scope."""
    unix_folder = wine.unix_path(folder)
    present = sorted(p.name for p in unix_folder.iterdir()) if unix_folder.is_dir() else []
    if present != sorted(INSTALLED):
        raise Failure(f"{folder} holds {present}, not {sorted(INSTALLED)}")
    for text in ("README.txt", "LICENSE.txt"):
        if (unix_folder / text).read_bytes() != (build / text).read_bytes():
            raise Failure(f"the installed {text} differs from the one built")
    link = shortcut(wine, scope, menu)
    if link is None:
        raise Failure(f"no {menu or 'top'}\\Listes.lnk in the Start menu of {scope}")
    target = folder + r"\listes.exe"
    data = link.read_bytes()
    if target.encode("utf-16-le") not in data and target.encode("cp1252") not in data:
        raise Failure(f"the Start-menu shortcut does not lead to {target}")
    if DESCRIPTIONS[language].encode("utf-16-le") not in data:
        raise Failure(f"the Start-menu shortcut's description is not {DESCRIPTIONS[language]!r}")

    # The folder and those above it that were not there, the shortcut and its folder.
    added = files(wine) - before[0]
    parts = relative(folder).split("/")
    made = ["/".join(parts[:i]) for i in range(1, len(parts) + 1)]
    made = [path for path in made if path not in before[0]]
    wanted = set(made) | {relative(folder + "\\" + name) for name in INSTALLED}
    shortcut_path = str(link.relative_to(wine.prefix / "drive_c"))
    wanted |= {shortcut_path, str(Path(shortcut_path).parent)} if menu else {shortcut_path}
    if added != wanted:
        raise Failure(f"the installation added {sorted(added - wanted)} and not "
                      f"{sorted(wanted - added)}")

    uninstaller = f'"{folder}\\Uninstall.exe"'
    wanted = {"DisplayName": "Listes", "DisplayVersion": version, "Publisher": PUBLISHER,
              "DisplayIcon": folder + r"\listes.exe", "InstallLocation": folder,
              "UninstallString": f"{uninstaller} _?={folder}",
              "QuietUninstallString": f"{uninstaller} /S _?={folder}",
              "NoModify": 1, "NoRepair": 1, "StartMenuFolder": menu,
              "FoldersMade": folder.split("\\")[0] + "\\" + made[0].replace("/", "\\")}
    for root in SCOPES.values():
        entry = uninstall_entry(wine, root)
        if root != SCOPES[scope]:
            if entry is not None:
                raise Failure(f"an installation for {scope} wrote {root}\\{UNINSTALL_KEY}")
            continue
        if entry is None:
            raise Failure(f"no {root}\\{UNINSTALL_KEY}")
        estimated = entry.pop("EstimatedSize", None)
        if entry != wanted:
            raise Failure(f"{root}\\{UNINSTALL_KEY} holds {entry}, not {wanted}")
        if estimated != installed_size(unix_folder):
            raise Failure(f"EstimatedSize is {estimated} KiB for files of "
                          f"{installed_size(unix_folder)} KiB")


def process_alive(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def program_window(wine, work, folder=FOLDER):
    """Waits for the window of the program installed in folder: (window id, process id)."""
    def window():
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{LAYOUT.caption}$"],
            env=wine.env, capture_output=True, text=True, timeout=30).stdout.split()
        return found[0] if found else None

    try:
        window_id = wait_until(window, 30, f"the installed program's window {LAYOUT.caption!r}")
    except Failure:
        subprocess.run(["import", "-window", "root", str(work / "installed-program.png")],
                       env=wine.env, timeout=30)
        raise
    pid = subprocess.run(["xdotool", "getwindowpid", window_id], env=wine.env,
                         capture_output=True, text=True, timeout=30).stdout.strip()
    if not pid.isdigit():
        raise Failure(f"the window {LAYOUT.caption!r} names no process")
    command_line = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode()
    if folder + r"\listes.exe" not in command_line:
        raise Failure(f"the window {LAYOUT.caption!r} belongs to {command_line!r}")
    return window_id, pid


def close_program(wine, pid):
    # The same message as the window's close box: WM_CLOSE.
    wine.run("wine", "taskkill", "/im", "listes.exe")
    wait_until(lambda: not process_alive(pid), 30, "the installed program's end after WM_CLOSE")


def check_program_starts(wine, work, scope, menu):
    """Starts the program from the Start-menu shortcut, waits for its window, closes it."""
    wine.run("wine", "start", "/unix", str(shortcut(wine, scope, menu)))
    close_program(wine, program_window(wine, work)[1])


def refused_while_running(wine, work, what, run):
    """run() while the program runs: exit code SETUP_FAILED, a line that says why, and the
    installation as it was. what names it in a failure."""
    wine.run("wine", "start", "/unix", str(wine.unix_path(FOLDER + r"\listes.exe")))
    pid = program_window(wine, work)[1]
    before = state(wine)
    code, output = run()
    if code != SETUP_FAILED or "is running" not in output:
        raise Failure(f"{what} with Listes running ended with {code}, not {SETUP_FAILED}, "
                      f"and wrote {output!r}")
    if state(wine) != before:
        raise Failure(f"{what} with Listes running changed the installation")
    close_program(wine, pid)


def check_upgrade_refused_while_running(wine, work, setup):
    """A silent upgrade while the program runs is refused."""
    refused_while_running(wine, work, "the upgrade",
                          lambda: wine.run(*installer_command(setup), check=False))


def check_downgrade_refused(wine, scope, setup, version, newer_version):
    """The older installer, silent, over the newer installation: exit code SETUP_DOWNGRADE, a line
    that names both versions, and the installation as it was."""
    before = state(wine)
    code, output = wine.run(*installer_command(setup, f"/{scope.upper()}"), check=False)
    line = f"Listes {newer_version} is installed, newer than this installer's {version}"
    if code != SETUP_DOWNGRADE or line not in output:
        raise Failure(f"the silent downgrade ended with {code}, not {SETUP_DOWNGRADE}, and wrote "
                      f"{output!r}")
    if state(wine) != before:
        raise Failure("the refused downgrade changed the installation")


def quiet_uninstall(wine, scope):
    """Runs the entry's QuietUninstallString as a deployment tool does, to its end:
    (exit code, output, seconds)."""
    command = uninstall_entry(wine, SCOPES[scope])["QuietUninstallString"]
    program, switches = re.fullmatch(r'"([^"]+)"(.*)', command).groups()
    start = time.monotonic()
    code, output = wine.run("wine", program, *switches.split(), check=False)
    return code, output, time.monotonic() - start


def uninstall(wine, scope, gone=FOLDER):
    """The entry's quiet uninstall: once it has returned 0, the key and the folder or file gone
    are gone."""
    code, output, seconds = quiet_uninstall(wine, scope)
    if code != 0:
        raise Failure(f"the quiet uninstall ended with {code}: {output!r}")
    if wine.unix_path(gone).exists() or uninstall_entry(wine, SCOPES[scope]):
        raise Failure(f"the quiet uninstall returned after {seconds:.1f} s, leaving {gone} or "
                      "the uninstall key")


def check_uninstall_refused_while_running(wine, work, scope):
    """The quiet uninstall while the program runs is refused."""
    refused_while_running(wine, work, "the quiet uninstall",
                          lambda: quiet_uninstall(wine, scope)[:2])


def check_folder_shared(wine, setup):
    """Installed by /D= into a folder that holds a file of its own, verbatim: EstimatedSize counts
    the installed files alone, and the quiet uninstall leaves that file where it was."""
    folder = r"C:\deploy"
    other = wine.unix_path(folder + r"\autre.dat")
    other.parent.mkdir()
    other.write_bytes(bytes(1 << 20))
    wine.run(*installer_command(setup, "/CURRENTUSER", folder=folder))
    entry = uninstall_entry(wine, "HKCU")
    if entry["InstallLocation"] != folder:
        raise Failure(f"/D={folder} installed into {entry['InstallLocation']}")
    size = installed_size(wine.unix_path(folder))
    if entry["EstimatedSize"] != size:
        raise Failure(f"EstimatedSize is {entry['EstimatedSize']} KiB for the {size} KiB "
                      f"installed beside another file")
    uninstall(wine, "CurrentUser", folder + r"\listes.exe")
    # Uninstall.exe, which the uninstall ran from, may be left for the next restart: Wine moves
    # neither a running program's file nor a folder that holds another file.
    left = sorted(path.name for path in other.parent.iterdir())
    if left not in (["autre.dat"], ["Uninstall.exe", "autre.dat"]) or \
            other.read_bytes() != bytes(1 << 20):
        raise Failure(f"the uninstall left {folder} with {left}, not autre.dat as it was")
    shutil.rmtree(other.parent)


def msi_log(path):
    """The text of msiexec's /l*v log, as Wine writes it: UTF-16 with its mark, or ANSI."""
    data = path.read_bytes()
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("cp1252")


def check_one_package_at_a_time(wine, build, work, setup, version):
    """The MSI over the installer's installation for all users, and the installer over the MSI's,
    are refused with a message that names the one to uninstall first, and change nothing."""
    msi = wine.windows_path(build / f"listes-{version}-win64.msi")
    log = work / "msi.log"
    before = state(wine)
    wine.run(*installer_command(setup, "/ALLUSERS"))
    installed = state(wine)
    code, _ = wine.run("wine", "msiexec", "/i", msi, "/qn", "/l*v", wine.windows_path(log),
                       check=False)
    # Windows Installer logs the condition's message; Wine's, only that the condition failed
    # (Windows logs 3 for a failed action, Wine 0). check_win_msi.py reads the message.
    if code == 0 or not re.search(r"LaunchConditions\. Return value [^1]", msi_log(log)):
        raise Failure(f"the MSI over the installer's installation ended with {code}, and its log "
                      "does not show its launch condition refusing")
    if state(wine)[1] != installed[1] or uninstall_entry(wine, "HKLM") is None:
        raise Failure("the refused MSI changed the uninstall entries")
    uninstall(wine, "AllUsers", r"C:\Program Files\Listes")
    # Windows Installer's own folder, which the refused MSI may have made, aside.
    files, keys = state(wine)
    if {path for path in files if not path.startswith("windows/Installer")} != before[0] or \
            keys != before[1]:
        check_back_as_before(wine, before)

    wine.run("wine", "msiexec", "/i", msi, "/qn")
    installed = state(wine)
    code, output = wine.run(*installer_command(setup, "/ALLUSERS"), check=False)
    if code != SETUP_BESIDE_MSI or "installed by its MSI package" not in output:
        raise Failure(f"the installer over the MSI's installation ended with {code}, not "
                      f"{SETUP_BESIDE_MSI}, and wrote {output!r}")
    if state(wine) != installed:
        raise Failure("the installer refused beside the MSI changed the installation")
    wine.run("wine", "msiexec", "/x", msi, "/qn")
    if uninstall_entry(wine, "HKLM") is not None:
        raise Failure("the MSI's uninstall left the installer's uninstall entry")


def check_back_as_before(wine, before):
    after = state(wine)
    if after != before:
        added, removed = after[0] - before[0], before[0] - after[0]
        keys = [key for key in REGISTRY if after[1][key] != before[1][key]]
        raise Failure(f"after the uninstallation, files added: {sorted(added)}, files removed: "
                      f"{sorted(removed)}, keys changed: {keys}")


def french(wine, work):
    """Wine's environment with French as the user's language, which Wine takes from the Unix
    locale: made here from Debian's locale sources, since the machine may have only C."""
    locales = work / "locale"
    if not (locales / "fr_FR.UTF-8").is_dir():
        locales.mkdir(parents=True, exist_ok=True)
        done = subprocess.run(["localedef", "-i", "fr_FR", "-f", "UTF-8",
                               str(locales / "fr_FR.UTF-8")], capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure(f"localedef fr_FR.UTF-8 failed:\n{done.stdout}{done.stderr}")
    return dict(wine.env, LOCPATH=str(locales), LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")


def ask_driver(wine, driver, *command):
    lines = [line for line in wine.run("wine", str(driver), *command)[1].splitlines()
             if line.startswith("{")]
    return json.loads(lines[-1])


# The French texts of the installer's pages, each page once: texts that must be shown there, whole.
# {version}, {size} and {earlier} are filled in; every other text of the page may be NSIS's own.
FRENCH_PAGES = [
    ("welcome", ["Bienvenue dans l'installation de Listes {version}",
                 "Listes {version} va être installé sur votre ordinateur.\r\n\r\n"
                 "Cliquez sur Suivant pour continuer."]),
    ("users", ["Utilisateurs", "Choisissez qui utilisera Listes.",
               "Listes peut être installé pour vous uniquement, ou pour tous les utilisateurs "
               "de cet ordinateur. Cliquez sur Suivant pour continuer.",
               "Pour moi seulement",
               "Pour tous les utilisateurs (droits d'administrateur nécessaires)"]),
    ("folder", ["Choisissez le dossier d'installation",
                "Listes va être installé dans le dossier ci-dessous. Pour l'installer ailleurs, "
                "cliquez sur Parcourir et choisissez un autre dossier. Espace requis : {size} Ko.",
                "P&arcourir..."]),
    ("finish", ["Fin de l'installation de Listes", "Lancer Listes"]),
]
FRENCH_UPGRADE = ["Mise à jour de Listes {earlier} vers {version}",
                  "Listes {earlier}, installé dans {folder}, va être remplacé par Listes "
                  "{version}.\r\n\r\nCliquez sur Suivant pour continuer."]
FRENCH_UNINSTALL = ["Désinstaller Listes", "Désinstallation à partir de :"]
# The uninstaller's confirmation page: its dialog template (IDD_UNINST in the installer's
# resources), the label before the folder and the folder's box.
UNINSTALL_PAGE, UNINSTALL_FROM, UNINSTALL_FOLDER = 107, 1029, 1000
DS_SETFONT = 0x40
# The box of an installer that finds Listes running, and the lines that its details then show
# once the user has pressed Annuler: the first, whatever the program's path, is read whole. The
# box's buttons are the system's: it names none.
FRENCH_RUNNING = "Listes ({program}) est ouvert.\r\n\r\nFermez Listes, puis réessayez."
FRENCH_RUNNING_DETAIL = ["Rien n'a été modifié : Listes est ouvert.", "Listes : {program}"]
# The margins of a list view's item in its column, on either side of its text.
ITEM_MARGINS = 12
# The progress page's list of details, a list view.
DETAILS_LIST = 1016
# What no page may show: the older wording.
FRENCH_NEVER = re.compile(r"fichiers système|Choix entre|Recommencer|\d\.\d K")
# Parcourir: the folder typed before it, the folder chosen in its box (the same one), and the
# folder that the page then shows. (A folder chosen that ends in Listes keeps its name alone on
# Windows, where the box gives NSIS the chosen folder's name. Wine's box does not: Wine's
# Parcourir on C:\Parcourir\Listes gives C:\Parcourir\Listes\Listes. It is not tried here.)
BROWSED = [(r"C:\Parcourir", r"C:\Parcourir\Listes")]


def wizard_window(wine, driver, exe, but=None):
    """The visible dialog of the program exe, other than the window but, or None."""
    found = [window for window in ask_driver(wine, driver, "windows")["windows"]
             if window["exe"] == exe and window["class"] == "#32770" and window["hwnd"] != but]
    return found[0] if found else None


def page_texts(wine, driver, window):
    """{text: hwnd} of the visible windows inside window."""
    return {item["text"]: item["hwnd"] for item in
            ask_driver(wine, driver, "texts", str(window["hwnd"]))["texts"]}


def control(wine, driver, window, control_id, control_class):
    found = [item["hwnd"] for item in
             ask_driver(wine, driver, "texts", str(window["hwnd"]))["texts"]
             if item["id"] == control_id and item["class"] == control_class]
    if not found:
        raise Failure(f"no {control_class} {control_id} in {window['text']!r}")
    return found[0]


def check_page(wine, driver, window, page, wanted, **values):
    """Waits for the page's texts: every one of wanted, none of FRENCH_NEVER. Gives the number
    that the page shows for {size}, or None."""
    wanted = [text.format(size="SIZE", **values) for text in wanted]
    patterns = [re.compile(re.escape(text).replace("SIZE", r"\d+")) for text in wanted]

    def shown():
        texts = page_texts(wine, driver, window)
        found = all(any(pattern.fullmatch(text) for text in texts) for pattern in patterns)
        return texts if found else None

    try:
        texts = wait_until(shown, 30, f"the {page} page's French texts")
    except Failure:
        raise Failure(f"the {page} page shows {sorted(page_texts(wine, driver, window))}, "
                      f"not all of {wanted}") from None
    wrong = [text for text in texts if FRENCH_NEVER.search(text)]
    if wrong:
        raise Failure(f"the {page} page shows {wrong}")
    for pattern in patterns:
        sized = re.compile(pattern.pattern.replace(r"\d+", r"(\d+)", 1))
        for text in texts:
            found = sized.fullmatch(text)
            if found and found.groups():
                return int(found.group(1))
    return None


def dialog_font(exe, dialog):
    """The font that the DIALOGEX template dialog of exe names: (face, points, weight)."""
    from check_win_resources import resource
    data = resource(exe, 5, dialog)
    version, signature = struct.unpack_from("<HH", data, 0)
    style, = struct.unpack_from("<I", data, 12)
    if (version, signature) != (1, 0xFFFF) or not style & DS_SETFONT:
        raise Failure(f"{exe.name}'s dialog {dialog} is no DIALOGEX template with a font")

    def string_end(offset):
        while data[offset:offset + 2] != b"\0\0":
            offset += 2
        return offset

    # After the header: the menu, the class (each an ordinal or a string) and the title.
    offset = 26
    for _ in range(3):
        offset = offset + 4 if data[offset:offset + 2] == b"\xff\xff" else string_end(offset) + 2
    points, weight = struct.unpack_from("<HH", data, offset)
    face = data[offset + 6:string_end(offset + 6)].decode("utf-16-le")
    return face, points, weight


def check_label_whole(wine, driver, window, exe):
    """The confirmation page's label before the folder is as wide as its text in the font of the
    page's dialog template, and the folder's box starts after it."""
    font = [str(value) for value in dialog_font(exe, UNINSTALL_PAGE)]
    label, box = (ask_driver(wine, driver, "extent",
                             str(control(wine, driver, window, control_id, kind)), *font)
                  for control_id, kind in ((UNINSTALL_FROM, "Static"), (UNINSTALL_FOLDER, "Edit")))
    if label["client"][2] < label["text_width"]:
        raise Failure(f"the uninstaller's label {label['text']!r} is {label['client'][2]} pixels "
                      f"wide, and its text {label['text_width']} in {label['font']}: it is cut")
    if box["rect"][0] < label["rect"][0] + label["rect"][2]:
        raise Failure(f"the uninstaller's folder box, at {box['rect']}, covers its label, at "
                      f"{label['rect']}")


def check_browse(wine, driver, window, setup):
    """Parcourir on the folder page, for each case of BROWSED; the page's folder is then put
    back."""
    edit = control(wine, driver, window, 1019, "Edit")
    browse = control(wine, driver, window, 1001, "Button")
    default = ask_driver(wine, driver, "text", str(edit))["text"]
    for typed, wanted in BROWSED:
        ask_driver(wine, driver, "settext", str(edit), typed)
        ask_driver(wine, driver, "click", str(browse))
        box = wait_until(lambda: wizard_window(wine, driver, setup.name, window["hwnd"]), 30,
                         "Parcourir's box")
        ask_driver(wine, driver, "click", str(control(wine, driver, box, 1, "Button")))
        try:
            wait_until(lambda: ask_driver(wine, driver, "text", str(edit))["text"] == wanted, 30,
                       f"{wanted} in the folder page after Parcourir on {typed}")
        except Failure as failure:
            shown = ask_driver(wine, driver, "text", str(edit))["text"]
            raise Failure(f"{failure}: the page shows {shown!r}") from None
    ask_driver(wine, driver, "settext", str(edit), default)


def check_refused_by_mouse(wine, driver, window, setup, program):
    """The box that asks to close the running program at program, in French; after its
    Annuler, the wizard's details say, in French, that nothing was changed."""
    box = wait_until(lambda: wizard_window(wine, driver, setup.name, window["hwnd"]), 30,
                     "the box that says that Listes runs")
    shown = ask_driver(wine, driver, "box", str(box["pid"]))["box"]
    wanted = FRENCH_RUNNING.format(program=program)
    if not shown or shown["hwnd"] != box["hwnd"] or shown["text"] != wanted:
        raise Failure(f"the box while Listes runs says {shown and shown['text']!r}, not "
                      f"{wanted!r}")
    ask_driver(wine, driver, "click",
               str(next(button["hwnd"] for button in shown["buttons"] if button["id"] == 2)))
    details = control(wine, driver, window, DETAILS_LIST, "SysListView32")
    lines = [line.format(program=program) for line in FRENCH_RUNNING_DETAIL]

    def shown_details():
        shown = ask_driver(wine, driver, "items", str(details))
        items = shown["items"]
        found = [i for i in range(len(items) - 1) if items[i:i + 2] == lines]
        return (shown, found[0]) if found else None

    try:
        shown, at = wait_until(shown_details, 30, f"{lines} in the details after Annuler")
    except Failure:
        items = ask_driver(wine, driver, "items", str(details))["items"]
        raise Failure(f"after Annuler, the details show {items}, not {lines}") from None
    items, width = shown["items"], shown["widths"][at]
    if width + ITEM_MARGINS > shown["column"]:
        raise Failure(f"after Annuler, {lines[0]!r} is {width} pixels wide in a column of "
                      f"{shown['column']}: it is cut")
    english = [item for item in items if "is running" in item]
    if english:
        raise Failure(f"after Annuler, the French details show {english}")


def check_gui_install(wine, build, work, setup, version, newer_setup, newer_version, driver):
    """The installer's pages in French, each taken as it comes with Suivant and its texts
    compared with FRENCH_PAGES: for the current user, into the default folder and Start-menu
    folder, after Parcourir on the folder page; the finish page's "Lancer Listes", ticked, starts
    the program. The newer installer then shows an upgrade and, taken to Installer while Listes
    runs, asks to close it, then changes nothing (check_refused_by_mouse). The uninstaller,
    through the entry's UninstallString and its pages, whose label before the folder shows its
    whole text, leaves the prefix as it was. Over a newer installation, the installer shows a
    box that names both versions."""
    for typed, _ in BROWSED:
        wine.unix_path(typed).mkdir(parents=True, exist_ok=True)
    before = state(wine)
    environment = french(wine, work)
    with started(wine, [str(setup)], environment) as installer:
        window = wait_until(lambda: wizard_window(wine, driver, setup.name), 30,
                            "the installer's window")
        if window["text"] != f"Installation de Listes {version}":
            raise Failure(f"the installer's window is {window['text']!r}, not in French with "
                          "its version")

        def next_button(focused=False):
            """The wizard's Next button (id 1): (hwnd, text), or None; focused: once it has the
            focus."""
            box = ask_driver(wine, driver, "box", str(window["pid"]))["box"]
            if not box or (focused and box["focus_id"] != 1):
                return None
            return {button["id"]: (button["hwnd"], button["text"])
                    for button in box["buttons"]}.get(1)

        def click_next(text):
            """Waits for the Next button to read text, and clicks it."""
            def button():
                found = next_button()
                return found[0] if found and found[1] == text else None
            ask_driver(wine, driver, "click", str(wait_until(button, 60, f"the button {text!r}")))

        wait_until(lambda: next_button(focused=True), 30, "the welcome page's Suivant, focused")
        for page, wanted in FRENCH_PAGES:
            size = check_page(wine, driver, window, page, wanted, version=version)
            if page == "folder":
                required = size
                check_browse(wine, driver, window, setup)
            button = {"folder": "&Installer", "finish": "&Fermer"}.get(page, "&Suivant >")
            click_next(button)
        code = installer.wait(timeout=60)
        if code != 0:
            raise Failure(f"the installer ended with {code}")
    folder = uninstall_entry(wine, "HKCU")["InstallLocation"]
    if not re.fullmatch(r"C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Listes", folder):
        raise Failure(f"the installation for the current user went to {folder}")
    # Started by "Lancer Listes", and left running for the newer installer.
    running = program_window(wine, work, folder)[1]
    check_installed(wine, build, "CurrentUser", version, before, folder, "", "French")
    estimated = uninstall_entry(wine, "HKCU")["EstimatedSize"]
    if required != estimated:
        raise Failure(f"the folder page said {required} Ko, and EstimatedSize is {estimated} KiB")

    # The newer installer's window and first page say that it upgrades; through its other
    # pages to Installer, it finds Listes running.
    installed = state(wine)
    with started(wine, [str(newer_setup)], environment):
        window = wait_until(lambda: wizard_window(wine, driver, newer_setup.name), 30,
                            "the newer installer's window")
        if window["text"] != f"Installation de Listes {newer_version}":
            raise Failure(f"the newer installer's window is {window['text']!r}")
        check_page(wine, driver, window, "upgrade's welcome", FRENCH_UPGRADE,
                   earlier=version, version=newer_version, folder=folder)
        click_next("&Suivant >")
        for page, wanted in FRENCH_PAGES[1:3]:
            check_page(wine, driver, window, page, wanted, version=newer_version)
            click_next("&Installer" if page == "folder" else "&Suivant >")
        check_refused_by_mouse(wine, driver, window, newer_setup, folder + r"\listes.exe")
    if state(wine) != installed:
        raise Failure("the upgrade cancelled while Listes runs changed the installation")
    close_program(wine, running)

    # What Settings > Apps starts, through its pages: Désinstaller, then Fermer.
    command = uninstall_entry(wine, "HKCU")["UninstallString"]
    program, switches = re.fullmatch(r'"([^"]+)"(.*)', command).groups()
    with started(wine, [program, *switches.split()], environment) as uninstaller:
        window = wait_until(lambda: wizard_window(wine, driver, "Uninstall.exe"), 30,
                            "the uninstaller's window")
        check_page(wine, driver, window, "uninstaller's", FRENCH_UNINSTALL)
        check_label_whole(wine, driver, window, wine.unix_path(program))
        for button in ("&Désinstaller", "&Fermer"):
            click_next(button)
        code = uninstaller.wait(timeout=60)
        if code != 0:
            raise Failure(f"the uninstaller ended with {code}")
    check_back_as_before(wine, before)

    # The older installer by the mouse over the newer installation: a box that names both
    # versions, then the exit code of a refused downgrade.
    wine.run(*installer_command(newer_setup, "/CURRENTUSER"))
    with started(wine, [str(setup)], environment) as older:
        box = wait_until(lambda: wizard_window(wine, driver, setup.name), 30,
                         "the downgrade's box")
        shown = ask_driver(wine, driver, "box", str(box["pid"]))["box"]
        wanted = (f"Une version plus récente de Listes, la {newer_version}, est déjà installée. "
                  f"Ce programme d'installation contient la version {version}.")
        if not shown or not (shown["text"] or "").startswith(wanted):
            raise Failure(f"the downgrade's box says {shown and shown['text']!r}, not {wanted!r}")
        ask_driver(wine, driver, "click", str(shown["buttons"][0]["hwnd"]))
        code = older.wait(timeout=60)
        if code != SETUP_DOWNGRADE:
            raise Failure(f"the downgrade refused by the mouse ended with {code}")
    uninstall(wine, "CurrentUser", uninstall_entry(wine, "HKCU")["InstallLocation"])
    for typed, _ in reversed(BROWSED):
        wine.unix_path(typed).rmdir()


def readme_commands(text):
    """The command lines that README.txt gives to type, in the order given."""
    return [line.strip() for line in text.splitlines() if line.strip().startswith("cmd /c ")]


def check_readme_output(wine, work, setup, driver):
    """After a silent installation for all users, README.txt's line for it, typed in a terminal,
    which opens in the user's folder: Listes starts, Voir on the empty list, then closing it,
    leaves «La liste est vide !» in sortie.txt in the user's folder, not in the installation's.
    The French and the English parts give the same lines, which hold nothing that cmd and
    PowerShell read differently (Wine has no PowerShell to run them): one pair of quotes,
    and outside it no &, ^ or variable."""
    folder = r"C:\Program Files\Listes"
    before = state(wine)
    wine.run(*installer_command(setup, "/ALLUSERS"))
    text = wine.unix_path(folder + r"\README.txt").read_bytes().decode("utf-8-sig").replace(
        "\r\n", "\n")
    french, _, english = text.partition("\nEnglish\n")
    commands = readme_commands(french)
    if not commands or commands != readme_commands(english):
        raise Failure(f"README.txt's French part gives {commands}, its English part "
                      f"{readme_commands(english)}")
    # cmd reads %NAME% where PowerShell reads $env:NAME: neither in what the shell itself reads.
    line = next((command for command in commands if folder in command), None)
    outside = re.sub(r'"[^"]*"', "", line or "")
    if line is None or any(c in outside for c in "&^%$") or line.count('"') != 2:
        raise Failure(f"README.txt gives no line for both shells for {folder}: {commands}")
    home = wine.unix_path(r"C:\users\{user}")
    typed = home / "terminal.cmd"
    typed.write_bytes(line.encode("cp1252") + b"\r\n")
    output = home / "sortie.txt"
    terminal = subprocess.Popen(wine.command("wine", "cmd", "/c", "terminal.cmd"), cwd=home,
                                env=wine.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        program = wait_until(lambda: next(
            (window for window in ask_driver(wine, driver, "windows")["windows"]
             if window["exe"] == "listes.exe" and window["text"] == LAYOUT.caption), None),
            30, "Listes started by README.txt's line")
        voir = next(item["hwnd"] for item in
                    ask_driver(wine, driver, "texts", str(program["hwnd"]))["texts"]
                    if item["text"] == "Voir")
        ask_driver(wine, driver, "click", str(voir))
        ask_driver(wine, driver, "close", str(program["hwnd"]))
        terminal.wait(timeout=60)
    finally:
        if terminal.poll() is None:
            terminal.kill()
            terminal.wait()
    written = output.read_bytes() if output.is_file() else None
    if written is None or b"La liste est vide !" not in written:
        raise Failure(f"README.txt's line {line!r} left {written!r} in {output}")
    stray = [path.name for path in wine.unix_path(folder).iterdir() if path.name == "sortie.txt"]
    if stray:
        raise Failure(f"README.txt's line wrote into {folder}")
    output.unlink()
    typed.unlink()
    uninstall(wine, "AllUsers", folder)
    check_back_as_before(wine, before)


def check_scope(wine, build, work, scope, setup, version, newer_setup, newer_version):
    """Installs for scope into FOLDER, upgrades with the same and a newer installer, which find
    the installation themselves, and uninstalls: the prefix is then as it was before. The
    shortcut is at the top of the Start menu's programs for the current user, in
    START_MENU_FOLDER, as /STARTMENU= asks, for all users."""
    menu = START_MENU_FOLDER if scope == "AllUsers" else ""
    before = state(wine)
    wine.run(*installer_command(setup, f"/{scope.upper()}",
                                *([f"/STARTMENU={menu}"] if menu else []), folder=FOLDER))
    check_installed(wine, build, scope, version, before, menu=menu)
    if scope == "CurrentUser":
        check_program_starts(wine, work, scope, menu)
    for again, again_version in ((setup, version), (newer_setup, newer_version)):
        wine.run(*installer_command(again))
        check_installed(wine, build, scope, again_version, before, menu=menu)
    check_downgrade_refused(wine, scope, setup, version, newer_version)
    if scope == "CurrentUser":
        check_upgrade_refused_while_running(wine, work, newer_setup)
        check_uninstall_refused_while_running(wine, work, scope)
        check_installed(wine, build, scope, newer_version, before, menu=menu)
    uninstall(wine, scope)
    check_back_as_before(wine, before)


def main():
    build, version, work = Path(sys.argv[1]).resolve(), sys.argv[2], Path(sys.argv[3]).resolve()
    driver = Path(sys.argv[4]).resolve() if len(sys.argv) > 4 else None
    work.mkdir(parents=True, exist_ok=True)
    (work / "installed-program.png").unlink(missing_ok=True)
    prefix = work / "wineprefix"
    if prefix.exists():
        # What a killed run may have left running.
        subprocess.run(Wine(prefix).command("wineserver", "-k"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        shutil.rmtree(prefix)
    prefix.mkdir()
    try:
        setup = make_installer(build, version, work)
        check_setup_resources(setup, version, work)
        newer_setup, newer_version = make_newer_installer(build, version, work)
        # An X server on a free display of its own, ended however this run ends.
        with XSession(1280, 1024, window_manager=False) as display:
            wine = Wine(prefix, display.env["DISPLAY"])
            try:
                wine.run("wineserver", "-p")
                wine.run("wineboot", "-i", seconds=120)
                for scope in SCOPES:
                    check_scope(wine, build, work, scope, setup, version, newer_setup,
                                newer_version)
                check_folder_shared(wine, setup)
                check_one_package_at_a_time(wine, build, work, setup, version)
                if driver:
                    check_readme_output(wine, work, setup, driver)
                    check_gui_install(wine, build, work, setup, version, newer_setup,
                                      newer_version, driver)
            finally:
                wine.stop()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        print(f"The Wine prefix is left in {prefix}", file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(prefix)
    pages = ", and through its French pages" if driver else ""
    print(f"{setup.name}: installs for the current user and for all users{pages}, upgrades in "
          "place, refuses to upgrade a running program, to downgrade and to install beside the "
          "MSI, and is uninstalled cleanly before its quiet uninstall returns")


if __name__ == "__main__":
    main()

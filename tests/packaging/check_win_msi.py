#!/usr/bin/env python3
"""Uses the MSI under Wine as a school's IT would, with msiexec and no user interface, in the
build's Wine prefix: installs it, then a newer MSI made here from the same sources (the same
upgrade code, a higher version) over it, then an older one over that, and uninstalls.

- the package: per machine (ALLUSERS=1), 64-bit, the upgrade code of listes.wxs, the same bytes
  when it is made again;
- the install: listes.exe, README.txt and LICENSE.txt under Program Files\\Listes, one
  shortcut "Listes" at the top of the Start menu's programs, as the installer puts it, leading
  to listes.exe, with its description and the program's icon at every size, one uninstall entry
  (name, version, publisher, folder, no Modify or Repair, msiexec /X as uninstaller);
- the newer MSI replaces the older one: one entry, of the new version, and nothing left of the
  old product; the older MSI then fails and leaves the newer one whole;
- the uninstaller of the entry, made silent, leaves no file, folder, shortcut or entry.

    check_win_msi.py --msi MSI --version VERSION --prefix WINEPREFIX --work WORK_DIR
        -- MAKE_MSI_COMMAND...

MAKE_MSI_COMMAND makes an MSI when given --version and an output file: the build's own
command, from CMake.
"""
import argparse
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from icon_picture import ico_problems
from wine_prefix import PUBLISHER, Failure, Wine

SOURCE = Path(__file__).resolve().parents[2]
# The shortcut's description, which Windows shows as its tooltip.
DESCRIPTION = "Ajouter, supprimer, rechercher et afficher les valeurs d'une liste chaînée d'entiers"

PROGRAM_DIR = r"C:\Program Files\Listes"
INSTALLED = ["LICENSE.txt", "README.txt", "listes.exe"]
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Windows puts the shortcut of a per-machine install in the Start menu of all users; Wine 8's
# msiexec in the Start menu of the user who installs.
START_MENUS = [r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs",
               r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"]


class PrefixWine(Wine):
    """The build's prefix, as tests/e2e/windows/wine-run uses it, read back through its
    registry."""

    def subkeys(self, key):
        code, text = self.run("wine", "reg", "query", key, check=False)
        if code != 0:
            return []
        prefix = key.split("\\", 1)[1].lower() + "\\"
        return [line.strip().rsplit("\\", 1)[1] for line in text.splitlines()
                if line.strip().lower().startswith("hkey_") and
                line.strip().split("\\", 1)[1].lower().startswith(prefix)]

    def values(self, key):
        """The values of key: {name: data}; {} when there is no such key."""
        code, text = self.run("wine", "reg", "query", key, check=False)
        found = {}
        for line in text.splitlines() if code == 0 else []:
            match = re.match(r"\s{4}(\S.*?)\s{4}(REG_\w+)(?:\s{4}(.*))?$", line)
            if match:
                found[match.group(1)] = match.group(3) or ""
        return found


def listes_entries(wine):
    """{product code: uninstall entry} of every MSI install of Listes."""
    entries = {}
    for name in wine.subkeys(UNINSTALL):
        values = wine.values(f"{UNINSTALL}\\{name}")
        if values.get("DisplayName") == "Listes" and values.get("WindowsInstaller") == "0x1":
            entries[name] = values
    return entries


def shortcuts(wine):
    found = [wine.unix_path(menu) / "Listes.lnk" for menu in START_MENUS]
    return [shortcut for shortcut in found if shortcut.exists()]


def uninstall_everything(wine):
    """Removes what an interrupted run left installed, as its entry says."""
    for code in listes_entries(wine):
        wine.run("wine", "msiexec", "/x", code, "/qn", check=False)


def table(msi, name):
    """The rows of the table name of msi: [{column: value}]."""
    done = subprocess.run(["msiinfo", "export", str(msi), name], capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"{msi.name} has no table {name}")
    lines = done.stdout.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


# The dialogs with which Windows Installer, in full UI, asks the user to close the programs
# that hold files to replace, by name: the events that their buttons must publish, and a text
# of theirs, in French with its accents.
FILES_IN_USE = {
    "FilesInUse": ({("EndDialog", "Retry"), ("EndDialog", "Ignore"), ("EndDialog", "Exit")},
                   "Fermez-les, puis cliquez sur Réessayer."),
    "MsiRMFilesInUse": ({("RMShutdownAndRestart", "0"), ("EndDialog", "Return"),
                         ("EndDialog", "Exit")},
                        "Elle peut les fermer elle-même ; sinon, Windows devra redémarrer"),
}


def check_dialogs(msi, properties):
    """The files-in-use dialogs: each with the list box that the installer fills, its buttons'
    events and its French text; the radio buttons' property set to one of their values, the
    dialogs' font among the text styles."""
    dialogs = {row["Dialog"] for row in table(msi, "Dialog")}
    controls, events = table(msi, "Control"), table(msi, "ControlEvent")
    for dialog, (wanted, text) in FILES_IN_USE.items():
        mine = [control for control in controls if control["Dialog_"] == dialog]
        published = {(event["Event"], event["Argument"]) for event in events
                     if event["Dialog_"] == dialog}
        if dialog not in dialogs or not any(
                control["Type"] == "ListBox" and control["Property"] == "FileInUseProcess"
                for control in mine):
            raise Failure(f"{msi.name} has no dialog {dialog} with the list FileInUseProcess")
        if not wanted <= published:
            raise Failure(f"{msi.name}'s {dialog} publishes {sorted(published)}, not all of "
                          f"{sorted(wanted)}")
        if not any(text in control["Text"] for control in mine):
            raise Failure(f"{msi.name}'s {dialog} does not say {text!r}")
    for control in controls:
        if control["Type"] == "RadioButtonGroup":
            values = {button["Value"] for button in table(msi, "RadioButton")
                      if button["Property"] == control["Property"]}
            if properties.get(control["Property"]) not in values:
                raise Failure(f"{msi.name}: {control['Property']} is "
                              f"{properties.get(control['Property'])!r}, none of {values}")
    styles = {row["TextStyle"] for row in table(msi, "TextStyle")}
    if properties.get("DefaultUIFont") not in styles:
        raise Failure(f"{msi.name}'s DefaultUIFont is none of its text styles {styles}")


def check_package(msi, wxs):
    properties = dict(line.split("\t", 1) for line in subprocess.run(
        ["msiinfo", "export", str(msi), "Property"], check=True, capture_output=True,
        text=True).stdout.splitlines()[3:])
    upgrade_code = re.search(r'UpgradeCode="([0-9A-F-]{36})"', wxs.read_text()).group(1)
    for name, wanted in (("ALLUSERS", "1"), ("UpgradeCode", "{" + upgrade_code + "}"),
                         ("Manufacturer", PUBLISHER), ("ARPNOMODIFY", "1"),
                         ("ARPNOREPAIR", "1"), ("ARPPRODUCTICON", "listes.ico")):
        if properties.get(name) != wanted:
            raise Failure(f"{msi.name}: {name} is {properties.get(name)!r}, not {wanted!r}")
    # The refusals' messages, in French with their accents (the package's code page is
    # Windows-1252), and the installer's uninstall key, in both scopes, among the conditions.
    conditions = subprocess.run(["msiinfo", "export", str(msi), "LaunchCondition"], check=True,
                                capture_output=True, text=True).stdout
    for wanted in ("Une version plus récente de Listes est déjà installée",
                   "Listes est déjà installé par son programme d'installation",
                   "NOT (LISTES_SETUP_ALLUSERS OR LISTES_SETUP_CURRENTUSER)"):
        if wanted not in conditions:
            raise Failure(f"{msi.name}'s launch conditions lack {wanted!r}:\n{conditions}")
    searches = subprocess.run(["msiinfo", "export", str(msi), "RegLocator"], check=True,
                              capture_output=True, text=True).stdout
    for root in ("1", "2"):  # HKCU, HKLM
        if not re.search(rf"^\S+\t{root}\tSoftware\\Microsoft\\Windows\\CurrentVersion\\"
                         r"Uninstall\\Listes\tUninstallString\t18$", searches, re.M):
            raise Failure(f"{msi.name} does not look for the installer's key in root {root}:\n"
                          f"{searches}")
    check_dialogs(msi, properties)
    shortcuts_made = [(row["Directory_"], row["Name"], row["Description"], row["Icon_"])
                      for row in table(msi, "Shortcut")]
    if shortcuts_made != [("ProgramMenuFolder", "Listes", DESCRIPTION, "listes.ico")]:
        raise Failure(f"{msi.name}'s shortcuts are {shortcuts_made}, not Listes at the top of "
                      f"the Start menu's programs with its description and icon")
    with tempfile.TemporaryDirectory() as scratch:
        icon = Path(scratch) / "shortcut.ico"
        icon.write_bytes(subprocess.run(["msiinfo", "extract", str(msi), "Icon.listes.ico"],
                                        check=True, capture_output=True).stdout)
        problems = ico_problems(icon, SOURCE / "src" / "listes.xpm",
                                SOURCE / "docs" / "listes-icon-16.png", Path(scratch))
    if problems:
        raise Failure(f"{msi.name}'s shortcut icon: {'; '.join(problems)}")
    summary = subprocess.run(["msiinfo", "suminfo", str(msi)], check=True, capture_output=True,
                             text=True).stdout
    if not re.search(r"^Template: x64;", summary, re.M):
        raise Failure(f"{msi.name} is not a 64-bit package:\n{summary}")
    return properties["ProductCode"]


def check_installed(wine, msi, version, product_code):
    folder = wine.unix_path(PROGRAM_DIR)
    present = sorted(p.name for p in folder.iterdir()) if folder.is_dir() else []
    if present != INSTALLED:
        raise Failure(f"after {msi.name}, {PROGRAM_DIR} holds {present}, not {INSTALLED}")
    found = shortcuts(wine)
    if len(found) != 1:
        raise Failure(f"after {msi.name}, {len(found)} Start-menu shortcuts Listes.lnk: {found}")
    target = PROGRAM_DIR + r"\listes.exe"
    link = found[0].read_bytes()
    if target.encode() not in link:
        raise Failure(f"the Start-menu shortcut does not lead to {target}")
    if DESCRIPTION.encode("utf-16-le") not in link and DESCRIPTION.encode("cp1252") not in link:
        raise Failure(f"the Start-menu shortcut's description is not {DESCRIPTION!r}")
    entries = listes_entries(wine)
    if list(entries) != [product_code]:
        raise Failure(f"after {msi.name}, the uninstall entries of Listes are {list(entries)}, "
                      f"not only {product_code}")
    entry = entries[product_code]
    for name, wanted in (("DisplayVersion", version), ("Publisher", PUBLISHER),
                         ("InstallLocation", PROGRAM_DIR + "\\"), ("NoModify", "0x1"),
                         ("NoRepair", "0x1"), ("UninstallString", f"MsiExec.exe /X{product_code}")):
        if entry.get(name) != wanted:
            raise Failure(f"after {msi.name}, the entry's {name} is {entry.get(name)!r}, "
                          f"not {wanted!r}")


def leftovers(wine, product_codes):
    left = [str(path) for path in [wine.unix_path(PROGRAM_DIR), *shortcuts(wine)]
            if path.exists()]
    left += [f"{UNINSTALL}\\{code}" for code in listes_entries(wine)]
    left += [str(wine.unix_path(rf"C:\windows\Installer\{code}")) for code in product_codes
             if wine.unix_path(rf"C:\windows\Installer\{code}").exists()]
    return left


def newer(version):
    parts = [int(part) for part in version.split(".")]
    parts[-1] += 1
    return ".".join(map(str, parts))


def main():
    parser = argparse.ArgumentParser()
    for option in ("msi", "version", "prefix", "work", "wxs"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("make_msi", nargs="+")
    args = parser.parse_args()
    msi, work = Path(args.msi), Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    wine = PrefixWine(args.prefix)
    try:
        old_code = check_package(msi, Path(args.wxs))
        again = work / msi.name
        subprocess.run([*args.make_msi, "--version", args.version, str(again)], check=True)
        if again.read_bytes() != msi.read_bytes():
            raise Failure(f"{msi.name} made again from the same files is not the same bytes")
        version = newer(args.version)
        newer_msi = work / f"listes-{version}-win64.msi"
        subprocess.run([*args.make_msi, "--version", version, str(newer_msi)], check=True)
        new_code = check_package(newer_msi, Path(args.wxs))
        if new_code == old_code:
            raise Failure(f"{version} has the product code of {args.version}")

        uninstall_everything(wine)
        if leftovers(wine, [old_code, new_code]):
            raise Failure(f"an earlier install cannot be removed: {leftovers(wine, [])}")
        wine.run("wine", "msiexec", "/i", wine.windows_path(msi), "/qn")
        check_installed(wine, msi, args.version, old_code)

        wine.run("wine", "msiexec", "/i", wine.windows_path(newer_msi), "/qn")
        check_installed(wine, newer_msi, version, new_code)
        if wine.unix_path(rf"C:\windows\Installer\{old_code}").exists():
            raise Failure(f"{newer_msi.name} leaves {args.version}'s files in C:\\windows\\Installer")

        code, _ = wine.run("wine", "msiexec", "/i", wine.windows_path(msi), "/qn", check=False)
        if code == 0:
            raise Failure(f"{msi.name} installs over the newer {version}")
        check_installed(wine, newer_msi, version, new_code)

        # What Settings > Apps runs, made silent.
        uninstaller = listes_entries(wine)[new_code]["UninstallString"].split()
        wine.run("wine", *uninstaller, "/qn")
        left = leftovers(wine, [old_code, new_code])
        if left:
            raise Failure(f"the uninstall leaves {', '.join(left)}")
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        uninstall_everything(wine)
        sys.exit(1)
    shutil.rmtree(work)
    print(f"{msi.name}: installs, gives way to {version}, refuses to downgrade, uninstalls cleanly")


if __name__ == "__main__":
    main()

"""Checks the web zip as tools/release makes it, from a build for the web: cmake --install's
folder, zipped by packaging/make_web_zip.py. Its README.txt, in each of its languages, names
every other file of the zip, and no file that the zip lacks.
   python3 check_web_zip.py CMAKE BUILD_DIR"""

import os
import re
import subprocess
import sys
import tempfile
import zipfile

MAKE_ZIP = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "make_web_zip.py")
# A file's name as the README writes it: a name, a dot and one of the page's kinds of file.
NAME = re.compile(r"[\w-]+\.(?:html|css|js|json|wasm|svg|txt)\b")


def sections(readme):
    """The README's text in each language, by the heading that opens it."""
    parts = re.split(r"^(\S.*)\n-+\n", readme, flags=re.MULTILINE)
    return dict(zip(parts[1::2], parts[2::2]))


def main():
    cmake, build = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        folder, archive = os.path.join(work, "page"), os.path.join(work, "web.zip")
        subprocess.run([cmake, "--install", build, "--prefix", folder], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([sys.executable, "-B", MAKE_ZIP, folder, archive], check=True)
        with zipfile.ZipFile(archive) as zipped:
            files = set(zipped.namelist())
            readme = zipped.read("README.txt").decode("utf-8")
    others = files - {"README.txt"}
    languages = sections(readme)
    faults = [] if set(languages) == {"Français", "English"} else [
        f"README.txt has the sections {sorted(languages)}, not Français and English"]
    for language, text in languages.items():
        named = set(NAME.findall(text))
        if named - files:
            faults.append(f"{language}: names files that the zip lacks: {sorted(named - files)}")
        if others - named:
            faults.append(f"{language}: does not name {sorted(others - named)}")
    for fault in faults:
        print(f"check_web_zip: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"README.txt names the {len(others)} files of the zip: {', '.join(sorted(others))}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the zip with cpack and reads it: one folder, listes-VERSION-win64, holding listes.exe
(a stripped 64-bit Windows GUI program), README.txt and LICENSE.txt, and nothing else. README.txt
is the user's, packaging/README-windows.txt: UTF-8 with a byte-order mark and CR LF line ends, in
French then English, with none of the developers' instructions; LICENSE.txt is LICENSE with CR LF
line ends.

    check_win_zip.py BUILD_DIR VERSION SOURCE_DIR OBJDUMP
"""
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path


def fail(message):
    sys.exit(f"FAIL: {message}")


def make_zip(build, version, scratch):
    done = subprocess.run(["cpack", "-G", "ZIP", "--config", str(build / "CPackConfig.cmake"),
                           "-B", str(scratch)], cwd=scratch, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"cpack -G ZIP failed:\n{done.stdout}{done.stderr}")
    archive = scratch / f"listes-{version}-win64.zip"
    if not archive.is_file():
        fail(f"cpack made no {archive.name}: {sorted(p.name for p in scratch.glob('*.zip'))}")
    return archive


def check_program(objdump, exe):
    headers = subprocess.run([objdump, "-p", str(exe)], check=True, capture_output=True,
                             text=True).stdout
    for wanted in ("file format pei-x86-64", "(Windows GUI)", "symbols stripped"):
        if wanted not in headers:
            fail(f"listes.exe in the zip is not what it should be: no {wanted!r} in objdump -p")
    sections = subprocess.run([objdump, "-h", str(exe)], check=True, capture_output=True,
                              text=True).stdout
    if ".debug" in sections:
        fail("listes.exe in the zip keeps its debugging sections")


def check_readme(readme, version):
    bom = b"\xef\xbb\xbf"
    if not readme.startswith(bom):
        fail("README.txt does not start with UTF-8's byte-order mark")
    if readme.count(b"\n") != readme.count(b"\r\n") or readme.count(b"\r") != readme.count(b"\n"):
        fail("README.txt has line ends other than CR LF")
    text = readme[len(bom):].decode("utf-8")
    french, english = text.find("Désinstaller Listes"), text.find("Uninstalling Listes")
    if not 0 <= french < english:
        fail("README.txt does not tell how to uninstall in French, then in English")
    for wanted in (f"Listes {version}", "listes.exe", "Paramètres > Applications",
                   "Settings > Apps", "LICENSE.txt"):
        if wanted not in text:
            fail(f"README.txt does not say {wanted!r}")
    for unwanted in ("apt-get", "cmake", "](", "@"):
        if unwanted in text:
            fail(f"README.txt holds {unwanted!r}, which is for developers")


def main():
    build, version = Path(sys.argv[1]), sys.argv[2]
    source, objdump = Path(sys.argv[3]), sys.argv[4]
    top = f"listes-{version}-win64"
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        with zipfile.ZipFile(make_zip(build, version, scratch)) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            wanted = sorted(f"{top}/{name}" for name in ("listes.exe", "README.txt", "LICENSE.txt"))
            if names != wanted:
                fail(f"the zip holds {names}, not {wanted}")
            lf = (source / "LICENSE").read_bytes().replace(b"\r\n", b"\n")
            if archive.read(f"{top}/LICENSE.txt") != lf.replace(b"\n", b"\r\n"):
                fail("LICENSE.txt is not LICENSE with CR LF line ends")
            check_readme(archive.read(f"{top}/README.txt"), version)
            archive.extract(f"{top}/listes.exe", scratch)
        check_program(objdump, scratch / top / "listes.exe")
    print(f"{top}.zip: listes.exe, README.txt and LICENSE.txt in {top}/")


if __name__ == "__main__":
    main()

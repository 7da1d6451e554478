#!/usr/bin/env python3
"""Makes the zip with cpack and reads it: one folder, listes-VERSION-win64, holding listes.exe
(a stripped 64-bit Windows GUI program), README.txt and LICENSE.txt (the project's README.md and
LICENSE with CR LF line ends), and nothing else.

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
            for text, original in (("README.txt", "README.md"), ("LICENSE.txt", "LICENSE")):
                lf = (source / original).read_bytes().replace(b"\r\n", b"\n")
                if archive.read(f"{top}/{text}") != lf.replace(b"\n", b"\r\n"):
                    fail(f"{text} is not {original} with CR LF line ends")
            archive.extract(f"{top}/listes.exe", scratch)
        check_program(objdump, scratch / top / "listes.exe")
    print(f"{top}.zip: listes.exe, README.txt and LICENSE.txt in {top}/")


if __name__ == "__main__":
    main()

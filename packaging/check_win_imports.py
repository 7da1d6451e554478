#!/usr/bin/env python3
"""Reads the DLLs that the Windows program imports, with the cross toolchain's objdump, and fails
on any that Windows does not ship: the program is one file, linked statically, that starts on any
Windows without a DLL beside it.

    check_win_imports.py OBJDUMP PROGRAM.exe
"""
import re
import subprocess
import sys

# What the program calls: the Windows API and the C run-time that every Windows has.
SHIPPED_WITH_WINDOWS = {
    "kernel32.dll",
    "user32.dll",  # windows, controls, message loop, message box
    "gdi32.dll",  # the font
    "comctl32.dll",  # common controls 6
    "msvcrt.dll",  # the C run-time that mingw-w64 builds on
}


def imported_dlls(objdump, exe):
    listing = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                             text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)$", listing, re.MULTILINE)


def main():
    objdump, exe = sys.argv[1], sys.argv[2]
    dlls = imported_dlls(objdump, exe)
    print(f"{exe} imports: {', '.join(dlls)}")
    if not any(dll.lower() == "kernel32.dll" for dll in dlls):
        sys.exit("FAIL: no KERNEL32.dll among the imports: objdump -p was not read right")
    foreign = [dll for dll in dlls if dll.lower() not in SHIPPED_WITH_WINDOWS]
    if foreign:
        sys.exit(f"FAIL: {exe} needs DLLs that Windows does not ship: {', '.join(foreign)}")


if __name__ == "__main__":
    main()

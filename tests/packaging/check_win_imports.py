#!/usr/bin/env python3
"""Reads the Windows program with the cross toolchain's objdump, and fails on any DLL it imports
that Windows does not ship (the program is one file, linked statically, that starts on any
Windows without a DLL beside it) and on any hardening it lacks: a relocatable image (with
high-entropy addresses), a non-executable stack and heap, and the stack protector.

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
    "advapi32.dll",  # the random guard of the stack protector
    "oleacc.dll",  # the edit box's accessible name
    "ole32.dll",  # the COM that the accessible object lives in
    "oleaut32.dll",  # the accessible name's string
}
HARDENING = ("DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA")


def dump(objdump, exe, option):
    return subprocess.run([objdump, option, exe], check=True, capture_output=True,
                          text=True).stdout


def imported_dlls(headers):
    return re.findall(r"^\s*DLL Name: (\S+)$", headers, re.MULTILINE)


def dll_characteristics(headers):
    """The flags that objdump names under DllCharacteristics, one a line below it."""
    found = re.search(r"^DllCharacteristics\s+[0-9a-fA-F]+\n((?:\t+\S+\n)*)", headers,
                      re.MULTILINE)
    return found.group(1).split() if found else []


def main():
    objdump, exe = sys.argv[1], sys.argv[2]
    headers = dump(objdump, exe, "-p")
    dlls = imported_dlls(headers)
    print(f"{exe} imports: {', '.join(dlls)}")
    if not any(dll.lower() == "kernel32.dll" for dll in dlls):
        sys.exit("FAIL: no KERNEL32.dll among the imports: objdump -p was not read right")
    foreign = [dll for dll in dlls if dll.lower() not in SHIPPED_WITH_WINDOWS]
    if foreign:
        sys.exit(f"FAIL: {exe} needs DLLs that Windows does not ship: {', '.join(foreign)}")
    flags = dll_characteristics(headers)
    print(f"{exe} DllCharacteristics: {', '.join(flags)}")
    missing = [flag for flag in HARDENING if flag not in flags]
    if missing:
        sys.exit(f"FAIL: {exe} lacks {', '.join(missing)}")
    # The symbols are read from the program as built, before the packages strip it.
    if "__stack_chk_fail" not in dump(objdump, exe, "-t"):
        sys.exit(f"FAIL: {exe} has no __stack_chk_fail: it was built without the stack protector")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Reads the resources of the built Windows program back with icoutils: MAINICON holds the
32 x 32 image in 16 colours of the XPM picture and the images of 16, 24, 32, 48 and 256 pixels
in 32-bit colour, each showing the cells, their links and the cross, the 16-pixel one as the
picture SHOWN_16 shows it (icon_picture.py); the version resource carries the project's version,
the publisher that every package names and readable accented text, and the manifest asks for
common controls 6, per-monitor DPI awareness and the invoker's rights.

    check_win_resources.py PROGRAM.exe VERSION PICTURE.xpm FOUR_PARTS SHOWN_16.png

FOUR_PARTS is the version as the fixed version and the manifest must give it, written out
("1.2.3.0" for 1.2.3).
"""
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

from icon_picture import ico_problems
from wine_prefix import PUBLISHER

RT_ICON_GROUP, RT_VERSION, RT_MANIFEST = 14, 16, 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
NS = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resource(exe, kind, name, raw=True, language=None):
    command = ["wrestool", "-x", f"--type={kind}", f"--name={name}", str(exe)]
    if language is not None:
        command.insert(-1, f"--language={language}")
    if raw:
        command.insert(2, "--raw")
    data = subprocess.run(command, check=True, capture_output=True).stdout
    if not data:
        sys.exit(f"FAIL: {exe} has no resource of type {kind} named {name}")
    return data


def check_icon(exe, xpm, shown_16, scratch):
    icon = scratch / "MAINICON.ico"
    icon.write_bytes(resource(exe, RT_ICON_GROUP, "MAINICON", raw=False))
    for problem in ico_problems(icon, xpm, shown_16, scratch):
        check(False, f"MAINICON: {problem}")


def align4(offset):
    return (offset + 3) & ~3


def version_node(data, offset):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, children), and where it ends."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    if length < 6:
        sys.exit(f"FAIL: the version resource has a node of {length} bytes at {offset}")
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    value = data[value_start:value_start + value_length * (2 if is_text else 1)]
    children, child = [], align4(value_start + len(value))
    while child < offset + length:
        node, child_end = version_node(data, child)
        children.append(node)
        child = align4(child_end)
    return (key, value, children), offset + length


def check_version(exe, version, parts):
    (key, fixed, children), _ = version_node(resource(exe, RT_VERSION, 1), 0)
    check(key == "VS_VERSION_INFO", f"the version resource's root is {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    check(signature == 0xFEEF04BD, "the version resource has no VS_FIXEDFILEINFO")
    wanted = (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
    quad = ".".join(map(str, parts))
    check((file_ms, file_ls) == wanted, f"FILEVERSION is not {quad}")
    check((product_ms, product_ls) == wanted, f"PRODUCTVERSION is not {quad}")

    strings = {}
    for key, _, tables in children:
        if key == "StringFileInfo":
            for _, _, values in tables:
                strings.update((k, v.decode("utf-16-le").rstrip("\0")) for k, v, _ in values)
    for name in ("FileVersion", "ProductVersion"):
        check(strings.get(name) == version, f"{name} is {strings.get(name)!r}, not {version!r}")
    check(strings.get("ProductName") == "Listes", f"ProductName is {strings.get('ProductName')!r}")
    check(strings.get("CompanyName") == PUBLISHER, f"CompanyName is {strings.get('CompanyName')!r}")
    check(strings.get("OriginalFilename") == "listes.exe",
          f"OriginalFilename is {strings.get('OriginalFilename')!r}")
    # UTF-8 read in another code page shows as "Â©".
    check(strings.get("LegalCopyright", "").startswith("Copyright © "),
          f"LegalCopyright is {strings.get('LegalCopyright')!r}")


def check_manifest(exe, parts):
    root = ET.fromstring(resource(exe, RT_MANIFEST, 1))
    check(root.tag == f"{{{NS['v1']}}}assembly", f"the manifest's root is {root.tag}")
    identity = root.find("v1:assemblyIdentity", NS)
    wanted = ".".join(map(str, parts))
    check(identity is not None and identity.get("version") == wanted,
          f"the manifest's assemblyIdentity is not version {wanted}")
    dependencies = root.iterfind("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", NS)
    controls = [a for a in dependencies if a.get("name") == "Microsoft.Windows.Common-Controls"]
    check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df",
          "the manifest does not ask for common controls 6")
    level = root.find(
        "v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", NS)
    check(level is not None and level.get("level") == "asInvoker",
          "the manifest does not run the program as its invoker")
    systems = {system.get("Id") for system in
               root.iterfind("compat:compatibility/compat:application/compat:supportedOS", NS)}
    check(WINDOWS_10 in systems, "the manifest does not name Windows 10 among its systems")
    settings = root.find("v3:application/v3:windowsSettings", NS)
    awareness = settings.find("ws2016:dpiAwareness", NS) if settings is not None else None
    check(awareness is not None and [s.strip() for s in awareness.text.split(",")] ==
          ["PerMonitorV2", "PerMonitor"], "dpiAwareness is not PerMonitorV2 then PerMonitor")
    aware = settings.find("ws2005:dpiAware", NS) if settings is not None else None
    check(aware is not None and aware.text.strip().lower() == "true/pm",
          "dpiAware is not true/pm (per monitor on Windows 8.1)")


def main():
    exe, version, xpm = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    shown_16 = Path(sys.argv[5])
    parts = [int(part) for part in sys.argv[4].split(".")]
    if len(parts) != 4:
        sys.exit(f"check_win_resources: {sys.argv[4]!r} is not four parts")
    with tempfile.TemporaryDirectory() as scratch:
        check_icon(exe, xpm, shown_16, Path(scratch))
    check_version(exe, version, parts)
    check_manifest(exe, parts)
    for message in failures:
        print(f"FAIL: {message}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"{exe.name}: MAINICON in 16 colours and at every size in 32-bit colour, "
          f"version {version}, manifest in order")


if __name__ == "__main__":
    main()

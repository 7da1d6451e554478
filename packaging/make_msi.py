#!/usr/bin/env python3
"""Makes the MSI, listes-VERSION-win64.msi, from listes.wxs with wixl (Debian's msitools), the
same bytes on every build of the same sources:

- listes.exe is stripped without a time stamp in its header, and every file that goes into the
  cabinet carries the time SOURCE_DATE_EPOCH (the cabinet keeps each file's time);
- the product code follows from the upgrade code and the version: a new version is a new
  product, which replaces the older one (a major upgrade);
- wixl writes the time of the build into the summary information, and a random package code:
  both are put right afterwards, the package code by msibuild -s to one made from the
  package's own bytes (two different packages never share it), and the times, which msitools
  cannot set, to SOURCE_DATE_EPOCH here.

wixl cannot read the <UI> element of listes.wxs, the dialogs: it is taken out of what wixl
reads, made into tables here and added to the package with msibuild (msitools too).

    make_msi.py --wixl WIXL --msibuild MSIBUILD --strip STRIP --wxs listes.wxs
        --version VERSION --manufacturer NAME --epoch SECONDS --program listes.exe
        --icon listes.ico --text README.txt --text LICENSE.txt OUTPUT.msi
"""
import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ET
from pathlib import Path

SUMMARY_STREAM = "\x05SummaryInformation"
PID_SUBJECT, PID_AUTHOR, PID_TEMPLATE, PID_CREATED, PID_SAVED = 3, 4, 7, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64
FILETIME_UNIX_START = 11644473600  # seconds from 1601-01-01 to 1970-01-01


def product_code(upgrade_code, version):
    return str(uuid.uuid5(uuid.UUID(upgrade_code), f"Listes {version}")).upper()


class CompoundFile:
    """The streams of an OLE compound file (an MSI is one), read and patched in place: the
    patches keep each stream's length, so the file's layout stays as wixl wrote it."""

    END_OF_CHAIN = 0xFFFFFFFE

    def __init__(self, data):
        self.data = data
        if data[:8] != bytes.fromhex("d0cf11e0a1b11ae1"):
            raise ValueError("not an OLE compound file")
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        directory_start, = struct.unpack_from("<I", data, 0x30)
        self.mini_cutoff, mini_fat_start = struct.unpack_from("<II", data, 0x38)
        difat_start, difat_count = struct.unpack_from("<II", data, 0x44)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < 0xFFFFFFFA]
        per_sector = self.sector_size // 4
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{per_sector}I", data, self.offset(difat_start))
            fat_sectors += [s for s in entries[:-1] if s < 0xFFFFFFFA]
            difat_start = entries[-1]
        self.fat = []
        for sector in fat_sectors:
            self.fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
        self.mini_fat = []
        for sector in self.chain(mini_fat_start, self.fat):
            self.mini_fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
        directory = b"".join(self.sector(s) for s in self.chain(directory_start, self.fat))
        self.entries = {}
        for start in range(0, len(directory), 128):
            entry = directory[start:start + 128]
            name_length, kind = struct.unpack_from("<HB", entry, 0x40)
            if kind == 0:
                continue
            name = entry[:max(0, name_length - 2)].decode("utf-16-le")
            first, size = struct.unpack_from("<IQ", entry, 0x74)
            self.entries[name] = (kind, first, size)
        _, root_first, _ = self.entries["Root Entry"]
        self.mini_stream = list(self.chain(root_first, self.fat))

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def sector(self, sector):
        return self.data[self.offset(sector):self.offset(sector) + self.sector_size]

    def chain(self, first, table):
        sector = first
        while sector != self.END_OF_CHAIN:
            yield sector
            sector = table[sector]

    def stream_offsets(self, name):
        """The file offset of each byte of the stream name."""
        _, first, size = self.entries[name]
        offsets = []
        if size < self.mini_cutoff:
            for mini in self.chain(first, self.mini_fat):
                position = mini * self.mini_size
                base = self.offset(self.mini_stream[position // self.sector_size])
                start = base + position % self.sector_size
                offsets += range(start, start + self.mini_size)
        else:
            for sector in self.chain(first, self.fat):
                offsets += range(self.offset(sector), self.offset(sector) + self.sector_size)
        return offsets[:size]

    def read(self, name):
        return bytes(self.data[i] for i in self.stream_offsets(name))

    def write(self, name, content):
        offsets = self.stream_offsets(name)
        assert len(content) == len(offsets)
        for offset, byte in zip(offsets, content):
            self.data[offset] = byte


def summary_properties(stream):
    """{property id: (type, offset of its value in stream)} of the summary information."""
    section, = struct.unpack_from("<I", stream, 28 + 16)
    _, count = struct.unpack_from("<II", stream, section)
    properties = {}
    for index in range(count):
        pid, where = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        kind, = struct.unpack_from("<I", stream, section + where)
        properties[pid] = (kind, section + where + 4)
    return properties


def summary_strings(msi):
    """The subject, author and template of the summary, which msibuild -s writes again."""
    stream = msi.read(SUMMARY_STREAM)
    properties = summary_properties(stream)
    strings = []
    for pid in (PID_SUBJECT, PID_AUTHOR, PID_TEMPLATE):
        kind, where = properties[pid]
        assert kind == VT_LPSTR
        length, = struct.unpack_from("<I", stream, where)
        strings.append(stream[where + 4:where + 4 + length].rstrip(b"\0").decode("cp1252"))
    return strings


def set_times(msi, epoch):
    """The summary's times set to epoch, in place."""
    stream = bytearray(msi.read(SUMMARY_STREAM))
    properties = summary_properties(stream)
    filetime = (epoch + FILETIME_UNIX_START) * 10_000_000
    for pid in (PID_CREATED, PID_SAVED):
        kind, where = properties[pid]
        assert kind == VT_FILETIME
        struct.pack_into("<Q", stream, where, filetime)
    msi.write(SUMMARY_STREAM, stream)


def msibuild(args, env, msi, *options):
    done = subprocess.run([args.msibuild, str(msi), *options], env=env, capture_output=True,
                          text=True)
    if done.returncode != 0 or done.stderr.strip():
        sys.exit(f"make_msi.py: msibuild failed:\n{done.stdout}{done.stderr}")


# The tables that <UI> gives: their columns, each with its type in an .idt file (s: text,
# i: number; upper case when it may be empty; L: text that translators see), and how many of
# the first columns make the key.
UI_TABLES = {
    "TextStyle": ([("TextStyle", "s72"), ("FaceName", "s32"), ("Size", "i2"), ("Color", "I4"),
                   ("StyleBits", "I2")], 1),
    "Dialog": ([("Dialog", "s72"), ("HCentering", "i2"), ("VCentering", "i2"), ("Width", "i2"),
                ("Height", "i2"), ("Attributes", "I4"), ("Title", "L128"),
                ("Control_First", "s50"), ("Control_Default", "S50"),
                ("Control_Cancel", "S50")], 1),
    "Control": ([("Dialog_", "s72"), ("Control", "s50"), ("Type", "s20"), ("X", "i2"),
                 ("Y", "i2"), ("Width", "i2"), ("Height", "i2"), ("Attributes", "I4"),
                 ("Property", "S72"), ("Text", "L0"), ("Control_Next", "S50"),
                 ("Help", "L50")], 2),
    "ControlEvent": ([("Dialog_", "s72"), ("Control_", "s50"), ("Event", "s50"),
                      ("Argument", "s255"), ("Condition", "S255"), ("Ordering", "I2")], 5),
    "RadioButton": ([("Property", "s72"), ("Order", "i2"), ("Value", "s64"), ("X", "i2"),
                     ("Y", "i2"), ("Width", "i2"), ("Height", "i2"), ("Text", "L0"),
                     ("Help", "L50")], 2),
}
# A dialog's attributes: visible, modal, with a minimize box; a control's: visible, enabled.
DIALOG_ATTRIBUTES = 1 | 2 | 4
CONTROL_ATTRIBUTES = 1 | 2
# The control attributes that may be set to "yes".
CONTROL_FLAGS = {"Sunken": 4}
# The controls that take the focus, which the Tab key goes round in the order of listes.wxs.
FOCUSABLE = {"PushButton", "ListBox", "RadioButtonGroup", "CheckBox", "Edit", "ComboBox"}


def split_ui(wxs):
    """(listes.wxs without its <UI> element, for wixl; that element, parsed)."""
    found = re.search(r"\n *<UI>.*?</UI>", wxs, re.S)
    if not found:
        return wxs, None
    return wxs[:found.start()] + wxs[found.end():], ET.fromstring(found.group().strip())


def attributes(element, known):
    """element's attributes, after checking that it has no other than known: any other would be
    left out of the package without a word."""
    unknown = set(element.attrib) - set(known)
    if unknown:
        raise ValueError(f"<{element.tag}> with {sorted(unknown)}, which make_msi.py does not "
                         "put in the package")
    return element.attrib


def ui_tables(ui):
    """{table: rows} of the <UI> element: text styles, dialogs, their controls, the events that
    the controls publish and the radio buttons."""
    tables = {name: [] for name in UI_TABLES}
    for style in ui.iter("TextStyle"):
        style = attributes(style, ["Id", "FaceName", "Size"])
        tables["TextStyle"].append([style["Id"], style["FaceName"], style["Size"], "", ""])
    for dialog in ui.iter("Dialog"):
        name = attributes(dialog, ["Id", "Width", "Height", "Title"])["Id"]
        controls = dialog.findall("Control")
        chain = [control.get("Id") for control in controls if control.get("Type") in FOCUSABLE]
        default = cancel = ""
        for control in controls:
            values = attributes(control, ["Id", "Type", "X", "Y", "Width", "Height", "Property",
                                          "Text", "Default", "Cancel", *CONTROL_FLAGS])
            flags = CONTROL_ATTRIBUTES
            for flag, bit in CONTROL_FLAGS.items():
                if values.get(flag) == "yes":
                    flags |= bit
            if values.get("Default") == "yes":
                default = values["Id"]
            if values.get("Cancel") == "yes":
                cancel = values["Id"]
            following = ""
            if values["Id"] in chain:
                following = chain[(chain.index(values["Id"]) + 1) % len(chain)]
            tables["Control"].append([
                name, values["Id"], values["Type"], values["X"], values["Y"], values["Width"],
                values["Height"], str(flags), values.get("Property", ""),
                values.get("Text", ""), following, ""])
            for order, publish in enumerate(control.findall("Publish"), 1):
                event = attributes(publish, ["Event", "Value"])
                condition = (publish.text or "").strip() or "1"
                tables["ControlEvent"].append([name, values["Id"], event["Event"],
                                               event["Value"], condition, str(order)])
            for group in control.findall("RadioButtonGroup"):
                group_property = attributes(group, ["Property"])["Property"]
                for order, button in enumerate(group.findall("RadioButton"), 1):
                    button = attributes(button, ["Value", "X", "Y", "Width", "Height", "Text"])
                    tables["RadioButton"].append([
                        group_property, str(order), button["Value"], button["X"], button["Y"],
                        button["Width"], button["Height"], button["Text"], ""])
        # The focus starts on the default button.
        first = default or (chain[0] if chain else controls[0].get("Id"))
        tables["Dialog"].append([name, "50", "50", dialog.get("Width"), dialog.get("Height"),
                                 str(DIALOG_ATTRIBUTES), dialog.get("Title", ""), first,
                                 default, cancel])
    return {name: rows for name, rows in tables.items() if rows}


def write_idt(folder, table, rows):
    """The table as an .idt file, which msibuild imports: UTF-8, which it writes in the
    package's code page."""
    columns, keys = UI_TABLES[table]
    for row in rows:
        if any(re.search(r"[\t\r\n]", value) for value in row):
            raise ValueError(f"a tab or a line end in a row of {table}: {row}")
    lines = ["\t".join(name for name, _ in columns), "\t".join(kind for _, kind in columns),
             "\t".join([table] + [name for name, _ in columns[:keys]])]
    lines += ["\t".join(row) for row in rows]
    path = folder / f"{table}.idt"
    path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for option in ("wixl", "msibuild", "strip", "wxs", "version", "manufacturer", "program",
                   "icon"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("output")
    args = parser.parse_args()

    upgrade_code = re.search(r'UpgradeCode="([0-9A-Fa-f-]{36})"',
                             Path(args.wxs).read_text()).group(1)
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(args.epoch), TZ="UTC")
    with tempfile.TemporaryDirectory() as scratch:
        stage = Path(scratch) / "stage"
        stage.mkdir()
        # strip stamps the header with SOURCE_DATE_EPOCH, not with the time of the day.
        subprocess.run([args.strip, "-o", str(stage / "listes.exe"), args.program], env=env,
                       check=True)
        shutil.copyfile(args.icon, stage / "listes.ico")
        for text in args.text:
            shutil.copyfile(text, stage / Path(text).name)
        for staged in stage.iterdir():
            os.utime(staged, (args.epoch, args.epoch))
        built = Path(scratch) / "listes.msi"
        wxs, ui = split_ui(Path(args.wxs).read_text(encoding="utf-8"))
        for_wixl = Path(scratch) / "listes.wxs"
        for_wixl.write_text(wxs, encoding="utf-8")
        done = subprocess.run(
            [args.wixl, "--arch", "x64", "--output", str(built),
             "--define", f"Version={args.version}",
             "--define", f"ProductCode={product_code(upgrade_code, args.version)}",
             "--define", f"Manufacturer={args.manufacturer}",
             "--define", "StageDir=stage", str(for_wixl)],
            cwd=scratch, env=env, capture_output=True, text=True)
        # wixl finds files relative to its working folder only. It says "unimplemented" for what
        # it leaves out, and still succeeds.
        if done.returncode != 0 or done.stderr.strip():
            sys.exit(f"make_msi.py: wixl failed:\n{done.stdout}{done.stderr}")
        if ui is not None:
            try:
                tables = ui_tables(ui)
            except (KeyError, ValueError) as fault:
                sys.exit(f"make_msi.py: the <UI> of {args.wxs}: {fault!r}")
            imports = []
            for table, rows in tables.items():
                imports += ["-i", str(write_idt(Path(scratch), table, rows))]
            msibuild(args, env, built, *imports)
        summary = summary_strings(CompoundFile(built.read_bytes()))
        msibuild(args, env, built, "-s", *summary, "{00000000-0000-0000-0000-000000000000}")
        msi = CompoundFile(bytearray(built.read_bytes()))
        set_times(msi, args.epoch)
        built.write_bytes(msi.data)
        digest = hashlib.sha256(msi.data).hexdigest()
        code = str(uuid.uuid5(uuid.UUID(upgrade_code), digest)).upper()
        msibuild(args, env, built, "-s", *summary, "{" + code + "}")
        output = Path(args.output)
        partial = output.with_name(output.name + ".part")
        shutil.copyfile(built, partial)
        partial.replace(output)


if __name__ == "__main__":
    main()

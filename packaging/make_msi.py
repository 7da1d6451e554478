#!/usr/bin/env python3
"""Makes the MSI, listes-VERSION-win64.msi, from listes.wxs with wixl (Debian's msitools), the
same bytes on every build of the same sources:

- listes.exe is stripped without a time stamp in its header, and every file that goes into the
  cabinet carries the time SOURCE_DATE_EPOCH (the cabinet keeps each file's time);
- the product code follows from the upgrade code and the version: a new version is a new
  product, which replaces the older one (a major upgrade);
- wixl writes the time of the build into the summary information, and a random package code:
  both are put right afterwards, the times to SOURCE_DATE_EPOCH and the package code to one
  made from the package's own bytes (two different packages never share it).

    make_msi.py --wixl WIXL --strip STRIP --wxs listes.wxs --version VERSION
        --manufacturer NAME --epoch SECONDS --program listes.exe --icon listes.ico
        --text README.txt --text LICENSE.txt OUTPUT.msi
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
from pathlib import Path

SUMMARY_STREAM = "\x05SummaryInformation"
PID_REVISION, PID_CREATED, PID_SAVED = 9, 12, 13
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


def set_summary(msi, epoch, package_code):
    """The summary's times set to epoch and its package code to package_code, in place."""
    stream = bytearray(msi.read(SUMMARY_STREAM))
    properties = summary_properties(stream)
    filetime = (epoch + FILETIME_UNIX_START) * 10_000_000
    for pid in (PID_CREATED, PID_SAVED):
        kind, where = properties[pid]
        assert kind == VT_FILETIME
        struct.pack_into("<Q", stream, where, filetime)
    kind, where = properties[PID_REVISION]
    assert kind == VT_LPSTR
    length, = struct.unpack_from("<I", stream, where)
    code = ("{" + package_code + "}").encode() + b"\0"
    if length != len(code):
        raise ValueError(f"the package code takes {length} bytes, not {len(code)}")
    stream[where + 4:where + 4 + length] = code
    msi.write(SUMMARY_STREAM, stream)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for option in ("wixl", "strip", "wxs", "version", "manufacturer", "program", "icon"):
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
        done = subprocess.run(
            [args.wixl, "--arch", "x64", "--output", str(built),
             "--define", f"Version={args.version}",
             "--define", f"ProductCode={product_code(upgrade_code, args.version)}",
             "--define", f"Manufacturer={args.manufacturer}",
             "--define", "StageDir=stage", str(Path(args.wxs).resolve())],
            cwd=scratch, env=env, capture_output=True, text=True)
        # wixl finds files relative to its working folder only. It says "unimplemented" for what it leaves out, and still succeeds.
        if done.returncode != 0 or done.stderr.strip():
            sys.exit(f"make_msi.py: wixl failed:\n{done.stdout}{done.stderr}")
        msi = CompoundFile(bytearray(built.read_bytes()))
        set_summary(msi, args.epoch, "00000000-0000-0000-0000-000000000000")
        digest = hashlib.sha256(msi.data).hexdigest()
        set_summary(msi, args.epoch, str(uuid.uuid5(uuid.UUID(upgrade_code), digest)).upper())
        output = Path(args.output)
        partial = output.with_name(output.name + ".part")
        partial.write_bytes(msi.data)
        partial.replace(output)


if __name__ == "__main__":
    main()

"""Makes the web zip of a release from the folder that cmake --install puts the page in:
   python3 make_web_zip.py FOLDER ARCHIVE
Every file of FOLDER, in name order, with the time of SOURCE_DATE_EPOCH (1980 without it, the
earliest that a zip can hold) and no owner's permissions but reading, so that every build of
one commit gives the same bytes."""

import os
import pathlib
import sys
import time
import zipfile


def make_zip(folder, archive):
    """Writes archive with every file under folder, relative to it."""
    folder = pathlib.Path(folder)
    stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", 0)), 315532800))[:6]
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for path in sorted(p for p in folder.rglob("*") if p.is_file()):
            entry = zipfile.ZipInfo(path.relative_to(folder).as_posix(), stamp)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(entry, path.read_bytes())


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_web_zip.py FOLDER ARCHIVE")
    make_zip(sys.argv[1], sys.argv[2])

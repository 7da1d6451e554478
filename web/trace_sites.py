"""The table of the traced program's access sites, made at build time from the text that
wasm-opt printed in the same run that numbered them (--instrument-memory --print): for each
site in a file of the program's sources, its function, file, line and column; the functions of
those files and the program's operator new and delete, by their index in the module; and the
text of those files as they stood when it was built.

    python3 trace_sites.py PRINTED.wat OUT.json SOURCE_DIR [SOURCE_FILE...]

A site belongs to the program when its location is a file in SOURCE_DIR or one of the
SOURCE_FILEs (a copy that takes a file's place). The locations are read from the printed text
(;;@ file:line:column before the expression that has them), where each access is the call of
its hook with the site's number as first argument."""

import json
import os
import re
import sys

FUNC = re.compile(r"^ \(func \$(\S+)")
IMPORT_FUNC = re.compile(r"^ \(import \"[^\"]*\" \"[^\"]*\" \(func ")
LOCATION = re.compile(r";;@ (.+):(\d+):(\d+)\s*$")
HOOK = re.compile(r"\(call \$(load|store)_ptr\s*$")
CONST = re.compile(r"\(i32\.const (\d+)\)")
ESCAPE = re.compile(r"\\([0-9a-fA-F]{2})")


def function_name(printed):
    """The C++ name of a function as wasm-opt prints it (its \\xx escapes decoded)."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), printed)


def short_name(name):
    """The name a student reads: without the anonymous namespace and the parameters."""
    name = name.replace("(anonymous namespace)::", "")
    return name.split("(", 1)[0]


def read_sites(printed, base, owned):
    """(sites, functions, memory functions) of the printed module: sites {number: [function
    index, file, line, column]} in files that owned(path) accepts, functions {index: name} of
    those files, and {index: name} of every operator new and delete."""
    sites = {}
    functions = {}
    memory = {}
    imports = 0
    defined = 0
    index = None
    name = None
    location = None
    pending = None  # the hook whose site number comes on the next line
    with open(printed, encoding="utf-8") as text:
        for line in text:
            if IMPORT_FUNC.match(line):
                imports += 1
                continue
            match = FUNC.match(line)
            if match:
                index = imports + defined
                defined += 1
                name = function_name(match.group(1))
                location = None
                if name.startswith(("operator new(", "operator delete(")):
                    memory[index] = name
                continue
            match = LOCATION.search(line)
            if match:
                path = os.path.normpath(os.path.join(base, match.group(1)))
                location = (path, int(match.group(2)), int(match.group(3)))
                continue
            if HOOK.search(line):
                pending = location
                continue
            if pending is not None:
                match = CONST.search(line)
                if match and owned(pending[0]):
                    path, row, column = pending
                    sites[int(match.group(1))] = [index, os.path.basename(path), row, column]
                    functions[index] = short_name(name)
                pending = None
    return sites, functions, memory


def main(argv):
    printed, out, source_dir = argv[1:4]
    copies = [os.path.realpath(path) for path in argv[4:]]
    source_dir = os.path.realpath(source_dir)
    # A copy that takes a file's place hides that file of the source folder.
    hidden = {os.path.join(source_dir, os.path.basename(path)) for path in copies} - set(copies)

    def owned(path):
        path = os.path.realpath(path)
        return path in copies or (os.path.dirname(path) == source_dir and path not in hidden)

    sites, functions, memory = read_sites(printed, os.path.dirname(printed), owned)
    files = sorted({site[1] for site in sites.values()})
    sources = {}
    for path in [os.path.join(source_dir, name) for name in files]:
        for copy in copies:
            if os.path.basename(copy) == os.path.basename(path):
                path = copy
        with open(path, encoding="utf-8") as source:
            sources[os.path.basename(path)] = source.read().split("\n")
    table = {"sites": sites, "functions": functions, "memory": memory, "sources": sources}
    with open(out, "w", encoding="utf-8") as json_file:
        json.dump(table, json_file, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main(sys.argv)

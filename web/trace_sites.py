"""The table of the traced program's access sites, made at build time from the text that
wasm-opt printed in the same run that numbered them (--instrument-memory --print): for each
site in a file of the program's sources, its function, file, line and column; the functions of
those files and the program's operator new and delete, by their index in the module; the
stores that write the functions' pointers to cells, and the first store of each call; and the
text of those files as they stood when it was built.

    python3 trace_sites.py PRINTED.wat OUT.json SOURCE_DIR [SOURCE_FILE...]
        [--objects OBJECT... --dwarfdump LLVM_DWARFDUMP --demangler LLVM_CXXFILT]

A site belongs to the program when its location is a file in SOURCE_DIR or one of the
SOURCE_FILEs (a copy that takes a file's place). The locations are read from the printed text
(;;@ file:line:column before the expression that has them), where each access is the call of
its hook with the site's number as first argument.

The pointers come from the debugging information of the OBJECTs that were linked into the
program (built without optimisation, where each local lives in its function's frame): each
function's parameters and variables of type pointer to TCellule, with their place in the frame
(DW_OP_fbreg), and the local that holds the frame (DW_AT_frame_base). A store of the function
at that place from that local writes the variable; its first store, which spills its first
parameter, opens a call of it."""

import argparse
import itertools
import json
import os
import re
import subprocess
import sys

FUNC = re.compile(r"^ \(func \$(\S+)")
IMPORT_FUNC = re.compile(r"^ \(import \"[^\"]*\" \"[^\"]*\" \(func ")
LOCATION = re.compile(r";;@ (.+):(\d+):(\d+)\s*$")
HOOK = re.compile(r"\(call \$(load|store)_ptr\s*$")
CONST = re.compile(r"\(i32\.const (\d+)\)")
ESCAPE = re.compile(r"\\([0-9a-fA-F]{2})")
LOCAL = re.compile(r"\(local\.get \$(\d+)\)")
# (local.set $n (global.get $__stack_pointer)), then (local.set $f (i32.sub (local.get $n) ...:
# the frame's making at the start of a function, printed on three lines.
FRAME = re.compile(r"^\(local\.set \$(\d+) (?:(\(global\.get \$__stack_pointer\))|"
                   r"\(i32\.sub \(local\.get \$(\d+)\))")
# What llvm-dwarfdump prints: an entry (its offset, its depth by indentation, its tag), an
# attribute, a reference to an entry, a string, a place in the frame, the local of the frame.
DIE = re.compile(r"^0x([0-9a-f]+):( +)(DW_TAG_\w+)")
ATTRIBUTE = re.compile(r"^\s+(DW_AT_\w+)\s+(.*)$")
REFERENCE = re.compile(r"^\(0x([0-9a-f]+)")
STRING = re.compile(r"\"([^\"]*)\"")
FBREG = re.compile(r"^\(DW_OP_fbreg ([+-]?\d+)\)$")
FRAME_BASE = re.compile(r"^\(DW_OP_WASM_location 0x0 (0x[0-9a-f]+)")


def function_name(printed):
    """The C++ name of a function as wasm-opt prints it (its \\xx escapes decoded)."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), printed)


def short_name(name):
    """The name a student reads: without the anonymous namespace and the parameters."""
    name = name.replace("(anonymous namespace)::", "")
    return name.split("(", 1)[0]


def read_sites(printed, base, owned):
    """(sites, functions, memory functions, frames) of the printed module: sites {number:
    [function index, file, line, column]} in files that owned(path) accepts, functions {index:
    name} of those files, {index: name} of every operator new and delete, and frames {index:
    (full name, frame local, stores)} of every function, stores being its [site, offset,
    address local] in order, where the address is a local's."""
    sites = {}
    functions = {}
    memory = {}
    frames = {}
    imports = 0
    defined = 0
    index = None
    name = None
    location = None
    pending = None  # the hook whose site number comes on the next line
    store = None  # the operands read so far of a store's hook
    recent = []  # the last three lines, for the frame's making
    stack_local = None
    with open(printed, encoding="utf-8") as text:
        for line in text:
            recent = (recent + [line.strip()])[-3:]
            if IMPORT_FUNC.match(line):
                imports += 1
                continue
            match = FUNC.match(line)
            if match:
                index = imports + defined
                defined += 1
                name = function_name(match.group(1))
                location = None
                stack_local = None
                frames[index] = [name, None, []]
                if name.startswith(("operator new(", "operator delete(")):
                    memory[index] = name
                continue
            if index is not None and frames[index][1] is None:
                match = FRAME.match(" ".join(recent))
                if match and match.group(2):
                    stack_local = match.group(1)
                elif match and match.group(3) == stack_local:
                    frames[index][1] = int(match.group(1))
            if store is not None:
                store.append(line.strip())
                if len(store) == 4:
                    numbers = [CONST.fullmatch(operand) for operand in store[:3]]
                    address = LOCAL.fullmatch(store[3])
                    if all(numbers) and address:
                        frames[index][2].append([int(numbers[0].group(1)),
                                                 int(numbers[2].group(1)),
                                                 int(address.group(1))])
                    store = None
            match = LOCATION.search(line)
            if match:
                path = os.path.normpath(os.path.join(base, match.group(1)))
                location = (path, int(match.group(2)), int(match.group(3)))
                continue
            match = HOOK.search(line)
            if match:
                pending = location
                if match.group(1) == "store":
                    store = []
                continue
            if pending is not None:
                match = CONST.search(line)
                if match and owned(pending[0]):
                    path, row, column = pending
                    sites[int(match.group(1))] = [index, os.path.basename(path), row, column]
                    functions[index] = short_name(name)
                pending = None
    return sites, functions, memory, frames


def read_dwarf(dump):
    """The functions that llvm-dwarfdump --debug-info printed in dump: [(mangled name, frame
    local, [(name, frame offset, is a parameter, points to a TCellule)])] of each function
    defined there."""
    dies = {}
    order = []
    die = None
    for line in dump.splitlines():
        match = DIE.match(line)
        if match:
            die = {"tag": match.group(3), "depth": len(match.group(2)), "at": {}}
            dies[int(match.group(1), 16)] = die
            order.append(die)
            continue
        match = ATTRIBUTE.match(line)
        if match and die is not None:
            die["at"][match.group(1)] = match.group(2)

    def target(attribute):
        match = REFERENCE.match(attribute or "")
        return dies.get(int(match.group(1), 16)) if match else None

    def to_cell(die):
        type_ = target(die["at"].get("DW_AT_type"))
        while type_ is not None and type_["tag"] in ("DW_TAG_typedef", "DW_TAG_const_type",
                                                     "DW_TAG_volatile_type"):
            type_ = target(type_["at"].get("DW_AT_type"))
        if type_ is None or type_["tag"] != "DW_TAG_pointer_type":
            return False
        pointee = target(type_["at"].get("DW_AT_type"))
        return pointee is not None and pointee["at"].get("DW_AT_name") == '("TCellule")'

    found = []
    for k, die in enumerate(order):
        if die["tag"] != "DW_TAG_subprogram" or "DW_AT_frame_base" not in die["at"]:
            continue
        base = FRAME_BASE.match(die["at"]["DW_AT_frame_base"])
        mangled = STRING.search(die["at"].get("DW_AT_linkage_name") or
                                die["at"].get("DW_AT_specification") or "")
        if not base or not mangled:
            continue
        variables = []
        for inner in itertools.islice(order, k + 1, None):
            if inner["depth"] <= die["depth"]:
                break
            offset = FBREG.match(inner["at"].get("DW_AT_location", ""))
            if inner["tag"] in ("DW_TAG_formal_parameter", "DW_TAG_variable") and offset:
                variables.append((STRING.search(inner["at"].get("DW_AT_name", '("")')).group(1),
                                  int(offset.group(1)),
                                  inner["tag"] == "DW_TAG_formal_parameter", to_cell(inner)))
        found.append((mangled.group(1), int(base.group(1), 16), variables))
    return found


def read_pointers(objects, dwarfdump, demangler, functions, frames):
    """(pointers, entries): pointers {site: [function index, name, place]} of each store that
    writes a pointer to a cell of one of functions (place: the variable's rank among that
    function's), and entries {site: function index} of the first store of each call of them."""
    described = []
    for path in objects:
        dump = subprocess.run([dwarfdump, "--debug-info", path], check=True,
                              capture_output=True, text=True).stdout
        described += read_dwarf(dump)
    names = subprocess.run([demangler], input="\n".join(d[0] for d in described) + "\n",
                           check=True, capture_output=True, text=True).stdout.split("\n")
    by_name = {frames[index][0]: index for index in functions}
    pointers = {}
    entries = {}
    matched = 0
    for (mangled, base, variables), name in zip(described, names):
        index = by_name.get(name)
        if index is None:
            continue
        matched += 1
        full, frame, stores = frames[index]
        if frame != base:
            sys.exit(f"{full}: its frame is in local {frame} of the printed module, "
                     f"in local {base} of its debugging information")
        spills = {offset for _, offset, parameter, _ in variables if parameter}
        if stores and stores[0][2] == frame and stores[0][1] in spills:
            entries[stores[0][0]] = index
        cells = [(variable, offset) for variable, offset, _, cell in variables if cell]
        for place, (variable, offset) in enumerate(cells):
            for site, at, local in stores:
                if local == frame and at == offset:
                    pointers[site] = [index, variable, place]
    if functions and not matched:
        sys.exit("no debugging information on the functions of the sources in the objects")
    return pointers, entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("printed")
    parser.add_argument("out")
    parser.add_argument("source_dir")
    parser.add_argument("copies", nargs="*")
    parser.add_argument("--objects", nargs="*", default=[])
    parser.add_argument("--dwarfdump")
    parser.add_argument("--demangler")
    args = parser.parse_args()
    copies = [os.path.realpath(path) for path in args.copies]
    source_dir = os.path.realpath(args.source_dir)
    # A copy that takes a file's place hides that file of the source folder.
    hidden = {os.path.join(source_dir, os.path.basename(path)) for path in copies} - set(copies)

    def owned(path):
        path = os.path.realpath(path)
        return path in copies or (os.path.dirname(path) == source_dir and path not in hidden)

    sites, functions, memory, frames = read_sites(args.printed, os.path.dirname(args.printed),
                                                  owned)
    pointers, entries = read_pointers(args.objects, args.dwarfdump, args.demangler, functions,
                                      frames)
    files = sorted({site[1] for site in sites.values()})
    sources = {}
    for path in [os.path.join(source_dir, name) for name in files]:
        for copy in copies:
            if os.path.basename(copy) == os.path.basename(path):
                path = copy
        with open(path, encoding="utf-8") as source:
            sources[os.path.basename(path)] = source.read().split("\n")
    table = {"sites": sites, "functions": functions, "memory": memory, "pointers": pointers,
             "entries": entries, "sources": sources}
    with open(args.out, "w", encoding="utf-8") as json_file:
        json.dump(table, json_file, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()

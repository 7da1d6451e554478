#!/usr/bin/env bash
# Checks that the program is as hardened as Debian's own: hardening-check's items, and the
# control-flow protection of our own code. The linker leaves the program without the note that
# hardening-check reads for the latter, since Debian 12's C start files (Scrt1.o, crti.o, crtn.o)
# lack it, as they do for every program linked there; the marks are looked for in main instead.
#   check_hardening.sh PROGRAM fortify|nofortify
# nofortify: the build type has no checked functions (a Debug build), which are not looked for.
set -euo pipefail
program=$1
options=(--nocfprotection)
case ${2-} in
fortify) ;;
nofortify) options+=(--nofortify) ;;
*)
    echo "usage: $0 PROGRAM fortify|nofortify" >&2
    exit 2
    ;;
esac

hardening-check "${options[@]}" "$program"
# awk reads the whole listing: leaving early would end objdump by SIGPIPE, failing the pipeline.
first=$(objdump -d --no-show-raw-insn --disassemble=main "$program" |
    awk 'after_label && !found {found = $2} /<main>:/ {after_label = 1} END {print found}')
if [ "$first" != endbr64 ]; then
    echo "FAIL: main does not start with endbr64 (found '$first'): no control-flow protection" >&2
    exit 1
fi
echo "main starts with endbr64: control-flow protection"

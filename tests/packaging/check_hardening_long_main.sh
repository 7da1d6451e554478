#!/usr/bin/env bash
# check_hardening.sh reads main's whole disassembly, however long: here objdump gives main a
# megabyte of instructions after its first, far more than a pipe holds, so that a reader that
# left after the first would end objdump by SIGPIPE, and the check with it.
#   check_hardening_long_main.sh CHECK_HARDENING.sh PROGRAM fortify|nofortify
set -euo pipefail
check=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

real=$(command -v objdump)
cat >"$scratch/objdump" <<EOF
#!/usr/bin/env bash
"$real" "\$@"
if [[ " \$* " == *" --disassemble=main "* ]]; then
    yes '  1000:	nop' | head -c 1000000
fi
EOF
chmod +x "$scratch/objdump"

if ! output=$(PATH=$scratch:$PATH "$check" "$@" 2>&1); then
    echo "$output" >&2
    echo "FAIL: check_hardening.sh failed on a program whose main is long" >&2
    exit 1
fi
echo "check_hardening.sh reads main's whole disassembly"

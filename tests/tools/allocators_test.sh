#!/usr/bin/env bash
# Which programs replace the system's allocation functions with the snapshot heap's: those that take
# snapshots (their operator new is defined in the program itself), and no other.
# Usage: allocators_test.sh system|snapshot PROGRAM [system|snapshot PROGRAM ...]
set -uo pipefail
status=0
while [ $# -ge 2 ]; do
    expected=$1 program=$2
    shift 2
    if ! symbols=$(nm --defined-only "$program"); then
        echo "FAIL: $program cannot be read"
        status=1
        continue
    fi
    # operator new(std::size_t), defined in the program's own text.
    if grep -qE ' T _Znwm$' <<<"$symbols"; then found=snapshot; else found=system; fi
    if [ "$found" != "$expected" ]; then
        echo "FAIL: $program has the $found allocator, not the $expected one"
        status=1
    else
        echo "ok: $program has the $found allocator"
    fi
done
[ $# -eq 0 ] || { echo "FAIL: an allocator without a program: $*"; status=1; }
exit $status

#!/bin/sh
# valgrind over end-to-end runs of the built program on a small fixture table (bench/memcheck.dat):
# memcheck on a session of all four options, an invalid key, the menu key and quit, and on the
# missing-file and too-many-records exits, failing on any error or leak; then the allocation
# check (bench/allocs.py), failing on any heap allocation by the program's own code.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build="build-dynamic" # the dynamic preset's build tree
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

# Linked dynamically (the dynamic preset): memcheck finds heap errors and leaks by replacing
# malloc and free, which it can do only through the dynamic loader.
cmake --preset dynamic >/dev/null
cmake --build --preset dynamic -j"$jobs" >/dev/null
prog=$root/$build/app/threadfind
if ! readelf -d "$prog" | grep -q NEEDED; then
    echo "FAIL: $prog is linked statically, so memcheck cannot see its heap"
    exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/threadfind-memcheck-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/ok" "$tmp/missing" "$tmp/full"
cp bench/memcheck.dat "$tmp/ok/BOLTSPEC.DAT"
awk 'BEGIN { print "STARTOFDATA"
             for (i = 0; i <= 500; i++) printf "T%-11d0.2500  6.35000 20.000 1.2700\n", i }' \
    >"$tmp/full/BOLTSPEC.DAT"
printf 'a0.25\n1\nB6\n\nc20\n5\nD1\n0\nxmQ' >"$tmp/session.in"

status=0
# check NAME DIR EXPECTED-EXIT: memcheck one run, any error or definite, indirect or possible
# leak turns into exit code 99.
check() {
    rc=0
    (cd "$tmp/$2" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
        --track-origins=yes --log-file="$tmp/$1.vg" "$prog" <"$tmp/session.in" >"$tmp/$1.out") || rc=$?
    if [ "$rc" -ne "$3" ]; then
        echo "FAIL memcheck $1: exit code $rc, expected $3"
        sed -n '/ERROR SUMMARY/p;/definitely lost/p;/Invalid/,+6p' "$tmp/$1.vg"
        status=1
    else
        echo "memcheck $1: clean ($(grep -o 'ERROR SUMMARY: [0-9]* errors' "$tmp/$1.vg"), exit $rc)"
    fi
}
check session ok 0
check missing-file missing 1
check too-many-records full 1

grep -q 'Name, diam (in)' "$tmp/session.out" || { echo "FAIL: the session listed nothing"; status=1; }
python3 bench/allocs.py "$prog" "$tmp/session.in" "$tmp/ok" || status=1
[ "$status" -eq 0 ] && echo "memcheck: clean"
exit "$status"

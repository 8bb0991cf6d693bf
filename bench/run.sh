#!/bin/sh
# Builds the benchmarks (default build type, as shipped) and runs them: the parts under Google
# Benchmark, then the whole process against its baselines (bench/compare.py: a 10,000-search
# session against mawk and its write calls, start-load-quit and peak memory against a menu-only
# program), threadid's start-up against a usage-only program (bench/startup.py), the
# instructions of a start and of a search (bench/instructions.py, valgrind
# callgrind), then the heap allocation check (bench/allocs.py). Prints ratios; machines differ,
# absolute times do not carry over. Exits non-zero only when something fails to run or the
# outputs differ.
# Usage: bench/run.sh [--quick]   (--quick: fewer pairs, for a smoke run)
set -eu
cd "$(dirname "$0")/.."
build="build-bench" # the bench preset's build tree
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
pairs="--pairs 9 --start-pairs 51"
mintime=0.2
if [ "${1:-}" = "--quick" ]; then
    pairs="--pairs 3 --start-pairs 31"
    mintime=0.05
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs" >/dev/null
# paths.sh, written by the build, names the programs: parts, threadfind, menuonly, peakrss.
# shellcheck source=/dev/null
. "./$build/bench/paths.sh"
: "${parts:?}" "${threadfind:?}" "${menuonly:?}" "${peakrss:?}" "${threadid:?}" "${usageonly:?}"

echo "--- parts (Google Benchmark)"
"$parts" --benchmark_min_time="$mintime"

echo "--- whole process"
# shellcheck disable=SC2086
python3 bench/compare.py "$threadfind" "$menuonly" "$peakrss" data/BOLTSPEC.DAT $pairs

echo "--- threadid's start-up"
python3 bench/startup.py "$threadid" "$usageonly"

echo "--- instructions (valgrind callgrind)"
python3 bench/instructions.py "$threadfind" data/BOLTSPEC.DAT

echo "--- heap allocation (valgrind callgrind)"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/threadfind-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp data/BOLTSPEC.DAT "$tmp/"
printf 'a0.25\n1\nB6\n\nc20\n5\nD1\n0\nxmQ' >"$tmp/session.in"
# Linked statically, libc's functions sit inside the binary and cannot be told apart from the
# program's own, so the heap check runs on the dynamically linked form of the same sources.
cmake --preset dynamic >/dev/null
cmake --build --preset dynamic -j"$jobs" >/dev/null
python3 bench/allocs.py build-dynamic/app/threadfind "$tmp/session.in" "$tmp"

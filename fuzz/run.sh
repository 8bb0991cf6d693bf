#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each one for the given number
# of seconds, side by side up to the machine's cores, from its seeds: the committed corpus, the
# test fixtures and the shipped table. Saved findings in fuzz/regress/ are replayed first. Fails
# on any finding, and when the loader's seeds no longer reach the table-full result.
# Usage: fuzz/run.sh [seconds-per-target]   (default 60)
set -eu
secs=${1:-60}
cd "$(dirname "$0")/.."
build="build-fuzz" # the fuzz preset's build tree
work=fuzz/corpus-run
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
targets="loader vin vpr menu threadid"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" >/dev/null

dict() {
    case $1 in
    vin | vpr) echo fuzz/valio.dict ;;
    *) echo "fuzz/$1.dict" ;;
    esac
}

# Fresh working corpora, so that a run starts from the seeds alone and leaves the tree clean.
rm -rf "$work"
for t in $targets; do
    mkdir -p "$work/$t" "$work/findings-$t"
    [ -d "fuzz/corpus/$t" ] && find "fuzz/corpus/$t" -type f -exec cp {} "$work/$t/" \;
done
for f in tests/table/fixtures/* tests/e2e/fixtures/* data/BOLTSPEC.DAT; do
    [ -f "$f" ] && cp "$f" "$work/loader/seed-$(echo "$f" | tr / _)"
done
# One record line more than the table holds, so the table-full result is in reach at once.
awk 'BEGIN { print "STARTOFDATA"
             for (i = 0; i <= 500; i++) printf "T%-11d0.2500  6.35000 20.000 1.2700\n", i
             print "ENDOFDATA" }' >"$work/loader/seed-over-full"

# fuzz_one TARGET: replays the target's saved findings, then fuzzes it for $secs seconds; what it
# has to say goes to $work/TARGET.report, 0 or 1 (failed) to $work/TARGET.status.
fuzz_one() {
    t=$1
    bin="$build/fuzz/fuzz_$t"
    ok=0
    {
        if [ -d "fuzz/regress/$t" ] && [ -n "$(ls -A "fuzz/regress/$t")" ]; then
            echo "fuzz_$t: replaying fuzz/regress/$t"
            "$bin" fuzz/regress/"$t"/* >"$work/regress-$t.log" 2>&1 || {
                echo "FAIL fuzz_$t: a saved finding fails again (see $work/regress-$t.log)"
                ok=1
            }
        fi
        echo "fuzz_$t: ${secs}s"
        if "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=32768 \
            -dict="$(dict "$t")" -artifact_prefix="$work/findings-$t/" -print_final_stats=1 \
            "$work/$t" >"$work/$t.log" 2>&1; then
            grep -E '^stat::number_of_executed_units' "$work/$t.log" || true
        else
            echo "FAIL fuzz_$t: finding saved in $work/findings-$t/ (log $work/$t.log):"
            grep -E '^property broken|^==[0-9]+== ERROR|runtime error|^SUMMARY' "$work/$t.log" | head -5
            ok=1
        fi
    } >"$work/$t.report"
    echo "$ok" >"$work/$t.status"
}

# The targets run side by side, as many at a time as the machine has cores (each fuzzer is one
# process on one core); when all cores are busy, the next waits for the oldest still running.
cores=$(nproc 2>/dev/null || echo 1)
set --
for t in $targets; do
    if [ "$#" -ge "$cores" ]; then
        wait "$1"
        shift
    fi
    fuzz_one "$t" &
    set -- "$@" "$!"
done
wait
status=0
for t in $targets; do
    cat "$work/$t.report"
    [ "$(cat "$work/$t.status" 2>/dev/null)" = 0 ] || status=1
done

# The loader's corpus must still reach the table-full result.
THREADFIND_FUZZ_REPORT=1 "$build/fuzz/fuzz_loader" -runs=0 "$work/loader" >"$work/loader-report.log" 2>&1 || status=1
report=$(grep '^loader:' "$work/loader-report.log" || echo "loader: no report")
echo "$report"
case $report in
*" 0 ended on a full table"* | *"no report"*)
    echo "FAIL fuzz_loader: no input reached the table-full result"
    status=1
    ;;
esac

[ "$status" -eq 0 ] && echo "fuzzing: all targets clean"
exit "$status"

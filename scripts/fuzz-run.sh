#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (all at once, FUZZ_JOBS at a time) from its seed corpus and prints, per
# target, the inputs run, the coverage reached and what was found. Exits 1 when any target found something.
# Usage: scripts/fuzz-run.sh BUILD_DIR SECONDS [TARGET...]
# Working corpora and findings go under BUILD_DIR/fuzz-work/; the seeds in fuzz/corpus/ are only read.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:?usage: fuzz-run.sh BUILD_DIR SECONDS [TARGET...]}"
SECONDS_EACH="${2:?usage: fuzz-run.sh BUILD_DIR SECONDS [TARGET...]}"
shift 2
if [ $# -gt 0 ]; then
    TARGETS=("$@")
else
    TARGETS=()
    for src in fuzz/*.cpp; do TARGETS+=("$(basename "$src" .cpp)"); done
fi
JOBS="${FUZZ_JOBS:-${#TARGETS[@]}}"
WORK="$BUILD/fuzz-work"
# The preference store syncs every write: on a memory file system its target runs many times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$WORK"

run_one() {
    local t="$1" bin="$BUILD/fuzz/$1"
    local corpus="$WORK/$t/corpus" findings="$WORK/$t/findings"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    if [ ! -x "$bin" ]; then
        echo "no fuzz program $bin (build with HM_FUZZ=ON)" >"$WORK/$t/log"
        return
    fi
    # Leaks count as findings; a single input over 10 s is a hang.
    ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
        "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"$WORK/$t/log" 2>&1
    echo $? >"$WORK/$t/rc"
}

running=0
for t in "${TARGETS[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-24s %12s %8s %8s %8s %10s %s\n' target execs exec/s cov ft corpus findings
for t in "${TARGETS[@]}"; do
    log="$WORK/$t/log"
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
    [ -n "$done_line" ] || done_line="$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1)"
    execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$done_line")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
    corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9A-Za-z]*\).*/\1/p' <<<"$done_line")
    rate=$(sed -n 's/.* exec\/s: \([0-9]*\).*/\1/p' <<<"$done_line")
    found=$(find "$WORK/$t/findings" -type f 2>/dev/null | wc -l)
    rc=$(cat "$WORK/$t/rc" 2>/dev/null || echo missing)
    note=""
    if [ "$rc" != 0 ] || [ "$found" -gt 0 ]; then
        status=1
        note="rc=$rc; see $log"
        [ "$found" -gt 0 ] && note="$note, $(find "$WORK/$t/findings" -type f | head -n 3 | tr '\n' ' ')"
    fi
    printf '%-24s %12s %8s %8s %8s %10s %s %s\n' "$t" "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" \
        "${corp:--}" "$found" "$note"
done
exit "$status"

#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) in the sanitizer build (build-asan/fuzz/) and runs each
# one for a number of seconds, starting from its saved corpus in fuzz/corpus/<harness>/.
# Usage: fuzz.sh [seconds per harness, default 60; 0 runs the saved corpus only] [harness...]
# Harnesses run side by side, one per core (FUZZ_JOBS sets another number).
# New inputs go to build-asan/fuzz/found/<harness>/ (the saved corpus is not changed); a broken
# property or a sanitizer report stops the harness, leaves <harness>-crash-* or -timeout-* in
# build-asan/fuzz/ and fails the script.
# Harnesses named in fuzz/waiting (one per line, # comments) only run their saved corpus: their
# property waits for a mend, and fuzzing them would find that known fault again at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
# The harnesses are built in the sanitizer build, on its instrumented core.
"$root/scripts/build-sanitizers.sh" --target fuzzharnesses
build="$root/build-asan/fuzz"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for source in "$root"/fuzz/fuzz_*.cpp; do
        harnesses+=("$(basename "$source" .cpp)")
    done
fi
waiting=$(sed 's/#.*//' "$root/fuzz/waiting" 2>/dev/null || true)

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp"
# Paths with NUL bytes and the like make Qt warn on every input; the properties speak for them.
export QT_LOGGING_RULES="default.warning=false"
# One harness per core at a time; each one's output goes to a log, shown when it ends.
jobs="${FUZZ_JOBS:-$(nproc)}"
logs="$build/logs"
mkdir -p "$logs"
cd "$build"

run_harness() {
    local harness="$1"
    local corpus="$root/fuzz/corpus/$harness"
    local found="$build/found/$harness"
    mkdir -p "$corpus" "$found"
    # A tenth of a second per input is plenty; far longer means a loop that does not end.
    local options=(-timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=0
                   "-artifact_prefix=$build/$harness-")
    if [ "$seconds" = 0 ] || grep -qx "$harness" <<<"$waiting"; then
        echo "== $harness: saved corpus only"
        "./$harness" "${options[@]}" -runs=0 "$corpus"
    else
        echo "== $harness: $seconds s"
        "./$harness" "${options[@]}" -max_total_time="$seconds" "$found" "$corpus"
    fi
}

declare -A pids=()
failed=()
# Waits for one running harness, shows its log and notes a failure.
reap() {
    local done_pid status=0
    wait -n -p done_pid "${!pids[@]}" || status=$?
    local harness="${pids[$done_pid]}"
    unset "pids[$done_pid]"
    # The last lines say how far the search got, or the broken property and its input.
    tail -n 40 "$logs/$harness.log"
    if [ "$status" -ne 0 ]; then
        failed+=("$harness")
    fi
}
for harness in "${harnesses[@]}"; do
    while [ ${#pids[@]} -ge "$jobs" ]; do reap; done
    run_harness "$harness" >"$logs/$harness.log" 2>&1 &
    pids[$!]="$harness"
done
while [ ${#pids[@]} -gt 0 ]; do reap; done
echo "fuzz: $((${#harnesses[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Broken: ${failed[*]}" >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) in the sanitizer build (build-asan/fuzz/) and runs each
# one for a number of seconds, starting from its saved corpus in fuzz/corpus/<harness>/.
# Usage: fuzz.sh [seconds per harness, default 60; 0 runs the saved corpus only] [harness...]
# New inputs go to build-asan/fuzz/found/<harness>/ (the saved corpus is not changed); a broken
# property or a sanitizer report stops the harness, leaves crash-* or timeout-* in build-asan/fuzz/
# and fails the script.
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
failed=()
cd "$build"
for harness in "${harnesses[@]}"; do
    corpus="$root/fuzz/corpus/$harness"
    found="$build/found/$harness"
    mkdir -p "$corpus" "$found"
    # A tenth of a second per input is plenty; far longer means a loop that does not end.
    options=(-timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=0)
    if [ "$seconds" = 0 ] || grep -qx "$harness" <<<"$waiting"; then
        echo "== $harness: saved corpus only"
        "./$harness" "${options[@]}" -runs=0 "$corpus" || failed+=("$harness")
    else
        echo "== $harness: $seconds s"
        "./$harness" "${options[@]}" -max_total_time="$seconds" "$found" "$corpus" \
            || failed+=("$harness")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Broken: ${failed[*]}" >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds the program, its tests and the fuzz harnesses with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (scripts/build-sanitizers.sh) and runs the whole
# suite, each fuzz harness's saved corpus included; the first report of either sanitizer ends the
# test that made it.
# Leaks are reported too, except those inside the system libraries named in
# scripts/sanitizer-leaks.supp. Usage: check-sanitizers.sh [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build-sanitizers.sh"
build="$root/build-asan"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# Instrumented code runs several times slower: give every test thrice its usual time.
ctest --output-on-failure -j"$(($(nproc) * 2))" --timeout 900 "$@"

#!/usr/bin/env bash
# Builds the program, its tests and the fuzz harnesses with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (installing what that needs). One build serves both
# check-sanitizers.sh and fuzz.sh. Usage: build-sanitizers.sh [cmake --build arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# VANTREL_SANITIZERS_BUILT=1: the caller has just built it (.ci/run does, before running the
# suite and the fuzz search side by side, which must not both build in one folder at once).
if [ "${VANTREL_SANITIZERS_BUILT:-}" = 1 ] && [ -f "$root/build-asan/build.ninja" ]; then
    exit 0
fi
"$root/scripts/setup.sh" --sanitizers

build="$root/build-asan"
# A folder configured for another compiler is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# A report needs the file and line of each frame, not a debugger's whole description of the
# program, which would make compiling take a third longer. (Given as the Debug flags: they come
# last on the command line; the build stays a Debug build, its assertions on.)
debug_flags="-O1 -gline-tables-only"
# Configured afresh when these flags changed since the last time.
if [ ! -f "$build/CMakeCache.txt" ] \
        || ! grep -qxF "CMAKE_CXX_FLAGS_DEBUG:STRING=$debug_flags" "$build/CMakeCache.txt"; then
    CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DVANTREL_FUZZ=ON \
          "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_CXX_FLAGS_DEBUG=$debug_flags" \
          "-DCMAKE_EXE_LINKER_FLAGS=$flags" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" "$@"

#!/usr/bin/env bash
# The time from a fresh clone to the program's window: clones the repository's committed state,
# runs scripts/run.sh in it on two cores (more cores would hide what a small machine waits) with
# no compiler cache, as on a machine that never built the program, and waits in a virtual display
# for the main window. The packages are taken as installed: installing is not counted.
# Prints one FIGURE line for bench/run.sh. Usage: bench/firstwindow.sh [rounds]  (default 1)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-1}"

if [ "${FIRST_WINDOW_INSIDE:-}" != 1 ]; then
    # The rounds run in a display of their own, with a window manager as a desktop has.
    FIRST_WINDOW_INSIDE=1 exec "$root/tests/xvfb/run-in-xvfb.sh" "$0" "$rounds"
fi

cores=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    cores=(taskset -c "0,1")
fi
for round in $(seq "$rounds"); do
    work="$(mktemp -d)"
    start=$(date +%s.%N)
    git clone -q "$root" "$work/vantrel"
    # A home of its own: no kept task list or preferences of another run asks anything first.
    mkdir -p "$work/home"
    HOME="$work/home" CCACHE_DISABLE=1 QT_QPA_PLATFORM=xcb "${cores[@]}" \
        "$work/vantrel/scripts/run.sh" >"$work/run.log" 2>&1 &
    program=$!
    shown=0
    while kill -0 "$program" 2>/dev/null; do
        if xdotool search --onlyvisible --name '^Vantrel Batch Video Converter' >/dev/null 2>&1; then
            shown=1
            break
        fi
        sleep 0.5
    done
    end=$(date +%s.%N)
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    if [ "$shown" -ne 1 ]; then
        echo "round $round: the window never came up" >&2
        cat "$work/run.log" >&2
        rm -rf "$work"
        exit 1
    fi
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    printf 'FIGURE\tfirstwindow\t<= 300\ts\t%s\tfresh clone to window, 2 cores, no compiler cache\n' "$seconds"
    echo "round $round: what run.sh printed:" >&2
    cat "$work/run.log" >&2
    rm -rf "$work"
done

#!/usr/bin/env bash
# The real-window suite: starts a virtual display with a small window manager and a session bus
# (which starts the accessibility bus on demand), then drives the built program with real X
# input. Usage: run-suite.sh <program folder> [test names...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program_dir="$(cd "$1" && pwd)"
shift

work="$(mktemp -d)"
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and tells it through a descriptor.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

# The accessibility bus keeps its socket in the runtime folder: each run has one of its own, or
# two runs side by side (two build folders tested at once) would reach each other's program.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export VANTREL_PROGRAM_DIR="$program_dir"
export VANTREL_SUITE_WORK="$work"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
export NO_AT_BRIDGE=0
# Debian's python, which python3-pyatspi installs into.
dbus-run-session -- /usr/bin/python3 "$here/suite.py" "$@"

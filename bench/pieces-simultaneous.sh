#!/bin/sh
# One long file with two encoders at once: its pieces made side by side against one run of the
# whole file, for each profile named.
#
# Figure per profile: pieces_simultaneous_<profile> = wall time in pieces with --simultaneous 2 /
# wall time in one piece (goal <= 0.65). A profile that converts whole shows about 1.
#
# Usage: bench/pieces-simultaneous.sh [build folder] [seconds of input] [size] [profile...]
# Defaults: build, 600, 1280x720, profiles 3 (WebM - VP9 Opus) and 6 (AVI - Xvid MP3).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
length=${2:-600}
size=${3:-1280x720}
shift 3 2>/dev/null || shift $#
[ $# -gt 0 ] || set -- 3 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$build/bin" "$work/bin"
cli=$work/bin/vantrel-cli
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/out"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" \
    -c:v libx264 -preset ultrafast -g 250 -c:a aac -shortest "$work/input.mp4"

now() { date +%s.%N; }
for profile in "$@"; do
    start=$(now)
    VANTREL_PIECE_SEC=0 "$cli" --quiet --profile "$profile" --output "$work/out" "$work/input.mp4" >/dev/null
    whole=$(echo "$(now) - $start" | bc)
    rm -f "$work"/out/*
    start=$(now)
    "$cli" --quiet --simultaneous 2 --profile "$profile" --output "$work/out" "$work/input.mp4" >/dev/null
    pieces=$(echo "$(now) - $start" | bc)
    rm -f "$work"/out/*
    printf 'profile %s, input %s s %s: one piece %.1f s, pieces two at a time %.1f s\n' \
        "$profile" "$length" "$size" "$whole" "$pieces"
    printf 'FIGURE\tpieces_simultaneous_%s\t<= 0.65\tx\t%s\tone long file, two encoders / one piece, profile %s\n' \
        "$profile" "$(echo "scale=3; $pieces / $whole" | bc)" "$profile"
done

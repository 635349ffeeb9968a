#!/bin/sh
# What a long conversion loses to kill -9 when it is made in pieces: the converter is killed at
# 70 % of an uninterrupted run's time and run again with the same command.
#
# Figures (one converter, one encoder at a time, so its wall time is the encoders' time):
#   pieces_resume_total  (killed run + resumed run) / uninterrupted run    goal <= 1.1
#   pieces_resume_rest   resumed run / uninterrupted run                    goal <= 0.4
#   pieces_overhead      uninterrupted in pieces / one piece (for reference)
#
# Usage: bench/pieces-resume.sh [build folder] [seconds of input] [size] [profile]
# Defaults: build, 600, 1280x720, 1 (MP4 - H264 AAC, the default profile).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
length=${2:-600}
size=${3:-1280x720}
profile=${4:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program folder: a build meanwhile does not change what is measured.
cp -a "$build/bin" "$work/bin"
cli=$work/bin/vantrel-cli
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/out"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" \
    -c:v libx264 -preset ultrafast -g 250 -c:a aac -shortest "$work/input.mp4"

now() { date +%s.%N; }
convert() {
    "$cli" --quiet --profile "$profile" --output "$work/out" "$work/input.mp4" >/dev/null
}

start=$(now)
VANTREL_PIECE_SEC=0 convert
whole=$(echo "$(now) - $start" | bc)
rm -f "$work"/out/*

start=$(now)
convert
uninterrupted=$(echo "$(now) - $start" | bc)
rm -f "$work"/out/*

start=$(now)
# The converter itself in the background, not a shell around it, so that the kill reaches it.
"$cli" --quiet --profile "$profile" --output "$work/out" "$work/input.mp4" >/dev/null &
pid=$!
sleep "$(echo "$uninterrupted * 0.7" | bc)"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
killed=$(echo "$(now) - $start" | bc)
start=$(now)
convert
resumed=$(echo "$(now) - $start" | bc)
test -s "$work/out/input.mp4"

printf 'input %s s %s, profile %s\n' "$length" "$size" "$profile"
printf 'one piece %.1f s, in pieces %.1f s, killed after %.1f s, resumed %.1f s\n' \
    "$whole" "$uninterrupted" "$killed" "$resumed"
# FIGURE, id, goal, unit, value, description: the format bench/run.sh tabulates.
printf 'FIGURE\tpieces_resume_total\t<= 1.1\tx\t%s\tkilled at 70 %%, run again: encoder time / uninterrupted\n' \
    "$(echo "scale=3; ($killed + $resumed) / $uninterrupted" | bc)"
printf 'FIGURE\tpieces_resume_rest\t<= 0.4\tx\t%s\tkilled at 70 %%, run again: resumed part / uninterrupted\n' \
    "$(echo "scale=3; $resumed / $uninterrupted" | bc)"
printf 'FIGURE\tpieces_overhead\t-\tx\t%s\tin pieces / in one piece\n' \
    "$(echo "scale=3; $uninterrupted / $whole" | bc)"

#!/bin/sh
# Builds and runs every benchmark and prints one table of their figures: each figure's goal and
# its spread over the rounds (least, median, most), and whether every round met the goal ("yes"),
# only the median did ("median"), or not even that ("NO").
#
# Usage: bench/run.sh [build folder]  (default: build)
# BENCH_ROUNDS sets the rounds of every benchmark (an even number, default 4) but
# bench_keepstreams, which always makes two. Each benchmark's own output is kept in
# <build folder>/bench/logs/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${BENCH_ROUNDS:-4}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target benchmarks -j2 >/dev/null
export QT_QPA_PLATFORM=offscreen
logs=$build/bench/logs
mkdir -p "$logs"
failed=
# run_bench <log name> <benchmark> [arguments...]
run_bench() {
    log=$1
    name=$2
    shift 2
    echo "running $log..." >&2
    if ! "$build/bench/$name" "$@" >"$logs/$log.log" 2>&1; then
        failed="$failed $log"
    fi
}
# The run's overhead with the default profile and with a sound-only one, whose encodes are
# shortest, so that anything standing between two encodes weighs most.
run_bench bench_run bench_run 8 3 "$rounds"
run_bench bench_run_mp3 bench_run 8 3 "$rounds" "11 MP3 - Audio Only.apf"
run_bench bench_addfolder bench_addfolder 200 "$rounds"
run_bench bench_listcommands bench_listcommands "$rounds"
run_bench bench_clip bench_clip "$rounds"
run_bench bench_simultaneous bench_simultaneous 8 4 "$rounds"
# Converting 60 s of 1080p takes minutes a round; two rounds show a ratio this far from its goal.
run_bench bench_keepstreams bench_keepstreams 2
# A 10-minute 1280x720 file in pieces, killed at 70 % and run again, and made with two
# encoders at once: some tens of minutes, one round each.
echo "running pieces..." >&2
if ! "$root/bench/pieces-resume.sh" "$build" >"$logs/pieces_resume.log" 2>&1; then
    failed="$failed pieces_resume"
fi
if ! "$root/bench/pieces-simultaneous.sh" "$build" >"$logs/pieces_simultaneous.log" 2>&1; then
    failed="$failed pieces_simultaneous"
fi
# A whole build from a fresh clone, some minutes: one round.
echo "running firstwindow..." >&2
if ! "$root/bench/firstwindow.sh" 1 >"$logs/firstwindow.log" 2>&1; then
    failed="$failed firstwindow"
fi

cat "$logs/bench_run.log" "$logs/bench_run_mp3.log" "$logs/bench_addfolder.log" "$logs/bench_listcommands.log" \
    "$logs/bench_clip.log" "$logs/bench_simultaneous.log" "$logs/bench_keepstreams.log" \
    "$logs/pieces_resume.log" "$logs/pieces_simultaneous.log" "$logs/firstwindow.log" | grep '^FIGURE	' | awk -F '\t' '
function meets(value, goal,    op, limit) {
    split(goal, part, " ")
    op = part[1]
    limit = part[2] + 0
    if (op == "<=") return value <= limit
    if (op == "<") return value < limit
    return 1
}
{
    id = $2
    if (!(id in count)) {
        order[++ids] = id
        goal[id] = $3
        unit[id] = $4
        text[id] = $6
        if (length($6) > width) width = length($6)
    }
    values[id, ++count[id]] = $5 + 0
}
END {
    head = "%-" width "s %-8s %-3s %6s %9s %9s %9s  %s\n"
    row = "%-" width "s %-8s %-3s %6d %9.4g %9.4g %9.4g  %s\n"
    printf head, "figure", "goal", "", "rounds", "least", "median", "most", "met"
    for (i = 1; i <= ids; ++i) {
        id = order[i]
        n = count[id]
        for (k = 1; k <= n; ++k) sorted[k] = values[id, k]
        for (k = 2; k <= n; ++k) {
            v = sorted[k]
            for (m = k - 1; m >= 1 && sorted[m] > v; --m) sorted[m + 1] = sorted[m]
            sorted[m + 1] = v
        }
        median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
        met = "-"
        if (goal[id] != "-") {
            met = meets(sorted[n], goal[id]) ? "yes" : meets(median, goal[id]) ? "median" : "NO"
        }
        printf row, text[id], goal[id], unit[id], n, sorted[1], median, sorted[n], met
    }
}'

if [ -n "$failed" ]; then
    echo "failed or incomplete:$failed (see $logs)" >&2
    exit 1
fi

#!/bin/sh
# Builds and runs every benchmark and prints one table of their figures: each figure's goal and
# its spread over the rounds (least, median, most), and whether every round met the goal ("yes"),
# only the median did ("median"), or not even that ("NO").
#
# Usage: bench/run.sh [build folder]  (default: build)
# BENCH_ROUNDS sets the rounds of every benchmark (an even number, default 4) but
# bench_keepstreams, which always makes two. BENCH_ONLY names the benchmarks to run (by their
# log names, such as "bench_cli bench_run"), all of them when unset. Each benchmark's own output
# is kept in <build folder>/bench/logs/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${BENCH_ROUNDS:-4}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target benchmarks vantrel-cli -j2 >/dev/null
export QT_QPA_PLATFORM=offscreen
logs=$build/bench/logs
mkdir -p "$logs"
failed=
# wanted <log name>: whether BENCH_ONLY leaves it in
wanted() {
    [ -z "${BENCH_ONLY:-}" ] && return 0
    case " $BENCH_ONLY " in *" $1 "*) return 0 ;; esac
    return 1
}
# run_bench <log name> <benchmark> [arguments...]
run_bench() {
    log=$1
    name=$2
    shift 2
    wanted "$log" || return 0
    echo "running $log..." >&2
    if ! "$build/bench/$name" "$@" >"$logs/$log.log" 2>&1; then
        failed="$failed $log"
    fi
}
# What a user pays from the converter's start to its exit, against the encoder alone: the
# command lines without probes, a plain stream copy, HandBrakeCLI where it is installed, and
# "Auto" against one at a time on a loaded machine.
if wanted bench_cli; then
    echo "running bench_cli..." >&2
    if ! python3 "$root/bench/bench_cli.py" "$build/bin" "$rounds" >"$logs/bench_cli.log" 2>&1; then
        failed="$failed bench_cli"
    fi
fi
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
for log in pieces_resume pieces_simultaneous; do
    if wanted "$log"; then
        echo "running $log..." >&2
        script=$(echo "$log" | tr _ -)
        if ! "$root/bench/$script.sh" "$build" >"$logs/$log.log" 2>&1; then
            failed="$failed $log"
        fi
    fi
done
# A whole build from a fresh clone, some minutes: one round.
if wanted firstwindow; then
    echo "running firstwindow..." >&2
    if ! "$root/bench/firstwindow.sh" 1 >"$logs/firstwindow.log" 2>&1; then
        failed="$failed firstwindow"
    fi
fi

for log in bench_cli bench_run bench_run_mp3 bench_addfolder bench_listcommands bench_clip \
    bench_simultaneous bench_keepstreams pieces_resume pieces_simultaneous firstwindow; do
    if wanted "$log" && [ -f "$logs/$log.log" ]; then cat "$logs/$log.log"; fi
done | grep '^FIGURE	' | awk -F '\t' '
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

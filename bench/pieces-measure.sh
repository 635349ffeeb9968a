#!/bin/sh
# Measures, for each shipped video profile, whether pieces of video encoded apart and joined by a
# stream copy make the same file as one encoder run: frame count, where sound and video end,
# the joins' timestamps, a clean decode, and SSIM against the one-piece output. The figures
# decided which profiles the converter makes in pieces (src/conversion/pieceplan.cpp).
#
# The pieces are made as the converter makes them: each from a seek before the input, the sound
# keeping its times before 0 (in Matroska for AVI), the join keeping the times it reads.
#
# Usage: bench/pieces-measure.sh [build folder] [piece seconds] [input seconds]
# MEASURE_PROFILES, a pattern, limits the profiles measured ("0[23]"); MEASURE_CLI names the
# converter whose dry run gives the profiles' arguments (default: the build folder's).
# Prints one line a profile and input: name, input, frames whole/joined, video-minus-sound end
# whole/joined (s), worst timestamp step at a join in frames, decode errors, SSIM.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
piece=${2:-4}
length=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=30000/1001:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" \
    -c:v libx264 -g 250 -preset ultrafast -c:a pcm_s16le -shortest cfr.mkv
# Sound without an encoder delay, so that both streams begin at 0, as a camera's do.
# Frames dropped in an uneven pattern: no two neighbouring steps need be equal.
ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=30:duration=$length" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" \
    -vf "select='not(eq(mod(n\,7)\,3))*not(eq(mod(n\,11)\,5))'" -fps_mode vfr \
    -c:v libx264 -g 250 -preset ultrafast -c:a pcm_s16le -shortest vfr.mkv

frames() {
    ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames \
        -of csv=p=0 "$1"
}
# The end of the last packet of the first stream of kind $2.
stream_end() {
    ffprobe -v error -select_streams "$2:0" -show_entries packet=pts_time,duration_time \
        -of csv=p=0 "$1" | awk -F, '$1 != "N/A" { e = $1 + $2; if (e > m) m = e } END { printf "%.3f", m }'
}
# The largest step between two shown video frames, as a multiple of the smallest step.
worst_step() {
    ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "$1" |
        grep -E '^[0-9]' | cut -d, -f1 | sort -g | awk 'NR > 1 { d = $1 - p; if (d <= 0) repeats++; else { if (min == "" || d < min) min = d; if (d > max) max = d } } { p = $1 }
            END { printf "%.2f/%d", (min > 0 ? max / min : 0), repeats }'
}

cli=${MEASURE_CLI:-$build/bin/vantrel-cli}
for profile in "$root"/data/Profiles/*.apf; do
    name=$(basename "$profile" .apf)
    printf '%s\n' "$name" | grep -q -- "${MEASURE_PROFILES:-.}" || continue
    ext=.$(sed -n 's/^Type=//p' "$profile" | tr -d '\r')
    for input in cfr.mkv vfr.mkv; do
        # The profile's own arguments, as the converter gives them, from its dry run.
        line=$("$cli" --dry-run --profile "$name" --output "$work" "$input" 2>/dev/null | head -1)
        args=$(printf '%s\n' "$line" | sed -e "s/^.* -i [^ ]* //" -e "s/ [^ ]*$//")
        eval "set -- $args"
        ffmpeg -v error -y -i "$input" "$@" "whole$ext" 2>/dev/null || { echo "$name $input: whole failed"; continue; }
        rm -f list.txt
        start=0
        k=0
        while [ "$start" -lt "$length" ]; do
            ffmpeg -v error -y -ss "$start" -i "$input" "$@" -map 0:V:0 -an -sn -dn -t "$piece" "p$k$ext" 2>/dev/null ||
                { echo "$name $input: piece failed"; continue 2; }
            echo "file 'p$k$ext'" >>list.txt
            start=$((start + piece))
            k=$((k + 1))
        done
        # AVI keeps no time before 0, so its sound goes to Matroska; WebM's reader takes Opus's
        # delay off by itself.
        rest=rest$ext
        keep="-avoid_negative_ts disabled"
        case $ext in
        .avi) rest=rest.mkv ;;
        .webm) keep= ;;
        esac
        # shellcheck disable=SC2086
        ffmpeg -v error -y -i "$input" "$@" -vn $keep "$rest" 2>/dev/null || { echo "$name $input: rest failed"; continue; }
        muxer=
        [ "$ext" = .vob ] && muxer="-f dvd"
        # shellcheck disable=SC2086
        ffmpeg -v error -y -copyts -f concat -safe 0 -i list.txt -i "$rest" -map 0:v -map 1 -c copy $muxer \
            "joined$ext" 2>/dev/null || { echo "$name $input: join failed"; continue; }
        errors=$(ffmpeg -v error -i "joined$ext" -f null - 2>&1 | wc -l)
        ssim=$(ffmpeg -i "joined$ext" -i "whole$ext" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 |
            sed -n 's/.*All:\([0-9.]*\).*/\1/p')
        wv=$(stream_end "whole$ext" v)
        wa=$(stream_end "whole$ext" a)
        jv=$(stream_end "joined$ext" v)
        ja=$(stream_end "joined$ext" a)
        printf '%s\t%s\tframes %s/%s\tend %s/%s\tstep %s/%s\terrors %s\tssim %s\n' "$name" "$input" \
            "$(frames "whole$ext")" "$(frames "joined$ext")" \
            "$(echo "$wv - $wa" | bc)" "$(echo "$jv - $ja" | bc)" \
            "$(worst_step "whole$ext")" "$(worst_step "joined$ext")" "$errors" "$ssim"
    done
done

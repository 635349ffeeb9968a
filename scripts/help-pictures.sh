#!/usr/bin/env bash
# Takes the help's pictures of the windows again (data/help/images/) from the program as it is
# built, in a virtual display, with a few videos in a person's ~/Videos folder, and stores beside
# them a manifest of what shaped them. Run it after changing the windows: tst_helppictures fails
# until then.
# Usage: scripts/help-pictures.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
pictures="$root/data/help/images"
person=anna

if [ "${1:-}" != --inside ] && [ "${1:-}" != --inside-private ]; then
    echo "Building what takes the pictures..."
    "$root/scripts/setup.sh" --pictures
    echo "Taking the pictures..."
    log="$build/help-pictures.log"
    # The pictures show /home/anna/Videos, not the test's temporary folder: a private mount
    # namespace gets an empty /home of its own, and nothing outside it changes. Where the
    # system allows no such namespace, the videos lie in a temporary folder named Videos.
    if unshare --user --map-root-user --mount true 2>/dev/null; then
        runner=(unshare --user --map-root-user --mount "$0" --inside-private)
    else
        echo "(no private /home here: the pictures show a temporary folder)"
        runner=("$0" --inside)
    fi
    if ! "${runner[@]}" >"$log" 2>&1; then
        cat "$log"
        echo "Taking the pictures failed; the log is in $log" >&2
        exit 1
    fi
    echo "The pictures are in $pictures; commit them with the change of the windows."
    exit 0
fi

# Inside: a home folder for the person, the videos made there by the test, the pictures taken.
# /home is covered only inside the private namespace, never the machine's own.
if [ "$1" = --inside-private ] && mount -t tmpfs tmpfs /home 2>/dev/null; then
    home="/home/$person"
else
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    home="$scratch/$person"
fi
mkdir -p "$home/Videos" "$pictures"
rm -f "$pictures"/*.png "$pictures/windows.sha256"
HOME="$home" VANTREL_HELP_PICTURES="$pictures" VANTREL_PICTURE_VIDEOS="$home/Videos" \
    VANTREL_SOURCE_DIR="$root" VANTREL_TEST_BIN="$build/tests" \
    "$root/tests/xvfb/run-in-xvfb.sh" "$build/tests/xvfb_windows" mainWindowIdle mainWindowDuringARun

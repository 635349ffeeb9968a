#!/usr/bin/env bash
# Shared set-up of run.sh, test.sh and help-pictures.sh: installs what is missing, then
# configures and builds.
# Usage: setup.sh [--tests | --pictures | --sanitizers | --packages]
# Without an option it builds the program alone, quietly, saying what it does: the build's own
# output goes to build/setup.log, shown only when the build fails.
# --pictures builds what takes the help's pictures of the windows.
# --packages installs what the tests, the pictures and the sanitizer build need, in one go, and
# builds nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake g++ make ninja-build lld ccache qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6multimedia6
          ffmpeg libgl-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
          gstreamer1.0-plugins-bad gstreamer1.0-libav fp-utils fonts-wine)
# The real-window tests and the help's pictures run the windows in a virtual display.
display_packages=(xvfb xauth openbox xdotool x11-utils)
# The tests include the real-window suite: the accessibility bus and real X input; and the check
# of the installed files by the desktop's, the software centre's and the manual's own checkers.
test_packages=("${display_packages[@]}" at-spi2-core python3-pyatspi dbus dbus-x11
               desktop-file-utils appstream man-db)
# The sanitizer build is clang's, for libFuzzer; its stack traces need a symbolizer.
sanitizer_packages=(clang libclang-rt-14-dev llvm)
case "${1:-}" in
    --tests) packages+=("${test_packages[@]}") ;;
    --pictures) packages+=("${display_packages[@]}") ;;
    --sanitizers) packages+=("${sanitizer_packages[@]}") ;;
    --packages) packages+=("${test_packages[@]}" "${sanitizer_packages[@]}") ;;
esac

# One question to the package database for all of them: asked one by one, it took seconds of
# every start.
declare -A installed=()
while read -r status name; do
    [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The sanitizer build has a folder of its own and only needs the packages.
case "${1:-}" in --sanitizers | --packages) exit 0 ;; esac

build="$root/build"
jobs="$(nproc)"
case "${1:-}" in
    --tests)
        [ -f "$build/CMakeCache.txt" ] \
            || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$build" -j"$jobs"
        ;;
    --pictures)
        [ -f "$build/CMakeCache.txt" ] \
            || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$build" -j"$jobs" --target xvfb_windows >/dev/null
        ;;
    *)
        # Starting the program needs the program, not the test suite: the two executables and
        # what they depend on (the libraries, the profiles, the help).
        log="$build/setup.log"
        mkdir -p "$build"
        if [ ! -x "$build/bin/vantrel" ]; then
            # About nine minutes of one core's compiling, shared by the cores there are.
            minutes=$(((9 + jobs - 1) / jobs))
            echo "Building the program (about $minutes minutes the first time on $jobs cores)..."
        else
            echo "Bringing the program up to date..."
        fi
        if ! { [ -f "$build/CMakeCache.txt" ] \
                   || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; } \
                >"$log" 2>&1 \
                || ! cmake --build "$build" -j"$jobs" --target vantrel vantrel-cli >>"$log" 2>&1; then
            tail -n 40 "$log"
            echo "The build failed; its whole output is in $log" >&2
            exit 1
        fi
        ;;
esac

#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing, then configures and builds.
# Usage: setup.sh [--tests | --sanitizers | --packages]
# --packages installs what both the tests and the sanitizer build need, in one go, and builds
# nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake g++ make ninja-build lld ccache qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6multimedia6
          ffmpeg libgl-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
          gstreamer1.0-plugins-bad gstreamer1.0-libav fp-utils fonts-wine
          # The help's pictures of the windows are taken in a virtual display at build time.
          xvfb xauth openbox xdotool x11-utils)
# The tests include the real-window suite: the accessibility bus and real X input; and the check
# of the installed files by the desktop's, the software centre's and the manual's own checkers.
test_packages=(at-spi2-core python3-pyatspi dbus dbus-x11 desktop-file-utils appstream man-db)
# The sanitizer build is clang's, for libFuzzer; its stack traces need a symbolizer.
sanitizer_packages=(clang libclang-rt-14-dev llvm)
case "${1:-}" in
    --tests) packages+=("${test_packages[@]}") ;;
    --sanitizers) packages+=("${sanitizer_packages[@]}") ;;
    --packages) packages+=("${test_packages[@]}" "${sanitizer_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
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
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ "${1:-}" = --tests ]; then
    cmake --build "$build" -j"$(nproc)"
else
    # Starting the program needs the program, not the test suite: the two executables and what
    # they depend on (the libraries, the profiles, the help with its pictures of the windows).
    cmake --build "$build" -j"$(nproc)" --target vantrel vantrel-cli
fi

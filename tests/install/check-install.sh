#!/usr/bin/env bash
# Installs the built program into a throw-away DESTDIR and checks what a desktop and a shell find
# there: the layout, links that resolve, programs that load their libraries from the installed
# folder alone, and desktop entry, software-centre file and manual pages that their own checkers
# accept (each checked where its checker is installed).
#     check-install.sh <build folder>
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || {
    cat "$stage.log"
    rm -f "$stage.log"
    echo "FAIL: cmake --install"
    exit 1
}
rm -f "$stage.log"
root="$stage/usr"
folder="$root/lib/vantrel"

for file in vantrel vantrel-cli libvantrelcore.so libvantrelgui.so Preferences.ini \
    installed-settings-in-home help/index.html "Profiles/01 MP4 - H264 AAC.apf" \
    "Original Profiles/01 MP4 - H264 AAC.apf" \
    share/applications/example.vantrel.converter.desktop \
    share/metainfo/example.vantrel.converter.metainfo.xml \
    share/icons/hicolor/48x48/apps/vantrel.png share/icons/hicolor/scalable/apps/vantrel.svg \
    share/man/man1/vantrel.1.gz share/man/man1/vantrel-cli.1.gz \
    share/bash-completion/completions/vantrel-cli share/doc/vantrel/copyright; do
    case "$file" in
        share/*) path="$root/$file" ;;
        *) path="$folder/$file" ;;
    esac
    [ -e "$path" ] || fail "missing $path"
done

# The commands on PATH and the encoder are links that resolve inside the tree (or to the system's
# ffmpeg, which lies outside it).
for program in vantrel vantrel-cli; do
    [ "$(readlink -f "$root/bin/$program")" = "$(readlink -f "$folder/$program")" ] \
        || fail "$root/bin/$program does not lead to the program folder"
done
if [ -L "$folder/vezizi.dll" ]; then
    target="$(readlink "$folder/vezizi.dll")"
    case "$target" in /*) fail "vezizi.dll links to an absolute path: $target" ;; esac
    # Where the tree is meant to lie (/usr), the link leads to a program.
    [ -x "$(realpath -m "/usr/lib/vantrel/$target")" ] \
        || fail "vezizi.dll in /usr/lib/vantrel would lead nowhere: $target"
fi

# The installed programs find their libraries beside themselves, never in the build folder.
for program in vantrel vantrel-cli; do
    runpath="$(readelf -d "$folder/$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')"
    [ "$runpath" = '$ORIGIN' ] || fail "$program carries the search path '$runpath'"
    if ldd "$folder/$program" | grep -q "libvantrel.*$build"; then
        fail "$program loads a library from the build folder"
    fi
done
# An installed program keeps its settings in the user's folders: here, the stage's.
HOME="$stage/home" XDG_CONFIG_HOME="$stage/home/.config" XDG_DATA_HOME="$stage/home/.local/share" \
    "$root/bin/vantrel-cli" --list-profiles >/dev/null \
    || fail "the installed vantrel-cli does not list the shipped profiles"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/example.vantrel.converter.desktop" \
        || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/example.vantrel.converter.metainfo.xml" \
        || fail "appstreamcli validate"
fi
if command -v man >/dev/null && command -v groff >/dev/null; then
    for page in vantrel vantrel-cli; do
        # Warnings of the formatter are faults of the page.
        out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 \
            >/dev/null)" || fail "man -l $page"
        [ -z "$out" ] || fail "man -l $page: $out"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/man1/$page.1.gz" 2>/dev/null \
            | grep -q "^SYNOPSIS" || fail "$page(1) has no synopsis"
    done
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures install checks failed"
    exit 1
fi
echo "install checks passed"

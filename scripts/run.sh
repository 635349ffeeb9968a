#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it with the given files and folders.
# It says what it does; the build's and the tools' own output stays in build/setup.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# The toolkit warns on every start without a private runtime folder, and then makes the one it
# names; making it here keeps the terminal for what the program itself has to say.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime="${TMPDIR:-/tmp}/runtime-$(id -un)"
    if mkdir -p "$runtime" 2>/dev/null && chmod 700 "$runtime" 2>/dev/null; then
        export XDG_RUNTIME_DIR="$runtime"
    fi
fi
echo "Starting Vantrel."
exec "$root/build/bin/vantrel" "$@"

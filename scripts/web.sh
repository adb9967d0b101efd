#!/usr/bin/env bash
# Builds the browser version (WebAssembly + WebGL2, with Debian's Emscripten) into build/web and
# serves its page folder, build/web/page, on this machine: the address is printed, Ctrl+C stops it.
#   bash scripts/web.sh [--build-only] [--host ADDRESS] [--port N]
#   --build-only     build and exit
#   --host ADDRESS   the address to serve on (default 127.0.0.1; e.g. this machine's address on
#                    the local network, to play on a phone there)
#   --port N         the port (default 8080)
# Build output goes to stderr.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_only=0
host=127.0.0.1
port=8080
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-only) build_only=1; shift ;;
        --host) [[ $# -ge 2 ]] || { echo "web.sh: --host needs an address" >&2; exit 2; }; host="$2"; shift 2 ;;
        --port) [[ $# -ge 2 ]] || { echo "web.sh: --port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
        *) echo "web.sh: unknown argument \"$1\" (try --build-only, --host ADDRESS, --port N)" >&2; exit 2 ;;
    esac
done

bash scripts/setup.sh </dev/null >&2

# Emscripten's own node tools look for their modules (acorn) where Debian's nodejs keeps them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build_dir=build/web
emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build_dir" --parallel "${TAPWRIGHT_JOBS:-$(nproc)}" >&2

if [[ $build_only -eq 1 ]]; then
    echo "web.sh: the game is in $build_dir/page" >&2
    exit 0
fi
exec node scripts/web-server.mjs "$build_dir/page" --host "$host" --port "$port"

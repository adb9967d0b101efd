#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
set -euo pipefail

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$script_dir/packages.txt" | grep -v '^$')

# A package counts as there when it is installed or when an installed package provides it
# (e.g. npm, which a nodejs from another source than Debian's carries and conflicts with).
mapfile -t present < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' 2>/dev/null |
    sed -n 's/^installed //p' | tr ' ,' '\n\n' | sed -e 's/(.*//' -e '/^$/d' -e 's/:.*//' | sort -u)
declare -A is_present
for package in "${present[@]}"; do is_present["$package"]=1; done

missing=()
for package in "${wanted[@]}"; do
    if [[ -z "${is_present[$package]:-}" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "setup.sh: missing packages (${missing[*]}) and no root rights to install them" >&2
        exit 1
    fi
fi

# Everything goes to stderr: run.sh keeps stdout for the game's own protocol.
echo "setup.sh: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >&2

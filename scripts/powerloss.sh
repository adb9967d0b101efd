#!/usr/bin/env bash
# Cuts the power under the headless game's store about CUTS times (tests/reliability/power_loss_test.cpp):
# a seeded session of saves, purchases and relaunches is traced write by write, and before every
# change the disk a power cut can leave (only what was synced, or that and a random part of the
# later writes torn at 512-byte sectors, with names made or removed since the folder's last sync
# there or not) is opened by the game's store, which must read it without complaint and find no
# answered save lost. Runs under the suite's sanitizers.
# Usage: scripts/powerloss.sh SEED CUTS
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -ne 2 ]] || ! [[ "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/powerloss.sh SEED CUTS" >&2
    exit 2
fi

bash scripts/setup.sh
bash scripts/sanitized-build.sh tests_reliability

cd build/test
TAPWRIGHT_POWERLOSS_SEED="$1" TAPWRIGHT_POWERLOSS_CUTS="$2" \
    ./tests_reliability --gtest_filter='PowerLossTest.NoCut*' 2>/dev/null | grep -v '^\(Running main\|\[\)'

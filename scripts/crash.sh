#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random moments during saves and purchases, as often as
# asked, under the suite's sanitizers (tests/reliability/crash_safety_test.cpp), and checks after
# every kill that no answered save was lost, no purchase was half done and nothing was moved aside.
# Usage: scripts/crash.sh KILLS [SEED]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: scripts/crash.sh KILLS [SEED]" >&2
    exit 2
fi

bash scripts/setup.sh
bash scripts/sanitized-build.sh tests_reliability

cd build/test
TAPWRIGHT_CRASH_KILLS="$1" TAPWRIGHT_CRASH_SEED="${2:-1}" \
    ./tests_reliability --gtest_filter='CrashSafetyTest.*' 2>/dev/null | grep -v '^\(Running main\|\[\)'

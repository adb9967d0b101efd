#!/usr/bin/env bash
# Builds the browser version and measures it (scripts/web-figures.mjs): first-visit bytes, first
# frames on a local server and a throttled link, the cost of still and in-play frames, Lighthouse.
#   bash scripts/web-figures.sh [--runs N] [--no-lighthouse] [--write]
#   --runs N         runs per timed figure (default 3; the local first frame takes two more)
#   --no-lighthouse  leave Lighthouse out (it takes some 15 s a run)
#   --write          put the table into docs/web.md and the summary into README.md
# A benchmark, not a test: its figures depend on the machine and on what else runs on it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/web.sh --build-only
[[ -d node_modules/lighthouse && -d node_modules/playwright-core ]] || npm ci --no-audit --no-fund >&2
exec node scripts/web-figures.mjs build/web/page "$@"

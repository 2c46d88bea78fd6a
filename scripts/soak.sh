#!/usr/bin/env bash
# Runs the random reader (tests/e2e/soak.py) on an Xvfb desktop for MINUTES minutes, with SEED or
# a fresh seed, after building what it needs. A failure prints the replay command and a shortened
# list of actions that still fails; after a failure it goes on in a fresh program until the time is up.
#   scripts/soak.sh MINUTES [SEED]
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/soak.sh MINUTES [SEED]" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
LECTORIA_BUILD_DIR="$build" "$root/scripts/build.sh" lectoria lectoria-import kjv_database

seed=()
if [ $# -eq 2 ]; then
  seed=(--seed "$2")
fi
cd "$root/tests/e2e"
LECTORIA_BIN="$build/lectoria" LECTORIA_BIBLE_DB="$build/bible.mdb" LECTORIA_SOURCE_DIR="$root" \
  LECTORIA_E2E_ARTIFACTS="$build/e2e-artifacts" PYTHONDONTWRITEBYTECODE=1 \
  exec python3 soak.py --minutes "$1" --keep-going "${seed[@]}"

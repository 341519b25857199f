#!/usr/bin/env bash
# Builds the program and starts it on the embedded database engine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Ingen skærm fundet (DISPLAY er ikke sat). Start programmet under Xvfb:" >&2
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' build/release/skue" >&2
  exit 0
fi
exec build/release/skue

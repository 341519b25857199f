#!/usr/bin/env bash
# Builds everything in the dev preset and runs every test (the private Firebird server starts and stops by itself).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh dev
ctest --preset dev "$@"

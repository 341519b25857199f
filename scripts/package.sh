#!/usr/bin/env bash
# Builds the release preset and makes the Debian package build/skue_<version>_<architecture>.deb, which an office
# installs with: apt-get install ./skue_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
rm -rf build/release/package
cpack --config "$PWD/build/release/CPackConfig.cmake" -B "$PWD/build/release/package" >/dev/null
deb="$(find build/release/package -maxdepth 1 -name 'skue_*.deb' -print -quit)"
[[ -n "$deb" ]] || { echo "package.sh: CPack made no package" >&2; exit 1; }
mv -f "$deb" build/
echo "build/$(basename "$deb")"

#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run. Idempotent and without questions.
# With --test it also installs what only the tests need (the Firebird server binary, clang for the fuzzers).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libcurl4-openssl-dev nlohmann-json3-dev libssl-dev
  fonts-liberation2 fonts-crosextra-carlito fonts-dejavu-core
  poppler-utils xvfb xauth
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(firebird3.0-server libgtest-dev libgmock-dev googletest libbenchmark-dev clang)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run. Idempotent and without questions.
# With --test it also installs what only the tests need (the Firebird server binary, clang for the fuzzers).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libcurl4-openssl-dev nlohmann-json3-dev libssl-dev libcpp-httplib-dev qtkeychain-qt6-dev openssl
  libjemalloc-dev
  libcairo2-dev libharfbuzz-dev
  fonts-liberation2 fonts-crosextra-carlito fonts-dejavu-core
  poppler-utils xvfb xauth
)
if [[ "${1:-}" == "--test" ]]; then
  # clang's libFuzzer and sanitizer runtimes are only recommended by clang, and recommendations are not installed.
  # unrtf reads the report writer's RTF files back; the printer test runs its own CUPS scheduler. The package test
  # checks the menu entry and the manual page.
  packages+=(firebird3.0-server libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev unrtf
            cups-daemon cups-client desktop-file-utils man-db)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# sudo drops the environment by default: the frontend setting has to travel inside the command.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "setup.sh: disse pakker mangler: ${missing[*]}"
      echo "Der er hverken root-rettigheder eller sudo. Kør som root:"
      echo "  DEBIAN_FRONTEND=noninteractive apt-get update -qq"
      echo "  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${missing[*]}"
      echo "og kør derefter $0 ${*} igen."
    } >&2
    exit 1
  fi
  apt=(sudo "${apt[@]}")
fi
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"

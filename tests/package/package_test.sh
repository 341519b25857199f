#!/usr/bin/env bash
# The Debian package of this build: made by CPack from the build the tests ran on (no second build), unpacked with
# dpkg-deb into a temporary root and run from there as an installed program with an empty home, the way an office
# starts it after installing the package.
#
# Usage: package_test.sh <cpack> <build folder> <skue_makeshow> <version>
set -euo pipefail

cpack="$1"
build="$2"
makeshow="$3"
version="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

# --- the package ------------------------------------------------------------------------------------------------
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
deb="$work/out/skue_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == skue ]] || fail "package name $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "package version $(field Version), the build's is $version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
expected_files="./usr/bin/skue
./usr/share/applications/skue.desktop
./usr/share/icons/hicolor/scalable/apps/skue.svg
./usr/share/man/man1/skue.1.gz
./usr/share/skue/MEDLEM.FDB
./usr/share/skue/SKUE - TOM.GDB
./usr/share/skue/STANDARD.GDB"
files="$(cd "$root" && find . ! -type d | LC_ALL=C sort)"
[[ "$files" == "$expected_files" ]] || fail "the package holds:
$files
expected:
$expected_files"
# Installed files belong to root and can be read by everyone; only the program is executable.
listing="$(dpkg-deb -c "$deb")"
strangers="$(grep -v ' root/root ' <<< "$listing" || true)"
[[ -z "$strangers" ]] || fail "files not owned by root: $strangers"
grep -q '^-rwxr-xr-x .*\./usr/bin/skue$' <<< "$listing" || fail "usr/bin/skue is not 0755"
others="$(grep '^-' <<< "$listing" | grep -v '\./usr/bin/skue$' | grep -v '^-rw-r--r-- ' || true)"
[[ -z "$others" ]] || fail "files not 0644: $others"

# --- its dependencies ----------------------------------------------------------------------------------------------
# Every package named exists here in a version the constraint accepts (a misspelt name would stop apt-get).
declare -A depended=()
IFS=',' read -ra entries <<< "$(field Depends)"
for entry in "${entries[@]}"; do
  entry="$(sed 's/^ *//; s/ *$//' <<< "$entry")"
  name="${entry%% *}"
  depended[$name]=1
  installed="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null)" || fail "Depends names $name, which is not a package here"
  if [[ "$entry" =~ \((\>=|=)\ ([^\)]+)\) ]]; then
    op="${BASH_REMATCH[1]}"
    [[ "$op" == ">=" ]] && op=ge || op=eq
    dpkg --compare-versions "$installed" "$op" "${BASH_REMATCH[2]}" ||
      fail "Depends asks $entry; Debian has $installed"
  fi
done

# The package that owns a file, also where /lib is a link to /usr/lib.
owner() {
  local path="$1" real
  real="$(readlink -f "$path")"
  for candidate in "$path" "$real" "${real#/usr}"; do
    if dpkg -S "$candidate" > "$work/owner" 2>/dev/null; then
      head -n 1 "$work/owner" | cut -d: -f1
      return 0
    fi
  done
  return 1
}
need_owner_of() {
  local path="$1" why="$2" package
  package="$(owner "$path")" || fail "no package owns $path ($why)"
  [[ -n "${depended[$package]:-}" ]] || fail "Depends lacks $package, which holds $path ($why)"
}
# The libraries the program links itself (theirs are their packages' business)...
ldd "$root/usr/bin/skue" | awk '$2 == "=>" { print $1, $3 } $1 ~ /^\// { print $1, $1 }' > "$work/ldd"
while read -r library; do
  path="$(awk -v l="$library" '$1 == l || $1 ~ ("/" l "$") { print $2; exit }' "$work/ldd")"
  [[ "$path" == /* ]] || fail "$library, linked by skue, is not found"
  need_owner_of "$path" "linked by skue"
done < <(readelf -d "$root/usr/bin/skue" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
# ... the embedded database engine the client library loads for a local database ...
engine="$(find /usr/lib -path '*/firebird/*/plugins/libEngine12.so' | head -n 1)"
[[ -n "$engine" ]] || fail "no embedded Firebird engine on this machine"
need_owner_of "$engine" "the embedded database engine"
# ... the toolkit's Danish texts ...
need_owner_of /usr/share/qt6/translations/qtbase_da.qm "the toolkit's texts in Danish"
# ... and the fonts the printouts ask for.
for family in Arial "Times New Roman" "Courier New" Calibri "DejaVu Sans"; do
  need_owner_of "$(fc-match -f '%{file}' "$family")" "the printouts' $family"
done

# --- the menu entry and the manual page ---------------------------------------------------------------------------
desktop="$root/usr/share/applications/skue.desktop"
report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
grep -qx 'Exec=skue' "$desktop" || fail "the desktop entry does not start skue"
grep -qx 'Icon=skue' "$desktop" || fail "the desktop entry has not the icon skue"
grep -qx 'Categories=Office;' "$desktop" || fail "the desktop entry is not in the Office menu"

man="$root/usr/share/man/man1/skue.1.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" > "$work/man.txt" 2> "$work/man.err" || fail "man could not show the page"
[[ ! -s "$work/man.err" ]] || fail "man warns: $(cat "$work/man.err")"
grep -q "Skue $version" "$work/man.txt" || fail "the manual page does not name version $version"

# --- the installed program, started with an empty home ---------------------------------------------------------
# An office runs it as an ordinary user: run as root, the test runs it as nobody, who can write only the home and the
# runtime folder below (and not the engine's lock folder /tmp/firebird when root's runs made it).
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME FIREBIRD_LOCK
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$makeshow" "$work/skue_makeshow"
makeshow="$work/skue_makeshow"
as_user() { "$@"; }
if [[ $(id -u) -eq 0 ]] && id nobody > /dev/null 2>&1; then
  chmod 755 "$work"
  chown nobody "$HOME" "$XDG_RUNTIME_DIR"
  as_user() { runuser -u nobody -- env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" LC_ALL="$LC_ALL" "$@"; }
fi
skue() { as_user "$root/usr/bin/skue" "$@"; }
answer="$(skue --version)" || fail "skue --version failed"
[[ "$answer" == "skue $version" ]] || fail "skue --version says \"$answer\""

# The manual page names every printout and option the program knows.
skue --help > "$work/help.txt" || fail "skue --help failed"
zcat "$man" > "$work/skue.1"
while IFS= read -r caption; do
  grep -qF "$caption" "$work/skue.1" || fail "the manual page lacks the printout \"$caption\""
done < <(sed -n 's/^ *[0-9]\{1,2\}  \(.*\)$/\1/p' "$work/help.txt" | sed 's/ (kan ikke laves.*//')
while IFS= read -r option; do
  grep -qF "$(sed 's/-/\\-/g' <<< "$option")" "$work/skue.1" || fail "the manual page lacks the option $option"
done < <(grep -o '^ *--[a-z0-9-]*' "$work/help.txt" | sed 's/^ *//' | sort -u)

# That first start copied the shipped data files into the user's data folder, and left the program's folder alone.
data="$HOME/.local/share/Gobelinox/Skue/Data"
for file in "SKUE - TOM.GDB" STANDARD.GDB MEDLEM.FDB; do
  cmp -s "$root/usr/share/skue/$file" "$data/$file" || fail "$file was not copied into $data"
  as_user test -w "$data/$file" || fail "the copied $file cannot be written"
done
[[ "$(ls -A "$root/usr/bin")" == skue ]] || fail "the program wrote beside itself: $(ls -A "$root/usr/bin")"

# A show made in the user's data folder prints from there by its name.
as_user "$makeshow" "$data/Prøveskue" 40 400 --full --data "$data" > "$work/makeshow.log" 2>&1 ||
  fail "skue_makeshow: $(cat "$work/makeshow.log")"
if ! skue --print 5 --pdf "$HOME/katalog.pdf" Prøveskue > "$work/print.log" 2>&1; then
  fail "skue --print 5: $(cat "$work/print.log")"
fi
[[ "$(head -c 5 "$HOME/katalog.pdf")" == "%PDF-" ]] || fail "katalog.pdf is no PDF"
pages="$(pdfinfo "$HOME/katalog.pdf" | sed -n 's/^Pages: *//p')"
[[ "${pages:-0}" -ge 2 ]] || fail "the catalogue of 400 animals has ${pages:-no} pages"
pdftotext "$HOME/katalog.pdf" "$work/katalog.txt"
grep -q "^Kat\.nr\.$" "$work/katalog.txt" || fail "katalog.pdf holds no catalogue"

# A later start never copies over the user's own files.
printf 'egne medlemmer' > "$data/MEDLEM.FDB"
skue --help > /dev/null
[[ "$(cat "$data/MEDLEM.FDB")" == "egne medlemmer" ]] || fail "a later start copied over the user's MEDLEM.FDB"

echo "package test: $(basename "$deb") ($(du -k "$deb" | cut -f1) kB) installs, starts and prints"

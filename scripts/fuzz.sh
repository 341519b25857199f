#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, the core instrumented for coverage and the sanitizers) and runs
# each one over its seed corpus in fuzz/corpus/<target>/ and then on new inputs for a few seconds, so that the
# targets keep building and the parsers keep passing. A crash, a sanitizer report or a broken property fails the run;
# the input that did it is kept in build/fuzz/artifacts/. The seed corpora are only read.
#
# Usage: scripts/fuzz.sh [seconds per target, default 5] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-5}"
[[ $# -gt 0 ]] && shift
scripts/setup.sh --test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for binary in build/fuzz/fuzz/fuzz_*; do
    [[ -f "$binary" && -x "$binary" ]] && targets+=("$(basename "$binary")")
  done
fi

artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=()
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/$target"
  if [[ ! -d "$corpus" ]] || [[ -z "$(ls -A "$corpus")" ]]; then
    echo "fuzz: $target has no seed corpus in $corpus" >&2
    failed+=("$target")
    continue
  fi
  # New inputs go to a scratch folder first in the list, never into the seed corpus.
  mkdir -p "$work/$target"
  log="$work/$target.log"
  if build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
       -artifact_prefix="$artifacts/$target-" "$work/$target" "$corpus" > "$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz: $target passed, ${runs:-?} inputs"
  else
    echo "fuzz: $target FAILED" >&2
    tail -n 80 "$log" >&2
    failed+=("$target")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi

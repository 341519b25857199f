#!/usr/bin/env bash
# Starter den lokale simulator af tilmeldingssystemet og stambogen til oplæring, og skriver de tre linjer til
# programmets [Indstillinger]. Simulatoren hører til samme byggemappe som programmet, så dens racer og varianter
# har de samme nøgler som programmets STANDARD.GDB.
#
# Brug: scripts/simulator.sh [forudindstilling]        start (standard: release, som scripts/run.sh)
#       scripts/simulator.sh [forudindstilling] stop   stop
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
action="${2:-start}"
build="build/$preset"
run="$build/simulator-training"

if [[ "$action" == "stop" ]]; then
  tools/simulator/simulator-down.sh "$run"
  echo "Simulatoren er stoppet."
  exit 0
fi
if [[ "$action" != "start" ]]; then
  echo "Brug: $0 [forudindstilling] [stop]" >&2
  exit 2
fi

# SKUE_SIMULATOR_NO_BUILD=1 uses the simulator as it is built (on a machine where builds go through a lock).
if [[ -z "${SKUE_SIMULATOR_NO_BUILD:-}" ]]; then
  if [[ ! -f "$build/build.ninja" ]]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" --target skue_simulator skue_simulator_data >/dev/null
fi
tools/simulator/simulator-up.sh "$build/tools/simulator/skue_simulator" "$run" --training >/dev/null 2>"$run.err" || {
  cat "$run.err" >&2
  exit 1
}
rm -f "$run.err"

value() { grep "^$1=" "$run/simulator.env" | cut -d= -f2-; }
cat <<TEXT
Simulatoren kører (proces $(value PID)). Dens data gemmes i $run/state.json.

Skriv disse linjer i programmets ini-fil (skue.ini) under [Indstillinger]:

[Indstillinger]
EntrySystemBaseUrl=$(value ENTRY_BASE_URL)
HerdBookApiBaseUrl=$(value HERDBOOK_BASE_URL)
ExtraCaCertificateFile=$(value CA_FILE)

Brugernavn og adgangskode til stambogen (indtastes i programmet):
  Brugernavn:  $(value USERNAME)
  Adgangskode: $(value PASSWORD)

Tilmeldingssystemet har skuet "FYN2026" klar. Et større skue oprettes med
  curl -X POST -d '{"code":"STOR","animals":5000,"exhibitors":300}' $(value CONTROL_URL)entryshow
og udstillerne anmelder deres dyr, når e-mailen er sendt, eller med
  curl -X POST -d '{"show":<stambog-id>}' $(value CONTROL_URL)announce

Portene skifter ved hver start: skriv linjerne igen efter en genstart.
Stop simulatoren med: scripts/simulator.sh $preset stop
TEXT

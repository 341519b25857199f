#!/usr/bin/env bash
# Starts the web simulator for the tests: fresh certificates made with openssl (a test CA, a server certificate for
# localhost and 127.0.0.1, one for the wrong name, and a self-signed one), the simulator on free ports of 127.0.0.1,
# and the env file <run folder>/simulator.env once every port answers.
#
# Usage: simulator-up.sh <skue_simulator> <run folder> [--training]
# --training keeps the simulator's state in <run folder>/state.json and runs it without a time limit.
# Stop it with simulator-down.sh <run folder>.
set -euo pipefail
umask 077

simulator="${1:?usage: $0 <skue_simulator> <run folder> [--training]}"
run="${2:?usage: $0 <skue_simulator> <run folder> [--training]}"
training="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

for need in openssl curl; do
  if ! command -v "$need" > /dev/null; then
    echo "simulator-up: $need is missing; run scripts/setup.sh --test" >&2
    exit 1
  fi
done
if [[ ! -x "$simulator" ]]; then
  echo "simulator-up: $simulator is not built; build the target skue_simulator first" >&2
  exit 1
fi

# Several developers run tests in one build folder: a simulator another test run (still alive: the ctest that
# started it) is using is waited for, never stopped. One whose run has ended is a leftover and is stopped.
lock="${run%/}.lock"
# One start at a time per folder: two runs that both find the folder free must not build it together. The lock
# ends with this script (the simulator closes what it inherits).
exec 8> "${run%/}.start.lock"
if ! flock -w 880 8; then
  echo "simulator-up: another start in $run did not finish within 880 s" >&2
  exit 1
fi
if [[ "$training" != "--training" ]]; then
  waited=0
  while ! flock -n "$lock" true 2>/dev/null; do
    owner="$(cat "$run/owner.pid" 2>/dev/null || true)"
    if [[ -z "$owner" ]] || ! kill -0 "$owner" 2>/dev/null; then
      "$here/simulator-down.sh" "$run" --leftover || true
      sleep 0.2
      continue
    fi
    if (( waited == 0 )); then
      echo "simulator-up: another test run (ctest pid $owner) uses the simulator in $run; waiting" >&2
    fi
    if (( waited >= 850 )); then
      echo "simulator-up: waited $waited s for ctest pid $owner to finish with $run; giving up" >&2
      exit 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
fi
"$here/simulator-down.sh" "$run" --leftover || true
if [[ "$training" == "--training" ]]; then
  # Keep the trainer's state file, start everything else afresh.
  mkdir -p "$run"
  find "$run" -mindepth 1 -maxdepth 1 ! -name state.json -exec rm -rf {} +
else
  rm -rf "$run"
fi
mkdir -p "$run/certs"
run="$(cd "$run" && pwd)"
certs="$run/certs"

pid=""
started_ok=""
cleanup() {
  [[ -n "$started_ok" ]] && return
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$run/simulator.env" "$run/simulator.env.pending" "$run/simulator.pid" "$run/owner.pid"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Certificates: EC keys are made in milliseconds. Each step's output goes to a log that is shown when it fails.
ossl() {
  if ! openssl "$@" >> "$certs/openssl.log" 2>&1; then
    echo "simulator-up: openssl $1 failed:" >&2
    cat "$certs/openssl.log" >&2
    exit 1
  fi
}
newkey=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
ossl req -x509 "${newkey[@]}" -keyout "$certs/ca.key" -out "$certs/ca.pem" -days 30 -subj "/CN=Skue test-CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
signed() { # name, subject CN, subjectAltName
  ossl req "${newkey[@]}" -keyout "$certs/$1.key" -out "$certs/$1.csr" -subj "/CN=$2"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
    "$3" > "$certs/$1.ext"
  ossl x509 -req -in "$certs/$1.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" -CAcreateserial \
    -out "$certs/$1.pem" -days 30 -extfile "$certs/$1.ext"
}
signed server localhost "DNS:localhost,IP:127.0.0.1"
signed wrongname wrong.example "DNS:wrong.example"
ossl req -x509 "${newkey[@]}" -keyout "$certs/untrusted.key" -out "$certs/untrusted.pem" -days 30 \
  -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1"

# The simulator's breed keys must be those of the shipped STANDARD.GDB, which gets new keys whenever it is built
# again. The copy made at build time serves while it is newer than that file and the CSVs; otherwise the same tool
# makes a fresh one here.
build_dir="$(cd "$(dirname "$simulator")/../.." && pwd)"
seed="$(dirname "$simulator")/standard-seed.json"
standard="$build_dir/Data/STANDARD.GDB"
if [[ ! -f "$standard" ]]; then
  echo "simulator-up: $standard is missing; build the target skue_data" >&2
  exit 1
fi
stale=""
if [[ ! -f "$seed" || "$standard" -nt "$seed" ]]; then
  stale=1
fi
for csv in "$here/../../data/standard/"*.csv; do
  if [[ "$csv" -nt "$seed" ]]; then
    stale=1
  fi
done
if [[ -n "$stale" ]]; then
  seed_tool="$(dirname "$simulator")/skue_simulator_seed"
  if [[ ! -x "$seed_tool" ]]; then
    echo "simulator-up: $seed is out of date and $seed_tool is not built; build the target skue_simulator_data" >&2
    exit 1
  fi
  mkdir -p "$build_dir/fblock"
  if ! FIREBIRD_LOCK="$build_dir/fblock" "$seed_tool" "$here/../../data/standard" "$standard" "$run/standard-seed.json" \
       > "$run/seed.log" 2>&1; then
    echo "simulator-up: the breed standard for the simulator could not be made:" >&2
    cat "$run/seed.log" >&2
    exit 1
  fi
  seed="$run/standard-seed.json"
fi

args=(--seed "$seed" --certs "$certs" --env "$run/simulator.env.pending" --pid-file "$run/simulator.pid")
if [[ "$training" != "--training" ]]; then
  args+=(--lock "$lock")
  # ctest runs this script itself: the run whose clean-up may stop the simulator.
  echo "$PPID" > "$run/owner.pid"
fi
if [[ "$training" == "--training" ]]; then
  args+=(--state "$run/state.json")
else
  # A test run that dies before its clean-up must not leave the simulator running for long.
  args+=(--lifetime 10800)
fi
setsid "$simulator" "${args[@]}" > "$run/simulator.log" 2>&1 < /dev/null &
pid=$!

# The pid of setsid is the simulator's unless setsid had to fork; the simulator writes its own pid file.
status=""
for _ in $(seq 1 200); do
  [[ -f "$run/simulator.env.pending" ]] && break
  if [[ -z "$status" ]] && ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    set -e
    if [[ "$status" == 3 ]]; then
      echo "simulator-up: another test run took $run at the same moment; run the tests again" >&2
      exit 1
    fi
    if [[ "$status" != 0 ]]; then
      echo "simulator-up: the simulator stopped at start:" >&2
      cat "$run/simulator.log" >&2
      exit 1
    fi
  fi
  sleep 0.05
done
if [[ ! -f "$run/simulator.env.pending" ]]; then
  echo "simulator-up: the simulator did not start; see $run/simulator.log" >&2
  exit 1
fi
pid="$(cat "$run/simulator.pid")"

# Every port must answer before the tests are let in: the trusted ones through the CA, the others without checks.
value() { grep "^$1=" "$run/simulator.env.pending" | cut -d= -f2-; }
probe() {
  local code
  code="$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "$@")" || true
  if [[ "$code" == "000" || -z "$code" ]]; then
    echo "simulator-up: no answer from ${*: -1}" >&2
    exit 1
  fi
}
probe --cacert "$certs/ca.pem" "$(value ENTRY_BASE_URL)"
probe --cacert "$certs/ca.pem" "$(value HERDBOOK_BASE_URL)"
probe -k "$(value WRONGNAME_BASE_URL)"
probe -k "$(value UNTRUSTED_BASE_URL)"
probe "$(value PLAIN_HTTP_URL)"
probe "$(value CONTROL_URL)state"
# The probes are not part of any test's record. A trainer's simulator keeps the state it was started with.
if [[ "$training" != "--training" ]]; then
  curl -s -o /dev/null --max-time 5 -X POST -d '{}' "$(value CONTROL_URL)reset"
fi

mv "$run/simulator.env.pending" "$run/simulator.env"
started_ok=1
echo "simulator-up: simulator running (pid $pid); env in $run/simulator.env"

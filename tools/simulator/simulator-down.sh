#!/usr/bin/env bash
# Stops the web simulator started by simulator-up.sh for the same run folder.
# Usage: simulator-down.sh <run folder> [--leftover]
# Under ctest it stops only the simulator its own ctest run started (owner.pid); another run's is left alone.
# --leftover (from simulator-up.sh) stops whatever simulator the folder names.
set -euo pipefail

run="${1:?usage: $0 <run folder> [--leftover]}"
owner="$(cat "$run/owner.pid" 2>/dev/null || true)"
if [[ "${2:-}" != "--leftover" && -n "$owner" && "$owner" != "$PPID" ]] && kill -0 "$owner" 2>/dev/null; then
  echo "simulator-down: the simulator in $run belongs to the test run of pid $owner; left running" >&2
  exit 0
fi
rm -f "$run/simulator.env" "$run/simulator.env.pending" "$run/owner.pid"
pidfile="$run/simulator.pid"
[[ -f "$pidfile" ]] || exit 0
pid="$(cat "$pidfile")"
rm -f "$pidfile"

# Only our own simulator: the pid must still belong to a skue_simulator process.
if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && grep -q skue_simulator "/proc/$pid/cmdline" 2>/dev/null; then
  kill -TERM "$pid"
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.05
  done
  echo "simulator-down: pid $pid did not stop on SIGTERM; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
fi
exit 0

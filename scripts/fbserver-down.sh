#!/usr/bin/env bash
# Stops the private Firebird server started by fbserver-up.sh for the same state folder.
# Usage: scripts/fbserver-down.sh <state folder>
set -euo pipefail

state="${1:?usage: $0 <state folder>}"
pidfile="$state/server.pid"
rm -f "$state/fbserver.env"
[[ -f "$pidfile" ]] || exit 0
pid="$(cat "$pidfile")"
rm -f "$pidfile"

# Only our own server: the pid must still belong to a Firebird server process.
if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && grep -q firebird "/proc/$pid/cmdline" 2>/dev/null; then
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
fi
exit 0

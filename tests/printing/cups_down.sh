#!/bin/sh
# Stops the private scheduler that cups_up.sh started in <folder>, by its own process id.
folder=$1
if [ -f "$folder/run/cupsd.pid" ]; then
  kill "$(cat "$folder/run/cupsd.pid")" 2>/dev/null || true
  rm -f "$folder/run/cupsd.pid"
fi
exit 0

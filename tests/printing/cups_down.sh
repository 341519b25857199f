#!/bin/sh
# Stops the private scheduler that cups_up.sh started in <folder>, by its own process id.
folder=$1
if [ -f "$folder/run/cupsd.pid" ]; then
  pid=$(cat "$folder/run/cupsd.pid")
  kill "$pid" 2>/dev/null || true
  # Gone before the next run's scheduler wants the port.
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  rm -f "$folder/run/cupsd.pid"
fi
exit 0

#!/bin/sh
# Starts a private CUPS scheduler for the printer tests: its own folder, 127.0.0.1 only, never the system's
# service. One queue, "skue-test", writes every copy of a job into <folder>/out as job-<id>-copy-<n>.pdf and
# the job's options into job-<id>.options.
#   cups_up.sh <folder> <port>
set -eu
folder=$1
port=$2
[ -x /usr/sbin/cupsd ] || { echo "cups_up.sh: cupsd mangler (scripts/setup.sh --test installerer den)" >&2; exit 1; }
# A scheduler left by an earlier run of this folder is stopped, and its port given back, before a new one starts.
if [ -f "$folder/run/cupsd.pid" ]; then
  old=$(cat "$folder/run/cupsd.pid")
  kill "$old" 2>/dev/null || true
  i=0
  while kill -0 "$old" 2>/dev/null && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
  done
fi
failed() {
  echo "cups_up.sh: $1" >&2
  cat "$folder/log/stdout" "$folder/log/error_log" >&2 2>/dev/null || true
  exit 1
}
rm -rf "$folder"
mkdir -p "$folder/etc" "$folder/spool" "$folder/tmp" "$folder/cache" "$folder/run" "$folder/log" "$folder/out" \
         "$folder/bin/backend"
chmod 777 "$folder/out"
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$folder/bin/$(basename "$d")"
done
cat > "$folder/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
dir=${DEVICE_URI#capture:}
copies=${4:-1}
printf '%s\n' "$5" > "$dir/job-$1.options"
i=1
while [ "$i" -le "$copies" ]; do
  if [ -n "${6:-}" ]; then cat "$6"; else cat; fi > "$dir/job-$1-copy-$i.pdf" || exit 1
  i=$((i + 1))
done
BACKEND
chmod 755 "$folder/bin/backend/capture"
cat > "$folder/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $folder/run/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/tmp
CacheDir $folder/cache
StateDir $folder/run
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
ServerBin $folder/bin
DataDir /usr/share/cups
CONF
setsid /usr/sbin/cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" \
  > "$folder/log/stdout" 2>&1 < /dev/null &
echo $! > "$folder/run/cupsd.pid"
export CUPS_SERVER=127.0.0.1:$port
i=0
until lpstat -r > /dev/null 2>&1; do
  i=$((i + 1))
  kill -0 "$(cat "$folder/run/cupsd.pid")" 2>/dev/null || failed "the scheduler stopped at its start"
  [ $i -le 100 ] || failed "the scheduler did not answer"
  sleep 0.1
done
lpadmin -p skue-test -E -v "capture:$folder/out" || failed "the test queue could not be made"
lpadmin -d skue-test || failed "the test queue could not be made the default"

#!/usr/bin/env bash
# Starts a private Firebird server for the tests: listening on 127.0.0.1 only, at a free port, with its own
# configuration, lock folder and security database (SYSDBA with a fresh random password). Nothing outside the
# state folder is touched, and the machine's own Firebird service is left alone.
#
# Usage: scripts/fbserver-up.sh <state folder>
# Writes <state folder>/fbserver.env with FBSERVER_HOST, FBSERVER_PORT and FBSERVER_PASSWORD, and
# <state folder>/server.pid. Stop it with scripts/fbserver-down.sh <state folder>.
set -euo pipefail
# The state folder holds a password: keep it to this user.
umask 077

state="${1:?usage: $0 <state folder>}"
engine_root="${FIREBIRD_ENGINE_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}"
server_bin="${FIREBIRD_SERVER_BIN:-/usr/sbin/firebird}"
security_src="${FIREBIRD_SECURITY_DB:-/var/lib/firebird/3.0/system/security3.fdb}"

for need in "$server_bin" "$engine_root/plugins" "$(command -v isql-fb || true)"; do
  if [[ -z "$need" || ! -e "$need" ]]; then
    echo "fbserver-up: missing ${need:-isql-fb}; run scripts/setup.sh --test" >&2
    exit 1
  fi
done

# A server left over from an interrupted run would hold the port and the files.
if [[ -f "$state/server.pid" ]]; then
  "$(dirname "$0")/fbserver-down.sh" "$state" || true
fi

state="$(mkdir -p "$state" && cd "$state" && pwd)"
root="$state/root"

# An interrupted or failed start leaves nothing behind: no half-started server holding the files, and no pid or
# env file that would make the next run (or the tests) believe a server is up.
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
    wait "$pid" 2>/dev/null || true
  fi
  rm -f "$state/server.pid" "$state/fbserver.env" "$state/server.pid.new" "$state/fbserver.env.new"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
rm -rf "$root" "$state/lock" "$state/tmp"
mkdir -p "$root/intl" "$state/lock" "$state/tmp"

# The engine's layout; the character-set library is copied because it locates its configuration beside itself.
for item in plugins UDF lib firebird.msg plugins.conf; do
  ln -s "$engine_root/$item" "$root/$item"
done
cp "$engine_root/intl/libfbintl.so" "$root/intl/libfbintl.so"
cp -L "$engine_root/intl/fbintl.conf" "$root/intl/fbintl.conf"
printf 'security.db = %s\n' "$state/security3.fdb" > "$root/databases.conf"

password="$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)"
rm -f "$state/security3.fdb"
if [[ -r "$security_src" ]]; then
  cp "$security_src" "$state/security3.fdb"
  init_security=""
else
  # The system's security database is readable only by the firebird group; an empty database serves as well,
  # the user manager creates its table on first use.
  init_security="create database '$state/security3.fdb' user 'SYSDBA' page_size 8192;"
fi

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

write_conf() {
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $state/security3.fdb
ServerMode = Super
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
}

export FIREBIRD="$root" FIREBIRD_LOCK="$state/lock" FIREBIRD_TMP="$state/tmp"

# The password goes into the private security database through the embedded engine, before any server runs.
write_conf 3050
if [[ -n "$init_security" ]]; then
  isql-fb -q > "$state/isql.log" 2>&1 <<SQL
$init_security
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
else
  isql-fb -q -user SYSDBA "$state/security3.fdb" > "$state/isql.log" 2>&1 <<SQL
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
fi

started=""
for attempt in $(seq 1 20); do
  port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
  port_free "$port" || continue
  write_conf "$port"
  setsid "$server_bin" > "$state/server.log" 2>&1 < /dev/null &
  pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    if ! port_free "$port"; then
      started="$port"
      break
    fi
    sleep 0.05
  done
  [[ -n "$started" ]] && break
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
done

if [[ -z "$started" ]]; then
  echo "fbserver-up: the server did not start; see $state/server.log" >&2
  exit 1
fi

# Each file appears whole or not at all.
echo "$pid" > "$state/server.pid.new"
cat > "$state/fbserver.env.new" <<ENV
FBSERVER_HOST=127.0.0.1
FBSERVER_PORT=$started
FBSERVER_PASSWORD=$password
ENV
mv "$state/server.pid.new" "$state/server.pid"
mv "$state/fbserver.env.new" "$state/fbserver.env"
started_ok=1
echo "fbserver-up: Firebird listening on 127.0.0.1:$started (pid $pid)"

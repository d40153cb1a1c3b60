#!/usr/bin/env bash
# The main job: install, build, start a local FTP server with a sample folder, and run the
# demo script (or the script given) against it with corvane. The script gets the server's
# address, port, user and password as its parameters 1 to 4.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
script=${1:-examples/demo.ftp}
top=$PWD
# Keep the demo's home folder and history next to the build, not in the user's home.
export QUINDLE_HOME=${QUINDLE_HOME:-$top/build/demo-home}
work=$top/build/demo
rm -rf "$work"
mkdir -p "$work/local" "$work/server"
cp -r examples/demo-server/. "$work/server/"
mkdir -p "$work/server/incoming"
cp "$script" "$work/local/"

# The server: pyftpdlib from the installed packages (Debian's python, which has it), on a
# free loopback port.
user=demo password=demo-$RANDOM$RANDOM
/usr/bin/python3 scripts/demo_server.py "$work/server" "$user" "$password" >"$work/server.out" 2>"$work/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^PORT=' "$work/server.out" 2>/dev/null && break
  kill -0 $server 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
port=$(sed -n 's/^PORT=//p' "$work/server.out")
[[ -n $port ]] || { echo "the demo server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
echo "demo FTP server on 127.0.0.1:$port serving $work/server"

cd "$work/local"
status=0
"$top/build/bin/corvane" "$(basename "$script")" 127.0.0.1 "$port" "$user" "$password" || status=$?
echo "corvane exited with $status; history file: $PWD/$(basename "${script%.*}").History.txt"
echo "fetched: $(cd "$work/local" && ls reports 2>/dev/null | tr '\n' ' ')"
echo "on the server: $(cd "$work/server/incoming" && ls | tr '\n' ' ')"
exit $status

#!/usr/bin/env bash
# Stops a server started by one of the start-*.sh scripts and removes its run folder:
#   stop.sh RUNDIR
# The descendants are listed before anything is killed: vsftpd's session processes call
# setsid() and leave the server's process group, so a group kill alone would miss them.
# Tests: tests/peers/peers_test.cpp.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
peer_name=stop
rundir=${1:?usage: stop.sh RUNDIR}
[[ -d $rundir && $(basename "$rundir") == ftp-peer-* ]] || peer_fail "not a run folder: $rundir"

descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

any_alive() {
  local p
  for p in "$@"; do peer_alive "$p" && return 0; done
  return 1
}

signal_all() {
  local sig=$1 p
  shift
  kill "-$sig" -- "-$pid" 2>/dev/null
  for p in "$@"; do kill "-$sig" "$p" 2>/dev/null; done
}

pid=
if [[ -r $rundir/server.pid ]]; then
  read -r pid started <"$rundir/server.pid"
  # A pid that now names another process is left alone.
  [[ $(peer_start_time "$pid") == "${started:-}" ]] || pid=
fi
status=0
if [[ -n $pid ]]; then
  procs=("$pid" $(descendants "$pid"))
  signal_all TERM "${procs[@]}"
  for ((i = 0; i < 50; i++)); do
    any_alive "${procs[@]}" || break
    sleep 0.1
  done
  if any_alive "${procs[@]}"; then
    signal_all KILL "${procs[@]}"
    for ((i = 0; i < 20; i++)); do
      any_alive "${procs[@]}" || break
      sleep 0.1
    done
    any_alive "${procs[@]}" && { echo "stop: processes left: ${procs[*]}" >&2; status=1; }
  fi
fi
# The watcher of the test process (lib.sh) has its own process group; when it is the one
# running this script, it ends by itself.
if [[ -r $rundir/watcher.pid ]]; then
  read -r watcher started <"$rundir/watcher.pid"
  if [[ $watcher != "$$" && $(peer_start_time "$watcher") == "${started:-}" ]]; then
    kill -KILL -- "-$watcher" 2>/dev/null
  fi
fi
if [[ -r $rundir/portlock ]]; then
  lock=$(cat "$rundir/portlock")
  [[ $lock == "$PEER_PORT_LOCKS"/* ]] && rm -rf "$lock"
fi
rm -rf "$rundir"
exit $status

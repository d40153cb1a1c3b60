# Shared by the start scripts beside this file (sourced, not run). A start script calls
#   peer_begin NAME DATADIR [OWNER_PID]
#                                checks, makes the run folder, claims a block of free ports
#   peer_launch COMMAND...       starts the server under setsid in the run folder
#   peer_ready                   waits for the 220 greeting, then prints the KEY=VALUE lines
# and stop.sh undoes it all. With PEER_TLS=explicit or implicit and PEER_TLS_CERT naming a PEM
# file that holds a certificate and its key, the server requires TLS (peer_tls, peer_tls_cert;
# each start script knows what its server offers). With OWNER_PID, a watcher runs stop.sh once that process is gone,
# so a test that crashes leaves no server behind. Tests: tests/peers/peers_test.cpp.

PEER_USER=ftptest
PEER_PASS=ftptest-pw
# The passive range follows the control port: PORT+1 .. PORT+PEER_PASV_COUNT.
PEER_PASV_COUNT=20
PEER_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PYTHON=/usr/bin/python3  # Debian's, which has pyftpdlib; PATH may lead to another build
# One place for every run whatever TMPDIR says, so no two runs share a port block.
PEER_PORT_LOCKS=/tmp/corvane-ftp-ports

peer_fail() {
  echo "$peer_name: $*" >&2
  exit 1
}

# Undo a start that did not get as far as printing its lines.
peer_abort() {
  if [[ -n ${peer_rundir:-} && -d $peer_rundir ]]; then
    bash "$PEER_LIB_DIR/stop.sh" "$peer_rundir" >/dev/null 2>&1 || true
  fi
}

peer_begin() {
  peer_name=$1
  [[ $# == 2 || $# == 3 ]] || peer_fail "usage: start-$peer_name.sh DATADIR [OWNER_PID]"
  peer_owner=${3:-}
  [[ $peer_owner =~ ^[0-9]*$ ]] || peer_fail "not a pid: $peer_owner"
  [[ $(id -u) == 0 ]] || peer_fail "must run as root"
  [[ -d $2 ]] || peer_fail "no data folder: $2"
  peer_datadir=$(cd "$2" && pwd -P)
  peer_rundir=$(mktemp -d "${TMPDIR:-/tmp}/ftp-peer-$peer_name-XXXXXX")
  trap peer_abort EXIT
  # Servers read their files here after dropping privileges.
  chmod 755 "$peer_rundir"
  peer_port=$(peer_claim_ports "$peer_rundir") || peer_fail "no free block of ports"
  peer_pasv_min=$((peer_port + 1))
  peer_pasv_max=$((peer_port + PEER_PASV_COUNT))
  echo "$peer_port" >"$peer_rundir/port"
  peer_tls=${PEER_TLS:-}
  peer_tls_cert=${PEER_TLS_CERT:-}
  case $peer_tls in
    '') ;;
    explicit | implicit)
      [[ -r $peer_tls_cert ]] || peer_fail "PEER_TLS_CERT must name a readable PEM file"
      cp "$peer_tls_cert" "$peer_rundir/tls.pem"
      chmod 644 "$peer_rundir/tls.pem"
      peer_tls_cert=$peer_rundir/tls.pem ;;
    *) peer_fail "PEER_TLS must be explicit or implicit" ;;
  esac
  uid=$(id -u "$PEER_USER") || peer_fail "no user $PEER_USER (run scripts/install-deps.sh)"
  gid=$(id -g "$PEER_USER")
}

# vsftpd and proftpd enter DATADIR as ftptest. Folders between a temp folder and DATADIR
# (mkdtemp makes them 700) get search permission for others, not read permission; elsewhere
# the reach is only checked.
peer_make_reachable() {
  local tmp dir
  tmp=$(cd "${TMPDIR:-/tmp}" && pwd -P)
  dir=$peer_datadir
  while [[ $dir == /tmp/* || $dir == "$tmp"/* ]]; do
    dir=$(dirname "$dir")
    chmod o+x "$dir"
  done
  setpriv --reuid "$uid" --regid "$gid" --clear-groups sh -c 'cd -- "$1"' sh "$peer_datadir" \
    2>/dev/null || peer_fail "$PEER_USER cannot enter $peer_datadir: make its parents searchable"
}

# Prints a control port whose passive block is free too, and leaves a lock folder naming the
# run folder, so parallel starts never pick the same block. A lock whose run folder is gone is
# stale. Blocks lie below the ephemeral range, so a client's own ports cannot take them.
peer_claim_ports() {
  "$PYTHON" - "$1" "$PEER_PASV_COUNT" "$PEER_PORT_LOCKS" <<'EOF'
import os, random, shutil, socket, sys
rundir, count, lockroot = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(lockroot, exist_ok=True)
lo, hi = map(int, open("/proc/sys/net/ipv4/ip_local_port_range").read().split())
first, last = (10000, lo - count - 1) if lo - count - 1 > 11000 else (hi + 1, 65535 - count)
def free(port):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False
for _ in range(200):
    base = random.randrange(first, last) // (count + 1) * (count + 1)
    lock = os.path.join(lockroot, str(base))
    try:
        os.mkdir(lock)
    except FileExistsError:
        try:
            owner = open(os.path.join(lock, "owner")).read()
        except OSError:
            continue  # being claimed right now
        if os.path.isdir(owner):
            continue
        shutil.rmtree(lock, ignore_errors=True)
        continue
    with open(os.path.join(lock, "owner"), "w") as f:
        f.write(rundir)
    if all(free(p) for p in range(base, base + count + 1)):
        with open(os.path.join(rundir, "portlock"), "w") as f:
            f.write(lock)
        print(base)
        sys.exit(0)
    shutil.rmtree(lock, ignore_errors=True)
sys.exit(1)
EOF
}

# Starts the server in its foreground mode; setsid makes its pid its process group, and the
# start time in server.pid guards stop.sh against a reused pid.
peer_launch() {
  (cd "$peer_rundir" && exec setsid "$@" </dev/null >"$peer_rundir/out.log" 2>&1) &
  peer_pid=$!
  echo "$peer_pid $(peer_start_time "$peer_pid")" >"$peer_rundir/server.pid"
}

peer_start_time() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }  # the name may hold blanks and parentheses
  read -r -a fields <<<"$stat"
  echo "${fields[19]}"
}

peer_alive() {
  local state
  state=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  state=${state##*) }
  [[ ${state:0:1} != Z ]]
}

# A fresh connection reads a 220 line (pure-ftpd sends "220-" first); an implicit TLS server
# says it inside TLS.
peer_greets() {
  if [[ $peer_tls == implicit ]]; then
    "$PYTHON" - "$1" <<'EOF' 2>/dev/null
import socket, ssl, sys
context = ssl.create_default_context()
context.check_hostname = False
context.verify_mode = ssl.CERT_NONE
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2) as raw:
    with context.wrap_socket(raw) as tls:
        sys.exit(0 if tls.recv(4).startswith(b"220") else 1)
EOF
    return
  fi
  local line=
  { IFS= read -r -t 2 line <&3; } 2>/dev/null 3<>"/dev/tcp/127.0.0.1/$1"
  [[ $line == 220* ]]
}

peer_watch_owner() {
  [[ -n $peer_owner ]] || return 0
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [[ -d $2 ]]; do sleep 1; done
    if [[ -d $2 ]]; then exec bash "$3/stop.sh" "$2"; fi' watcher \
    "$peer_owner" "$peer_rundir" "$PEER_LIB_DIR" </dev/null >/dev/null 2>&1 &
  echo "$! $(peer_start_time $!)" >"$peer_rundir/watcher.pid"
}

peer_ready() {
  local i
  for ((i = 0; i < 150; i++)); do
    peer_alive "$peer_pid" || {
      tail -n 20 "$peer_rundir"/*.log >&2 2>/dev/null
      peer_fail "the server ended while starting"
    }
    if peer_greets "$peer_port"; then
      trap - EXIT
      peer_watch_owner
      printf '%s\n' "NAME=$peer_name" "PORT=$peer_port" "PASV_MIN=$peer_pasv_min" \
        "PASV_MAX=$peer_pasv_max" "PID=$peer_pid" "RUNDIR=$peer_rundir" "USER=$PEER_USER" \
        "PASS=$PEER_PASS" "DATADIR=$peer_datadir"
      return 0
    fi
    sleep 0.1
  done
  tail -n 20 "$peer_rundir"/*.log >&2 2>/dev/null
  peer_fail "no 220 greeting on port $peer_port within 15 s"
}

# For a server that cannot speak TLS the way the test asked.
peer_tls_only() {
  [[ -z $peer_tls || " $* " == *" $peer_tls "* ]] || peer_fail "no $peer_tls TLS here"
}

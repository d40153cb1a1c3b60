#!/usr/bin/env bash
# Starts pyftpdlib on 127.0.0.1 serving DATADIR to the user ftptest (one process, running as
# root, so new files belong to root):
#   start-pyftpdlib.sh DATADIR [OWNER_PID]   prints KEY=VALUE lines (see lib.sh)
#   stop.sh RUNDIR   stops it
# PYFTPDLIB_QUIET=1 leaves out the command log (out.log).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
peer_begin pyftpdlib "$@"
"$PYTHON" -c 'import pyftpdlib' 2>/dev/null || peer_fail "not installed (run scripts/install-deps.sh)"
verbose=-V
[[ ${PYFTPDLIB_QUIET:-0} == 1 ]] && verbose=
peer_tls_only explicit
if [[ -n $peer_tls ]]; then
  peer_launch "$PYTHON" "$PEER_LIB_DIR/pyftpdlib_tls.py" 127.0.0.1 "$peer_port" "$peer_datadir" \
    "$PEER_USER" "$PEER_PASS" "$peer_pasv_min-$peer_pasv_max" "$peer_tls_cert"
  peer_ready
  exit 0
fi
peer_launch "$PYTHON" -m pyftpdlib -i 127.0.0.1 -p "$peer_port" -d "$peer_datadir" \
  -u "$PEER_USER" -P "$PEER_PASS" -w -r "$peer_pasv_min-$peer_pasv_max" $verbose
peer_ready

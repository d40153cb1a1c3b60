#!/usr/bin/env bash
# Starts pure-ftpd on 127.0.0.1 serving DATADIR to a virtual user ftptest (PureDB, mapped onto
# the system user's uid and gid, chrooted to DATADIR):
#   start-pure-ftpd.sh DATADIR [OWNER_PID]   prints KEY=VALUE lines (see lib.sh)
#   stop.sh RUNDIR   stops it
# PURE_PW_ARGON=1 stores the password with pure-pw's own argon2id hash (a login then takes
# seconds); PURE_FTPD_EXTRA adds options (for example -D to list dot files).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
peer_begin pure-ftpd "$@"
root=
[[ -x /usr/sbin/pure-ftpd ]] || root=/opt/ftp-peers/pure-ftpd
bin=$root/usr/sbin/pure-ftpd
[[ -x $bin ]] || peer_fail "not installed (run scripts/install-deps.sh)"
[[ $peer_datadir != *:* ]] || peer_fail "a data folder with ':' cannot go in a PureDB line"
chown -R "$PEER_USER:" "$peer_datadir"
passwd=$peer_rundir/pureftpd.passwd
if [[ ${PURE_PW_ARGON:-0} == 1 ]]; then
  printf '%s\n%s\n' "$PEER_PASS" "$PEER_PASS" | "$root/usr/bin/pure-pw" useradd "$PEER_USER" \
    -f "$passwd" -u "$uid" -g "$gid" -d "$peer_datadir" >/dev/null
else
  # A SHA-512 crypt hash: an argon2id one costs seconds per login.
  hash=$(openssl passwd -6 "$PEER_PASS")
  echo "$PEER_USER:$hash:$uid:$gid::$peer_datadir/./::::::::::::" >"$passwd"
fi
chmod 600 "$passwd"
"$root/usr/bin/pure-pw" mkdb "$peer_rundir/pureftpd.pdb" -f "$passwd" >/dev/null ||
  peer_fail "pure-pw mkdb failed"
# The client limit is half the passive range (-c), so it follows PEER_PASV_COUNT.
tls=()
# -Y 3: TLS required for the login and the data; it has no implicit mode.
peer_tls_only explicit
[[ -n $peer_tls ]] && tls=(-Y 3 -2 "$peer_tls_cert")
peer_launch "$bin" "${tls[@]}" -S "127.0.0.1,$peer_port" -p "$peer_pasv_min:$peer_pasv_max" -P 127.0.0.1 \
  -l "puredb:$peer_rundir/pureftpd.pdb" -E -A -H -4 -u 1 -g "$peer_rundir/pure-ftpd.pid" \
  -O "clf:$peer_rundir/transfer.log" -c $((PEER_PASV_COUNT / 2)) -C $((PEER_PASV_COUNT / 2)) \
  -I 15 ${PURE_FTPD_EXTRA:-}
peer_ready

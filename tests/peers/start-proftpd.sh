#!/usr/bin/env bash
# Starts proftpd on 127.0.0.1 serving DATADIR to a virtual user ftptest (AuthUserFile, mapped
# onto the system user's uid and gid):
#   start-proftpd.sh DATADIR [OWNER_PID]   prints KEY=VALUE lines (see lib.sh)
#   stop.sh RUNDIR   stops it
set -euo pipefail
source "$(dirname "$0")/lib.sh"
peer_begin proftpd "$@"
bin=/usr/sbin/proftpd
[[ -x $bin ]] || peer_fail "not installed (run scripts/install-deps.sh)"
chown -R "$PEER_USER:" "$peer_datadir"
peer_make_reachable
echo "$PEER_PASS" | ftpasswd --passwd --file "$peer_rundir/ftpd.passwd" --name "$PEER_USER" \
  --uid "$uid" --gid "$gid" --home "$peer_datadir" --shell /bin/false --stdin >/dev/null 2>&1 ||
  peer_fail "ftpasswd failed"
ftpasswd --group --file "$peer_rundir/ftpd.group" --name "$PEER_USER" --gid "$gid" \
  --member "$PEER_USER" >/dev/null 2>&1 || peer_fail "ftpasswd --group failed"
# Only compiled-in modules: the Debian module list is not included.
cat >"$peer_rundir/proftpd.conf" <<CONF
ServerType standalone
ServerName "proftpd test peer"
DefaultServer on
UseIPv6 off
Port $peer_port
DefaultAddress 127.0.0.1
SocketBindTight on
PassivePorts $peer_pasv_min $peer_pasv_max
User nobody
Group nogroup
Umask 022
MaxInstances 50
UseReverseDNS off
WtmpLog off
PidFile "$peer_rundir/proftpd.pid"
ScoreboardFile "$peer_rundir/proftpd.scoreboard"
DelayTable "$peer_rundir/proftpd.delay"
# mod_delay pads every login to hide timing; tests log in often.
DelayEngine off
SystemLog "$peer_rundir/proftpd.log"
TransferLog "$peer_rundir/xfer.log"
ExtendedLog "$peer_rundir/commands.log" ALL
AuthOrder mod_auth_file.c
AuthUserFile "$peer_rundir/ftpd.passwd"
AuthGroupFile "$peer_rundir/ftpd.group"
AuthPAM off
RequireValidShell off
DefaultRoot ~
AllowOverwrite on
AllowStoreRestart on
AllowRetrieveRestart on
CONF
if [[ -n $peer_tls ]]; then
  [[ -e /usr/lib/proftpd/mod_tls.so ]] || peer_fail "no mod_tls (install proftpd-mod-crypto)"
  # TLSRequired: logins and data only over TLS; data connections must resume the session
  # (the module's default).
  cat >>"$peer_rundir/proftpd.conf" <<CONF
ModulePath /usr/lib/proftpd
LoadModule mod_tls.c
TLSEngine on
TLSLog "$peer_rundir/tls.log"
TLSProtocol TLSv1.2 TLSv1.3
TLSRSACertificateFile "$peer_tls_cert"
TLSRSACertificateKeyFile "$peer_tls_cert"
TLSRequired on
TLSVerifyClient off
$([[ $peer_tls == implicit ]] && echo "TLSOptions UseImplicitSSL")
CONF
fi
peer_launch "$bin" -n -c "$peer_rundir/proftpd.conf"
peer_ready

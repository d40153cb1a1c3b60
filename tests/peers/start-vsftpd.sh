#!/usr/bin/env bash
# Starts vsftpd on 127.0.0.1 serving DATADIR to the local user ftptest (PAM login):
#   start-vsftpd.sh DATADIR [OWNER_PID]   prints KEY=VALUE lines (see lib.sh)
#   stop.sh RUNDIR   stops it
set -euo pipefail
source "$(dirname "$0")/lib.sh"
peer_begin vsftpd "$@"
bin=/usr/sbin/vsftpd
[[ -x $bin ]] || bin=/opt/ftp-peers/vsftpd/usr/sbin/vsftpd
[[ -x $bin ]] || peer_fail "not installed (run scripts/install-deps.sh)"
# Uploads, deletes and renames run as ftptest.
chown -R "$PEER_USER:" "$peer_datadir"
peer_make_reachable
# The unprivileged part chroots here: root-owned, not writable, empty.
mkdir -m 755 "$peer_rundir/empty"
cat >"$peer_rundir/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$peer_port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
local_root=$peer_datadir
chroot_local_user=YES
allow_writeable_chroot=YES
pam_service_name=vsftpd
secure_chroot_dir=$peer_rundir/empty
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$peer_pasv_min
pasv_max_port=$peer_pasv_max
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file=$peer_rundir/vsftpd.log
CONF
if [[ -n $peer_tls ]]; then
  # Logins and data only over TLS; data connections must resume the control's session.
  cat >>"$peer_rundir/vsftpd.conf" <<CONF
ssl_enable=YES
implicit_ssl=$([[ $peer_tls == implicit ]] && echo YES || echo NO)
rsa_cert_file=$peer_tls_cert
rsa_private_key_file=$peer_tls_cert
force_local_logins_ssl=YES
force_local_data_ssl=YES
require_ssl_reuse=YES
ssl_tlsv1=NO
ssl_sslv2=NO
ssl_sslv3=NO
CONF
fi
peer_launch "$bin" "$peer_rundir/vsftpd.conf"
peer_ready

#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (run as root). Quick when everything is
# already there: apt-get runs only for what is missing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  g++ clang cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev
  libcurl4-openssl-dev
  # FTP over TLS (engine/tls*.cpp); the peers' TLS: proftpd's mod_tls, pyftpdlib's handler.
  libssl-dev proftpd-mod-crypto python3-openssl
  bc
  # The editor's test under a real X server (tests/editor_qt/real_x_server_test.cpp).
  xvfb xdotool xauth
  # Zip archives (ZIP, UNZIP).
  libzip-dev
  # The editor's .ftp association (MIME database, desktop entries, xdg-mime in its tests).
  xdg-utils desktop-file-utils shared-mime-info
  # FTP peers for the tests (tests/peers/): proftpd from apt, clients, and the libraries of
  # the two servers unpacked below.
  proftpd-core python3-pyftpdlib python3-aiosmtpd lftp curl openssl procps util-linux
  libcap2 libpam0g libpam-modules libssl3 libwrap0 libcrypt1 libsodium23
  # The Debian packages (scripts/package.sh, tests/package): cpack's dependency list, lintian,
  # and the manual pages rendered by man.
  dpkg-dev lintian groff-base man-db
)
# vsftpd and pure-ftpd each conflict with proftpd-core (ftp-server), so they are unpacked.
peer_root=/opt/ftp-peers
unpacked=(vsftpd pure-ftpd)

# Another apt run (a parallel build, unattended upgrades) may hold the lock for a while.
apt_retry() {
  local i err
  err=$(mktemp)
  for ((i = 0; i < 60; i++)); do
    if "$@" 2>"$err"; then rm -f "$err"; return 0; fi
    grep -q 'lock' "$err" || break
    sleep 5
  done
  cat "$err" >&2
  rm -f "$err"
  return 1
}
updated=no
apt_update() {
  if [[ $updated == no ]]; then apt_retry apt-get update -qq; updated=yes; fi
}

# dpkg-query fails when a package is unknown to it, as every missing one is on a new machine.
installed=" $( (dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true) |
  awk '/install ok installed/ {print $1}' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  # postinst must not start proftpd on :21; keep a policy file that is already there.
  own_policy=no
  if [[ ! -e /usr/sbin/policy-rc.d ]]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    own_policy=yes
  fi
  apt_update
  apt_retry apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${missing[@]}"
  if [[ $own_policy == yes ]]; then rm -f /usr/sbin/policy-rc.d; fi
fi

for name in "${unpacked[@]}"; do
  [[ -x /usr/sbin/$name || -x $peer_root/$name/usr/sbin/$name ]] && continue
  apt_update
  tmp=$(mktemp -d)
  chmod 777 "$tmp"  # apt-get download runs as _apt
  (cd "$tmp" && apt-get download -qq "$name")
  rm -rf "${peer_root:?}/$name"
  mkdir -p "$peer_root/$name"
  dpkg-deb -x "$tmp"/"$name"_*.deb "$peer_root/$name"
  rm -rf "$tmp"
done

# vsftpd logs in through PAM under its own service name.
if [[ ! -e /etc/pam.d/vsftpd && -e $peer_root/vsftpd/etc/pam.d/vsftpd ]]; then
  cp "$peer_root/vsftpd/etc/pam.d/vsftpd" /etc/pam.d/vsftpd
fi

# The system user the FTP peers log in as; vsftpd needs its home to exist and its shell to be
# listed in /etc/shells.
if ! id ftptest >/dev/null 2>&1; then
  useradd --home-dir /srv/ftptest --shell /bin/sh --user-group ftptest
fi
mkdir -p /srv/ftptest
chown ftptest: /srv/ftptest
echo 'ftptest:ftptest-pw' | chpasswd

#!/usr/bin/env bash
# Transfer speed beside a peer in the same run, on loopback against vsftpd
# (tests/peers/start-vsftpd.sh, so root and scripts/install-deps.sh), the two tools alternating
# in each round. What runs on our side is a corvane script (-m script, the way users run jobs)
# or the engine alone through corvane-ftp (-m tool). One server serves a folder on tmpfs
# (/dev/shm), one a folder on disk; each case downloads into, or uploads from, a folder on the
# same storage. Many small files are fetched in one session by one wildcard GET (script) or by
# several URL LOCAL pairs (tool), and by lftp (mget), on both storages too. Prints the median
# wall time of each side per case, the ratio ours/peer (below 1: ours is faster) and our peak
# resident memory; in script mode also how far it lies above a script that only logs a line.
#
# Usage: bench/ftp_bench.sh [-m script|tool] [-s MiB] [-r rounds] [-n small-files] [-d disk-folder] [-t]
#   -m  what runs on our side (default script)    -s  size of the large file (default 512)
#   -r  rounds (default 5)                        -n  small files, 0 for none (default 2000)
#   -d  disk folder (default /var/tmp)            -t  FTP over TLS (explicit, TLS required by
#       vsftpd, a certificate made here; curl --ssl-reqd and lftp ftp:ssl-force as the peers)
# After a release build in build/ (CORVANE_FTP and CORVANE name other builds).
set -euo pipefail
cd "$(dirname "$0")/.."
size=512 rounds=5 small=2000 disk=/var/tmp mode=script tls=0
while getopts "m:s:r:n:d:t" opt; do
  case $opt in
    m) mode=$OPTARG ;;
    s) size=$OPTARG ;;
    r) rounds=$OPTARG ;;
    n) small=$OPTARG ;;
    d) disk=$OPTARG ;;
    t) tls=1 ;;
    *) sed -n '13,17p' "$0" >&2; exit 2 ;;
  esac
done
case $mode in
  script) tool=${CORVANE:-$PWD/build/bin/corvane} ;;
  tool) tool=${CORVANE_FTP:-$PWD/build/bin/corvane-ftp} ;;
  *) echo "-m script or -m tool" >&2; exit 2 ;;
esac
[[ -x $tool ]] || { echo "no $tool: build it first (scripts/build.sh release)" >&2; exit 1; }
for need in curl /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "$need is missing" >&2; exit 1; }
done
has_lftp=0
command -v lftp >/dev/null && has_lftp=1

peers=$PWD/tests/peers
source bench/bench_lib.sh
shm=$(mktemp -d /dev/shm/ftp-bench-XXXXXX)
dsk=$(mktemp -d "$disk/ftp-bench-XXXXXX")
times=$(mktemp -d)
rundirs=()
cleanup() {
  for r in "${rundirs[@]}"; do bash "$peers/stop.sh" "$r" >/dev/null 2>&1 || true; done
  rm -rf "$shm" "$dsk" "$times"
}
trap cleanup EXIT
# vsftpd enters its folder as the test user.
chmod 755 "$shm" "$dsk"

# TLS: both sides check the certificate (ours by its fingerprint, the peers by it as their CA).
tool_tls=() curl_tls=() lftp_tls='' script_tls=''
if ((tls)); then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$times/tls.key" -out "$times/tls.crt" \
    -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
  cat "$times/tls.crt" "$times/tls.key" >"$times/tls.pem"
  export PEER_TLS=explicit PEER_TLS_CERT=$times/tls.pem
  fingerprint=$(openssl x509 -in "$times/tls.crt" -noout -fingerprint -sha256 | cut -d= -f2)
  tool_tls=(--tls explicit --tls-fingerprint "$fingerprint")
  curl_tls=(--ssl-reqd --cacert "$times/tls.crt")
  lftp_tls="set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:ca-file $times/tls.crt;"
  script_tls=$(printf '%s\n' TLS=EXPLICIT "TLSFINGERPRINT=$fingerprint")
fi

# start STORAGE-FOLDER: makes data/ and local/ there, starts vsftpd on data/, sets $url and
# $login (the script statements that connect to it).
start() {
  mkdir -p "$1/data" "$1/local"
  start_vsftpd "$1/data"
  rundirs+=("$rundir")
  [[ -z $script_tls ]] || login=${login/CONNECT/$script_tls$'\n'CONNECT}
}

# job NAME STATEMENTS: a corvane script in $times that connects to the store's server first.
job() {
  printf '%s\n%s\nDISCONNECT\n' "$login_now" "$2" >"$times/$1.ftp"
  echo "$times/$1.ftp"
}

same_size() {  # FILE BYTES
  [[ $(stat -c %s "$1") == "$2" ]] || { echo "$1: wrong size" >&2; exit 1; }
}

bytes=$((size * 1024 * 1024))
echo "making a $size MiB file and $small small files..." >&2
head -c "$bytes" /dev/urandom >"$shm/big.bin"
declare -A urls logins
for store in tmpfs disk; do
  base=$shm
  [[ $store == disk ]] && base=$dsk
  start "$base"
  urls[$store]=$url
  logins[$store]=$login
  cp "$shm/big.bin" "$base/data/big.bin"
  cp "$shm/big.bin" "$base/local/source.bin"
  chown -R ftptest: "$base/data"
done
rm "$shm/big.bin"
if ((small > 0)); then
  mkdir -p "$dsk/data/small" "$dsk/local/small" "$shm/local/small"
  for ((k = 0; k < small; k++)); do head -c $((1024 + k % 3072)) /dev/urandom >"$dsk/data/small/f$k.bin"; done
  cp -r "$dsk/data/small" "$shm/data/small"
  chown -R ftptest: "$dsk/data/small" "$shm/data/small"
  ((has_lftp)) || echo "no lftp: the small files are left out" >&2
fi

# run_one KIND STORE corvane|peer: one timed run, its result checked and removed after.
run_one() {
  local kind=$1 store=$2 who=$3 base=$shm u cmd=()
  [[ $store == disk ]] && base=$dsk
  u=${urls[$store]}
  login_now=${logins[$store]}
  case $mode-$kind-$who in
    script-download-corvane) cmd=("$tool" "$(job get "GET big.bin $base/local/got.bin")") ;;
    script-upload-corvane) cmd=("$tool" "$(job send "SEND $base/local/source.bin up.bin")") ;;
    script-small-files-corvane) cmd=("$tool" "$(job mget "GET small/* $base/local/small")") ;;
    script-*) ;;
    tool-*) ;;
  esac
  ((${#cmd[@]})) || case $kind-$who in
    download-corvane) cmd=("$tool" "${tool_tls[@]}" get "$u/big.bin" "$base/local/got.bin") ;;
    download-peer) cmd=(curl "${curl_tls[@]}" -sS --fail -o "$base/local/got.bin" "$u/big.bin") ;;
    upload-corvane) cmd=("$tool" "${tool_tls[@]}" put "$base/local/source.bin" "$u/up.bin") ;;
    upload-peer) cmd=(curl "${curl_tls[@]}" -sS --fail -T "$base/local/source.bin" "$u/up.bin") ;;
    small-files-corvane)
      cmd=("$tool" "${tool_tls[@]}" get)
      for ((k = 0; k < small; k++)); do cmd+=("$u/small/f$k.bin" "$base/local/small/f$k.bin"); done ;;
    small-files-peer)
      cmd=(lftp -c "$lftp_tls set cmd:fail-exit yes; set xfer:clobber yes; open $u; lcd $base/local/small; mget small/*") ;;
  esac
  timed "$kind-$store" "$who" "${cmd[@]}"
  case $kind in
    download) same_size "$base/local/got.bin" "$bytes" && rm "$base/local/got.bin" ;;
    upload) same_size "$base/data/up.bin" "$bytes" && rm "$base/data/up.bin" ;;
    small-files)
      [[ $(ls "$base/local/small" | wc -l) == "$small" ]] || { echo "small files missing" >&2; exit 1; }
      rm -f "$base/local/small"/* ;;
  esac
}

for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds" >&2
  if [[ $mode == script ]]; then
    printf 'LOG "nothing else"\n' >"$times/log-only.ftp"
    timed log-only corvane "$tool" "$times/log-only.ftp"
  fi
  order=(corvane peer)
  ((round % 2 == 0)) && order=(peer corvane)
  for store in tmpfs disk; do
    for kind in download upload; do
      for who in "${order[@]}"; do run_one "$kind" "$store" "$who"; done
    done
  done
  if ((small > 0 && has_lftp)); then
    for store in tmpfs disk; do
      for who in "${order[@]}"; do run_one small-files "$store" "$who"; done
    done
  fi
done

echo
echo "$(basename "$tool") ($mode) beside a peer, median of $rounds rounds; large file $size MiB, $small small files; loopback vsftpd$( ((tls)) && echo ", FTP over TLS")"
printf "%-18s %-5s %11s %11s %7s %15s\n" case peer "corvane s" "peer s" ratio "corvane RSS"
for f in "$times"/*.corvane; do
  name=$(basename "$f" .corvane)
  [[ $name == log-only ]] && continue
  c=$(median "$f")
  p=$(median "$times/$name.peer")
  peer=curl
  [[ $name == small-* ]] && peer=lftp
  printf "%-18s %-5s %11.3f %11.3f %7.2f %11d KiB\n" "$name" "$peer" "$c" "$p" \
    "$(echo "$c / $p" | bc -l)" "$(maximum "$f.rss")"
done
if [[ $mode == script ]]; then
  echo "a script that only logs a line: peak RSS $(maximum "$times/log-only.corvane.rss") KiB"
  echo "targets: download and upload ratio <= 0.90, small files <= 0.80, peak RSS at most 8192 KiB above the log-only script"
else
  echo "targets: download and upload ratio <= 0.90, peak RSS under 8192 KiB"
fi

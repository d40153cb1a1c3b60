#!/usr/bin/env bash
# Transfer speed of the engine alone: corvane-ftp beside curl in the same run, on loopback
# against vsftpd (tests/peers/start-vsftpd.sh, so root and scripts/install-deps.sh), the two
# tools alternating in each round. One server serves a folder on tmpfs (/dev/shm), one a
# folder on disk; each case downloads into, or uploads from, a folder on the same storage.
# Many small files are fetched in one session by corvane-ftp (several URL LOCAL pairs) and
# by lftp (mget), on both storages too. Prints the median wall time of each tool per case, the ratio
# corvane/peer (below 1: corvane is faster) and corvane-ftp's peak resident memory.
#
# Usage: bench/ftp_bench.sh [-s MiB] [-r rounds] [-n small-files] [-d disk-folder]
#   -s  size of the large file (default 512)      -r  rounds (default 5)
#   -n  small files, 0 for none (default 2000)    -d  disk folder (default /var/tmp)
# After a release build in build/ (CORVANE_FTP names another corvane-ftp).
set -euo pipefail
cd "$(dirname "$0")/.."
size=512 rounds=5 small=2000 disk=/var/tmp
while getopts "s:r:n:d:" opt; do
  case $opt in
    s) size=$OPTARG ;;
    r) rounds=$OPTARG ;;
    n) small=$OPTARG ;;
    d) disk=$OPTARG ;;
    *) sed -n '11,14p' "$0" >&2; exit 2 ;;
  esac
done
tool=${CORVANE_FTP:-$PWD/build/bin/corvane-ftp}
[[ -x $tool ]] || { echo "no $tool: build it first (scripts/build.sh release corvane-ftp)" >&2; exit 1; }
for need in curl /usr/bin/time; do
  command -v "$need" >/dev/null || { echo "$need is missing" >&2; exit 1; }
done
has_lftp=0
command -v lftp >/dev/null && has_lftp=1

peers=$PWD/tests/peers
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

# start STORAGE-FOLDER: makes data/ and local/ there, starts vsftpd on data/, sets $url.
start() {
  mkdir -p "$1/data" "$1/local"
  local out
  out=$(bash "$peers/start-vsftpd.sh" "$1/data" $$)
  rundirs+=("$(sed -n 's/^RUNDIR=//p' <<<"$out")")
  url="ftp://$(sed -n 's/^USER=//p' <<<"$out"):$(sed -n 's/^PASS=//p' <<<"$out")@127.0.0.1:$(
    sed -n 's/^PORT=//p' <<<"$out")"
}

now() { date +%s.%N; }

# timed CASE corvane|peer COMMAND...: runs it once; its wall time (and peak RSS in KiB)
# appended to $times/CASE.corvane or .peer (and .rss). Dirty pages of the last run are written out first, untimed.
timed() {
  local name=$1 who=$2 t0 t1
  shift 2
  sync
  t0=$(now)
  /usr/bin/time -f %M -o "$times/rss" "$@" >/dev/null 2>"$times/err" || {
    echo "$name: $who failed: $(cat "$times/err")" >&2
    exit 1
  }
  t1=$(now)
  echo "$t1 - $t0" | bc >>"$times/$name.$who"
  cat "$times/rss" >>"$times/$name.$who.rss"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g "$1" | tail -1; }

same_size() {  # FILE BYTES
  [[ $(stat -c %s "$1") == "$2" ]] || { echo "$1: wrong size" >&2; exit 1; }
}

bytes=$((size * 1024 * 1024))
echo "making a $size MiB file and $small small files..." >&2
head -c "$bytes" /dev/urandom >"$shm/big.bin"
declare -A urls
for store in tmpfs disk; do
  base=$shm
  [[ $store == disk ]] && base=$dsk
  start "$base"
  urls[$store]=$url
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
  local kind=$1 store=$2 who=$3 base=$shm u cmd
  [[ $store == disk ]] && base=$dsk
  u=${urls[$store]}
  case $kind-$who in
    download-corvane) cmd=("$tool" get "$u/big.bin" "$base/local/got.bin") ;;
    download-peer) cmd=(curl -sS --fail -o "$base/local/got.bin" "$u/big.bin") ;;
    upload-corvane) cmd=("$tool" put "$base/local/source.bin" "$u/up.bin") ;;
    upload-peer) cmd=(curl -sS --fail -T "$base/local/source.bin" "$u/up.bin") ;;
    small-files-corvane)
      cmd=("$tool" get)
      for ((k = 0; k < small; k++)); do cmd+=("$u/small/f$k.bin" "$base/local/small/f$k.bin"); done ;;
    small-files-peer)
      cmd=(lftp -c "set cmd:fail-exit yes; set xfer:clobber yes; open $u; lcd $base/local/small; mget small/*") ;;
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
echo "corvane-ftp beside a peer, median of $rounds rounds; large file $size MiB, $small small files; loopback vsftpd"
printf "%-18s %-5s %11s %11s %7s %15s\n" case peer "corvane s" "peer s" ratio "corvane RSS"
for f in "$times"/*.corvane; do
  name=$(basename "$f" .corvane)
  c=$(median "$f")
  p=$(median "$times/$name.peer")
  peer=curl
  [[ $name == small-* ]] && peer=lftp
  printf "%-18s %-5s %11.3f %11.3f %7.2f %11d KiB\n" "$name" "$peer" "$c" "$p" \
    "$(echo "$c / $p" | bc -l)" "$(maximum "$f.rss")"
done
echo "targets: download and upload ratio <= 0.90, peak RSS under 8192 KiB"

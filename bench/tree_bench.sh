#!/usr/bin/env bash
# Tree transfer speed beside lftp in the same run, on loopback against vsftpd
# (tests/peers/start-vsftpd.sh, so root and scripts/install-deps.sh), the two tools alternating
# in each round. A corvane script GETTREEs a server tree of small files (half the folders
# nested one level below the others) and SENDTREEs a local copy of it; lftp runs `mirror` and
# `mirror -R` on one connection (mirror:parallel-transfer-count 1). The NEW forms (getnew,
# sendnew) run over a complete copy, beside `mirror --ignore-time` (sizes alone decide, as
# they do for the NEW forms): both only list and compare. Each run's copy is checked against
# the source and removed. Prints the median wall time of each side, the ratio ours/lftp (below
# 1: ours is faster) and the peak resident memory of each, and for scale corvane's fixed costs:
# a script that only logs a line, and one that only connects and disconnects.
#
# Usage: bench/tree_bench.sh [-r rounds] [-n files] [-f folders] [-d storage-folder]
#   -r  rounds (default 5)     -n  files (default 2000)     -f  folders (default 20)
#   -d  where the server's and the local trees lie (default /dev/shm)
# After a release build in build/ (CORVANE names another build).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=5 files=2000 folders=20 storage=/dev/shm
while getopts "r:n:f:d:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    n) files=$OPTARG ;;
    f) folders=$OPTARG ;;
    d) storage=$OPTARG ;;
    *) sed -n '10,12p' "$0" >&2; exit 2 ;;
  esac
done
tool=${CORVANE:-$PWD/build/bin/corvane}
[[ -x $tool ]] || { echo "no $tool: build it first (scripts/build.sh release)" >&2; exit 1; }
for need in lftp /usr/bin/time bc; do
  command -v "$need" >/dev/null || { echo "$need is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
((folders >= 2 && files >= folders)) || { echo "-f at least 2, -n at least -f" >&2; exit 2; }

peers=$PWD/tests/peers
source bench/bench_lib.sh
base=$(mktemp -d "$storage/tree-bench-XXXXXX")
times=$(mktemp -d)
rundirs=()
cleanup() {
  for r in "${rundirs[@]}"; do bash "$peers/stop.sh" "$r" >/dev/null 2>&1 || true; done
  rm -rf "$base" "$times"
}
trap cleanup EXIT
chmod 755 "$base"  # vsftpd enters its folder as the test user
mkdir -p "$base/data" "$base/local"

echo "making $files files in $folders folders..." >&2
src=$base/local/src
top=$((folders / 2))
for ((d = 0; d < folders; d++)); do
  if ((d < top)); then dir=$src/d$d; else dir=$src/d$((d - top))/sub$d; fi
  mkdir -p "$dir"
  for ((k = d; k < files; k += folders)); do head -c $((1024 + k % 3072)) /dev/urandom >"$dir/f$k.bin"; done
done
cp -r "$src" "$base/data/tree"
start_vsftpd "$base/data"
rundirs+=("$rundir")
chown -R ftptest: "$base/data"

job() {  # NAME STATEMENT: a corvane script that connects first
  printf '%s\n%s\nDISCONNECT\n' "$login" "$2" >"$times/$1.ftp"
  echo "$times/$1.ftp"
}
lftp_run() { echo "set cmd:fail-exit yes; set ftp:ssl-allow no; set mirror:parallel-transfer-count 1; open $url; $1"; }

# run_one KIND corvane|lftp: one timed run; the copy is compared with the source and removed.
run_one() {
  local kind=$1 who=$2 copy cmd=()
  case $kind-$who in
    get-corvane) cmd=("$tool" "$(job get "GETTREE /tree/* $base/local/got")") ;;
    get-lftp) cmd=(lftp -c "$(lftp_run "mirror tree $base/local/got")") ;;
    send-corvane) cmd=("$tool" "$(job send "SENDTREE $src/* up")") ;;
    send-lftp) cmd=(lftp -c "$(lftp_run "mirror -R $src up")") ;;
    getnew-corvane) cmd=("$tool" "$(job getnew "GETTREENEW /tree/* $base/local/got")") ;;
    getnew-lftp) cmd=(lftp -c "$(lftp_run "mirror --ignore-time tree $base/local/got")") ;;
    sendnew-corvane) cmd=("$tool" "$(job sendnew "SENDTREENEW $src/* up")") ;;
    sendnew-lftp) cmd=(lftp -c "$(lftp_run "mirror -R --ignore-time $src up")") ;;
  esac
  copy=$base/local/got
  [[ $kind == send* ]] && copy=$base/data/up
  if [[ $kind == *new ]]; then
    cp -r "$src" "$copy"
    [[ $kind == send* ]] && chown -R ftptest: "$copy"
  fi
  timed "$kind" "$who" "${cmd[@]}"
  diff -r "$src" "$copy" >/dev/null || { echo "$kind by $who: the copy differs from the source" >&2; exit 1; }
  rm -rf "$copy"
}

for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds" >&2
  printf 'LOG "nothing else"\n' >"$times/log-only.ftp"
  timed log-only corvane "$tool" "$times/log-only.ftp"
  timed connect-only corvane "$tool" "$(job connect-only "")"
  order=(corvane lftp)
  ((round % 2 == 0)) && order=(lftp corvane)
  for kind in get send getnew sendnew; do
    for who in "${order[@]}"; do run_one "$kind" "$who"; done
  done
done

echo
echo "corvane GETTREE/SENDTREE beside lftp mirror / mirror -R (one connection), median of $rounds rounds;"
echo "$files files of 1-4 KiB in $folders folders on $(df --output=fstype "$base" | tail -1); loopback vsftpd"
printf "%-8s %11s %9s %7s %14s %10s\n" case "corvane s" "lftp s" ratio "corvane RSS" "lftp RSS"
for kind in get send getnew sendnew; do
  c=$(median "$times/$kind.corvane")
  p=$(median "$times/$kind.lftp")
  printf "%-8s %11.3f %9.3f %7.2f %10d KiB %6d KiB\n" "$kind" "$c" "$p" "$(echo "$c / $p" | bc -l)" \
    "$(maximum "$times/$kind.corvane.rss")" "$(maximum "$times/$kind.lftp.rss")"
done
printf "fixed costs of corvane: a script that only logs a line %.3f s, one that only connects %.3f s\n" \
  "$(median "$times/log-only.corvane")" "$(median "$times/connect-only.corvane")"
echo "target: ratio <= 1.00 for get and send"

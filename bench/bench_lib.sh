# Shared by the FTP benchmarks beside this file (sourced, not run). The caller sets $times (a
# scratch folder) and $peers (tests/peers) and appends what start_vsftpd returns to rundirs
# for its cleanup.
#   start_vsftpd DATA-FOLDER   vsftpd on loopback serving it; sets $url, $login and $rundir
#   timed CASE WHO COMMAND...  runs it once; wall time to $times/CASE.WHO, peak RSS to .rss
#   median FILE, maximum FILE  of the numbers in FILE, one a line

start_vsftpd() {
  local out user pass port
  out=$(bash "$peers/start-vsftpd.sh" "$1" $$)
  rundir=$(sed -n 's/^RUNDIR=//p' <<<"$out")
  user=$(sed -n 's/^USER=//p' <<<"$out")
  pass=$(sed -n 's/^PASS=//p' <<<"$out")
  port=$(sed -n 's/^PORT=//p' <<<"$out")
  url="ftp://$user:$pass@127.0.0.1:$port"
  login=$(printf '%s\n' NODIALOGS HOST=127.0.0.1 "PORT=$port" "USER=$user" "PASSWORD=$pass" PASSIVEON CONNECT)
}

now() { date +%s.%N; }

# Dirty pages of the last run are written out first, untimed.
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

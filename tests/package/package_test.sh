#!/usr/bin/env bash
# The Debian packages as a user gets them: cpack in the build folder, each package unpacked
# with dpkg-deb -x into one temporary root, then the unpacked programs run from there (not
# from the build folder) with an empty home: the example jobs against a local pyftpdlib, the
# failure mail against a local mail server, the syntax check, the manual pages, the bash
# completion, and lintian when it is installed.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- Build and read the packages --------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb() { local f=("$work"/out/"$1"_*.deb); [[ -f ${f[0]} ]] || fail "no $1 package"; echo "${f[0]}"; }
corvane_deb=$(deb corvane)
oltavo_deb=$(deb oltavo)
version=$(dpkg-deb -f "$corvane_deb" Version)

# Paths each package must hold (a prefix of a line of dpkg-deb -c).
must_hold() {
  local package=$1 listing path
  shift
  listing=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}')
  for path in "$@"; do
    grep -qxF "./$path" <<<"$listing" || fail "$package lacks /$path"
  done
  # Installing writes only below /usr: nothing in /etc, nothing in a home folder.
  if grep -v '^\./usr/' <<<"$listing" | grep -vqx '\./'; then
    fail "$package installs outside /usr: $(grep -v '^\./usr/' <<<"$listing" | grep -vx '\./' | head -3)"
  fi
  # No maintainer scripts and no conffiles: removing the package takes every file it brought.
  local control
  control=$(dpkg-deb --ctrl-tarfile "$(deb "$package")" | tar -t | sed 's#^\./##' | grep -v '^$' | sort | tr '\n' ' ')
  [[ $control == "control md5sums " ]] || fail "$package control archive holds: $control"
}
must_hold corvane usr/bin/corvane usr/bin/corvane-ftp usr/bin/corvane-listing \
  usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-ftp.1.gz \
  usr/share/man/man1/corvane-listing.1.gz usr/share/applications/corvane.desktop \
  usr/share/mime/packages/oltavo-script.xml usr/share/icons/hicolor/scalable/apps/corvane.svg \
  usr/share/bash-completion/completions/corvane usr/share/bash-completion/completions/corvane-ftp \
  usr/share/bash-completion/completions/corvane-listing usr/share/doc/corvane/copyright \
  usr/share/doc/corvane/changelog.gz usr/share/doc/corvane/examples/demo.ftp \
  usr/share/doc/corvane/examples/nightly-download.ftp \
  usr/share/doc/corvane/examples/upload-with-archive.ftp usr/share/doc/corvane/examples/mirror.ftp \
  usr/share/doc/corvane/examples/scheduling/corvane-nightly.service \
  usr/share/doc/corvane/examples/scheduling/corvane-nightly.timer \
  usr/share/doc/corvane/examples/scheduling/crontab
must_hold oltavo usr/bin/oltavo usr/lib/oltavo/oltavo-stub usr/share/man/man1/oltavo.1.gz \
  usr/share/applications/oltavo.desktop usr/share/icons/hicolor/scalable/apps/oltavo.svg \
  usr/share/bash-completion/completions/oltavo usr/share/oltavo/reference/index.html \
  usr/share/doc/oltavo/reference usr/share/doc/oltavo/copyright usr/share/doc/oltavo/changelog.gz

# Library dependencies come from dpkg-shlibdeps; oltavo needs this very corvane.
depends_on() {
  local package=$1 depends
  depends=$(dpkg-deb -f "$(deb "$package")" Depends)
  shift
  for d in "$@"; do [[ ", $depends," == *", $d"[\ ,]* ]] || fail "$package does not depend on $d: $depends"; done
}
depends_on corvane libc6 libstdc++6 libcurl4 libzip4
depends_on oltavo "corvane (= $version)" libc6 libqt6widgets6
depends_on corvane libqt6widgets6  # the runner's window

root=$work/root
for f in "$corvane_deb" "$oltavo_deb"; do dpkg-deb -x "$f" "$root"; done
bin=$root/usr/bin

# ---- The programs from the unpacked tree, with an empty home ---------------------------------
home=$work/home
mkdir -p "$home"
# As cron starts a job: no display, no home folder variables but HOME.
run() { env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"; }
for program in corvane corvane-ftp corvane-listing oltavo; do
  out=$(run "$bin/$program" --version) || fail "$program --version"
  [[ $out == "$program $version" ]] || fail "$program --version printed: $out"
  run "$bin/$program" --help | grep -q "^usage: $program" || fail "$program --help"
done
[[ -z $(ls -A "$home") ]] || fail "--help or --version wrote into the home folder: $(ls -A "$home")"

examples=$root/usr/share/doc/corvane/examples
run "$bin/oltavo" --check "$examples"/*.ftp || fail "oltavo --check found something in the examples"

# ---- The example jobs against a local FTP server ---------------------------------------------
# start_server NAME COMMAND...: runs it in the background, waits for its "PORT=n" line.
start_server() {
  local name=$1 i
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
  for i in $(seq 100); do
    grep -q '^PORT=' "$work/$name.out" 2>/dev/null && break
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "$work/$name.log" >&2; fail "$name did not start"; }
    sleep 0.1
  done
  port=$(sed -n 's/^PORT=//p' "$work/$name.out")
  [[ -n $port ]] || fail "$name gave no port"
}
server=$work/server
mkdir -p "$server/incoming" "$server/outgoing/2026/q4"
cp "$src"/examples/demo-server/outgoing/* "$server/outgoing/"
echo "deep" >"$server/outgoing/2026/q4/notes.txt"
user=packager password=pw-$RANDOM$RANDOM
start_server ftp /usr/bin/python3 "$src/scripts/demo_server.py" "$server" "$user" "$password"
ftp_port=$port

jobs=$work/jobs
mkdir -p "$jobs"
cp "$examples"/*.ftp "$jobs/"
job() {  # job SCRIPT EXPECTED_EXIT [PARAMETER...]
  local script=$1 expected=$2 status=0
  shift 2
  (cd "$jobs" && run "$bin/corvane" "$script" "$@" >"$work/$script.out" 2>&1) || status=$?
  [[ $status == "$expected" ]] || { cat "$work/$script.out" >&2; fail "$script exited with $status, not $expected"; }
  local history=$jobs/${script%.ftp}.History.txt
  [[ -s $history ]] || fail "$script wrote no history file"
  # A job that worked says so without a single error line in its transcript.
  if [[ $expected == 0 ]] && grep -a -- '---> Error\|^ERROR:' "$history" >&2; then
    fail "$script: error lines in a run that succeeded"
  fi
}
today=$(date +%Y-%m-%d)

job demo.ftp 0 127.0.0.1 "$ftp_port" "$user" "$password"
[[ -f $jobs/reports/sales-north.csv && -f $server/incoming/receipt-$today.txt ]] || fail "demo.ftp moved nothing"

# The installed editor finds its stub in ../lib/oltavo, and the program it builds runs the
# unpacked corvane.
run "$bin/oltavo" --build-exe "$jobs/demo.ftp" "$work/demo-job" >/dev/null || fail "oltavo --build-exe"
rm -rf "$jobs/reports"
(cd "$jobs" && run "$work/demo-job" 127.0.0.1 "$ftp_port" "$user" "$password" >"$work/demo-job.out" 2>&1) ||
  { cat "$work/demo-job.out" >&2; fail "the built program failed"; }
[[ -f $jobs/reports/sales-south.csv ]] || fail "the built program fetched nothing"

job nightly-download.ftp 0 127.0.0.1 "$ftp_port" "$user" "$password"
cmp "$server/outgoing/sales-south.csv" "$jobs/downloads/$today/sales-south.csv" || fail "nightly download"
[[ ! -e $jobs/downloads/$today/readme.txt ]] || fail "the nightly download took more than *.csv"
# Again: nothing new, still a success.
job nightly-download.ftp 0 127.0.0.1 "$ftp_port" "$user" "$password"

job mirror.ftp 0 127.0.0.1 "$ftp_port" "$user" "$password" /outgoing copy
cmp "$server/outgoing/2026/q4/notes.txt" "$jobs/copy/2026/q4/notes.txt" || fail "mirror: the tree"
cmp "$server/outgoing/readme.txt" "$jobs/copy/readme.txt" || fail "mirror: the top folder"

mkdir -p "$jobs/outbox"
echo "one" >"$jobs/outbox/a.txt"
echo "two" >"$jobs/outbox/b.csv"
job upload-with-archive.ftp 0 127.0.0.1 "$ftp_port" "$user" "$password"
archive=outgoing-$today.zip
cmp "$server/incoming/$archive" "$jobs/archive/$archive" || fail "upload: the archive sent and kept differ"
[[ -z $(ls -A "$jobs/outbox") ]] || fail "upload: the outbox was not emptied"
/usr/bin/python3 -c 'import sys, zipfile; n = sorted(zipfile.ZipFile(sys.argv[1]).namelist()); sys.exit(n != ["a.txt", "b.csv"])' \
  "$jobs/archive/$archive" || fail "upload: the archive's entries"

# The upload fails (a port where nothing listens): the outbox stays and a mail goes out.
echo "three" >"$jobs/outbox/c.txt"
# mail_sink.py makes the Maildir.
start_server mail /usr/bin/python3 "$src/tests/package/mail_sink.py" "$work/mail"
mail_port=$port
start_server closed /usr/bin/python3 -c '
import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))  # bound, never listening: a connection is refused
print("PORT=%d" % s.getsockname()[1], flush=True)
time.sleep(3600)'
closed_port=$port
job upload-with-archive.ftp 3 127.0.0.1 "$closed_port" "$user" "$password" 127.0.0.1 "$mail_port" ops@example.org
[[ -f $jobs/outbox/c.txt ]] || fail "a failed upload emptied the outbox"
grep -rqs "Subject: Upload failed: No connection to 127.0.0.1" "$work/mail/new" || fail "no failure mail"
grep -rqs "ops@example.org" "$work/mail/new" || fail "the failure mail's recipient"

# Only the first run made the home folder, under HOME as the conventions say.
[[ -d $home/.local/share/quindle ]] || fail "the runs made no home folder"

# ---- Manual pages: every program has one, and it renders without a warning -------------------
for program in "$bin"/*; do
  name=$(basename "$program")
  page=$root/usr/share/man/man1/$name.1.gz
  [[ -f $page ]] || fail "no manual page for $name"
  warnings=$(zcat "$page" | groff -ww -man -Tutf8 -z 2>&1) || fail "groff failed on $name.1"
  [[ -z $warnings ]] || fail "groff -ww on $name.1: $warnings"
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $name.1"
  [[ -z $warnings ]] || fail "man -l on $name.1: $warnings"
done

# ---- Bash completion, with the installed file --------------------------------------------------
completions=$root/usr/share/bash-completion/completions
mkdir -p "$work/complete"
touch "$work/complete/job.ftp" "$work/complete/notes.txt"
complete_words() {  # complete_words COMMAND WORD...: what Tab offers for the last word
  (cd "$work/complete" && bash --norc -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    func=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    "$func" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completions/$1" "$@")
}
check_completion() {  # check_completion EXPECTED COMMAND WORD...
  local expected=$1 got
  shift
  got=$(complete_words "$@")
  [[ $got == "$expected" ]] || fail "completing '$*' offers '$got', not '$expected'"
}
check_completion "job.ftp " corvane ""
check_completion "--version " corvane --ver
check_completion "/hide " corvane job.ftp /hi
check_completion "VmsMultinet VmsUcx " corvane-listing --type Vms
check_completion "get " corvane-ftp --active g
check_completion "job.ftp " oltavo --check ""
check_completion "--build-exe " oltavo --bu

# ---- lintian -------------------------------------------------------------------------------
if command -v lintian >/dev/null; then
  as_root=()
  [[ $(id -u) == 0 ]] && as_root=(--allow-root)
  lintian --fail-on error "${as_root[@]}" "$corvane_deb" "$oltavo_deb" || fail "lintian reports errors"
else
  echo "lintian is not installed: skipped (scripts/install-deps.sh installs it)"
fi
echo "packages $version: all checks passed"

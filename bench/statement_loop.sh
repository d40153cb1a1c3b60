#!/usr/bin/env bash
# Interpreter speed: a 100,000-iteration FOR loop of simple statements, run by corvane with
# the history file on and with SKIPLOGGING. For scale, a shell loop that appends the same
# number of lines to a file, opening it each time as corvane does, runs beside it.
# Usage: bench/statement_loop.sh [iterations]   (after a release build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=${1:-100000}
corvane=${CORVANE:-$PWD/build/bin/corvane}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUINDLE_HOME=$work/home

write_script() {  # $1 file, $2 extra first line
  {
    echo "$2"
    echo "NUMVARIABLE n"
    echo "FOR i = 1 TO $iterations"
    echo "LET s = text %%i%%"
    echo "LET n = n + 1"
    echo "NEXT i"
  } > "$1"
}
# Statements run: the loop body (LET, LET, NEXT) per iteration, plus the FOR line.
statements=$((iterations * 3 + 1))

now() { date +%s.%N; }
rate() { echo "scale=0; $statements / ($2 - $1)" | bc; }

write_script "$work/logged.ftp" "; history file on"
write_script "$work/quiet.ftp" "SKIPLOGGING"

t0=$(now); (cd "$work" && "$corvane" logged.ftp > /dev/null); t1=$(now)
(cd "$work" && "$corvane" quiet.ftp > /dev/null); t2=$(now)
lines=$(wc -l < "$work/logged.History.txt")
# The peer: one open-append-close per line, as many lines as corvane's history got.
(for ((k = 0; k < lines; k++)); do echo "            |LET s = text $k" >> "$work/shell.txt"; done); t3=$(now)

logged=$(rate "$t0" "$t1"); quiet=$(rate "$t1" "$t2")
shell_lines=$(echo "scale=0; $lines / ($t3 - $t2)" | bc)
corvane_lines=$(echo "scale=0; $lines / ($t1 - $t0)" | bc)
echo "statements: $statements, history lines: $lines"
echo "corvane, history file on : $logged statements/s"
echo "corvane, SKIPLOGGING     : $quiet statements/s"
echo "history lines/s, corvane : $corvane_lines; shell appending the same lines: $shell_lines"
echo "ratio corvane/shell (lines per second): $(echo "scale=2; $corvane_lines / $shell_lines" | bc)"

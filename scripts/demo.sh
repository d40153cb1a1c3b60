#!/usr/bin/env bash
# The main job: install, build, and run the demo script (or the script given) with corvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
script=${1:-examples/demo.ftp}
# Keep the demo's home folder and history next to the build, not in the user's home.
export QUINDLE_HOME=${QUINDLE_HOME:-$PWD/build/demo-home}
work=build/demo
mkdir -p "$work"
cp "$script" "$work/"
cd "$work"
status=0
../bin/corvane "$(basename "$script")" demo-parameter || status=$?
echo "corvane exited with $status; history file: $PWD/$(basename "${script%.*}").History.txt"
exit $status

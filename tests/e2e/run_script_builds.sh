#!/usr/bin/env bash
# run_script_builds.sh TOP BUILD: the targets run.sh builds make the program it starts and the data
# set beside it, asked of the build's own rules (a dry listing; nothing is built).
set -euo pipefail
top=$1 build=$2
line=$(grep -E '^cmake --build build/[a-z]+ --target ' "$top/run.sh") || { echo "run_script_builds: run.sh builds no named targets"; exit 1; }
targets=${line#*--target }
program=$(sed -nE 's|^exec build/[a-z]+/([^ ]+) .*|\1|p' "$top/run.sh")
[ -n "$program" ] || { echo "run_script_builds: run.sh starts no program of its build"; exit 1; }
# shellcheck disable=SC2086 # the targets are words
commands=$(ninja -C "$build" -t commands $targets)
grep -Eq -- "-o $program( |$)" <<<"$commands" || { echo "run_script_builds: '$targets' does not link $program"; exit 1; }
grep -q -- "databuild" <<<"$commands" || { echo "run_script_builds: '$targets' does not build the data set"; exit 1; }
echo "run_script_builds: '$targets' links $program and builds the data set"

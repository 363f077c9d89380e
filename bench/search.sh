#!/usr/bin/env bash
# The search benchmark: the engine's "epd" command over bench/op.epd at a fixed depth.
# With one process the node total is the search's signature (it changes only when the
# search or the evaluation meant to change); with more, the speed is what counts.
#   bench/search.sh [THREADS] [DEPTH] [ENGINE]
set -euo pipefail
cd "$(dirname "$0")/.."
threads=${1:-1}
depth=${2:-12}
engine=$(realpath "${3:-build/tesk_x64}")
[ -x "$engine" ] || { echo "no engine at $engine: run make first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp bench/op.epd "$work/op.epd"
cd "$work"
output=$(printf 'setoption name Threads value %s\nsetoption name Hash value 64\nisready\nepd %s\nquit\n' \
    "$threads" "$depth" | "$engine")
last=$(grep '^Position' <<<"$output" | tail -n 1)
total=$(grep -o 'epd [0-9]* positions, [0-9]* nodes' <<<"$output" | tail -n 1)
[ -n "$last" ] && [ -n "$total" ] || { echo "the engine printed no benchmark: $output" >&2; exit 1; }
positions=$(awk '{print $2}' <<<"$total")
nodes=$(awk '{print $4}' <<<"$total")
ms=$(grep '^Position' <<<"$output" | awk '{t += $3} END {print t}')
echo "threads $threads  depth $depth  positions $positions"
echo "nodes $nodes  time ${ms} ms  nps $(( nodes * 1000 / (ms > 0 ? ms : 1) ))  ($last)"

#!/usr/bin/env bash
# Nodes per second of a fixed-depth search with one process over a handful of
# middlegame positions, each from an empty hash table; prints each position's nodes,
# time and speed, then the totals. The speed is the engine's own node count over
# the wall time from "go" to "bestmove".
# Usage: bench/search_speed.sh [path to engine] [depth in plies]
#        (defaults build/tesk_x64 and 12)
set -euo pipefail
engine=${1:-build/tesk_x64}
depth=${2:-12}
positions=(
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3"
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1"
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13"
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9"
)

coproc ENGINE { "$engine"; }
trap 'kill "$ENGINE_PID" 2>/dev/null || true' EXIT

say() { printf '%s\n' "$1" >&"${ENGINE[1]}"; }
# Reads engine lines until one starts with $1 (60 s per line at most); the line is left in $line.
wait_for() {
    while IFS= read -r -t 60 line <&"${ENGINE[0]}"; do
        [[ $line == "$1"* ]] && return 0
        [[ $line == "info nodes "* ]] && searched=${line#info nodes } && searched=${searched%% *}
    done
    echo "no '$1' from the engine" >&2
    exit 1
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

say uci
wait_for uciok
say "setoption name Threads value 1"
say "setoption name Hash value 64"
say isready
wait_for readyok

total_nodes=0
total_ms=0
for fen in "${positions[@]}"; do
    say "setoption name Clear Hash"
    say "position fen $fen"
    say isready
    wait_for readyok
    searched=0
    start=$(now_ms)
    say "go depth $depth"
    wait_for bestmove
    ms=$(( $(now_ms) - start ))
    (( ms > 0 )) || ms=1
    printf '%10d nodes %7d ms %9d nps  %s\n' "$searched" "$ms" $(( searched * 1000 / ms )) "$fen"
    total_nodes=$(( total_nodes + searched ))
    total_ms=$(( total_ms + ms ))
done
say quit
printf '%10d nodes %7d ms %9d nps  total at depth %d\n' "$total_nodes" "$total_ms" \
    $(( total_nodes * 1000 / total_ms )) "$depth"

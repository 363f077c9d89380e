#!/usr/bin/env bash
# Runs the perft program over the standard positions at their published depths and
# prints each count beside the published one, with the speed the program reports.
# Usage: bench/perft.sh [path to perft]   (default build/perft)
set -uo pipefail
perft=${1:-build/perft}
status=0
while IFS='|' read -r fen depth expected; do
    [ -z "$fen" ] && continue
    got=$("$perft" "$fen" "$depth" 2>/tmp/perft_speed.$$)
    speed=$(cat /tmp/perft_speed.$$)
    mark=ok
    [ "$got" = "$expected" ] || { mark=MISMATCH; status=1; }
    printf '%-8s depth %d  %12s (published %12s)  %s\n' "$mark" "$depth" "$got" "$expected" "$speed"
done <<'POSITIONS'
rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6|119060324
r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5|193690690
8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1|6|11030083
r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|5|15833292
rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8|5|89941194
r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10|5|164075551
POSITIONS
rm -f /tmp/perft_speed.$$
exit $status

#!/usr/bin/env python3
"""A peer engine over the same positions as bench/search.sh, for a speed comparison in
the same run: "go depth DEPTH" with one thread on every line of bench/op.epd, summing
the nodes and milliseconds of each search's last report.

    bench/peer.py ENGINE [DEPTH]
"""
import pathlib
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    engine, depth = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 12
    positions = pathlib.Path(__file__).with_name("op.epd").read_text().splitlines()
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def read_until(prefix):
        last_info = ""
        for line in proc.stdout:
            if line.startswith("info") and " nodes " in line:
                last_info = line
            if line.startswith(prefix):
                return last_info

    send("uci")
    read_until("uciok")
    send("setoption name Threads value 1")
    send("setoption name Hash value 64")
    total_nodes = total_ms = count = 0
    for line in positions:
        fields = line.split()
        if len(fields) < 4:
            continue
        send("ucinewgame")
        send("isready")
        read_until("readyok")
        send("position fen " + " ".join(fields[:4]) + " 0 1")
        start = time.monotonic()
        send(f"go depth {depth}")
        info = read_until("bestmove").split()
        ms = int((time.monotonic() - start) * 1000)
        total_nodes += int(info[info.index("nodes") + 1])
        total_ms += ms
        count += 1
    send("quit")
    proc.wait()
    print(f"{pathlib.Path(engine).name}  depth {depth}  positions {count}")
    print(f"nodes {total_nodes}  time {total_ms} ms  nps {total_nodes * 1000 // max(total_ms, 1)}")


main()

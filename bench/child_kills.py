#!/usr/bin/env python3
"""Child processes killed in the middle of a search, as a system short of memory
would kill them: rounds of "go infinite" in which one or two children get SIGKILL at
random moments, several engines at once. Each round checks that "stop" is answered
with a legal move, that "isready" is answered, that the next search runs with every
process (the lost ones started anew, announced in one "info string" line) and that
"quit" leaves no process and no shared memory. Prints the figures; exits non-zero
when a round failed.

    bench/child_kills.py [--pause] [ROUNDS] [ENGINES] [THREADS] [ENGINE]

ROUNDS in total (default 200), ENGINES at once (3), THREADS processes each (8).
With --pause one child is stopped (SIGSTOP) for a while and resumed instead: it is
not lost, so the next search keeps the same children and nothing is announced.
"""
import os
import pathlib
import random
import re
import select
import signal
import statistics
import subprocess
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
FENS = [
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
]
STOP_MS = 3000


def legal_moves(fen):
    """The root moves of a position, from the perft tool's divide."""
    out = subprocess.run([str(ROOT / "build/perft"), fen, "1", "divide"], capture_output=True, text=True).stdout
    return {line.split()[0] for line in out.splitlines() if len(line.split()) == 2}


def proc_stat(pid):
    """(state, parent id, cpu ticks) of a process, or None when it is gone."""
    try:
        text = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return fields[0], int(fields[1]), int(fields[11]) + int(fields[12])


def alive(pid):
    stat = proc_stat(pid)
    return stat is not None and stat[0] not in "ZX"


def children_of(pid):
    kids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = proc_stat(int(entry))
            if stat and stat[1] == pid and stat[0] not in "ZX":
                kids.append(int(entry))
    return kids


def shared_memory_left(engine_pid):
    names = [f"/memfd:TESK_SHARED_{engine_pid} ", f"/memfd:TESK_HASH_{engine_pid} "]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            maps = pathlib.Path(f"/proc/{entry}/maps").read_text()
        except OSError:
            continue
        if any(name in maps for name in names):
            return True
    return False


class Engine:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.buffer = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def read_until(self, test, timeout_ms):
        """The lines up to and including the first that passes the test; None at the deadline."""
        deadline = time.monotonic() + timeout_ms / 1000
        lines = []
        while True:
            while b"\n" in self.buffer:
                raw, self.buffer = self.buffer.split(b"\n", 1)
                line = raw.decode(errors="replace").rstrip("\r")
                lines.append(line)
                if test(line):
                    return lines
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    return None
                self.buffer += chunk

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def one_round(path, threads, rng, legal, pause):
    """One round; returns a dict of what it saw."""
    r = {"ok": False, "kills": 0}
    engine = Engine(path)
    pid = engine.proc.pid
    every_child = set()
    try:
        engine.send(f"setoption name Threads value {threads}")
        engine.send("setoption name Hash value 64")
        engine.send("isready")
        if engine.read_until(lambda l: l == "readyok", 60000) is None:
            r["fault"] = "no readyok at start"
            return r
        first = children_of(pid)
        every_child.update(first)
        fen = rng.choice(FENS)
        engine.send("position fen " + fen)
        engine.send("go infinite")
        # Half the rounds early, while the short iterations open and join split
        # points by the thousand, half later in deeper ones.
        time.sleep(rng.uniform(0.02, 0.3) if rng.random() < 0.5 else rng.uniform(0.3, 2.0))
        victims = rng.sample(first, 1 if pause else rng.choice([1, 2]))
        for victim in victims:
            if pause:
                os.kill(victim, signal.SIGSTOP)
                time.sleep(rng.uniform(0.2, 1.5))
                os.kill(victim, signal.SIGCONT)
            else:
                os.kill(victim, signal.SIGKILL)
            r["kills"] += 1
            time.sleep(rng.uniform(0.0, 0.5))
        time.sleep(rng.uniform(0.0, 1.0))
        start = time.monotonic()
        engine.send("stop")
        lines = engine.read_until(lambda l: l.startswith("bestmove"), 30000)
        r["stop_ms"] = (time.monotonic() - start) * 1000
        if lines is None:
            r["fault"] = "no bestmove after stop"
            return r
        best = lines[-1].split()[1]
        if best not in legal[fen]:
            r["fault"] = "illegal " + lines[-1]
            return r
        start = time.monotonic()
        engine.send("isready")
        if engine.read_until(lambda l: l == "readyok", 10000) is None:
            r["fault"] = "no readyok after stop"
            return r
        r["ready_ms"] = (time.monotonic() - start) * 1000
        # The next search, in the same position: every process takes part again.
        engine.send("go infinite")
        if pause:
            said = engine.read_until(lambda l: l.startswith("info string child processes lost"), 1000)
            r["announced"] = said is None
        else:
            said = engine.read_until(lambda l: l.startswith("info string child processes lost"), 5000)
            r["announced"] = said is not None and f"lost: {len(victims)} of {threads - 1};" in said[-1]
        time.sleep(0.3)
        second = children_of(pid)
        every_child.update(second)
        ticks = {c: proc_stat(c)[2] for c in second if proc_stat(c)}
        time.sleep(1.0)
        r["processes"] = 1 + sum(1 for c in second if alive(c))
        r["replaced"] = set(second) == set(first) if pause else not set(victims) & set(second)
        r["busy"] = sum(1 for c, t in ticks.items() if proc_stat(c) and proc_stat(c)[2] - t >= 10)
        start = time.monotonic()
        engine.send("stop")
        lines = engine.read_until(lambda l: l.startswith("bestmove"), 30000)
        r["stop2_ms"] = (time.monotonic() - start) * 1000
        if lines is None or lines[-1].split()[1] not in legal[fen]:
            r["fault"] = "second search not answered or illegal"
            return r
        engine.send("quit")
        try:
            code = engine.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            r["fault"] = "quit did not end the engine"
            return r
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline and (any(alive(c) for c in every_child) or shared_memory_left(pid)):
            time.sleep(0.02)
        r["leftover"] = sum(1 for c in every_child if alive(c)) + (1 if shared_memory_left(pid) else 0)
        r["ok"] = (code == 0 and r["stop_ms"] <= STOP_MS and r["announced"] and r["processes"] == threads
                   and r["replaced"] and r["leftover"] == 0)
        if not r["ok"]:
            r["fault"] = (f"exit {code}, stop {r['stop_ms']:.0f} ms, announced {r['announced']}, "
                          f"processes {r['processes']}, replaced {r['replaced']}, leftover {r['leftover']}")
        return r
    finally:
        engine.kill()
        for c in every_child:
            if alive(c):
                os.kill(c, signal.SIGKILL)


def main():
    args = sys.argv[1:]
    pause = "--pause" in args
    args = [a for a in args if a != "--pause"]
    rounds = int(args[0]) if len(args) > 0 else 200
    engines = int(args[1]) if len(args) > 1 else 3
    threads = int(args[2]) if len(args) > 2 else 8
    path = str(pathlib.Path(args[3] if len(args) > 3 else ROOT / "build/tesk_x64").resolve())
    legal = {fen: legal_moves(fen) for fen in FENS}
    results, lock = [], threading.Lock()
    counter = iter(range(rounds))

    def worker(seed):
        rng = random.Random(seed)
        while True:
            with lock:
                number = next(counter, None)
            if number is None:
                return
            r = one_round(path, threads, rng, legal, pause)
            with lock:
                results.append(r)
                if not r["ok"]:
                    print(f"round {number}: {r.get('fault')}", flush=True)

    workers = [threading.Thread(target=worker, args=(2412 + i,)) for i in range(engines)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()

    stops = sorted(r["stop_ms"] for r in results if "stop_ms" in r)
    readies = [r for r in results if "ready_ms" in r]
    print(f"engine {path}, {engines} at once, Threads {threads}")
    print(f"rounds {len(results)}, passed {sum(r['ok'] for r in results)}, "
          f"children {'stopped and resumed' if pause else 'killed'} {sum(r['kills'] for r in results)}")
    if stops:
        print(f"stop answered {len(stops)}: median {statistics.median(stops):.0f} ms, max {stops[-1]:.0f} ms, "
              f"over {STOP_MS} ms {sum(s > STOP_MS for s in stops)}")
    print(f"isready answered {len(readies)}, max {max((r['ready_ms'] for r in readies), default=0):.0f} ms")
    counts = {}
    for r in results:
        if "processes" in r:
            counts[r["processes"]] = counts.get(r["processes"], 0) + 1
    print(f"processes alive in the next search: {dict(sorted(counts.items()))}, "
          f"{'nothing announced' if pause else 'announced'} {sum(bool(r.get('announced')) for r in results)}, "
          f"children busy (min of rounds) {min((r['busy'] for r in results if 'busy' in r), default=0)}")
    print(f"leftovers after quit: {sum(r.get('leftover', 0) for r in results)}")
    sys.exit(0 if all(r["ok"] for r in results) and len(results) == rounds else 1)


main()

#!/usr/bin/env python3
"""The include graph of src/, one node per file pair (a .h with its .cpp counts as one).

    tools/include_graph.py            every edge, "from -> to"
    tools/include_graph.py --cycles   only the pairs that include each other (exit 1 if any)
"""
import pathlib
import re
import sys

SRC = pathlib.Path(__file__).resolve().parent.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def graph():
    edges = {}
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        unit = str(path.relative_to(SRC).with_suffix(""))
        for target in INCLUDE.findall(path.read_text()):
            other = str(pathlib.Path(target).with_suffix(""))
            if other != unit and (SRC / target).exists():
                edges.setdefault(unit, set()).add(other)
    return edges


def main():
    edges = graph()
    if "--cycles" in sys.argv[1:]:
        pairs = sorted({tuple(sorted((a, b))) for a, targets in edges.items() for b in targets
                        if a in edges.get(b, set())})
        for a, b in pairs:
            print(f"{a} <-> {b}")
        sys.exit(1 if pairs else 0)
    for unit in sorted(edges):
        for target in sorted(edges[unit]):
            print(f"{unit} -> {target}")


if __name__ == "__main__":
    main()

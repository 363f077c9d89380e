#!/usr/bin/env python3
"""Lines of each function body in the given C++ files, longest first.

    tools/function_lengths.py src/search/*.cpp [--over N]

A function is a top-level (or namespace-level) brace block that follows a closing
parenthesis; lambdas and nested blocks count toward the function that holds them.
"""
import re
import sys


def functions(text):
    depth, start, head, found = 0, None, "", []
    namespace_depths = set()
    line = 1
    i = 0
    code = re.sub(r"//[^\n]*|/\*.*?\*/|\"(\\.|[^\"\\])*\"|'(\\.|[^'\\])*'",
                  lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    while i < len(code):
        c = code[i]
        if c == "\n":
            line += 1
        elif c == "{":
            before = code[max(0, i - 300):i]
            if start is None and (depth == 0 or depth in namespace_depths):
                if re.search(r"\bnamespace\b[^;{}]*$", before) or re.search(r"extern\s+\"C\"\s*$", before):
                    namespace_depths.add(depth + 1)
                elif re.search(r"\)[^;{}()]*$", before):
                    start = (depth, line)
                    head = before.strip().splitlines()[-1] if before.strip() else ""
            depth += 1
        elif c == "}":
            depth -= 1
            namespace_depths.discard(depth + 1) if depth + 1 in namespace_depths and start is None else None
            if start is not None and depth == start[0]:
                found.append((line - start[1] + 1, start[1], head))
                start = None
        i += 1
    return found


def main():
    args = sys.argv[1:]
    over = 0
    if "--over" in args:
        k = args.index("--over")
        over = int(args[k + 1])
        del args[k:k + 2]
    rows = []
    for path in args:
        for length, line, head in functions(open(path).read()):
            if length > over:
                rows.append((length, f"{path}:{line}", head[:90]))
    for length, where, head in sorted(rows, reverse=True):
        print(f"{length:5d}  {where}  {head}")


if __name__ == "__main__":
    main()

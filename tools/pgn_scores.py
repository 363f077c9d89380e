#!/usr/bin/env python3
"""The scores an engine gave its moves in a match, as a match manager wrote them into
the PGN comments ("+0.31/14 0.52s", or "+M5/28 0.01s" for a mate in 5 plies):

- in every game the engine won by mate, its announced mate distances, from the first
  one on, must count down: two plies a move, within a ply or two, and never up (a
  distance that grows was read from the wrong root); a drop of more than four plies
  is a faster mate found (the defender erred, or a deeper search saw it), and a move
  whose short search did not see the mate again is a mate lost from sight: both are
  counted apart;
- no comment may carry a centipawn score beyond 300 pawns, where no score lies.

    tools/pgn_scores.py GAMES.pgn ENGINE_NAME

Prints one line per game won by mate and a summary; exits 1 when a rule fails.
"""
import re
import sys

TAG = re.compile(r'^\[(\w+) "(.*)"\]')
COMMENT = re.compile(r"\{([^}]*)\}")
SCORE = re.compile(r"^([+-]?)(M?)(\d+(?:\.\d+)?)/")


def games(text):
    found = []
    for line in text.splitlines():
        tag = TAG.match(line)
        if tag:
            if not found or found[-1]["moves"].strip():
                found.append({"tags": {}, "moves": ""})
            found[-1]["tags"][tag.group(1)] = tag.group(2)
        elif found:
            found[-1]["moves"] += line + "\n"
    return found


def scores(game, side):
    """(mate distance in plies or None, pawns or None) for each move of side (0 White, 1 Black)."""
    comments = COMMENT.findall(game["moves"])
    # With a FEN start where Black moves first, the first comment is Black's.
    first = 1 if " b " in game["tags"].get("FEN", " w ") else 0
    out = []
    for i, comment in enumerate(comments):
        if (first + i) % 2 != side:
            continue
        m = SCORE.match(comment.strip())
        if not m:
            continue
        sign = -1 if m.group(1) == "-" else 1
        if m.group(2):
            out.append((sign * int(m.group(3)), None))
        else:
            out.append((None, sign * float(m.group(3))))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    name = sys.argv[2]
    failed = 0
    counted = mate_wins = absurd = 0
    steps_seen = faster_mates = near_steps = lost = 0
    for game in games(text):
        tags = game["tags"]
        if name not in (tags.get("White"), tags.get("Black")):
            continue
        side = 0 if tags.get("White") == name else 1
        moves = scores(game, side)
        counted += 1
        for _, pawns in moves:
            if pawns is not None and abs(pawns) > 300:
                absurd += 1
                failed = 1
                print(f"round {tags.get('Round')}: a score of {pawns} pawns")
        won = tags.get("Result") == ("1-0" if side == 0 else "0-1")
        if not won or "mates" not in game["moves"]:
            continue
        mate_wins += 1
        distances = []
        for mate, _ in moves:
            if mate is not None and mate > 0:
                distances.append(mate)
            elif distances:
                distances.append(None)  # the mate was lost from sight
        seen = [d for d in distances if d is not None]
        lost += distances.count(None)
        # Across a move that lost the mate from sight the distance still may not grow.
        steps = [b - a for a, b in zip(seen, seen[1:])]
        good = bool(seen) and seen[-1] == 1 and all(s <= 0 for s in steps)
        faster = sum(1 for s in steps if s < -4)
        steps_seen += len(steps)
        faster_mates += faster
        near_steps += sum(1 for s in steps if -4 <= s <= 0 and s != -2)
        if not good:
            failed = 1
        print(f"round {tags.get('Round')}: mate distances {distances}: "
              f"{'counts down' if good else 'DOES NOT COUNT DOWN'}{f', {faster} faster mates found' if faster else ''}")
    print(f"{counted} games of {name}, {mate_wins} won by mate, {absurd} scores beyond 300 pawns; "
          f"{steps_seen} moves after a mate was announced: {steps_seen - near_steps - faster_mates} two plies closer, "
          f"{near_steps} within a ply or two of that, {faster_mates} to a faster mate; {lost} moves lost the mate "
          f"from sight")
    sys.exit(failed)


main()

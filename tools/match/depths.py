#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Search depths in a kelm_match PGN: for each engine, the median depth of its first
ten moves out of the book (over all of those moves of all games), and how many of its
searched moves reached only depth 1.

    tools/match/depths.py GAMES.pgn

A book move is reported as score +0.01 at depth 1 with no time spent; every other
move with a score is a searched one.
"""
import re
import statistics
import sys
from collections import defaultdict

COMMENT = re.compile(r"\{([^}]*)\}")
SCORE = re.compile(r"^([+-](?:\d+\.\d+|M\d+))/(\d+) ([\d.e+-]+)s$")


def games(text):
    for block in re.split(r"\n(?=\[Event )", text):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', block, re.M))
        body = "\n".join(line for line in block.splitlines() if not line.startswith("["))
        yield tags, body


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    first_ten = defaultdict(list)
    searched = defaultdict(int)
    shallow = defaultdict(int)
    for tags, body in games(open(sys.argv[1]).read()):
        if "White" not in tags:
            continue
        # The side of each comment: the last move number before it says whose move it was.
        side = None
        out_of_book = {"White": 0, "Black": 0}
        for token in re.finditer(r"(\d+)(\.\.\.|\.)|\{([^}]*)\}", body):
            if token.group(2):
                side = "Black" if token.group(2) == "..." else "White"
                continue
            match = SCORE.match((token.group(3) or "").strip())
            if not match or side is None:
                continue
            score, depth, seconds = match.group(1), int(match.group(2)), float(match.group(3))
            if score == "+0.01" and depth == 1 and seconds < 0.005:
                continue  # a book move
            engine = tags[side]
            searched[engine] += 1
            if depth <= 1:
                shallow[engine] += 1
            if out_of_book[side] < 10:
                first_ten[engine].append(depth)
                out_of_book[side] += 1
    for engine in sorted(searched):
        depths = first_ten[engine]
        print(f"{engine}: first ten moves out of book: median depth {statistics.median(depths):g} "
              f"(min {min(depths)}, {len(depths)} moves); searched moves {searched[engine]}, "
              f"of them at depth 1: {shallow[engine]}")


if __name__ == "__main__":
    main()

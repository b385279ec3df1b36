#!/usr/bin/env python3
"""Writes large, realistic game logs for the benchmarks, the same for the same seed.

Each file is the log of one player of a long series of games: a role record, then per game a
start record, six dealt cards, 10 to 40 turns (own and other's moves and passes), chat and
clock records the analysis ignores, and an end record. Files alternate between the CK and
the NK role, as the two players of one series would log it.

--line-scale N makes every line about N times as long without changing what it means (the
padding goes where the analysis ignores it), to check that memory does not follow line length.

--disagree F makes the NK player's log see one move of a game wrong in about that fraction of the
games, so that the logs of a series disagree there (the games themselves stay the same).

--short writes a second, different kind of series: short games (2 to 14 turns) of short lines
(about 26 bytes), no chat or clock records, sequence numbers that restart with every game. The
same megabytes then hold more lines and about two and a half times as many games.

--deals writes a third kind: shorter games still (2 to 6 turns) in which the deal records are
about half of the lines (the six cards, and now and then one card dealt again), of lines of
about 26 bytes, so that the same megabytes hold about three times as many games as the first
kind and the report is larger.
"""
import argparse
import os
import random

VIEWS = ["downNumberCardView", "downColorCardView", "upCardView", "targetCardView",
         "numberCardView", "colorCardView"]
CARDS = [r + s for s in "HDCS" for r in ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                          "J", "Q", "K"]]
NOISE = ["CH:gg;", "CL:29;31", "ST:ok;", "PS:12;0"]


def game_lines(rng, role):
    """The records of one game as (kind, code, data) without sequence numbers."""
    out = [("EV", "GS", "game")]
    deal = rng.sample(CARDS, 6)
    for card, view in zip(deal, VIEWS):
        out.append(("EV", "GC", f"{card};{view}"))
    who = rng.choice(["CK", "NK"])
    for turn in range(rng.randint(10, 40)):
        own = who == role
        if rng.random() < 0.2:
            out.append(("EV", "PP" if own else "RP", ""))
        else:
            view = rng.choice(VIEWS)
            out.append(("EV", "PM" if own else "RM",
                        f"{turn};{view};{rng.randint(0, 3)};{rng.randint(0, 9)}"))
        if rng.random() < 0.15:
            code, data = rng.choice(NOISE).split(":")
            out.append(("IN", code, data))
        who = "NK" if who == "CK" else "CK"
    out.append(("EV", rng.choice(["GE", "GE", "GE", "GM", "GP"]), ""))
    return out


def misread_one_move(rng, lines):
    """The game's records with the view of one turn changed."""
    turns = [i for i, (_, code, _) in enumerate(lines) if code in ("PM", "RM")]
    if not turns:
        return lines
    i = rng.choice(turns)
    kind, code, data = lines[i]
    fields = data.split(";")
    fields[1] = rng.choice([v for v in VIEWS if v != fields[1]])
    lines[i] = (kind, code, ";".join(fields))
    return lines


def short_game_lines(rng, role):
    """The records of one short game as (kind, code, data) without sequence numbers."""
    out = []
    for card, view in zip(rng.sample(CARDS, 6), VIEWS):
        out.append(("EV", "GC", f"{card};{view}"))
    for turn in range(rng.randint(2, 14)):
        code = rng.choice(["PM", "RM", "PM", "RM", "PM", "RM", "PP", "RP"])
        if code[1] == "M":
            out.append(("EV", code,
                        f"{turn};{rng.choice(VIEWS)};{rng.randint(0, 3)};{rng.randint(0, 9)}"))
        else:
            out.append(("EV", code, ""))
    out.append(("EV", "GE", ""))
    return out


def deal_game_lines(rng, role):
    """The records of one game of many deals as (kind, code, data) without sequence numbers."""
    out = []
    for card, view in zip(rng.sample(CARDS, 6), VIEWS):
        out.append(("EV", "GC", f"{card};{view}"))
    if rng.random() < 0.1:  # a card dealt again: the later one counts
        out.append(("EV", "GC", f"{rng.choice(CARDS)};{rng.choice(VIEWS)}"))
    for turn in range(rng.randint(2, 6)):
        code = rng.choice(["PM", "RM", "PM", "RM", "PM", "RM", "PP", "RP"])
        if code[1] == "M":
            out.append(("EV", code,
                        f"{turn};{rng.choice(VIEWS)};{rng.randint(0, 3)};{rng.randint(0, 9)}"))
        else:
            out.append(("EV", code, ""))
    out.append(("EV", "GE", ""))
    return out


def write_log(path, role, size, seed, scale, disagree=0.0, short=False, deals=False):
    rng = random.Random(seed)
    # Its own generator, so that the games are the same whatever is misread.
    astray = random.Random(seed + 7919)
    # Every game of the series is built once and shared by both players' logs, so the files of
    # one seed line up game by game like real logs of the same series.
    pad_first = "0" * (12 * (scale - 1))
    pad_data = ";" + "x" * (18 * (scale - 1)) if scale > 1 else ""
    written = 0
    seq = 0
    with open(path, "w", newline="") as f:
        f.write(f"0:TF:{role}:\r\n")
        chunk = []
        while written < size:
            if short or deals:
                seq = 0
            make = deal_game_lines if deals else short_game_lines if short else game_lines
            lines = make(rng, role)
            if role == "NK" and disagree > 0 and astray.random() < disagree:
                lines = misread_one_move(astray, lines)
            for kind, code, data in lines:
                seq += 1
                line = f"{pad_first}{seq}:{kind}:{code}:{data}{pad_data}\r\n"
                chunk.append(line)
                written += len(line)
            if len(chunk) > 20000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--files", type=int, default=8)
    ap.add_argument("--total-mb", type=float, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--line-scale", type=int, default=1)
    ap.add_argument("--disagree", type=float, default=0.0)
    ap.add_argument("--short", action="store_true", help="short games of short lines")
    ap.add_argument("--deals", action="store_true",
                    help="shorter games of short lines, half of them deal records")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    size = int(args.total_mb * 1e6 / args.files)
    for i in range(args.files):
        role = "CK" if i % 2 == 0 else "NK"
        path = os.path.join(args.out, f"series{i // 2:02d}_{role}.log")
        # Both players of a series get the same games (same seed), each from their own side.
        write_log(path, role, size, args.seed * 1000 + i // 2, args.line_scale, args.disagree,
                  args.short, args.deals)
        print(path)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fits the win/draw/loss model of "UCI_ShowWDL" to the score files of kelm_match.

    tools/wdl/fit.py [--out DIR] [--label TEXT] SCORES.tsv...

Each line of a score file (kelm_match --scores) is one engine move: game, ply, side,
material (pawns 1, minors 3, rooks 5, queens 9, both sides, at most 78), cp|mate,
value, depth and the result W/D/L of the side to move. The model is two logistic
curves in the score s, win = 1 / (1 + exp(-(s - a) / b)) and loss the same for -s,
with midpoint a and width b quadratic in x = material / 78. It is fitted by maximum
likelihood on four games in five; the fifth game of each five is held out to measure
the fit. Writes fit_summary.txt (the binned data and the errors) and wdl_fit.png to
DIR (default: beside this script) and prints the constants for src/search/wdl_model.cpp.
"""
import argparse
import math
import os
import sys

import numpy as np
from scipy.optimize import minimize

MATERIAL_FULL = 78
KNOWN_THRESHOLD = 3000  # beyond it a score is a recognised or tabled result, not a guess
SCORE_BINS = np.arange(-800, 801, 50)
MATERIAL_RANGES = [(0, 20, "material 0-20"), (21, 50, "material 21-50"), (51, 78, "material 51-78")]


def read_scores(paths):
    """Rows (game, score, material, outcome) with outcome 1 win, 0 draw, -1 loss."""
    rows = []
    for path in paths:
        with open(path) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) != 8:
                    continue
                game, _ply, _side, material, kind, value, depth, result = fields
                # Book moves come with depth 1 and no search behind them; mates need no model.
                if kind != "cp" or int(depth) <= 1 or abs(int(value)) > KNOWN_THRESHOLD:
                    continue
                rows.append((int(game), int(value), int(material), {"W": 1, "D": 0, "L": -1}[result]))
    return np.array(rows, dtype=float)


def shares(params, score, material):
    x = np.clip(material, 0, MATERIAL_FULL) / MATERIAL_FULL
    a = np.maximum(params[0] + x * (params[1] + x * params[2]), 0.0)
    b = np.maximum(params[3] + x * (params[4] + x * params[5]), 1.0)
    win = 1.0 / (1.0 + np.exp(-(score - a) / b))
    loss = 1.0 / (1.0 + np.exp(-(-score - a) / b))
    return win, np.clip(1.0 - win - loss, 0.0, 1.0), loss


def neg_log_likelihood(params, score, material, outcome):
    win, draw, loss = shares(params, score, material)
    p = np.where(outcome > 0, win, np.where(outcome < 0, loss, draw))
    return -np.mean(np.log(np.clip(p, 1e-9, 1.0)))


def fit(data):
    score, material, outcome = data[:, 1], data[:, 2], data[:, 3]
    start = np.array([150.0, 0.0, 0.0, 100.0, 0.0, 0.0])
    best = minimize(neg_log_likelihood, start, args=(score, material, outcome), method="Nelder-Mead",
                    options={"maxiter": 20000, "maxfev": 20000, "xatol": 1e-3, "fatol": 1e-9})
    return best.x


def expected_score(params, score, material):
    win, draw, _loss = shares(params, score, material)
    return win + 0.5 * draw


def errors(params, data):
    """Per position: mean |predicted - result| and the log-loss; per bin of score and
    material (at least 20 positions): the mean |predicted - observed| of the expected score,
    weighted by the bin's positions."""
    score, material, outcome = data[:, 1], data[:, 2], data[:, 3]
    predicted = expected_score(params, score, material)
    result = (outcome + 1.0) / 2.0
    per_position = float(np.mean(np.abs(predicted - result)))
    log_loss = float(neg_log_likelihood(params, score, material, outcome))
    weighted, total = 0.0, 0
    for low, high, _name in MATERIAL_RANGES:
        in_range = (material >= low) & (material <= high)
        index = np.digitize(score, SCORE_BINS)
        for k in np.unique(index[in_range]):
            cell = in_range & (index == k)
            n = int(cell.sum())
            if n < 20:
                continue
            weighted += n * abs(float(predicted[cell].mean()) - float(result[cell].mean()))
            total += n
    return per_position, log_loss, weighted / max(total, 1)


def binned(data):
    """(range name, bin centre, count, wins, draws, losses) for every non-empty bin."""
    out = []
    score, material, outcome = data[:, 1], data[:, 2], data[:, 3]
    index = np.digitize(score, SCORE_BINS)
    for low, high, name in MATERIAL_RANGES:
        in_range = (material >= low) & (material <= high)
        for k in range(len(SCORE_BINS) + 1):
            cell = in_range & (index == k)
            n = int(cell.sum())
            if n == 0:
                continue
            centre = float(np.median(score[cell]))
            out.append((name, centre, n, int((outcome[cell] > 0).sum()), int((outcome[cell] == 0).sum()),
                        int((outcome[cell] < 0).sum())))
    return out


def draw_picture(params, data, path, label):
    """Per range of material: the observed shares of each score bin (dots) and the
    model's shares averaged over the same positions (lines), so that both speak of the
    same positions; a thin line shows the model at the range's middle material."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    figure, axes = plt.subplots(1, len(MATERIAL_RANGES), figsize=(13, 4.2), sharey=True)
    score, material, outcome = data[:, 1], data[:, 2], data[:, 3]
    index = np.digitize(score, SCORE_BINS)
    colours = ("tab:green", "tab:gray", "tab:red")
    names = ("win", "draw", "loss")
    s = np.linspace(-800, 800, 400)
    for axis, (low, high, name) in zip(axes, MATERIAL_RANGES):
        in_range = (material >= low) & (material <= high)
        centres, observed, modelled = [], [], []
        for k in range(1, len(SCORE_BINS)):  # the open-ended edge bins are left out
            cell = in_range & (index == k)
            if cell.sum() < 20:
                continue
            centres.append(float(np.median(score[cell])))
            o = outcome[cell]
            observed.append(((o > 0).mean(), (o == 0).mean(), (o < 0).mean()))
            modelled.append([float(m.mean()) for m in shares(params, score[cell], material[cell])])
        middle = (low + high) / 2.0
        for j in range(3):
            axis.plot(centres, [m[j] for m in modelled], color=colours[j], label=f"{names[j]}: model")
            axis.scatter(centres, [o[j] for o in observed], color=colours[j], s=12, label=f"{names[j]}: games")
            axis.plot(s, shares(params, s, np.full_like(s, middle))[j], color=colours[j], linewidth=0.6,
                      linestyle=":")
        axis.set_xlim(-800, 800)
        axis.set_title(f"{name} (dotted: model at {middle:.0f})")
        axis.set_xlabel("score of the side to move (cp)")
        axis.grid(alpha=0.3)
    axes[0].set_ylabel("share of results")
    axes[0].legend(loc="center left", fontsize=7)
    figure.suptitle(f"Kelm {label}: observed results (dots) and the fitted model over the same positions (lines)")
    figure.tight_layout()
    figure.savefig(path, dpi=80)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scores", nargs="+")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--label", default="self-play at 1 s + 0.01 s", help="what the games were, for the picture")
    args = parser.parse_args()

    data = read_scores(args.scores)
    if len(data) == 0:
        sys.exit("fit.py: no scored positions")
    held_out = data[:, 0] % 5 == 0
    train, test = data[~held_out], data[held_out]
    params = fit(train)
    summary = []
    summary.append(f"games {len(np.unique(data[:, 0]))}, scored positions {len(data)} "
                   f"(fitted on {len(train)}, held out {len(test)}: the games numbered 5, 10, 15, ...)")
    summary.append("midpoint a = %.2f %+.2f x %+.2f x^2, width b = %.2f %+.2f x %+.2f x^2, x = material / 78"
                   % tuple(params))
    # A model without the score, the share of each result alone, as the yardstick.
    for name, part in (("fitted games", train), ("held-out games", test)):
        per_position, log_loss, per_bin = errors(params, part)
        summary.append(f"{name}: mean |predicted - result| per position {per_position:.4f}, log-loss {log_loss:.4f}, "
                       f"mean |predicted - observed| per bin {per_bin:.4f}")
    outcomes = train[:, 3]
    base = [float((outcomes > 0).mean()), float((outcomes == 0).mean()), float((outcomes < 0).mean())]
    t = test[:, 3]
    base_loss = -np.mean(np.log(np.where(t > 0, base[0], np.where(t < 0, base[2], base[1]))))
    base_error = float(np.mean(np.abs(base[0] + 0.5 * base[1] - (t + 1.0) / 2.0)))
    summary.append(f"held-out games, the result shares alone (no score): mean |predicted - result| per position "
                   f"{base_error:.4f}, log-loss {base_loss:.4f}")
    summary.append("")
    summary.append("range\tscore\tpositions\twins\tdraws\tlosses")
    for r in binned(data):
        summary.append("%s\t%.0f\t%d\t%d\t%d\t%d" % r)
    with open(os.path.join(args.out, "fit_summary.txt"), "w") as f:
        f.write("\n".join(summary) + "\n")
    draw_picture(params, data, os.path.join(args.out, "wdl_fit.png"), args.label)
    print("\n".join(summary[:6]))
    print("constexpr double midpoint[3] = {%.2f, %.2f, %.2f};" % tuple(params[:3]))
    print("constexpr double width[3] = {%.2f, %.2f, %.2f};" % tuple(params[3:]))


if __name__ == "__main__":
    main()

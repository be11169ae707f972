#!/usr/bin/python3
"""The scorer of the generated pictures (tools/corpus/measure.py) on traces
whose scores are known: the column share after one vertical offset, and the
chart line score with its pairing of series and traces; and, given IMGENV,
a few small generated pictures (tools/corpus/generate.py) made and scored
from start to end."""
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "corpus"))
import generate  # noqa: E402
import measure  # noqa: E402

SMALL_SEEDS = [0, 2, 3, 6]  # of the tuning range, all below 250 pixels wide


def check(name, got, want, eps=1e-6):
    if abs(got - want) > eps:
        print(f"FAILED {name}: {got} instead of {want}")
        return 1
    return 0


def main():
    failures = 0
    cols = np.arange(10, 30)
    rows = 50 - 0.5 * cols  # rows of the truth
    height = 100
    heights = 100 - rows    # a trace from the picture's bottom: right everywhere
    failures += check("right", measure.column_share(10, heights, cols, rows, height), 1.0)
    failures += check("offset", measure.column_share(10, heights + 7.25, cols, rows, height), 1.0)
    wrong = heights.copy()
    wrong[:5] += 10
    failures += check("a quarter wrong", measure.column_share(10, wrong, cols, rows, height), 0.75)
    failures += check("shifted origin", measure.column_share(15, heights[:15], cols, rows, height), 0.75)
    # One value, every column equal, against a flat truth: all right, the
    # tolerance (1% of 436 rows) no whole number of pixels.
    flat = np.full(20, 381.82870684)
    failures += check("flat", measure.column_share(10, flat, cols, np.full(20, 54.17), 436), 1.0)

    xs = np.arange(0.0, 100.0)
    a, b = (xs, 50 + 20 * np.sin(xs / 10)), (xs, 20 + 0 * xs)
    failures += check("perfect", measure.line_score([a, b], [b, a]), 100.0)
    failures += check("one of two", measure.line_score([a, b], [a]), 50.0)
    failures += check("an extra trace", measure.line_score([a, b], [a, b, (xs, 90 + 0 * xs)]), 200.0 / 3, 1e-3)
    half = (xs[:50], a[1][:50])  # half the truth's columns: recall 1/2, precision 1
    failures += check("half the span", measure.line_score([a], [half]), 100 * 2 * 0.5 / 1.5, 0.5)
    if len(sys.argv) > 1:
        with tempfile.TemporaryDirectory() as tmp:
            generate.generate(tmp, SMALL_SEEDS, jobs=2)
            again = generate.make(SMALL_SEEDS[0])[2]
            with open(os.path.join(tmp, f"{SMALL_SEEDS[0]}.json")) as f:
                import json
                if json.load(f)["series"] != json.loads(json.dumps(again))["series"]:
                    print("FAILED the same seed gives another truth")
                    failures += 1
            results = measure.measure(sys.argv[1], tmp, jobs=2)
            s = measure.summary(results)
            if s["pictures"] != len(SMALL_SEEDS) or not all(0 <= r["right"] <= 1 for r in results):
                print("FAILED the generated pictures were not all scored:", s)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

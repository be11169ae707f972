"""matplotlib (Agg) doing the work of bench_draw: prints {name: seconds per run} as JSON.

Draw: the 10^7 samples plotted as a line into a 571 x 293 PNG.
FindMaxMin: numpy's extremes and their first indices over the same samples.
"""
import io, json, sys, timeit
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt

N = 10_000_000
k = np.arange(N)
x = np.sin(k * 1e-6) + np.random.default_rng(1).normal(0.0, 0.1, N)

def draw():
    fig = plt.figure(figsize=(5.71, 2.93), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.plot(x, color="black", linewidth=1)
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=100)
    plt.close(fig)

def find_max_min():
    x.max(); x.min(); x.argmax(); x.argmin()

out = {}
for name, fn, reps in (("Draw", draw, 3), ("FindMaxMin", find_max_min, 5)):
    fn()
    out[name] = min(timeit.repeat(fn, number=1, repeat=reps))
json.dump(out, sys.stdout)

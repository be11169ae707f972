"""numpy and scipy doing the work of bench_spectral: prints {name: seconds per run} as JSON."""
import json, sys, timeit
import numpy as np
from scipy import signal

rng = np.random.default_rng(1)
x6 = rng.standard_normal(1_000_000)
kernel = rng.standard_normal(101)
x7 = rng.standard_normal(10_000_000)
values = rng.standard_normal(10_000_000) * 250.0 + 500.0

def design(centre, half_width, power):
    """The sections of BandFilter::Design as rows g, 0, 0, 1, a1, a2."""
    n = power // 2
    w1, w2 = 2 * np.pi * centre, 2 * np.pi * half_width
    c, s = np.cos(w1) * np.cos(w2), np.sin(w1) * np.sin(w2)
    w0 = np.arccos(c)
    theta = (2 * np.arange(n) + 1) * np.pi / (2 * n)
    A, B = np.cos(theta) * s + c, np.sin(theta) * s
    C = 1 - (A * A + B * B)
    D = (np.sqrt(C * C + 4 * B * B) - C) * 0.5
    E = np.sqrt(D + 1) + np.sqrt(D)
    F = np.copysign(np.sqrt(np.maximum(1 - B * B / D, 0)) * 2 / E, A)
    a1, a2 = -F, 1 / (E * E)
    den = np.abs(1 + a1 * np.exp(-1j * w0) + a2 * np.exp(-2j * w0)) ** 2
    gain = np.exp(np.log(den).sum() / (2 * n))
    sos = np.zeros((n, 6))
    sos[:, 0], sos[:, 3], sos[:, 4], sos[:, 5] = gain, 1.0, a1, a2
    return sos

sos = design(0.1, 0.02, 80)

def histogram():
    # The same bins as Block::Histogram: (x - o) / s clamped to 0 .. last, truncated.
    bins = np.clip((values - 0.0) / 1.0, 0, 999).astype(np.intp)
    return np.bincount(bins, minlength=1000)

# scipy's fastest convolution for this size (overlap-add FFT; np.convolve: 5x slower).
work = {"Convolve": lambda: signal.oaconvolve(x6, kernel, mode="same"),
        "FilterBlock": lambda: signal.sosfilt(sos, x7),
        "Histogram": histogram}
out = {}
for name, fn in work.items():
    fn()
    out[name] = min(timeit.repeat(fn, number=1, repeat=3))
json.dump(out, sys.stdout)

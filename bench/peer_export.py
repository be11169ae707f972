"""numpy and scipy doing the work of bench_export: prints {name: seconds} as JSON.

The same envelope of 10^7 values written as CSV and bare values with
np.savetxt (17 significant digits, enough to read back the same doubles), as
JSON with the json module (shortest text, as imgenv writes), as a 32-bit float
WAV with scipy.io.wavfile.write, and a 2048-sample wavetable resampled with
np.interp."""
import json, os, sys, timeit
import numpy as np
import scipy.io.wavfile

n = 10_000_000
k = np.arange(n)
values = 10.0 ** (3.0 + 3.0 * np.sin(6 * np.pi * k / n))
step = 1.0 / 48000
path = "/tmp/imgenv_peer_export.out"


def csv():
    np.savetxt(path, np.column_stack((k * step, values)), fmt="%.17g", delimiter=",",
               header="time,value", comments="")


def txt():
    np.savetxt(path, values, fmt="%.17g")


def as_json():
    with open(path, "w") as f:
        json.dump({"origin": 0.0, "step": step, "values": values.tolist()}, f, separators=(",", ":"))


def wav():
    scipy.io.wavfile.write(path, 48000, values.astype(np.float32))


def wavetable():
    cycle = np.interp(np.linspace(0, n - 1, 2048), k, values)
    lo, hi = cycle.min(), cycle.max()
    scipy.io.wavfile.write(path, 48000, (2 * (cycle - lo) / (hi - lo) - 1).astype(np.float32))


work = {"Csv": (csv, 1), "Txt": (txt, 1), "Json": (as_json, 1), "Wav": (wav, 3),
        "Wavetable": (wavetable, 3)}
result = {}
for name, (fn, repeat) in work.items():
    result[name] = min(timeit.repeat(fn, number=1, repeat=repeat))
os.remove(path)
json.dump(result, sys.stdout)

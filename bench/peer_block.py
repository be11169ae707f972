"""numpy doing the work of bench_block: prints {name: seconds per run} as JSON."""
import json, os, sys, timeit
import numpy as np

N = 10_000_000
x = np.random.default_rng(1).standard_normal(N)
path = "/tmp/imgenv_bench_block_numpy.bin"

def save_load():
    x.tofile(path)
    np.fromfile(path, dtype=np.float64)

def find_max_min():
    x.max(); x.min(); x.argmax(); x.argmin()

work = {"SaveLoad": save_load, "FindMaxMin": find_max_min,
        "Sum": lambda: x.sum(), "StdDev": lambda: x.std(ddof=1)}
out = {}
for name, fn in work.items():
    fn()
    reps = 5
    out[name] = min(timeit.repeat(fn, number=1, repeat=reps))
os.remove(path)
json.dump(out, sys.stdout)

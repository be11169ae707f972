#!/usr/bin/python3
"""imgenv plot and info of 10^8 values against numpy memmap + min/max.

bench/compare_plot.py [--build DIR] [--runs N] [--values N]

Writes an envelope file of 10^8 values (800 MB; the page cache keeps it
warm), then times whole processes in alternating pairs: `imgenv plot` (a
571 x 293 PNG) and `imgenv info` beside a Python process that maps the same
values with numpy.memmap and takes their minimum and maximum. Prints the
median wall times, the peer / imgenv ratio (above 1: imgenv is faster), the
peak resident memory of each process beside the file's size, and numpy's
time for the min/max alone, without its start-up.
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

PEER = """
import sys, time
import numpy as np
a = np.memmap(sys.argv[1], dtype="<f8", mode="r", offset=32)
t0 = time.perf_counter()
lo, hi = a.min(), a.max()
print(time.perf_counter() - t0)
"""


def write_values(path, n):
    import numpy as np
    with open(path, "wb") as f:
        f.write(b"BLOW" + struct.pack("<ii", n, 32) + struct.pack("<dd", 0.0, 1.0) + bytes(4))
        step = 1 << 22
        for k0 in range(0, n, step):
            k = np.arange(k0, min(n, k0 + step), dtype=np.float64)
            (np.sin(k * 1e-6) * 100 + np.sin(k * 0.37) * 5).astype("<f8").tofile(f)


def run(cmd):
    """Wall seconds and peak resident memory (bytes) of one whole process."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"compare_plot: {' '.join(cmd)} failed")
    return wall, usage.ru_maxrss * 1024, out


def main(argv):
    args = argv[1:]
    if args[:1] == ["--write"]:
        write_values(args[1], int(args[2]))
        return
    here = os.path.dirname(os.path.abspath(__file__))
    build = args[args.index("--build") + 1] if "--build" in args else os.path.join(here, "..", "build")
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 5
    n = int(args[args.index("--values") + 1]) if "--values" in args else 100_000_000
    imgenv = os.path.join(build, "imgenv")
    work = "/tmp/imgenv_compare_plot"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        env = os.path.join(work, "values.env")
        # In a process of its own: a child started from this one would begin
        # with its memory, and report it as its own peak.
        subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--write", env, str(n)],
                       check=True)
        size = os.path.getsize(env)
        cmds = {
            "imgenv plot": [imgenv, "plot", env, "-o", os.path.join(work, "plot.png")],
            "imgenv info": [imgenv, "info", env],
            "numpy memmap min/max": ["/usr/bin/python3", "-c", PEER, env],
        }
        for cmd in cmds.values():
            run(cmd)  # the page cache and the imports warm
        times = {name: [] for name in cmds}
        peaks = {name: 0 for name in cmds}
        inner = []
        for _ in range(runs):
            for name, cmd in cmds.items():
                wall, peak, out = run(cmd)
                times[name].append(wall)
                peaks[name] = max(peaks[name], peak)
                if name.startswith("numpy"):
                    inner.append(float(out))
        peer = statistics.median(times["numpy memmap min/max"])
        print(f"{n} values, a file of {size / 2**20:.0f} MiB, {runs} alternating runs")
        print(f"{'':24} {'wall':>10} {'peer/this':>10} {'peak memory':>12} {'of the file':>12}")
        for name in cmds:
            t = statistics.median(times[name])
            print(f"{name:24} {t * 1e3:8.1f}ms {peer / t:10.2f} {peaks[name] / 2**20:9.1f}MiB "
                  f"{peaks[name] / size:11.1%}")
        print(f"{'numpy min/max alone':24} {statistics.median(inner) * 1e3:8.1f}ms")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/python3
"""imgenv trace on a batch of pictures: -j N against -j 1, into a new folder and
replacing the envelopes of an earlier run.

bench/compare_batch.py [--build DIR] [--before DIR] [--runs N] [--many]

200 pictures of 2000 x 1000 (24-bit bitmaps, a curve each) traced with
--outdir into a folder made afresh before every run ("new"), and again into
the folder of the run before ("replacing", where every file is replaced and
must survive a crash whole). Prints the median wall time of N runs (default
5) and the speed-up over -j 1, for this build and, with --before, another
build measured in the same run in alternation, beside the floor: batch_floor
(bench/batch_floor.cpp), the least a batch trace does (pread, a scan for the
topmost dark pixel of each column, one small file written in place), whose
speed-up is what the machine allows. --many adds 10^4 pictures of 200 x 100,
where the serial part of the command (its planning) shows.
"""
import os
import shutil
import statistics
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import compare_trace as ct  # noqa: E402


def draw_all(folder, n, w, h):
    os.makedirs(folder)
    if n <= 200:
        pictures = []
        for i in range(n):
            p = os.path.join(folder, f"p{i:05}.bmp")
            ct.draw_picture(p, w, h, periods=1 + i % 5, phase=i)
            pictures.append(p)
        return pictures
    first = os.path.join(folder, "p00000.bmp")
    ct.draw_picture(first, w, h)
    pictures = [first]
    for i in range(1, n):
        p = os.path.join(folder, f"p{i:05}.bmp")
        os.link(first, p)
        pictures.append(p)
    return pictures


def command(imgenv, j, out, pictures):
    return [imgenv, "trace", "-j", str(j), "--outdir", out] + pictures


def main(argv):
    args = argv[1:]
    build = args[args.index("--build") + 1] if "--build" in args else os.path.join(here, "..", "build")
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 5
    floor = os.path.join(build, "bench", "batch_floor")
    imgenvs = {"now": os.path.join(build, "imgenv")}
    if "--before" in args:
        imgenvs = {"before": os.path.join(args[args.index("--before") + 1], "imgenv"), **imgenvs}
    names = list(imgenvs) + ["floor"]
    work = "/tmp/imgenv_compare_batch"
    shutil.rmtree(work, ignore_errors=True)
    sets = [("200 pictures of 2000 x 1000", 200, 2000, 1000)]
    if "--many" in args:
        sets.append(("10^4 pictures of 200 x 100", 10000, 200, 100))
    cores = os.cpu_count()
    spread = {}
    for title, n, w, h in sets:
        pictures = draw_all(os.path.join(work, "in"), n, w, h)
        print(f"\n{title}; median of {runs} runs; speed-up over -j 1 of the same build")
        print(f"{'':8} {'':10}" + "".join(f"{k + ' -j ' + str(j):>18}" for k in names for j in (1, cores)))
        out = os.path.join(work, "out")
        for mode in ("new", "replacing"):
            times = {}
            for name in names:
                for j in (1, cores):
                    times[name, j] = []
                    if name == "floor":
                        os.makedirs(out, exist_ok=True)
                        ct.run([floor, "-j", str(j), out] + pictures)
                    else:
                        ct.run(command(imgenvs[name], j, out, pictures))  # the page cache warm
            for _ in range(runs):  # in alternation, so that the machine's load falls on all alike
                for name in names:
                    for j in (1, cores):
                        if mode == "new":
                            shutil.rmtree(out, ignore_errors=True)
                        if name == "floor":
                            os.makedirs(out, exist_ok=True)
                            cmd = [floor, "-j", str(j), out] + pictures
                        else:
                            cmd = command(imgenvs[name], j, out, pictures)
                        times[name, j].append(ct.run(cmd)[0])
            cells = []
            for name in names:
                base = statistics.median(times[name, 1])
                for j in (1, cores):
                    ts = times[name, j]
                    t = statistics.median(ts)
                    cells.append(f"{t * 1e3:8.1f}ms {base / t:5.2f}x")
                    spread[name, j, mode] = (min(ts), max(ts))
            print(f"{'':8} {mode:10}" + "".join(f"{c:>18}" for c in cells))
        print(f"{'':8} {'range':10} (min-max ms)")
        for mode in ("new", "replacing"):
            print(f"{'':8} {mode:10}" + "".join(
                f"{f'{spread[k, j, mode][0] * 1e3:.0f}-{spread[k, j, mode][1] * 1e3:.0f}':>18}"
                for k in names for j in (1, cores)))
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)

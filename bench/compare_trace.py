#!/usr/bin/python3
"""imgenv trace against the same job in Python with numpy and PIL, and with OpenCV.

bench/compare_trace.py [--build DIR] [--runs N] [--batch]

Draws a white 8000 x 4000 picture with a curve as a 24-bit bitmap, a PNG and a
JPEG, traces each with `imgenv trace` and with the Python job below (decode by
PIL or by OpenCV, first dark row per column by the same luminance rule, gap
filling, decibel mapping with the C library's pow, the .env file), checks that
the envelope files are identical, and prints the times of the whole processes,
wall and user, run in alternation, with the ratio of the best peer to imgenv.
Then the peak memory of each on a 20000 x 5000 PNG. --batch also times
`imgenv trace -j N` on 200 pictures of 2000 x 1000 for growing N, beside the
Python job run on the same pictures by N worker processes.

`compare_trace.py --job PICTURE OUT.env` runs the Python job alone (PIL);
`--job-cv PICTURE OUT.env` the same decoding with OpenCV;
`compare_trace.py --jobs N OUTDIR PICTURE...` runs it on N processes.
"""
import math
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

# The luminance weights, nearest doubles to 0.299/256, 0.587/256, 0.114/256,
# are whole multiples of 2^-64: the exact weighted sum is an integer count of
# 2^-64 units, and the luminance is that count rounded once to a double.
W_UNITS = [int(w * 2.0**64) for w in (0.00116796875, 0.00229296875, 0.0004453125)]
WHITE_UNITS = 255 * sum(W_UNITS)


def dark_limit(threshold):
    """Number of unit sums 0, 1, ... whose luminance is below the threshold."""
    lo, hi = 0, WHITE_UNITS + 1
    while lo < hi:
        mid = (lo + hi) // 2
        if math.ldexp(float(mid), -64) < threshold:
            lo = mid + 1
        else:
            hi = mid
    return lo


def trace(rgb, threshold=0.5, band=256):
    """First dark row from the top per column, as heights from the bottom."""
    import numpy as np
    h, w, _ = rgb.shape
    luts = [np.arange(256, dtype=np.uint64) * np.uint64(u) for u in W_UNITS]
    limit = np.uint64(dark_limit(threshold))
    out = np.zeros(w)
    pending = np.ones(w, dtype=bool)
    for y0 in range(0, h, band):  # bands of rows, stopping once every column has its row
        block = rgb[y0:y0 + band]
        units = luts[0][block[..., 0]] + luts[1][block[..., 1]] + luts[2][block[..., 2]]
        dark = units < limit
        found = dark.any(axis=0) & pending
        rows = dark.argmax(axis=0)
        out[found] = h - (y0 + rows[found])
        pending &= ~found
        if not pending.any():
            break
    return out


def fill_gaps(v):
    """Zero runs between two anchors by successive additions of the step."""
    v = v.tolist()
    n, a, i = len(v), -1, 0
    while i < n:
        if v[i] != 0.0:
            a, i = i, i + 1
            continue
        if a < 0:
            i += 1
            continue
        b = i + 1
        while b < n and v[b] == 0.0:
            b += 1
        if b == n:
            break
        step = (v[b] - v[a]) / (b - a)
        s = v[a]
        for k in range(i, b):
            s = s + step
            v[k] = s
        a, i = b, b + 1
    return v


def shape(v, db_range=60.0):
    """Decibel mapping onto 0 .. db_range, then power ratios by the C pow."""
    lo, hi = min(v), max(v)
    if db_range == 0.0 or lo == hi:
        return v
    factor = db_range / (hi - lo)
    return [10.0 ** (0.1 * ((x + -lo) * factor)) for x in v]


def save_env(path, values):
    import numpy as np
    header = b"BLOW" + struct.pack("<iiddBB2x", len(values), 32, 0.0, 1.0, 0, 0)
    with open(path, "wb") as f:
        f.write(header)
        f.write(np.asarray(values, dtype="<f8").tobytes())


def job(picture, out):
    import numpy as np
    from PIL import Image
    Image.MAX_IMAGE_PIXELS = None  # the large picture is ours
    with Image.open(picture) as img:
        rgb = np.asarray(img.convert("RGB") if img.mode != "RGB" else img)
    save_env(out, shape(fill_gaps(trace(rgb))))


def job_cv(picture, out):
    import cv2
    bgr = cv2.imread(picture, cv2.IMREAD_COLOR)
    save_env(out, shape(fill_gaps(trace(bgr[..., ::-1]))))


def draw_picture(path, w, h, periods=3.0, phase=0.0):
    """A white picture with a sine curve, 3 pixels thick, joined across columns."""
    import numpy as np
    from PIL import Image
    x = np.arange(w)
    top = (h * (0.5 + 0.25 * np.sin(2 * np.pi * periods * x / w + phase))).astype(int)
    nxt = np.append(top[1:], top[-1])
    lo, hi = np.minimum(top, nxt), np.minimum(np.maximum(top, nxt) + 2, h - 1)
    rows = np.arange(h)[:, None]
    ink = (rows >= lo) & (rows <= hi)
    rgb = np.full((h, w, 3), 255, dtype=np.uint8)
    rgb[ink] = (0x18, 0x18, 0x20)
    Image.fromarray(rgb, "RGB").save(path, **({"quality": 95} if path.endswith(".jpg") else {}))


def run(cmd):
    """Wall and user seconds of one whole process."""
    os.sync()  # no write-back of earlier files competing with this run
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"compare_trace: {' '.join(cmd)} failed")
    return wall, usage.ru_utime


def peak(cmd, work):
    """Peak memory (MiB) of one process, measured by time(1): a child forked
    from this large Python process would count its pages as its own."""
    out = os.path.join(work, "peak")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return int(f.read().split()[-1]) / 1024


def compare(imgenv, work, picture, runs):
    """One format: the three jobs in alternation; prints times and ratios."""
    me = os.path.abspath(__file__)
    cmds = {"imgenv": [imgenv, "trace", picture, "-o", os.path.join(work, "imgenv.env")],
            "PIL": ["/usr/bin/python3", me, "--job", picture, os.path.join(work, "pil.env")],
            "OpenCV": ["/usr/bin/python3", me, "--job-cv", picture, os.path.join(work, "cv.env")]}
    for c in cmds.values():
        run(c)  # warm the page cache and the imports
    files = [open(os.path.join(work, n), "rb").read() for n in ("imgenv.env", "pil.env", "cv.env")]
    same = "identical" if files[0] == files[1] == files[2] else \
        "PIL " + ("same" if files[0] == files[1] else "DIFFERS") + ", OpenCV " + \
        ("same" if files[0] == files[2] else "DIFFERS")
    times = {k: [] for k in cmds}
    for _ in range(runs):
        for k, c in cmds.items():
            times[k].append(run(c))
    med = {k: [statistics.median(t[i] for t in v) for i in range(2)] + [peak(cmds[k], work)]
           for k, v in times.items()}
    name = os.path.basename(picture)
    for i, what in ((0, "wall"), (1, "user")):
        best = min(med["PIL"][i], med["OpenCV"][i])
        print(f"{name:9} {what:5} {med['imgenv'][i] * 1e3:9.1f}ms {med['PIL'][i] * 1e3:9.1f}ms "
              f"{med['OpenCV'][i] * 1e3:9.1f}ms {best / med['imgenv'][i]:8.2f}")
    print(f"{name:9} peak  {med['imgenv'][2]:8.1f}MiB {med['PIL'][2]:8.1f}MiB {med['OpenCV'][2]:8.1f}MiB"
          f"   envelopes {same}")


def main(argv):
    args = argv[1:]
    if args[:1] == ["--job"]:
        job(args[1], args[2])
        return
    if args[:1] == ["--job-cv"]:
        job_cv(args[1], args[2])
        return
    if args[:1] == ["--jobs"]:
        import multiprocessing
        outdir = args[2]
        work = [(p, os.path.join(outdir, os.path.splitext(os.path.basename(p))[0] + ".env"))
                for p in args[3:]]
        with multiprocessing.Pool(int(args[1])) as pool:
            pool.starmap(job, work)
        return
    here = os.path.dirname(os.path.abspath(__file__))
    build = args[args.index("--build") + 1] if "--build" in args else os.path.join(here, "..", "build")
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 5
    imgenv = os.path.join(build, "imgenv")
    work = "/tmp/imgenv_compare_trace"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    print(f"8000 x 4000 curve, {runs} alternating runs; ratio = best peer / imgenv")
    print(f"{'':15} {'imgenv':>11} {'PIL':>11} {'OpenCV':>11} {'ratio':>8}")
    for ext in ("bmp", "png", "jpg"):
        picture = os.path.join(work, "curve." + ext)
        draw_picture(picture, 8000, 4000)
        compare(imgenv, work, picture, runs)
        os.remove(picture)
    picture = os.path.join(work, "large.png")
    draw_picture(picture, 20000, 5000)
    print("20000 x 5000 PNG:")
    compare(imgenv, work, picture, 1)
    os.remove(picture)

    if "--batch" in args:
        batch = os.path.join(work, "batch")
        os.makedirs(os.path.join(batch, "out"))
        pictures = []
        for i in range(200):
            p = os.path.join(batch, f"p{i:03}.bmp")
            draw_picture(p, 2000, 1000, periods=1 + i % 5, phase=i)
            pictures.append(p)
        os.makedirs(os.path.join(batch, "peer"))
        base = peer_base = None
        print(f"\n200 pictures of 2000 x 1000: imgenv trace -j N, python on N processes")
        print(f"{'N':>4} {'imgenv':>10} {'speed-up':>9} {'python':>10} {'speed-up':>9} {'ratio':>7}")
        for n in sorted({1, 2, 4, 8, os.cpu_count()}):
            cmd = [imgenv, "trace", "-j", str(n), "--outdir", os.path.join(batch, "out")] + pictures
            run(cmd)
            wall = statistics.median(run(cmd)[0] for _ in range(3))
            peer = run(["/usr/bin/python3", os.path.abspath(__file__), "--jobs", str(n),
                        os.path.join(batch, "peer")] + pictures)[0]
            base, peer_base = base or wall, peer_base or peer
            print(f"{n:4} {wall * 1e3:8.1f}ms {base / wall:9.2f} {peer * 1e3:8.1f}ms "
                  f"{peer_base / peer:9.2f} {peer / wall:7.2f}")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)

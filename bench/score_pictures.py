#!/usr/bin/python3
"""imgenv trace --auto on realistic pictures, beside an Otsu baseline.

bench/score_pictures.py [--build DIR] [--scale S] [--seed N]

Makes the full-size corpus (tools/corpus/make.py) in a temporary folder and,
for every kind of picture, scores and times `imgenv trace --auto` and the
numpy baseline (Otsu's threshold, the centre of each column's first dark
run): columns right, coverage, and the time of the whole job (decode
included; the best of three). Then times the plain trace and --auto on
8000 x 4000 pictures, a clean drawing and a photographed sheet, and checks
--auto against three times the plain trace's time.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "tools", "corpus"), here]

import compare_trace  # noqa: E402
import make  # noqa: E402
import score  # noqa: E402


def best_of(n, f):
    times = []
    for _ in range(n):
        t0 = time.perf_counter()
        result = f()
        times.append(time.perf_counter() - t0)
    return min(times), result


def imgenv_job(imgenv, picture, out, options):
    def run():
        subprocess.run([imgenv, "trace", picture, "--linear", "-o", out] + options, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return score.read_env(out)
    return run


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--build", default=os.path.join(here, "..", "build"))
    p.add_argument("--scale", type=float, default=1.0)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    imgenv = os.path.join(a.build, "imgenv")
    with tempfile.TemporaryDirectory() as tmp:
        corpus = os.path.join(tmp, "corpus")
        made = make.make(corpus, a.scale, a.seed)
        out = os.path.join(tmp, "out.env")
        print(f"{'kind':16} {'size':>10} | {'imgenv --auto':^26} | {'Otsu + first run (numpy)':^26}")
        print(f"{'':16} {'':>10} | {'right':>7} {'covered':>8} {'ms':>8} | {'right':>7} {'covered':>8} {'ms':>8}")
        worst = [1.0, 1.0, 1.0, 1.0]
        for kind, picture, truth_path in made:
            truth = score.read_truth(truth_path)
            with Image.open(picture) as img:
                w, h = img.size
            t_ours, traced = best_of(3, imgenv_job(imgenv, picture, out, ["--auto"]))
            t_base, base = best_of(3, lambda: score.baseline(picture))
            ours, theirs = score.score(*traced, truth, h), score.score(*base, truth, h)
            worst = [min(worst[0], ours[0]), min(worst[1], ours[1]),
                     min(worst[2], theirs[0]), min(worst[3], theirs[1])]
            print(f"{kind:16} {f'{w}x{h}':>10} | {ours[0]:7.1%} {ours[1]:8.1%} {t_ours * 1e3:8.1f} |"
                  f" {theirs[0]:7.1%} {theirs[1]:8.1%} {t_base * 1e3:8.1f}")
        print(f"{'worst':16} {'':>10} | {worst[0]:7.1%} {worst[1]:8.1%} {'':>8} | {worst[2]:7.1%} {worst[3]:8.1%}")

        print("\n8000 x 4000: the plain trace and --auto, best of 5")
        clean = os.path.join(tmp, "clean.bmp")
        compare_trace.draw_picture(clean, 8000, 4000)
        img, _, _ = make.photo(np.random.default_rng(a.seed), 8000, 4000)
        photo = os.path.join(tmp, "photo.bmp")
        img.save(photo)
        for name, picture in (("clean drawing", clean), ("photographed sheet", photo)):
            t_plain, _ = best_of(5, imgenv_job(imgenv, picture, out, []))
            t_auto, _ = best_of(5, imgenv_job(imgenv, picture, out, ["--auto"]))
            ratio = t_auto / t_plain
            print(f"{name:20} plain {t_plain * 1e3:8.1f} ms   --auto {t_auto * 1e3:8.1f} ms   "
                  f"ratio {ratio:5.2f} ({'within' if ratio <= 3 else 'beyond'} 3)")


if __name__ == "__main__":
    sys.exit(main())

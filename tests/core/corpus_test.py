#!/usr/bin/python3
"""imgenv trace on a small generated corpus of realistic pictures.

tests/core/corpus_test.py IMGENV: makes the corpus (tools/corpus/make.py, half
size) in a temporary folder, and checks
- that `trace --auto` gets at least 95% of the columns of every picture
  right, and covers at least 98% of them;
- that the plain trace is the one specified, byte for byte: the envelope of
  every lossless picture equals that of the independent job in
  bench/compare_trace.py, and a picture without any dark pixel fails and
  leaves no envelope.
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
sys.path[:0] = [os.path.join(root, "tools", "corpus"), os.path.join(root, "bench")]

import compare_trace  # noqa: E402
import make  # noqa: E402
import score  # noqa: E402

RIGHT, COVERED = 0.95, 0.98


def main():
    imgenv = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        corpus = os.path.join(tmp, "corpus")
        made = make.make(corpus, scale=0.5, seed=11)
        for kind, (right, covered), _ in [(k, *v) for k, v in score.score_dir(imgenv, corpus, ["--auto"], False).items()]:
            print(f"{kind:18} right {right:6.1%}  covered {covered:6.1%}")
            if right < RIGHT or covered < COVERED:
                failures.append(f"{kind}: --auto gets {right:.1%} right, covers {covered:.1%}")
        for kind, picture, _ in made:
            if picture.endswith(".jpg") or kind == "transparent":
                continue  # decoders of lossy pictures and of alpha may differ
            ours, theirs = os.path.join(tmp, "ours.env"), os.path.join(tmp, "theirs.env")
            compare_trace.job(picture, theirs)
            r = subprocess.run([imgenv, "trace", picture, "-o", ours], capture_output=True, text=True)
            _, values = score.read_env(theirs)
            if not values.any():  # nothing dark: a failure, nothing written
                if r.returncode != 1 or os.path.exists(ours) or "nothing to trace" not in r.stderr:
                    failures.append(f"{kind}: a picture without curve did not fail cleanly")
            elif r.returncode != 0 or open(ours, "rb").read() != open(theirs, "rb").read():
                failures.append(f"{kind}: the plain trace differs from the specified one")
            for f in (ours, theirs):
                if os.path.exists(f):
                    os.remove(f)
    for f in failures:
        print("FAILED", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

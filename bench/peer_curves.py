"""numpy and PIL tracing the picture of bench_curves: Otsu's threshold, then
the centre of the first dark run of each column. Prints {name: seconds}."""
import json, os, sys, timeit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "corpus"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_trace as ct
import score

picture = "/tmp/imgenv_peer_curves.bmp"
ct.draw_picture(picture, 8000, 4000)
fn = lambda: score.baseline(picture)
fn()
json.dump({"AutoTrace": min(timeit.repeat(fn, number=1, repeat=3))}, sys.stdout)
os.remove(picture)

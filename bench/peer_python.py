"""The Python module doing the work of bench_python: prints {name: seconds} as
JSON. The picture is bench_python's, drawn by compare_trace.draw_picture; the
in-memory picture is a numpy array, traced in place."""
import json, os, sys, threading, timeit
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_trace as ct
import imgenv

picture = "/tmp/imgenv_peer_python.bmp"
written = "/tmp/imgenv_peer_python_written.bmp"
ct.draw_picture(picture, 8000, 4000)
rgb = np.asarray(Image.open(picture))
# Written again in one write, as bench_python writes it: how the file was
# written changes how fast the system hands it out (its page cache's pieces).
data = open(picture, "rb").read()
os.remove(picture)
with open(picture, "wb") as f:
    f.write(data)


def through_a_file():
    Image.fromarray(rgb).save(written)
    imgenv.trace(written)


def four_threads():
    threads = [threading.Thread(target=imgenv.trace, args=(picture,)) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


work = {"TracePath": lambda: imgenv.trace(picture),
        "TracePathAuto": lambda: imgenv.trace(picture, auto=True),
        "TraceInMemory": lambda: imgenv.trace(rgb),
        "TraceInMemoryAuto": lambda: imgenv.trace(rgb, auto=True),
        "InMemoryThroughAFile": through_a_file,
        "FourInSeries": lambda: [imgenv.trace(picture) for _ in range(4)],
        "FourThreads": four_threads}
result = {}
for name, fn in work.items():
    fn()
    result[name] = min(timeit.repeat(fn, number=1, repeat=5))
os.remove(picture)
os.remove(written)
json.dump(result, sys.stdout)

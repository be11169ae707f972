"""numpy and PIL doing the work of bench_trace: prints {name: seconds} as JSON."""
import json, os, sys, timeit
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_trace as ct

picture = "/tmp/imgenv_peer_trace.bmp"
out = "/tmp/imgenv_peer_trace.env"
ct.draw_picture(picture, 8000, 4000)
rgb = np.asarray(Image.open(picture))



def masked():
    """The picture with bench_trace's mask (the top third of the left 30%) white."""
    out = rgb.copy()
    out[: rgb.shape[0] // 3, : rgb.shape[1] * 3 // 10] = 255
    return out


work = {"TraceAlone": lambda: ct.fill_gaps(ct.trace(rgb)),
        "TraceMasked": lambda: ct.fill_gaps(ct.trace(masked())),
        "DecodeTraceShapeSave": lambda: ct.job(picture, out)}
result = {}
for name, fn in work.items():
    fn()
    result[name] = min(timeit.repeat(fn, number=1, repeat=3))
os.remove(picture)
os.remove(out)
json.dump(result, sys.stdout)

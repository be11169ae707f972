"""PIL doing the work of bench_picture: prints {name: seconds per run} as JSON."""
import json, os, struct, sys, timeit
import numpy as np
from PIL import Image

W, H = 8000, 4000
path = f"/tmp/imgenv_bench_picture_pil_{os.getpid()}.bmp"
stride = W * 3
k = np.arange(stride * H, dtype=np.uint64) + 54
pixels = ((k * 7 + k // stride) & 0xFF).astype(np.uint8)
header = b"BM" + struct.pack("<IHHI", 54 + pixels.size, 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, W, H, 1, 24, 0, 0, 0, 0, 0, 0)
with open(path, "wb") as f:
    f.write(header)
    f.write(pixels.tobytes())

def read_bytes():
    with open(path, "rb") as f:
        f.read()

def load():
    np.asarray(Image.open(path).convert("RGBA"))

def rows():
    a = np.asarray(Image.open(path).convert("RGB"))
    s = 0
    for y in range(H):
        s += int(a[y, y % W, 0])

work = {"ReadBytes": read_bytes, "LoadFromFile": load, "LoadIntoNewBitmap": load, "RowReader": rows}
out = {}
for name, fn in work.items():
    fn()
    out[name] = min(timeit.repeat(fn, number=1, repeat=3))
os.remove(path)
json.dump(out, sys.stdout)

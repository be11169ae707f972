"""`cmake --install` puts the module and its stubs into the interpreter's
site-packages below the prefix, where it imports and reads every format
without the build tree."""
import os
import subprocess
import sys

from conftest import EXAMPLES

CHECK = r"""
import io, sys
from PIL import Image
import numpy as np
import imgenv
assert imgenv.__file__.startswith(sys.argv[1]), imgenv.__file__
rgb = np.full((40, 60, 3), 255, np.uint8)
rgb[20:22] = 0
gif = io.BytesIO()
Image.fromarray(rgb).save(gif, "GIF")  # read through the Qt side linked into the module
print(len(imgenv.trace(gif.getvalue())), imgenv.__version__)
"""


def test_installed_module(tmp_path):
    build, site = os.environ["IMGENV_BUILD"], os.environ["IMGENV_PYTHON_SITE_DIR"]
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build, "--component", "python",
                    "--prefix", str(prefix)], check=True, capture_output=True)
    installed = prefix / site
    assert sorted(f.split(".")[0] + os.path.splitext(f)[1] for f in os.listdir(installed)) == \
        ["imgenv.pyi", "imgenv.so"]
    env = dict(os.environ, PYTHONPATH=str(installed))
    p = subprocess.run([sys.executable, "-c", CHECK, str(installed)], capture_output=True, text=True,
                       env=env, cwd=EXAMPLES)
    assert p.returncode == 0, p.stderr
    assert p.stdout.split()[0] == "60"

"""The Dask example on a LocalCluster of 2 workers saves, for 50 pictures,
the envelopes `imgenv trace --outdir` saves, byte for byte."""
import os
import subprocess
import sys

import imgenv
from conftest import EXAMPLES, curve_rgb, run_cli, write_picture


def test_dask_example_on_a_local_cluster(tmp_path):
    pictures = tmp_path / "pictures"
    pictures.mkdir()
    for i in range(50):
        write_picture(pictures / f"curve{i:02}.png", curve_rgb(60 + i, 80 + 3 * i, seed=i))
    work = tmp_path / "work"
    work.mkdir()
    # The workers import the module as this process does; Dask's own files go
    # into the test's folder.
    env = dict(os.environ, PYTHONPATH=os.path.dirname(imgenv.__file__), DASK_TEMPORARY_DIRECTORY=str(work),
               TMPDIR=str(work), OPENBLAS_NUM_THREADS="1")
    p = subprocess.run([sys.executable, os.path.join(EXAMPLES, "dask_trace.py"), str(pictures),
                        str(tmp_path / "dask"), "--workers", "2"],
                       capture_output=True, text=True, env=env, timeout=240)
    assert p.returncode == 0, p.stderr
    assert "50 pictures traced, 0 failed" in p.stdout

    code, err = run_cli("trace", "--outdir", str(tmp_path / "cli"), *sorted(map(str, pictures.iterdir())))
    assert code == 0, err
    names = sorted(os.listdir(tmp_path / "cli"))
    assert len(names) == 50 and sorted(os.listdir(tmp_path / "dask")) == names
    for name in names:
        assert (tmp_path / "dask" / name).read_bytes() == (tmp_path / "cli" / name).read_bytes(), name

"""The README's example runs as written, from the root of the repository."""
import os
import shutil

from conftest import ROOT


def test_readme_example(tmp_path, monkeypatch):
    readme = open(os.path.join(ROOT, "README.md")).read()
    code = readme[readme.index("## Python"):].split("```python\n")[1].split("```")[0]
    shutil.copytree(os.path.join(ROOT, "examples"), tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    scope = {}
    exec(compile(code, "README.md", "exec"), scope)
    assert (tmp_path / "envelope.env").stat().st_size == 32 + 8 * len(scope["env"])
    assert (tmp_path / "envelope.wav").read_bytes()[:4] == b"RIFF"
    assert [type(e).__name__ for e in scope["envs"]] == ["PictureError", "PictureError"]

"""The interpreter's lock is released while a picture is read and traced, so
that threads trace in parallel; trace_many() runs the command line's pool."""
import sys
import threading
import time

import numpy as np
import pytest

import imgenv
from conftest import EXAMPLE_PICTURES, cli_bytes, curve_rgb, saved_bytes, write_picture


@pytest.fixture
def big_picture(tmp_path):
    # Tall enough that a trace takes a while: the curve sits at the bottom.
    rgb = np.full((3000, 2000, 3), 255, np.uint8)
    rgb[-3:] = 0
    return write_picture(tmp_path / "big.bmp", rgb)


@pytest.fixture
def no_switching():
    """Threads change hands only where one lets the lock go: a thread holding
    it is never made to give it up."""
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    yield
    sys.setswitchinterval(interval)


def other_thread_ran_during(trace, spin):
    """Whether another thread ran Python while trace() ran: it is woken, left
    spin seconds to come to wait for the lock (held here all the while: no
    thread is made to give it up), and can then run only while trace() has
    let the lock go; it then starts a trace of its own beside it."""
    go = threading.Event()
    entered = []

    def other():
        go.wait()
        entered.append(True)
        imgenv.trace(EXAMPLE_PICTURES[0])

    t = threading.Thread(target=other)
    t.start()
    go.set()
    end = time.perf_counter() + spin
    while time.perf_counter() < end:
        pass
    trace()
    seen = bool(entered)
    t.join()
    return seen


@pytest.mark.parametrize("kind", ["path", "bytes", "array", "auto"])
def test_another_thread_runs_while_one_traces(big_picture, no_switching, kind):
    source = {"path": big_picture, "bytes": big_picture.read_bytes(), "auto": big_picture,
              "array": np.full((3000, 2000, 4), 255, np.uint8)}[kind]
    options = {"auto": True} if kind == "auto" else {}

    def trace():
        try:
            imgenv.trace(source, **options)
        except imgenv.PictureError:
            pass  # the white array has nothing to trace: read to its end all the same

    # The other thread may be slow to wake on a busy machine: given longer
    # each time. A trace that holds the lock fails every time.
    assert any(other_thread_ran_during(trace, 0.001 * 2 ** k) for k in range(10)), \
        "the trace held the interpreter's lock"


def test_threads_tracing_at_once_get_what_each_gets_alone(tmp_path):
    pictures = [write_picture(tmp_path / f"p{i}.png", curve_rgb(120, 400, seed=i)) for i in range(8)]
    alone = [saved_bytes(tmp_path, imgenv.trace(p, auto=True)) for p in pictures]
    together = [None] * len(pictures)

    def work(i):
        together[i] = imgenv.trace(pictures[i], auto=True)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(pictures))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert [saved_bytes(tmp_path, e) for e in together] == alone


def test_trace_many_keeps_the_order_and_the_options(tmp_path):
    pictures = [write_picture(tmp_path / f"p{i}.png", curve_rgb(100, 150 + 10 * i, seed=i)) for i in range(12)]
    pictures += EXAMPLE_PICTURES
    for jobs in (1, 4, None):
        envelopes = imgenv.trace_many(pictures, jobs=jobs, region="auto", duration=1)
        assert [saved_bytes(tmp_path, e) for e in envelopes] == \
            [cli_bytes(tmp_path, p, "--region", "auto", "--duration", "1") for p in pictures]
    assert imgenv.trace_many([]) == []


def test_trace_many_failures(tmp_path):
    good = EXAMPLE_PICTURES[0]
    missing = str(tmp_path / "missing.png")
    white = write_picture(tmp_path / "white.png", np.full((10, 10, 3), 255, np.uint8))
    paths = [good, missing, good, white]
    with pytest.raises(imgenv.PictureError) as failure:
        imgenv.trace_many(paths, jobs=3, memory="64M")
    assert str(failure.value) == f"cannot open {missing}: No such file or directory"  # the first in order
    got = imgenv.trace_many(paths, jobs=3, return_exceptions=True)
    assert [type(g) for g in got] == [imgenv.Envelope, imgenv.PictureError, imgenv.Envelope, imgenv.PictureError]
    assert str(got[3]).startswith(f"{white}: no pixel darker than 0.5")

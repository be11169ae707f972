#!/usr/bin/python3
"""Traces every picture of a folder on a Dask cluster and saves the envelopes.

    dask_trace.py PICTURES OUTDIR [--scheduler ADDRESS] [--workers N]

Without --scheduler the cluster is a distributed.LocalCluster of N worker
processes (default 2) on this machine. With --scheduler tcp://HOST:8786 the
same code runs on the cluster whose scheduler listens there (started with
`dask-scheduler`, its workers with `dask-worker tcp://HOST:8786`): every
worker needs imgenv installed and PICTURES under the same path. The workers
trace (imgenv releases the interpreter's lock, so each worker's threads trace
at once); the envelopes come back here and are saved as OUTDIR/NAME.env, the
files `imgenv trace --outdir OUTDIR PICTURES/*` saves.
"""
import argparse
import os
import sys

import dask.bag as db
from distributed import Client, LocalCluster

import imgenv

PICTURES = (".bmp", ".png", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".webp")


def trace(path):
    """(name, envelope) of one picture, or (name, its error): one bad picture
    does not stop the others."""
    name = os.path.basename(path)
    try:
        return name, imgenv.trace(path)
    except imgenv.Error as e:
        return name, e


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pictures")
    parser.add_argument("outdir")
    parser.add_argument("--scheduler", help="the address of a Dask scheduler (default: a local cluster)")
    parser.add_argument("--workers", type=int, default=2, help="workers of the local cluster")
    args = parser.parse_args()
    paths = sorted(os.path.join(os.path.abspath(args.pictures), f) for f in os.listdir(args.pictures)
                   if f.lower().endswith(PICTURES))
    os.makedirs(args.outdir, exist_ok=True)

    cluster = None if args.scheduler else LocalCluster(n_workers=args.workers, dashboard_address=None)
    with Client(args.scheduler or cluster):
        results = db.from_sequence(paths, npartitions=max(1, min(len(paths), 4 * args.workers))) \
                    .map(trace).compute()
    if cluster:
        cluster.close()

    failed = 0
    for name, result in results:
        if isinstance(result, imgenv.Error):
            print(f"dask_trace: {result}", file=sys.stderr)
            failed += 1
        else:
            result.save(os.path.join(args.outdir, os.path.splitext(name)[0] + ".env"))
    print(f"{len(results) - failed} pictures traced, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

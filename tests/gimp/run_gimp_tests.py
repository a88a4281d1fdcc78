#!/usr/bin/env python3
"""file-blp in the real GIMP 2.10, in batch mode, against blpconv on the same files.

The README's install step puts the built plug-in into a temporary GIMP2_DIRECTORY
(plug-ins/file-blp/file-blp: GIMP 2.10 finds a plug-in in a folder of its own name and queries
it on the first start, as the pluginrc there is new). One gimp-console-2.10 run takes every case as a -b command of its own,
so a case that fails does not stop the next. Each case writes its outcome to a file of its
own (blp-test.scm); the checks run afterwards, comparing what GIMP wrote with what blpconv
writes or decodes for the same file and choices (Pillow compares the pixels).

Usage: run_gimp_tests.py --build DIR --blpconv FILE --image PNG --work DIR [--samples DIR]
                         [--only TEXT]
Exits 77 (skip) without gimp-console-2.10 or Pillow.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import cases  # noqa: E402
from gimp_batch import GIMP, GIMP_TIMEOUT, Image, Suite  # noqa: E402

SKIP = 77


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build tree holding gimp/file-blp")
    parser.add_argument("--blpconv", required=True)
    parser.add_argument("--image", required=True, help="an RGBA PNG with power-of-two sides")
    parser.add_argument("--work", required=True)
    parser.add_argument("--samples")
    parser.add_argument("--only", help="run only the cases whose names hold this text")
    args = parser.parse_args()
    if shutil.which(GIMP) is None:
        print(f"skipped: {GIMP} is not installed (Debian: apt-get install gimp)")
        return SKIP
    if Image is None:
        print("skipped: Pillow is not installed (Debian: apt-get install python3-pil)")
        return SKIP

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "results"))
    suite = Suite(os.path.abspath(args.work), os.path.abspath(args.blpconv),
                  os.path.abspath(args.build))
    samples = args.samples if args.samples and os.path.isdir(args.samples) else None
    if samples is None:
        print(f"note: no sample files in {args.samples}: the cases on them are left out")

    cases.add_all(suite, os.path.abspath(args.image), samples)
    if args.only:
        suite.cases = [case for case in suite.cases if args.only in case[0]]

    try:
        code = suite.run_gimp()
    except subprocess.TimeoutExpired:
        print(f"FAIL {GIMP} did not finish within {GIMP_TIMEOUT} s (see {suite.path('gimp.log')})")
        return 1
    failures = suite.check_all()
    if code != 0:
        print(f"FAIL {GIMP} exited with {code} (see {suite.path('gimp.log')})")
        failures += 1
    print(f"{len(suite.cases) - failures} of {len(suite.cases)} cases passed in one GIMP run")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Times `orvane --export-png` against another command-line renderer on the
same generated art files, with hyperfine, without a display.

    bench/art_export.py [--orvane build/orvane] [--runs N] [--other ansilove]

The other renderer is called as `OTHER -o OUT.png FILE`. The files are made
here (random colours and blocks, fixed seed): a one-screen ANSI, a long
ANSI, and an NFO of block art."""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile


def ansi(rows, seed):
    rnd = random.Random(seed)
    out = bytearray()
    for _ in range(rows):
        column = 0
        while column < 79:
            run = rnd.randint(1, 8)
            run = min(run, 79 - column)
            out += b"\x1b[%d;%d;%dm" % (rnd.choice((0, 1)), 30 + rnd.randint(0, 7), 40 + rnd.randint(0, 7))
            out += bytes(rnd.choice(b"\xdb\xdc\xdf\xb0\xb1\xb2 .oO") for _ in range(run))
            column += run
        out += b"\x1b[0m\r\n"
    return bytes(out)


def nfo(rows, seed):
    rnd = random.Random(seed)
    lines = []
    for _ in range(rows):
        lines.append(bytes(rnd.choice(b"\xdb\xdc\xdf\xb0\xb1\xb2 ") for _ in range(78)))
    return b"\r\n".join(lines) + b"\r\n"


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--orvane", default=os.path.join(here, "..", "build", "orvane"))
    parser.add_argument("--other", default=shutil.which("ansilove"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    if not shutil.which("hyperfine"):
        sys.exit("hyperfine is not installed")

    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    with tempfile.TemporaryDirectory() as folder:
        files = {
            "screen.ans (80 x 25)": ("screen.ans", ansi(25, 1)),
            "long.ans (80 x 1000)": ("long.ans", ansi(1000, 2)),
            "release.nfo (78 x 200)": ("release.nfo", nfo(200, 3)),
        }
        print("| file | bytes | orvane --export-png | %s | ratio |" % os.path.basename(args.other or "other"))
        print("|---|---|---|---|---|")
        for label, (name, data) in files.items():
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            commands = [f"{args.orvane} --export-png {path} {folder}/orvane.png"]
            if args.other:
                commands.append(f"{args.other} -o {folder}/other.png {path}")
            report = os.path.join(folder, "report.json")
            subprocess.run(["hyperfine", "-N", "--warmup", "3", "--runs", str(args.runs),
                            "--export-json", report, *commands],
                           env=env, check=True, stdout=subprocess.DEVNULL)
            with open(report) as f:
                results = json.load(f)["results"]
            means = [r["mean"] * 1000 for r in results]
            sds = [r["stddev"] * 1000 for r in results]
            cells = ["%.1f ± %.1f ms" % (m, s) for m, s in zip(means, sds)]
            ratio = "%.2f" % (means[0] / means[1]) if len(means) > 1 else ""
            print("| %s | %d | %s | %s | %s |" % (label, len(data), cells[0],
                                                 cells[1] if len(cells) > 1 else "", ratio))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole morvex-cli commands against their floor or peer, paired in one run.

cli_bench.py CLI MAKE_BENCH_FILES WORK_FOLDER [--sizes 1000,10000] [--runs N]

Builds the libraries with make_bench_files, prepares the floors' inputs (the BMP files of
each library for `cp -r`, the RGBA pixels for the Pillow peer), then times each command and its
floor N times, one after the other in each round. Every timed run writes into a new empty
folder, after a sync of the file system (`sync -f`), so no run pays for another's writes. Prints a
Markdown table: medians and the spread (lowest to highest) over the rounds of the wall times
and of each round's ratio of command to floor, wall time and CPU time (user + system of the
processes; on a shared machine the wall time also holds waiting for the processor), and "met"
only when the whole spread of the wall-time ratio is within the target.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "pillow_peer.py")


def sh(command):
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL)


class Time:
    """Wall time and the CPU time (user + system) of the command's processes, in seconds."""

    def __init__(self, wall, cpu):
        self.wall, self.cpu = wall, cpu


def timed(command, prepare):
    sh(prepare)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    sh(command)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return Time(wall, cpu)


def q(path):
    return "'" + path.replace("'", "'\\''") + "'"


class Bench:
    def __init__(self, cli, make, work, runs):
        self.cli, self.make, self.work, self.runs = cli, make, work, runs
        self.rows = []
        self.outputs = 0

    def fresh_output(self):
        """A new empty output folder for the next run. Deleting the last run's files first
        could cost more than the run (a disk mounted with `discard` frees each file's blocks
        one by one), so they are all deleted at the end."""
        self.outputs += 1
        return self.path("runs", str(self.outputs))

    def remove_outputs(self):
        shutil.rmtree(self.path("runs"), ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def library(self, kind, images):
        name = f"{kind}_{images}"
        lib = self.path(name + ".DAT")
        if not os.path.exists(lib):
            if kind == "hull":
                sh(f"{q(self.make)} hull {images} {q(lib)}")
            else:
                sh(f"{q(self.make)} ship {q(lib)}")
        bmp = self.path(name + "_bmp")  # the floor's input: the same BMP files
        if not os.path.isdir(bmp):
            os.makedirs(bmp)
            subprocess.run(f"{q(self.cli)} export {kind} {q(lib)} {q(bmp)}", shell=True,
                           check=True, stdout=subprocess.DEVNULL)
        pack = self.path(name + ".rgba")  # the peer's input: the same RGBA pixels
        if not os.path.exists(pack):
            sh(f"{q(self.make)} rgba {kind} {q(lib)} {q(pack)}")
        return lib, bmp, pack

    def pair(self, work, command, floors, prepare=None):
        """command, and each floor's command in floors ((name, command, target) each), are
        functions of the output folder, a new one for each run unless prepare is given (a
        command run before each run, with the output folder fixed). A round times the
        command, then each floor."""
        sys.stderr.write(f"{work} ...\n")

        def run(make):
            if prepare is not None:
                return timed(make(None), prepare)
            out = self.fresh_output()
            return timed(make(out), f"mkdir -p {q(out)} && sync -f {q(self.work)}")

        ours, theirs = [], [[] for _ in floors]
        for _ in range(self.runs):
            ours.append(run(command))
            for times, (_, floor, _) in zip(theirs, floors):
                times.append(run(floor))
        for times, (name, _, target) in zip(theirs, floors):
            self.rows.append((work, ours, name, times, target))

    def export_bmp(self, kind, images, label):
        lib, bmp, _ = self.library(kind, images)
        def copy(out):
            return f"rmdir {q(out)} && cp -r {q(bmp)} {q(out)}"

        self.pair(f"export BMP, {label}",
                  lambda out: f"{q(self.cli)} export {kind} {q(lib)} {q(out)}",
                  [("`cp -r` of the same BMP files", copy, 3.0),
                   ("the same `cp -r`, then `sync -f`",
                    lambda out: f"{copy(out)} && sync -f {q(out)}", 3.0)])

    def export_png(self, images, label):
        lib, _, pack = self.library("hull", images)
        self.pair(f"export --png, {label}",
                  lambda out: f"{q(self.cli)} export --png hull {q(lib)} {q(out)}",
                  [("Python + Pillow saving the same RGBA",
                    lambda out: f"/usr/bin/python3 {q(PEER)} {q(pack)} {q(out)}", 1.2)])

    def export_into_full_folder(self):
        lib, _, _ = self.library("hull", 1000)
        full, empty = self.path("full"), self.path("empty")
        if not os.path.isdir(full):
            os.makedirs(full)
            for i in range(20000):
                with open(os.path.join(full, f"unrelated_{i}.png"), "wb") as f:
                    f.write(b"x" * 64)
        os.makedirs(empty, exist_ok=True)
        prepare = (f"rm -f {q(full)}/hull_* {q(empty)}/hull_* && sync -f {q(self.work)}")
        self.pair("export --png, HULL 1,000, into a folder already holding 20,000 files",
                  lambda _: f"{q(self.cli)} export --png hull {q(lib)} {q(full)}",
                  [("the same export into an empty folder",
                    lambda _: f"{q(self.cli)} export --png hull {q(lib)} {q(empty)}", 1.2)],
                  prepare)

    def table(self):
        def spread(values, unit):
            return (f"{statistics.median(values):.2f}{unit} "
                    f"({min(values):.2f} to {max(values):.2f})")

        lines = ["| work | morvex-cli | floor or peer | ratio | CPU time ratio | target |",
                 "|---|---|---|---|---|---|"]
        for work, ours, floor_name, theirs, target in self.rows:
            ratios = [a.wall / b.wall for a, b in zip(ours, theirs)]
            cpu_ratios = [a.cpu / b.cpu for a, b in zip(ours, theirs)]
            met = "met" if max(ratios) <= target else "missed"
            lines.append(
                f"| {work} | {spread([t.wall for t in ours], ' s')} | {floor_name}: "
                f"{spread([t.wall for t in theirs], ' s')} | {spread(ratios, 'x')} | "
                f"{spread(cpu_ratios, 'x')} | {target:g}x, {met} |")
        return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("make")
    parser.add_argument("work")
    parser.add_argument("--sizes", default="1000,10000")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    bench = Bench(os.path.abspath(args.cli), os.path.abspath(args.make),
                  os.path.abspath(args.work), args.runs)
    sizes = [int(s) for s in args.sizes.split(",") if s]
    for n in sizes:
        bench.export_bmp("hull", n, f"HULL {n:,} pictures")
    for n in sizes:
        bench.export_png(n, f"HULL {n:,}")
    bench.export_into_full_folder()
    bench.export_bmp("ship", 254, "SHIP 254 pictures")
    with open(os.path.join("/proc/loadavg")) as f:
        load = f.read().split()[:3]
    print(f"{args.runs} rounds each; load average at the end {' '.join(load)}")
    print(bench.table())
    sys.stdout.flush()
    bench.remove_outputs()


if __name__ == "__main__":
    main()

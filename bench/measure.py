#!/usr/bin/env python3
"""Times commands side by side: each run runs every command once, in turn, with its output
thrown away; then prints per command the median wall time, the throughput over the input, the
time per line, the median processor time (user and system, all threads; on a busy machine the
wall time suffers more), the peak memory (largest resident set, from one more run under GNU
time, so that the memory of this script does not count) and the median's ratio to the first
command's.

Usage: measure.py RUNS BYTES LINES -- NAME CMD... [-- NAME CMD...]...
BYTES and LINES are the size of the input, for the throughput and the time per line.
Prints; never fails on a figure.
"""
import os
import statistics
import subprocess
import sys
import time


def run_once(cmd):
    """Wall seconds and processor seconds of one run of cmd."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, stdout=null, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"measure: {' '.join(cmd)} failed (status {status})")
    return seconds, usage.ru_utime + usage.ru_stime


def peak_memory(cmd):
    """Largest resident set of one run of cmd, in bytes."""
    with open(os.devnull, "wb") as null:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", *cmd], stdout=null,
                              stderr=subprocess.PIPE, check=True)
    return int(done.stderr.decode().strip().splitlines()[-1]) * 1024


def main():
    args = sys.argv[1:]
    if len(args) < 5 or args[3] != "--":
        sys.exit(__doc__)
    runs, size, lines = int(args[0]), int(args[1]), int(args[2])
    commands = []
    for word in args[4:]:
        if word == "--" or not commands:
            commands.append([])
        if word != "--":
            commands[-1].append(word)
    commands = [(words[0], words[1:]) for words in commands]
    times = {name: [] for name, _ in commands}
    cpu = {name: [] for name, _ in commands}
    for _ in range(runs):
        for name, cmd in commands:
            wall, processor = run_once(cmd)
            times[name].append(wall)
            cpu[name].append(processor)
    peaks = {name: peak_memory(cmd) for name, cmd in commands}
    first = statistics.median(times[commands[0][0]])
    for name, _ in commands:
        t = statistics.median(times[name])
        ratio = "" if name == commands[0][0] else f"  {t / first:5.2f} x {commands[0][0]}"
        print(f"  {name:<14} {t:7.3f} s  {size / t / 1e6:6.0f} MB/s  {t / lines * 1e9:6.1f} ns/line"
              f"  cpu {statistics.median(cpu[name]):6.3f} s  peak {peaks[name] / 1e6:7.1f} MB"
              f"{ratio}")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# /TEXT against lspci on the same board file: a bus of 32 devices x 8 functions.
# Reports the median wall time of each over N runs, their ratio, and peak memory (max RSS).
# Usage: bench/text_vs_lspci.sh [build-dir] [runs]   (needs lspci from pciutils, python3)
set -euo pipefail
build=${1:-build}
runs=${2:-30}
regalith=$(realpath "$build/regalith")
command -v lspci >/dev/null || { echo "lspci not found (apt-get install pciutils)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/board.txt" <<'PY'
import sys
out = []
for dev in range(32):
    for fn in range(8):
        b = [0] * 256
        b[0:4] = [0x86, 0x80, dev, 0x70 + fn]
        b[8] = fn
        b[0x0A], b[0x0B] = 0x00, 0x06
        b[0x0E] = 0x80 if fn == 0 else 0x00
        for r in range(0x10, 0x100):
            b[r] = (r * 7 + dev * 13 + fn) & 0xFF
        out.append("00:%02x.%d Host bridge: Test device" % (dev, fn))
        for row in range(0, 256, 16):
            out.append("%02x: " % row + " ".join("%02x" % x for x in b[row:row + 16]))
        out.append("")
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
printf '[MACHINE]:board.txt\n[DUPCHK]:FALSE\n' > "$work/REGALITH.CFG"

python3 - "$work" "$runs" "$regalith" <<'PY'
import os, resource, statistics, subprocess, sys, time
work, runs, regalith = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = dict(os.environ, LC_ALL="C", XDG_STATE_HOME=os.path.join(work, "state"))

def measure(cmd):
    times, peak = [], 0
    for _ in range(runs):
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os.chdir(work)
            fd = os.open(os.devnull, os.O_WRONLY)
            os.dup2(fd, 1)
            os.execvpe(cmd[0], cmd, env)
        _, status, usage = os.wait4(pid, 0)
        times.append(time.perf_counter() - start)
        peak = max(peak, usage.ru_maxrss)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: %s" % cmd)
    return statistics.median(times), peak

ours, ourPeak = measure([regalith, "/TEXT"])
theirs, theirPeak = measure(["lspci", "-n", "-xxx", "-F", os.path.join(work, "board.txt")])
print("functions: 256 (32 devices x 8), runs: %d" % runs)
print("regalith /TEXT       median %7.2f ms   peak RSS %6d KB" % (ours * 1e3, ourPeak))
print("lspci -n -xxx -F     median %7.2f ms   peak RSS %6d KB" % (theirs * 1e3, theirPeak))
print("time ratio regalith/lspci: %.2f   memory ratio: %.2f" % (ours / theirs, ourPeak / theirPeak))
PY

#!/usr/bin/python3
"""Python's csv module on the same file as csv_bench: reads every row into a
list of lists of strings, the equivalent of a loaded Table. Prints the best
of a few runs."""
import csv
import sys
import time

path = sys.argv[1] if len(sys.argv) > 1 else "/tmp/tagmint_csv_bench_64mib.csv"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
best = cpu_best = None
for _ in range(runs):
    start, cpu_start = time.perf_counter(), time.process_time()
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    took, cpu = time.perf_counter() - start, time.process_time() - cpu_start
    best = took if best is None else min(best, took)
    cpu_best = cpu if cpu_best is None else min(cpu_best, cpu)
    del rows
print(f"python csv: {best * 1000:.0f} ms wall, {cpu_best * 1000:.0f} ms CPU (best of {runs})")

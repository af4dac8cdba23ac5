#!/usr/bin/python3
"""Side-by-side CPU times of Tagmint and other readers of the same files, in
one run. Every command runs RUNS times, the commands taking turns (so a
change in the machine's load falls on all of them alike); a run's figure is
the CPU time (user + system) of its process and children (getrusage). The
table shows medians and the ratio to Tagmint's median.

usage: /usr/bin/python3 bench/speed.py [--runs N] [--build DIR] [xlsx] [check] [csv]

  xlsx   the 100,000-row x 5-column workbook (bench/make_workbook.py) read
         into a Table (bench/xlsx_load.cpp), against openpyxl read-only
         iterating every row and xlsx2csv writing it as CSV
  check  `tagmint check --csv BOOK --layout price-barcode --dpi 300` of the
         same workbook, against openpyxl merely reading it
  csv    a 64 MiB CSV (bench/make_csv.py) loaded in one cold process
         (bench/csv_load_once.cpp), against Python's csv module reading it

DIR is a build directory holding libtagmint_core.a and tagmint (default
build/bench, a Release build). Files go to /tmp/tagmint_speed (kept between
runs; delete it to write them again).
"""
import os
import resource
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = "/tmp/tagmint_speed"
PY = "/usr/bin/python3"
OPENPYXL = ("import openpyxl, sys\n"
            "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
            "rows = [r for r in wb.active.iter_rows(values_only=True)]\n")
PYCSV = ("import csv, sys\n"
         "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n")


def run_once(argv):
    """(user, system) CPU seconds of one run of argv, output discarded."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(os.devnull, "wb") as null:
        proc = subprocess.run(argv, stdout=null, stderr=subprocess.PIPE)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(argv), proc.stderr.decode(errors="replace")))
    return after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime


def compare(title, commands, runs, targets):
    """commands: [(name, argv)], the first is Tagmint's. targets: {name: ratio}."""
    times = {name: [] for name, _ in commands}
    for argv in (a for _, a in commands):  # one warm-up each (page cache, pyc)
        run_once(argv)
    for _ in range(runs):
        for name, argv in commands:
            times[name].append(run_once(argv))
    ours = statistics.median(u + s for u, s in times[commands[0][0]])
    print("\n### %s\n" % title)
    print("| command | user (median) | sys (median) | user+sys median | min-max | ratio to Tagmint | target |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name, _ in commands:
        t = times[name]
        total = [u + s for u, s in t]
        med = statistics.median(total)
        ratio = med / ours if ours > 0 else float("inf")
        target = targets.get(name)
        verdict = "" if target is None else ("%d x: %s" % (target, "met" if ratio >= target else "NOT met"))
        print("| %s | %.3f s | %.3f s | %.3f s | %.3f-%.3f | %.1f x | %s |" % (
            name, statistics.median(u for u, _ in t), statistics.median(s for _, s in t), med,
            min(total), max(total), ratio, verdict))


def build_loader(build, source, out):
    lib = os.path.join(build, "libtagmint_core.a")
    if os.path.exists(out) and os.path.getmtime(out) > max(os.path.getmtime(lib), os.path.getmtime(source)):
        return
    subprocess.run(["g++", "-O2", "-std=c++20", "-I" + os.path.join(ROOT, "src"), source, lib,
                    "-lcups", "-lpthread", "-o", out], check=True)


def main():
    args = sys.argv[1:]
    runs, build = 5, os.path.join(ROOT, "build", "bench")
    while args and args[0].startswith("--"):
        if args[0] == "--runs":
            runs = int(args[1])
        elif args[0] == "--build":
            build = os.path.abspath(args[1])
        else:
            sys.exit(__doc__)
        args = args[2:]
    which = args or ["xlsx", "check", "csv"]
    os.makedirs(WORK, exist_ok=True)
    book = os.path.join(WORK, "products_100k.xlsx")
    big = os.path.join(WORK, "products_64mib.csv")
    if ("xlsx" in which or "check" in which) and not os.path.exists(book):
        subprocess.run([PY, os.path.join(ROOT, "bench", "make_workbook.py"), book], check=True)
    if "csv" in which and not os.path.exists(big):
        subprocess.run([PY, os.path.join(ROOT, "bench", "make_csv.py"), big], check=True)
    xlsx_load = os.path.join(WORK, "xlsx_load")
    csv_load = os.path.join(WORK, "csv_load_once")
    build_loader(build, os.path.join(ROOT, "bench", "xlsx_load.cpp"), xlsx_load)
    build_loader(build, os.path.join(ROOT, "bench", "csv_load_once.cpp"), csv_load)
    tagmint = os.path.join(build, "tagmint")

    print("%s, %d runs each, load average before: %.2f %.2f %.2f, %d CPUs" % (
        time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), runs, *os.getloadavg(), os.cpu_count()))
    openpyxl = ("openpyxl read-only", [PY, "-c", OPENPYXL, book])
    if "xlsx" in which:
        compare("100,000 x 5 workbook load", [
            ("Tagmint (bench/xlsx_load)", [xlsx_load, book]),
            openpyxl,
            ("xlsx2csv", ["xlsx2csv", book, os.path.join(WORK, "xlsx2csv_out.csv")]),
        ], runs, {"openpyxl read-only": 30, "xlsx2csv": 20})
    if "check" in which:
        compare("check of the workbook (price-barcode, 300 dpi)", [
            ("tagmint check", [tagmint, "check", "--csv", book, "--layout", "price-barcode", "--dpi", "300"]),
            openpyxl,
        ], runs, {"openpyxl read-only": 6})
    if "csv" in which:
        compare("64 MiB CSV, one cold process", [
            ("Tagmint (bench/csv_load_once)", [csv_load, big]),
            ("Python csv module", [PY, "-c", PYCSV, big]),
        ], runs, {"Python csv module": 10})
    print("\nload average after: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()

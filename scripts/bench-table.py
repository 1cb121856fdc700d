#!/usr/bin/env python3
"""bench-table.py RUN.json [BEFORE.json]: the benchmark's rows as a table, each beside its reference.

RUN.json is `verdel_bench --benchmark_out=RUN.json --benchmark_repetitions=3` (medians are used). A row's
ratio is its own "ratio" counter where it measures one (against its reference or its budget in the
same run); otherwise its median processor time over that of its reference row: the row named like it
with "Reference" in the name, sharing the longest start and the same arguments. With BEFORE.json the
ratio of an earlier run is printed beside."""
import json
import os
import re
import sys


def medians(path):
    with open(path) as f:
        rows = json.load(f)["benchmarks"]
    out = {}
    for r in rows:
        if r.get("aggregate_name", "median") != "median" or r.get("error_occurred"):
            continue
        name = r.get("run_name", r["name"])
        out[name] = r
    return out


def split(name):
    base, _, args = name.partition("/")
    return base, args


def reference_of(name, rows):
    base, args = split(name)
    best, best_len = None, 0
    for other in rows:
        if "Reference" not in other or other == name:
            continue
        obase, oargs = split(other)
        stem = obase[: obase.index("Reference")].rstrip("_")
        if not base.startswith(stem) and not stem.startswith(base):
            continue
        same_args = oargs == args or not oargs or args.startswith(oargs) or oargs.startswith(args)
        score = len(os.path.commonprefix([base, obase])) + (1000 if oargs == args else 0)
        if same_args and score > best_len:
            best, best_len = other, score
    return best


def ratios(rows):
    table = {}
    for name, r in rows.items():
        if "Reference" in name:
            continue
        if "ratio" in r:
            table[name] = (r["cpu_time"], r["time_unit"], "own counter", r["ratio"])
            continue
        ref = reference_of(name, rows)
        if ref and rows[ref]["time_unit"] == r["time_unit"] and rows[ref]["cpu_time"] > 0:
            ratio = r["cpu_time"] / rows[ref]["cpu_time"]
        else:
            ratio = None
        table[name] = (r["cpu_time"], r["time_unit"], re.sub(r"^BM_", "", ref) if ref else "-", ratio)
    return table


def main():
    now = ratios(medians(sys.argv[1]))
    before = ratios(medians(sys.argv[2])) if len(sys.argv) > 2 else {}
    print("| row | cpu (median) | reference | ratio |" + (" before |" if before else ""))
    print("|---|---|---|---|" + ("---|" if before else ""))
    for name, (cpu, unit, ref, ratio) in now.items():
        cell = f"{ratio:.2f}" if ratio is not None else "-"
        line = f"| {re.sub(r'^BM_', '', name)} | {cpu:.4g} {unit} | {ref} | {cell} |"
        if before:
            b = before.get(name)
            line += f" {b[3]:.2f} |" if b and b[3] is not None else " - |"
        print(line)


if __name__ == "__main__":
    main()

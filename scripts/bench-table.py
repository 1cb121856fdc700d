#!/usr/bin/env python3
"""bench-table.py RUN.json [BEFORE.json]: the benchmark's rows as a table, each beside its reference and its goal.

RUN.json is `verdel_bench --benchmark_out=RUN.json --benchmark_repetitions=3` (medians are used). A row's
reference is the row named like it with "Reference" in the name: the same arguments first, then the name
before "Reference" equal to the row's, then the longest shared start. Its ratio is the row's own "ratio" counter where it measures one (alternating batches with its
reference in the same run); otherwise its median processor time over the reference row's. The goal and
the verdict come from the row's own counters: "goal_s" (seconds an iteration) or "goal_x" (times its
reference), and "goal_ratio", its time over that goal; a goal on a size is "<name>_goal" beside
"<name>_goal_ratio". A row meets its goals when every goal ratio is at most 1. With BEFORE.json the ratio and goal_ratio of an
earlier run are printed beside.

Run it pinned to one core (`taskset -c N`) with the machine otherwise idle. On a shared virtual machine
a core can run at half its speed for minutes while a neighbour loads it: rows with a budget in seconds
then miss, and rows beside a reference barely move, since they alternate batches with it. Where a
budget row misses, run it alone on another core before reading it as the code's."""
import json
import os
import re
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    with open(path) as f:
        rows = json.load(f)["benchmarks"]
    medians, errors = {}, {}
    for r in rows:
        name = r.get("run_name", r["name"])
        if r.get("error_occurred"):
            errors[name] = r.get("error_message", "error")
        elif r.get("aggregate_name", "median") == "median":
            r["seconds"] = r["cpu_time"] * UNIT_SECONDS[r["time_unit"]]
            medians[name] = r
    return medians, errors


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
        same_args = not oargs or oargs == args or args.startswith(oargs) or args.endswith(oargs) or oargs.startswith(args)
        score = len(os.path.commonprefix([base, obase])) + (1000 if oargs == args else 0) + (500 if stem == base else 0)
        if same_args and score > best_len:
            best, best_len = other, score
    return best


def seconds(s):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if s >= scale:
            return f"{s / scale:.4g} {unit}"
    return f"{s / 1e-9:.4g} ns"


def short(name):
    return re.sub(r"^BM_", "", name)


def ratios(rows):
    table = {}
    for name, r in rows.items():
        if "Reference" in name:
            continue
        ref = reference_of(name, rows)
        ratio = r.get("ratio")
        if ratio is None and ref and rows[ref]["seconds"] > 0:
            ratio = r["seconds"] / rows[ref]["seconds"]
        goals = [r["goal_ratio"]] if "goal_ratio" in r else []
        goals += [r[key] for key in sorted(r) if key.endswith("_goal_ratio")]
        table[name] = dict(row=r, ref=ref, ratio=ratio, goal_ratios=goals)
    return table


def goal(r):
    goals = []
    if "goal_s" in r:
        goals.append("≤ " + seconds(r["goal_s"]))
    if "goal_x" in r:
        goals.append(f"≤ {r['goal_x']:g}× reference")
    goals += [f"{key[:-5]} ≤ {r[key]:g}" for key in sorted(r) if key.endswith("_goal")]
    return ", ".join(goals) or "-"


def cell(value):
    return f"{value:.2f}" if value is not None else "-"


def cells(values):
    return ", ".join(cell(v) for v in values) or "-"


def main():
    rows, errors = load(sys.argv[1])
    now = ratios(rows)
    before = ratios(load(sys.argv[2])[0]) if len(sys.argv) > 2 else None
    head = ["row", "cpu (median)", "reference", "reference cpu", "ratio", "goal", "goal_ratio", "verdict"]
    if before is not None:
        head += ["ratio before", "goal_ratio before"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name, t in now.items():
        r, ref = t["row"], t["ref"]
        goal_ratios = t["goal_ratios"]
        verdict = "no goal" if not goal_ratios else "met" if max(goal_ratios) <= 1 else "NOT met"
        line = [short(name), seconds(r["seconds"]), short(ref) if ref else "-",
                seconds(rows[ref]["seconds"]) if ref else "-", cell(t["ratio"]), goal(r),
                cells(goal_ratios), verdict]
        if before is not None:
            b = before.get(name, {})
            line += [cell(b.get("ratio")), cells(b.get("goal_ratios", []))]
        print("| " + " | ".join(line) + " |")
    for name, message in errors.items():
        print(f"| {short(name)} | - | - | - | - | - | - | error: {message} |" + (" - | - |" if before is not None else ""))


if __name__ == "__main__":
    main()

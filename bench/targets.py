#!/usr/bin/env python3
"""Prints the performance targets as measured in one run of tapwright_bench.

    python3 bench/targets.py RESULTS.json

RESULTS.json is the benchmark binary's --benchmark_out (JSON). Each figure is the fastest
repetition of its benchmark (the least disturbed by whatever else the machine was doing), and
each target is a ratio to a baseline measured in the same run. A target whose benchmarks did not
run (filtered out, or skipped for want of a display) is listed as not measured.
"""
import json
import re
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    """Fastest repetition of every benchmark by its base name: real time in seconds and counters."""
    with open(path) as f:
        report = json.load(f)
    best = {}
    for run in report.get("benchmarks", []):
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        name = re.sub(r"/(min_time|iterations|repeats|manual_time|real_time)[^/]*", "", run["name"])
        seconds = run["real_time"] * UNIT_SECONDS[run.get("time_unit", "ns")]
        if name not in best or seconds < best[name]["seconds"]:
            best[name] = dict(run, seconds=seconds)
    return best


def time_of(results, name):
    return results[name]["seconds"] if name in results else None


def counter_of(results, name, counter):
    """A counter of a benchmark (of its fastest repetition)."""
    return results[name].get(counter) if name in results else None


class Target:
    def __init__(self, title, goal, measure):
        self.title = title
        self.goal = goal  # text, e.g. "<= 4.5x"
        self.measure = measure  # results -> (ratio, holds, detail) or None


def ratio_target(title, limit, numerator, denominator, detail, at_most=True):
    """numerator / denominator against limit; detail(a, b, results) says what was measured."""
    def measure(results):
        a, b = numerator(results), denominator(results)
        if a is None or b is None or b == 0:
            return None
        ratio = a / b
        return ratio, (ratio <= limit if at_most else ratio >= limit), detail(a, b, results)
    return Target(title, ("<= " if at_most else ">= ") + f"{limit:g}x", measure)


def duration(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def versus(a, b, results):
    return f"{duration(a)} vs {duration(b)}"


FRAME = 1.0 / 60.0
SCAN = "BM_ThousandRaysScanningEveryCollider"

TARGETS = [
    ratio_target(
        "1,000 fresh rays, 500 colliders (vs 0.2 ms)", 1.0,
        lambda r: time_of(r, "BM_ThousandFreshRaysOnAStillBoard"), lambda r: 0.2e-3,
        lambda a, b, r: duration(a) + ("" if time_of(r, SCAN) is None else f" (scan of every box {duration(time_of(r, SCAN))})")),
    ratio_target(
        "logic per frame: 120 vs 30 hammers", 4.5,
        lambda r: time_of(r, "BM_GameLogicFrameOfAScalingBoard/120"),
        lambda r: time_of(r, "BM_GameLogicFrameOfAScalingBoard/30"),
        versus),
    ratio_target(
        "largest level headless vs real time (goal 2000x)", 1000.0,
        lambda r: FRAME, lambda r: time_of(r, "BM_GameLogicFrameOfTheLargestLevel"),
        lambda a, b, r: duration(b) + " a frame", at_most=False),
    ratio_target(
        "first presented frame vs bare GLFW + GLES", 1.5,
        lambda r: counter_of(r, "BM_StartToFirstPresentedFrame", "game_s"),
        lambda r: counter_of(r, "BM_StartToFirstPresentedFrame", "bare_s"),
        versus),
    ratio_target(
        "CPU per still-board frame vs bare clear+swap", 0.2,
        lambda r: time_of(r, "BM_ProcessCpuPerFrameStillBoard"),
        lambda r: time_of(r, "BM_ProcessCpuPerFrameBareWindow"),
        versus),
    ratio_target(
        "CPU per in-play frame vs bare clear+swap", 2.0,
        lambda r: time_of(r, "BM_ProcessCpuPerFrameInPlay"),
        lambda r: time_of(r, "BM_ProcessCpuPerFrameBareWindow"),
        versus),
    ratio_target(
        "in-play frame vs empty frame, window 720x1280", 1.5,
        lambda r: time_of(r, "BM_LargestLevelInPlayWindowed"),
        lambda r: time_of(r, "BM_EmptyFrameWindowed"),
        versus),
    ratio_target(
        "slowest shipped level proven on one core (vs 1 s)", 1.0,
        lambda r: counter_of(r, "BM_ProveEveryShippedLevel", "slowest_s"), lambda r: 1.0,
        lambda a, b, r: f"level {counter_of(r, 'BM_ProveEveryShippedLevel', 'slowest_level'):.0f}: {duration(a)}, "
                        f"{counter_of(r, 'BM_ProveEveryShippedLevel', 'slowest_positions'):,.0f} positions"),
    ratio_target(
        "resident memory vs bare window + 25 MB", 1.0,
        lambda r: counter_of(r, "BM_ResidentMemory", "game_MB"),
        lambda r: None if counter_of(r, "BM_ResidentMemory", "bare_MB") is None
        else counter_of(r, "BM_ResidentMemory", "bare_MB") + 25.0,
        lambda a, b, r: f"{a:.1f} MB vs {b:.1f} MB"
                        + ("" if counter_of(r, "BM_ResidentMemory", "bare_triangle_MB") is None
                           else f" (bare drawing a triangle {counter_of(r, 'BM_ResidentMemory', 'bare_triangle_MB'):.1f} MB,"
                                f" first start {counter_of(r, 'BM_ResidentMemory', 'first_start_MB'):.1f} MB)")),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: targets.py RESULTS.json")
    results = load(sys.argv[1])
    rows = [("target", "goal", "measured", "ratio", "holds")]
    for target in TARGETS:
        measured = target.measure(results)
        if measured is None:
            rows.append((target.title, target.goal, "not measured", "", ""))
            continue
        ratio, holds, detail = measured
        shown = f"{ratio:.0f}x" if ratio >= 100 else f"{ratio:.3g}x"
        rows.append((target.title, target.goal, detail, shown, "yes" if holds else "NO"))
    widths = [max(len(row[i]) for row in rows) for i in range(5)]
    for n, row in enumerate(rows):
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if n == 0:
            print("  ".join("-" * width for width in widths))


if __name__ == "__main__":
    main()

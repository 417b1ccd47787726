"""Reads the autoplay reports of a scripts/balance folder and writes levels.tsv and summary.txt.

levels.tsv has one row per level the runs reached: attempts, first attempts and their win rate,
the win rate over all attempts, mean seconds to clear and to fail, deaths by kill zone and by
health, and diamonds per minute of cleared and of failed attempts. summary.txt checks the
balancing targets over every attempt.
"""

import json
import pathlib
import sys
from collections import defaultdict


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def main(folder):
    folder = pathlib.Path(folder)
    attempts = []
    for report in sorted(folder.glob("runs/*/report.jsonl")):
        with open(report) as f:
            for n, line in enumerate(f, 1):
                try:
                    attempts.append(json.loads(line))
                except json.JSONDecodeError as e:
                    print(f"balance: {report}:{n}: not a JSON line ({e}); skipped", file=sys.stderr)
    ended = [a for a in attempts if a["result"] != "unfinished"]
    by_level = defaultdict(list)
    for a in ended:
        by_level[a["level"]].append(a)

    def per_minute(rows):
        gained = sum(a["diamonds_end"] - a["diamonds_start"] for a in rows)
        minutes = sum(a["seconds"] for a in rows) / 60
        return gained / minutes if minutes > 0 else float("nan")

    columns = ["level", "attempts", "first", "first_win", "win", "clear_s", "fail_s",
               "killzone", "health", "dpm_cleared", "dpm_failed"]
    with open(folder / "levels.tsv", "w") as out:
        out.write("\t".join(columns) + "\n")
        for level in sorted(by_level):
            rows = by_level[level]
            first = [a for a in rows if a["attempt"] == 1]
            cleared = [a for a in rows if a["result"] == "cleared"]
            failed = [a for a in rows if a["result"] == "failed"]
            values = [level, len(rows), len(first),
                      mean([a["result"] == "cleared" for a in first]),
                      len(cleared) / len(rows),
                      mean([a["seconds"] for a in cleared]),
                      mean([a["seconds"] for a in failed]),
                      sum(a["cause"] == "killzone" for a in failed),
                      sum(a["cause"] == "health" for a in failed),
                      per_minute(cleared), per_minute(failed)]
            out.write("\t".join(f"{v:.3f}" if isinstance(v, float) else str(v)
                                for v in values) + "\n")

    everything = ended + [a for a in attempts if a["result"] == "unfinished"]
    n = len(ended) or 1
    deaths = [a for a in ended if a["result"] == "failed"]
    early = sum(a["early_killzone"] for a in ended)
    lines = [
        f"runs: {len(list(folder.glob('runs/*/report.jsonl')))}, attempts ended: {len(ended)}, "
        f"highest level reached: {max((a['level'] for a in everything), default=0)}",
        f"deaths: {len(deaths)}, by kill zone {sum(a['cause'] == 'killzone' for a in deaths)}, "
        f"by health {sum(a['cause'] == 'health' for a in deaths)}",
        f"kill-zone deaths in a stage's first 10 s: {early} = {100 * early / n:.1f} % of attempts "
        f"(target < 3 %)",
        f"computer robots lost to kill zones: {sum(a['cpu_killzone'] for a in everything)}, "
        f"in their first 10 s: {sum(a['cpu_early_killzone'] for a in everything)}",
        f"player's robot on its back for more than 3 s: "
        f"{sum(a['on_back_over3'] for a in everything)} (target 0), longest "
        f"{max((a['on_back_max'] for a in everything), default=0):.1f} s",
        f"robots thrown out over a wall: {sum(a['thrown_out'] for a in everything)} (target 0)",
        f"stages longer than 120 s: {sum(a['longest_stage'] > 120 for a in everything)} "
        f"(target 0), longest {max((a['longest_stage'] for a in everything), default=0):.1f} s",
        f"diamonds per minute: cleared attempts {per_minute([a for a in ended if a['result'] == 'cleared']):.1f}, "
        f"failed attempts {per_minute(deaths):.1f}",
    ]
    (folder / "summary.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])

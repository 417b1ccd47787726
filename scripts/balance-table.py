"""Reads the autoplay reports of a scripts/balance folder and writes levels.tsv and summary.txt.

levels.tsv has one row per campaign level (1 to 100) the runs reached: attempts, first attempts and their win rate,
the win rate over all attempts, mean seconds to clear and to fail, deaths by kill zone and by
health, and diamonds per minute of cleared and of failed attempts. summary.txt checks the
balancing targets over every attempt, and the campaign curve's by band of ten levels, each band
with its 95 % interval, so that two folders can be told apart from their noise.
"""

import json
import math
import pathlib
import sys
from collections import Counter, defaultdict

LAST_LEVEL = 100


def wilson(wins, n, z=1.96):
    """The 95 % interval of a win rate seen as wins out of n (Wilson's, sound near 0 and 1, where
    the campaign's ends sit)."""
    if n == 0:
        return float("nan"), float("nan")
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z / (1 + z * z / n) * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


def above_95(rate, n):
    """The chance that a level whose true win rate is rate shows more than 95 % wins in n tries."""
    return sum(math.comb(n, k) * rate ** k * (1 - rate) ** (n - k)
               for k in range(n + 1) if k > 0.95 * n)


def usual(values):
    """The part number most attempts used (the lower one on a tie)."""
    return min(Counter(values).most_common(), key=lambda kv: (-kv[1], kv[0]))[0]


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
    # The campaign is levels 1 to 100; a run that finished it plays row 100 again and again.
    past_end = sum(a["level"] > LAST_LEVEL for a in attempts)
    attempts = [a for a in attempts if a["level"] <= LAST_LEVEL]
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
        f"highest level reached: {max((a['level'] for a in everything), default=0)}"
        + (f" (and {past_end} attempts past level {LAST_LEVEL}, left out)" if past_end else ""),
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
    lines += curve(by_level, per_minute)
    (folder / "summary.txt").write_text("\n".join(lines) + "\n")


def curve(by_level, per_minute):
    """The campaign curve's targets: the first-attempt win rate by band of ten levels, falling
    with the level, no band at 0 % before level 80, no single level above 95 % after level 10,
    and a winning player earning more diamonds a minute than a failing one in every band.

    Each band shows its 95 % interval and the parts the bot played it with most often (body,
    weapon, wheels), the numbers a tuning moves. A level above 95 % can be luck (a level whose true
    rate is 0.8 shows 10 wins of 10 a tenth of the time), so the summary also gives how many such
    levels the bands' own rates would make by chance."""
    first = {level: [a for a in rows if a["attempt"] == 1] for level, rows in by_level.items()}
    first = {level: rows for level, rows in first.items() if rows}
    if not first:
        return []
    won = {level: [a["result"] == "cleared" for a in rows] for level, rows in first.items()}
    lines = ["first-attempt win rate by band (with shopping), its 95 % interval; "
             "diamonds per minute cleared/failed; the bot's usual parts body/weapon/wheels:"]
    zero_bands, rises, band_rate = [], [], {}
    previous = None
    for start in range(1, max(first) + 1, 10):
        levels = [lv for lv in range(start, start + 10) if lv in first]
        wins = [w for lv in levels for w in won[lv]]
        if not wins:
            continue
        rate = sum(wins) / len(wins)
        low, high = wilson(sum(wins), len(wins))
        for lv in levels:
            band_rate[lv] = rate
        if rate == 0 and start + 9 < 80:
            zero_bands.append(start)
        if previous is not None and rate > previous + 0.05:
            rises.append(f"{start}-{start + 9} (+{rate - previous:.2f})")
        previous = rate
        rows = [a for lv in levels for a in by_level[lv]]
        cleared = per_minute([a for a in rows if a["result"] == "cleared"])
        failed = per_minute([a for a in rows if a["result"] == "failed"])
        played = [a for lv in levels for a in first[lv]]
        parts = "/".join(str(usual([a[k] for a in played])) for k in ("body", "weapon", "wheels"))
        lines.append(f"  {start:3d}-{start + 9:3d}: {rate:.2f} of {len(wins)} "
                     f"({low:.2f}-{high:.2f}); {cleared:.1f}/{failed:.1f}; {parts}"
                     + ("" if not failed == failed or cleared > failed else "  (fails pay more)"))
    lines.append(f"bands more than 0.05 above the band before: {len(rises)} (target 0)"
                 + (f": {', '.join(rises)}" if rises else ""))
    always = [lv for lv, wins in sorted(won.items()) if lv > 10 and sum(wins) / len(wins) > 0.95]
    by_chance = sum(above_95(band_rate[lv], len(wins)) for lv, wins in won.items() if lv > 10)
    lines.append(f"levels after 10 above 95 % at the first attempt: {len(always)} (target 0)"
                 + (f": {', '.join(map(str, always))}" if always else "")
                 + f"; the bands' rates make {by_chance:.1f} such levels by chance")
    lines.append(f"bands of ten levels at 0 % before level 80: {len(zero_bands)} (target 0)"
                 + (f": from {', '.join(map(str, zero_bands))}" if zero_bands else ""))
    fewest = min(len(wins) for wins in won.values())
    lines.append(f"first attempts per level: at least {fewest} (target >= 5)")
    return lines


if __name__ == "__main__":
    main(sys.argv[1])

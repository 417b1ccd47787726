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


def met(ok):
    """How a summary line ends its target: whether the runs meet it."""
    return "met" if ok else "NOT MET"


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
    on_back = sum(a["on_back_over3"] for a in everything)
    thrown = sum(a["thrown_out"] for a in everything)
    long_stages = sum(a["longest_stage"] > 120 for a in everything)
    lines = [
        f"runs: {len(list(folder.glob('runs/*/report.jsonl')))}, attempts ended: {len(ended)}, "
        f"highest level reached: {max((a['level'] for a in everything), default=0)}"
        + (f" (and {past_end} attempts past level {LAST_LEVEL}, left out)" if past_end else ""),
        f"deaths: {len(deaths)}, by kill zone {sum(a['cause'] == 'killzone' for a in deaths)}, "
        f"by health {sum(a['cause'] == 'health' for a in deaths)}",
        f"kill-zone deaths in a stage's first 10 s: {early} = {100 * early / n:.1f} % of attempts "
        f"(target < 3 %: {met(early / n < 0.03)})",
        f"computer robots lost to kill zones: {sum(a['cpu_killzone'] for a in everything)}, "
        f"in their first 10 s: {sum(a['cpu_early_killzone'] for a in everything)}",
        f"player's robot on its back for more than 3 s: {on_back} (target 0: {met(on_back == 0)}), "
        f"longest "
        f"{max((a['on_back_max'] for a in everything), default=0):.1f} s",
        f"robots thrown out over a wall: {thrown} (target 0: {met(thrown == 0)})",
        f"stages longer than 120 s: {long_stages} (target 0: {met(long_stages == 0)}), longest {max((a['longest_stage'] for a in everything), default=0):.1f} s",
        f"diamonds per minute: cleared attempts {per_minute([a for a in ended if a['result'] == 'cleared']):.1f}, "
        f"failed attempts {per_minute(deaths):.1f}",
    ]
    # The idle player's runs: this folder's own, or those a bot run played beside its own.
    policy_file = folder / "policy"
    if policy_file.exists() and policy_file.read_text().strip() == "idle":
        lines += idle(folder)
    elif (folder / "idle" / "runs").is_dir():
        lines += idle(folder / "idle")
    lines += kill_zones(deaths)
    lines += curve(by_level, per_minute)
    lines += cliffs(by_level)
    (folder / "summary.txt").write_text("\n".join(lines) + "\n")


IDLE_LAST_LEVEL = 10          # an idle player passes no level after this in an hour
IDLE_MINUTES = 60
KILL_ZONE_SHARE = 0.25        # of all losses, over the campaign
KILL_ZONE_ARENA_SHARE = 0.30  # of an arena's losses
CLIFF_DROP = 0.25             # below the levels on each side
CLIFF_WIDTH = 3               # levels in a row
CLIFF_SIDE = 5                # levels on each side it is held against


def idle(folder):
    """The idle player's target: one who never touches the robot clears no level past
    IDLE_LAST_LEVEL in IDLE_MINUTES of fights (each run's attempts in order, their seconds
    added up)."""
    best = []
    for report in sorted(folder.glob("runs/*/report.jsonl")):
        spent, cleared = 0.0, 0
        with open(report) as f:
            for line in f:
                try:
                    a = json.loads(line)
                except json.JSONDecodeError:
                    continue
                spent += a["seconds"]
                if spent > IDLE_MINUTES * 60:
                    break
                if a["result"] == "cleared":
                    cleared = max(cleared, a["level"])
        best.append(cleared)
    if not best:
        return []
    over = sum(b > IDLE_LAST_LEVEL for b in best)
    return [f"idle player: highest level cleared in {IDLE_MINUTES} minutes {max(best)}, "
            f"median {sorted(best)[len(best) // 2]}; runs past level {IDLE_LAST_LEVEL}: {over} of {len(best)} "
            f"(target 0: {met(over == 0)})"]


def kill_zones(deaths):
    """How many losses the kill zones decide, over the campaign and by arena, against their
    targets: an edge that decides too many fights makes the arena, not the fight, the enemy."""
    if not deaths:
        return []
    def share(rows):
        return sum(a["cause"] == "killzone" for a in rows) / len(rows)
    total = share(deaths)
    by_arena = defaultdict(list)
    for a in deaths:
        by_arena[a.get("arena") or "?"].append(a)
    over = [name for name, rows in by_arena.items() if share(rows) > KILL_ZONE_ARENA_SHARE]
    parts = ", ".join(f"{name} {100 * share(rows):.0f} % of {len(rows)}"
                      for name, rows in sorted(by_arena.items()))
    return [
        f"kill zones decide {100 * total:.1f} % of losses (target <= {100 * KILL_ZONE_SHARE:.0f} %: "
        f"{met(total <= KILL_ZONE_SHARE)})",
        f"  by arena: {parts}; above {100 * KILL_ZONE_ARENA_SHARE:.0f} %: "
        + (", ".join(sorted(over)) + " (target none: NOT MET)" if over else "none (target met)"),
    ]


def cliffs(by_level):
    """Stretches of CLIFF_WIDTH levels whose mean first-attempt win rate lies more than CLIFF_DROP
    below the mean of the CLIFF_SIDE levels on each side: single levels that the bands of ten
    hide. Each level counts once, whatever its number of first attempts, so that a level many runs
    met weighs no more than its neighbours; stretches that overlap are listed as one."""
    rate = {}
    for level, rows in by_level.items():
        first = [a["result"] == "cleared" for a in rows if a["attempt"] == 1]
        if first:
            rate[level] = sum(first) / len(first)
    found = []
    for start in sorted(rate):
        stretch = range(start, start + CLIFF_WIDTH)
        sides = [*range(start - CLIFF_SIDE, start), *range(start + CLIFF_WIDTH,
                                                           start + CLIFF_WIDTH + CLIFF_SIDE)]
        if not all(lv in rate for lv in [*stretch, *sides]):
            continue
        inside = mean([rate[lv] for lv in stretch])
        around = mean([rate[lv] for lv in sides])
        if inside < around - CLIFF_DROP:
            found.append((start, inside, around))
    merged = []
    for start, inside, around in found:
        if merged and start <= merged[-1][1] + 1:
            merged[-1][1] = start + CLIFF_WIDTH - 1
            merged[-1][2] = min(merged[-1][2], inside - around)
        else:
            merged.append([start, start + CLIFF_WIDTH - 1, inside - around])
    listed = ", ".join(f"{a}-{b} ({drop:+.2f})" for a, b, drop in merged)
    return [f"cliffs ({CLIFF_WIDTH} levels more than {CLIFF_DROP:.2f} below the {CLIFF_SIDE} on "
            f"each side): {len(merged)} (target 0" + (f": NOT MET): {listed}" if merged else ": met)")]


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
    lines.append(f"bands more than 0.05 above the band before: {len(rises)} "
                 f"(target 0: {met(not rises)})"
                 + (f": {', '.join(rises)}" if rises else ""))
    always = [lv for lv, wins in sorted(won.items()) if lv > 10 and sum(wins) / len(wins) > 0.95]
    by_chance = sum(above_95(band_rate[lv], len(wins)) for lv, wins in won.items() if lv > 10)
    lines.append(f"levels after 10 above 95 % at the first attempt: {len(always)} "
                 f"(target 0: {met(not always)})"
                 + (f": {', '.join(map(str, always))}" if always else "")
                 + f"; the bands' rates make {by_chance:.1f} such levels by chance")
    lines.append(f"bands of ten levels at 0 % before level 80: {len(zero_bands)} "
                 f"(target 0: {met(not zero_bands)})"
                 + (f": from {', '.join(map(str, zero_bands))}" if zero_bands else ""))
    fewest = min(len(wins) for wins in won.values())
    lines.append(f"first attempts per level: at least {fewest} (target >= 5: {met(fewest >= 5)})")
    return lines


if __name__ == "__main__":
    main(sys.argv[1])

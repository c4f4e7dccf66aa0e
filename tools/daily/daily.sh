#!/bin/sh
# The daily levels' build: for each of DAYS days from FIRST (default: today), draws the day's level with
# daily_level and has the bot play it at a person's pace over seeds 1 to 20, each run headless with fresh
# stored settings. A level is kept only when the bot wins 6 to 16 of the 20; otherwise the next variant of
# the day is drawn, up to MAX_VARIANTS (default 16; a day with none kept ships no level, and the game plays
# another day's in its place). A variant stops being played as soon as its count cannot end in range.
#
# Usage: daily.sh FLINGDOM DAILY_LEVEL OUT_DIR [DAYS [FIRST]]   (DAYS default 400, FIRST YYYY-MM-DD)
# Writes OUT_DIR/YYYY-MM-DD.json for each day kept and OUT_DIR/days.tsv, one line a day kept:
#   date  variant  wins  seeds  variants-drawn  stage  pieces  castles  rule
# Days that already have a file are kept as they are, so a stopped build goes on where it stopped, and
# TRIED_LOG (default OUT_DIR/tried.txt) gets a line for every variant played. Runs JOBS days at a time
# (default 4). The run behind seed K:
#   FLINGDOM --headless --autoplay --levels 1 --scene FILE --seed K --save-dir <fresh folder>
flingdom="$1" gen="$2" out="$3" days="${4:-400}" first="${5:-$(date +%F)}" jobs="${JOBS:-4}"
here=$(dirname "$0")
[ -x "$flingdom" ] && [ -x "$gen" ] && [ -n "$out" ] ||
    { echo "usage: $0 FLINGDOM DAILY_LEVEL OUT_DIR [DAYS [FIRST]]" >&2; exit 2; }
"$gen" --date "$first" --describe > /dev/null 2>&1 || { echo "$0: FIRST must be YYYY-MM-DD" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
tried="${TRIED_LOG:-$out/tried.txt}"
trap 'cat "$work/tried.txt" >> "$tried" 2>/dev/null; rm -rf "$work"' EXIT
# Stopped, it stops: the days' own lines stay for the next run's manifest.
trap 'exit 130' INT TERM

i=0
while [ "$i" -lt "$days" ]; do
    date -d "$first + $i days" +%F
    i=$((i + 1))
done | xargs -P "$jobs" -n 1 sh "$here/daily_day.sh" "$flingdom" "$gen" "$out" "$work"

# One manifest, in date order: the lines already in it and the days just made.
{ [ -f "$out/days.tsv" ] && grep -v '^date' "$out/days.tsv"; cat "$out"/*-*-*.tsv 2>/dev/null; } |
    sort -u > "$work/days.tsv"
{ printf 'date\tvariant\twins\tseeds\tvariants\tstage\tpieces\tcastles\trule\n'; cat "$work/days.tsv"; } \
    > "$out/days.tsv"
rm -f "$out"/*-*-*.tsv

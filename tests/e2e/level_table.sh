#!/bin/sh
# The levels' check: the bot plays each level alone over a range of seeds, headless, each run with fresh
# stored settings, and this prints one row per level: how many seeds it won, with how many stars, and how it
# lost the others.
# Usage: level_table.sh FLINGDOM [SEEDS [FIRST_LEVEL [LAST_LEVEL]]]   (defaults: 20 seeds, levels 1 to 10)
# Runs four at a time (JOBS=N to change). The exact run behind a row's seed K:
#   FLINGDOM --headless --autoplay --levels 1 --scene <level + 1> --seed K --save-dir <fresh folder>
flingdom="$1" seeds="${2:-20}" first="${3:-1}" last="${4:-10}" jobs="${JOBS:-4}"
[ -x "$flingdom" ] || { echo "usage: $0 FLINGDOM [SEEDS [FIRST_LEVEL [LAST_LEVEL]]]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for level in $(seq "$first" "$last"); do
    for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
done | xargs -P "$jobs" -n 2 sh -c '
    "$0" --headless --autoplay --levels 1 --scene $(($1 + 1)) --seed "$2" --save-dir "'"$work"'/s$1_$2" \
        --log-file "'"$work"'/l$1_$2.txt" > "'"$work"'/r$1_$2.txt" 2>&1' "$flingdom"

echo "| Level | Won of $seeds | 3 stars | 2 stars | 1 star | Lost on time | Lost on moves | Lost on the countdown | Errors |"
echo "|---|---|---|---|---|---|---|---|---|"
for level in $(seq "$first" "$last"); do
    cat "$work"/r"$level"_*.txt > "$work/all.txt"
    count() { grep -c "^bot: LEVEL .* $1" "$work/all.txt"; }
    errors=$(grep -h "^bot: [0-9]* levels" "$work"/r"$level"_*.txt | awk '{ e += $(NF - 1) } END { print e + 0 }')
    stars() { cat "$work"/l"$level"_*.txt | grep -c "won in .*: $1 stars\.$"; }
    echo "| $level | $(count won:) | $(stars 3) | $(stars 2) | $(stars 1) | $(count 'lost on time:') |" \
         "$(count 'lost on moves:') | $(count 'lost on the countdown:') | $errors |"
done

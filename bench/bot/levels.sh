#!/bin/sh
# The bot over SEEDS seeds per level: each level played alone from its own scene, headless, with stored
# settings of its own; a line per level with how many of the runs were won, how the others were lost, and the
# mean throws and play time of a run. Any run with an error is listed and makes the script fail.
# Usage: bench/bot/levels.sh [FLINGDOM] [SEEDS] [JOBS]
flingdom="${1:-build/release/flingdom}" seeds="${2:-20}" jobs="${3:-6}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scene in 2 3 4 5 6 7 8 9 10 11; do
    seed=1
    while [ "$seed" -le "$seeds" ]; do
        echo "$scene $seed"
        seed=$((seed + 1))
    done
done | xargs -P "$jobs" -n 2 sh -c '
    flingdom="$1" out="$2" scene="$3" seed="$4"
    "$flingdom" --headless --autoplay --levels 1 --scene "$scene" --seed "$seed" --save-dir "$out/save-$scene-$seed" \
        > "$out/run-$scene-$seed.txt" 2>&1 || echo "scene $scene seed $seed: exit $?" >> "$out/errors.txt"
    rm -rf "$out/save-$scene-$seed"' sh "$flingdom" "$out"
cat "$out"/run-*.txt | awk '
    /^bot: LEVEL [0-9]+ \(scene/ {
        level = $3; runs[level]++
        match($0, /\) [^:]*:/)
        result = substr($0, RSTART + 2, RLENGTH - 3)
        if (result == "won") won[level]++
        else { lost[level, result]++; reasons[result] = 1 }
        for (i = 1; i <= NF; i++) {
            if ($(i + 1) == "throws,") throws[level] += $i
            if ($(i + 1) == "s,") seconds[level] += $i
        }
    }
    END {
        printf "%-6s %-10s %-28s %-12s %s\n", "level", "won", "losses", "throws/run", "seconds/run"
        for (level = 1; level <= 10; level++) {
            if (!runs[level]) continue
            losses = ""
            for (r in reasons) if (lost[level, r]) losses = losses lost[level, r] " " r " "
            printf "%-6d %-10s %-28s %-12.1f %.1f\n", level, won[level] + 0 " of " runs[level], losses,
                   throws[level] / runs[level], seconds[level] / runs[level]
            total += runs[level]; totalWon += won[level]
        }
        printf "%d of %d won\n", totalWon, total
    }'
if [ -s "$out/errors.txt" ]; then
    cat "$out/errors.txt"
    exit 1
fi

#!/bin/sh
# One day of the daily levels' build (daily.sh runs it, JOBS days at a time): draws the day's variants in turn
# until the bot wins one in 6 to 16 of seeds 1 to 20, writes it as OUT/DAY.json and its line as OUT/DAY.tsv.
# Usage: daily_day.sh FLINGDOM DAILY_LEVEL OUT WORK DAY
flingdom="$1" gen="$2" out="$3" work="$4" day="$5" max="${MAX_VARIANTS:-16}"
[ -f "$out/$day.json" ] && exit 0
v=0
while [ "$v" -lt "$max" ]; do
    file="$work/$day-$v.json"
    "$gen" --date "$day" --variant "$v" > "$file" || exit 1
    wins=0 seed=1
    while [ "$seed" -le 20 ]; do
        save="$work/save-$day-$v-$seed"
        if "$flingdom" --headless --autoplay --levels 1 --scene "$file" --seed "$seed" --save-dir "$save" 2>&1 |
            grep -q "^bot: DAILY .* won:"; then
            wins=$((wins + 1))
        fi
        rm -rf "$save"
        # Stop as soon as the count cannot end in range.
        { [ "$wins" -gt 16 ] || [ $((wins + 20 - seed)) -lt 6 ]; } && break
        seed=$((seed + 1))
    done
    echo "$day variant $v: $wins wins after $((seed > 20 ? 20 : seed)) seeds" >> "$work/tried.txt"
    if [ "$seed" -gt 20 ] && [ "$wins" -ge 6 ] && [ "$wins" -le 16 ]; then
        printf '%s\t%s\t%s\t20\t%s\t%s\n' "$day" "$v" "$wins" $((v + 1)) \
            "$("$gen" --date "$day" --variant "$v" --describe)" > "$out/$day.tsv.part"
        cp "$file" "$out/$day.json.part"
        mv "$out/$day.tsv.part" "$out/$day.tsv"
        mv "$out/$day.json.part" "$out/$day.json"
        exit 0
    fi
    v=$((v + 1))
done
echo "daily: $day: none of $max variants won in 6 to 16 of 20" >&2

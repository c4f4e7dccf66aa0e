#!/bin/sh
# The memory soak: the bot plays LEVELS levels from the splash, headless, and the game's resident memory is
# read as the first level ends and as level LEVELS ends. It fails when it grew by more than LIMIT_KB between
# the two, when the bot reports an error, or when the game ends before the last reading.
# Usage: soak_memory.sh FLINGDOM SAVE_DIR LEVELS LIMIT_KB [more flingdom flags]
flingdom="$1" save="$2" levels="$3" limit="$4"
shift 4
rm -rf "$save"
mkdir -p "$save"
out="$save.out"
: >"$out"
# One level more than measured, so that the game still runs when the last measured level ends.
"$flingdom" --headless --autoplay --levels $((levels + 1)) --save-dir "$save" "$@" >"$out" 2>&1 &
pid=$!
resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
first="" last=""
while kill -0 "$pid" 2>/dev/null; do
    ended=$(grep -cE '^bot: .* \(scene [0-9]+\) (won|lost|skipped):' "$out" 2>/dev/null)
    ended=${ended:-0}
    if [ -z "$first" ] && [ "$ended" -ge 1 ]; then
        first=$(resident)
        echo "soak-memory: resident memory after level 1: $first kB"
    fi
    if [ "$ended" -ge "$levels" ]; then
        last=$(resident)
        echo "soak-memory: resident memory after level $levels: $last kB"
        kill "$pid"
        break
    fi
    sleep 0.1
done
wait "$pid" 2>/dev/null
errors=$(grep -E '^bot: error' "$out")
tail -n 3 "$out"
rm -rf "$save" "$out"
if [ -n "$errors" ]; then
    echo "$errors" >&2
    exit 1
fi
if [ -z "$first" ] || [ -z "$last" ]; then
    echo "soak-memory: the game ended before level $levels did" >&2
    exit 1
fi
grown=$((last - first))
echo "soak-memory: grew by $grown kB over $((levels - 1)) levels (at most $limit kB)"
[ "$grown" -le "$limit" ]

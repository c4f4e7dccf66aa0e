#!/bin/sh
# The soak: the bot plays LEVELS levels from the splash, headless, with stored settings of its own (fresh each
# run), and fails on any error it reports, a frame that throws or a crash (and, in a sanitizer build, on any
# sanitizer report, which aborts the run), and when it wins under half of its levels (a game that lets no one
# win passes every other check). With ONE_GAME=1 the run is a single game that may well be lost (the endless
# board always ends on the countdown, a daily level is lost by the bot in a share of its seeds), so only the
# errors, throws, crashes and sanitizer reports count.
# Usage: [ONE_GAME=1] run_autoplay.sh FLINGDOM SAVE_DIR LEVELS [more flingdom flags]
flingdom="$1" save="$2" levels="$3"
shift 3
rm -rf "$save"
mkdir -p "$save"
out="$save.out"
{ "$flingdom" --headless --autoplay --levels "$levels" --save-dir "$save" "$@"; echo $? >"$out.code"; } | tee "$out"
code=$(cat "$out.code")
totals=$(grep -E '^bot: [0-9]+ levels, [0-9]+ won' "$out" | tail -n 1)
rm -rf "$save" "$out" "$out.code"
[ "$code" -ne 0 ] && exit "$code"
[ "${ONE_GAME:-0}" = 1 ] && exit 0
played=$(echo "$totals" | sed -E 's/^bot: ([0-9]+) levels.*/\1/')
won=$(echo "$totals" | sed -E 's/^bot: [0-9]+ levels, ([0-9]+) won.*/\1/')
if [ -z "$totals" ] || [ $((won * 2)) -lt "$played" ]; then
    echo "soak: the bot won ${won:-no} of ${played:-its} levels, under half" >&2
    exit 1
fi
exit 0

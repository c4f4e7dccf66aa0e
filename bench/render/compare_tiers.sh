#!/bin/sh
# Today's binary against a new one in the window, alternated in one run so that both meet the same machine
# load: Level 1 as it opens (`--scene 2 --frames 240 --stats`), on Mesa's software renderer pinned to four
# cores, in a 540 x 960 window under Xvfb. Prints each run's --stats line and the median of the medians.
# Usage: compare_tiers.sh OLD_FLINGDOM NEW_FLINGDOM [RUNS] [NEW_FLAGS]
#   (RUNS: 3 by default; NEW_FLAGS: "--quality high" by default; OLD_FLINGDOM may be "-" to time NEW alone)
old="$1" new="$2" runs="${3:-3}" flags="${4:---quality high}"
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
# A binary with a data folder beside it (a copy of an older tree) runs from there, with that data.
run() {
    bin=$(realpath "$1")
    shift
    dir=.
    [ -f "$(dirname "$bin")/data/scenes/index.json" ] && dir=$(dirname "$bin")
    # shellcheck disable=SC2086  # the flags are words
    (cd "$dir" && LP_NUM_THREADS=4 taskset -c 0-3 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$@" \
        --scene 2 --frames 240 --stats --save-dir "$save" 2>/dev/null) | sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
: >"$save/old" && : >"$save/new"
i=0
while [ $i -lt "$runs" ]; do
    [ "$old" != "-" ] && run "$old" | tee -a "$save/old" | sed 's/^/old: /'
    # shellcheck disable=SC2086
    run "$new" $flags | tee -a "$save/new" | sed 's/^/new: /'
    i=$((i + 1))
done
echo "load: $(uptime | sed 's/.*load average: //')"
[ "$old" != "-" ] && echo "old median of medians: $(median <"$save/old") ms"
echo "new median of medians: $(median <"$save/new") ms"

#!/bin/sh
# The daily levels' report for docs/levels.md, from the build's manifest: how many days were kept, the bot's
# wins of 20 over the kept days, how many variants each day drew, and the mix of stages, piece sets, Castles
# and rules.  Usage: report.sh [data/daily/days.tsv]
tsv="${1:-data/daily/days.tsv}"
[ -f "$tsv" ] || { echo "usage: $0 [DAYS_TSV]" >&2; exit 2; }
awk -F '\t' '
NR == 1 { next }
{
    days++; wins[$3]++; drawn[$5]++; variants += $5; stage[$6]++; pieces[$7]++; castles[$8]++
    split($9, r, " "); rule[r[2] == "s" ? "clock" : "moves"]++
    if (first == "" || $1 < first) first = $1
    if ($1 > last) last = $1
    total += $3
}
END {
    printf "%d days kept, %s to %s; %d variants drawn in all (%.2f a day).\n\n", days, first, last, variants, variants / days
    printf "| Bot wins of 20 |"; for (w = 6; w <= 16; w++) printf " %d |", w; printf "\n|---|"
    for (w = 6; w <= 16; w++) printf "---|"; printf "\n| Days |"
    for (w = 6; w <= 16; w++) printf " %d |", wins[w]; printf "\n\n"
    printf "Mean %.1f wins of 20.\n\n", total / days
    printf "| Variants drawn | Days |\n|---|---|\n"
    for (v = 1; v <= 16; v++) if (drawn[v]) printf "| %d | %d |\n", v, drawn[v]
    printf "\n"
    printf "| Stage | Days |\n|---|---|\n"; for (k in stage) printf "| %s | %d |\n", k, stage[k]
    printf "\nPieces: every launchable tier on %d days, only Huts and Houses on %d. ", pieces["all"], pieces["big"]
    printf "Castles: one on %d days, two on %d, three on %d. ", castles[1], castles[2], castles[3]
    printf "Rules: a clock on %d days, a move budget on %d.\n", rule["clock"], rule["moves"]
}' "$tsv"

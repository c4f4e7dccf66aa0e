#!/bin/sh
# Takes the README's screenshots again: each script here runs in the real game's window under a virtual
# display, with stored settings of its own, and writes its PNGs beside it. The win panel's and the
# celebration's pictures reuse the winning throws of the Level 1 playtest (tests/game/e2e/scripts/
# level1_win.txt) up to the panel.
# The countdown's picture is also written as a player with deuteranopia and with protanopia would see it
# (colour_blind.py, which needs python3). tiers.png puts the two shots that window_level1_tier_check reads
# (tests/game/look/tier_shot.txt, a piece of each tier on Level 1) side by side, High left and Low right
# (side_by_side.py). castle_birth.png is a strip of frames of the Castle's birth at 540 x 960 from the
# window check's own script (tests/game/look/castle_birth.txt): the two Keeps pulling together, the Castle
# growing, rising a little and settling at the back wall, and the win's confetti over the board.
# Usage, from anywhere: docs/screenshots/make.sh [FLINGDOM [NAME...]]   (default: build/debug/flingdom; with
# NAMEs, such as win or game_over, only those pictures are taken again)
set -e
cd "$(dirname "$0")/../.."
flingdom="${1:-build/debug/flingdom}"
[ $# -gt 0 ] && shift
only="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed '/^expect-active Canvas\/WinPanel true/q' tests/game/e2e/scripts/level1_win.txt > "$work/win.txt"
printf 'wait 2\nscreenshot docs/screenshots/win.png\n' >> "$work/win.txt"
# The celebration before the panel: the reward's coins in formation, one flying into the bouncing counter.
sed '/^expect-log "Timer stopped by external request (Win Condition)."/q' tests/game/e2e/scripts/level1_win.txt \
    > "$work/celebration.txt"
printf 'wait 1.484\nscreenshot docs/screenshots/celebration.png\n' >> "$work/celebration.txt"
for script in docs/screenshots/*.txt "$work/win.txt" "$work/celebration.txt"; do
    name=$(basename "$script" .txt)
    case " ${only:-$name} " in *" $name "*) ;; *) continue ;; esac
    # A script may ask for flags of its own on a line "# make.sh flags: ..." (low_*.txt: --quality low).
    flags=$(sed -n 's/^# make.sh flags: //p' "$script")
    echo "screenshots: $name"
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 1080x1920x24" "$flingdom" $flags --seed 1 --save-dir "$work/save-$name" \
        --script "$script"
done
case " ${only:-countdown} " in *" countdown "*) python3 docs/screenshots/colour_blind.py docs/screenshots/countdown.png ;; esac
case " ${only:-tiers} " in *" tiers "*)
    echo "screenshots: tiers"
    case $flingdom in /*) ;; *) flingdom="$PWD/$flingdom" ;; esac
    for tier in high low; do
        mkdir -p "$work/tier-$tier"
        (cd "$work/tier-$tier" && xvfb-run -a "$flingdom" --quality $tier --scene 2 --save-dir save \
            --script "$OLDPWD/tests/game/look/tier_shot.txt")
    done
    python3 docs/screenshots/side_by_side.py docs/screenshots/tiers.png "$work/tier-high/level1.png" \
        "$work/tier-low/level1.png" ;;
esac
case " ${only:-castle_birth} " in *" castle_birth "*)
    echo "screenshots: castle_birth"
    case $flingdom in /*) ;; *) flingdom="$PWD/$flingdom" ;; esac
    mkdir -p "$work/castle_birth"
    (cd "$work/castle_birth" && xvfb-run -a "$flingdom" --window 540x960 --scene 2 --save-dir save \
        --script "$OLDPWD/tests/game/look/castle_birth.txt")
    frames=""
    for frame in birth_00 birth_01 birth_02 birth_04 birth_07 birth_12 birth_19 confetti; do
        frames="$frames $work/castle_birth/$frame.png"
    done
    # shellcheck disable=SC2086
    python3 docs/screenshots/side_by_side.py docs/screenshots/castle_birth.png $frames ;;
esac

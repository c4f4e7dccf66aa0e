#!/bin/sh
# Fails when a file of a rules folder (merge, launch, levels, flow, economy under SRC) includes a header of
# hud/: the rules tell what happened through play events, and what shows it listens, so no rule depends on
# the screen. Each include found is printed with its file and line.
# Usage: rules_include_no_hud.sh SRC
src="$1"
[ -d "$src/hud" ] || { echo "usage: $0 SRC (the folder holding hud/ and the rules folders)" >&2; exit 2; }

found=0
for folder in merge launch levels flow economy; do
    [ -d "$src/$folder" ] || { echo "no rules folder $src/$folder: the check itself is broken" >&2; exit 1; }
    if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]hud/' "$src/$folder"; then
        echo "  ^ the rules folder $folder includes the HUD" >&2
        found=1
    fi
done
[ "$found" = 0 ] && echo "no rules folder includes hud/"
exit "$found"

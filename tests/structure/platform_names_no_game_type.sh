#!/bin/sh
# Fails when a file under SRC/platform names one of the game's component types. The types are read from the
# game's own headers (every folder of SRC but platform): each class that derives, directly or through others,
# from Component. Comments count too: the platform describes itself without the game's names.
# Usage: platform_names_no_game_type.sh SRC
src="$1"
[ -d "$src/platform" ] || { echo "usage: $0 SRC (the folder holding platform/)" >&2; exit 2; }

# "NAME BASE" for every class of the tree with a base, marked with the side it lives on.
classes=$(find "$src" -name '*.h' | while read -r header; do
    case "$header" in "$src"/platform/*) side=platform ;; *) side=game ;; esac
    sed -n 's/^\(class\|struct\)  *\([A-Za-z_][A-Za-z0-9_]*\)\( *final\)\{0,1\} *: *\(public  *\)\{0,1\}\([A-Za-z_][A-Za-z0-9_:]*\).*/\2 \5/p' \
        "$header" | sed "s/^/$side /"
done)

# Components: Component, then whatever derives from one, until nothing is added.
components=" Component "
while :; do
    more=$(echo "$classes" | awk -v known="$components" '{ base = $3; sub(/.*::/, "", base) }
        index(known, " " base " ") && !index(known, " " $2 " ") { printf "%s ", $2 }')
    [ -z "$more" ] && break
    components="$components$more"
done
game=$(echo "$classes" | awk -v known="$components" '$1 == "game" && index(known, " " $2 " ") { print $2 }' | sort -u)
[ -n "$game" ] || { echo "no game component types found under $src: the check itself is broken" >&2; exit 1; }

found=0
for name in $game; do
    if grep -rnw -- "$name" "$src/platform"; then
        echo "  ^ the platform names the game's component type $name" >&2
        found=1
    fi
done
[ "$found" = 0 ] && echo "the platform names none of the game's $(echo "$game" | wc -l) component types"
exit "$found"

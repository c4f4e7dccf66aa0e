#!/bin/sh
# Fails when a C or C++ file of ROOT asks whether it is built for the browser outside SRC/platform/web and
# the one configuration header (src/platform/core/StdCompat.h, which only picks the standard headers):
# whatever else differs in the page sits in that folder, behind platform/core/Platform.h.
# Usage: browser_code_in_web_folder.sh ROOT (the repository)
root="$1"
[ -d "$root/src/platform/web" ] || { echo "usage: $0 ROOT (the repository, holding src/platform/web)" >&2; exit 2; }
config="$root/src/platform/core/StdCompat.h"
grep -q __EMSCRIPTEN__ "$config" || { echo "$config no longer names the target: update this check" >&2; exit 1; }

found=0
for dir in src tests bench tools fuzz; do
    [ -d "$root/$dir" ] || continue
    files=$(find "$root/$dir" -path "$root/src/platform/web" -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl' \) \
        ! -path "$config" -print)
    [ -n "$files" ] || continue
    if echo "$files" | xargs grep -n __EMSCRIPTEN__; then found=1; fi
done
[ "$found" = 0 ] && echo "only src/platform/web and $(basename "$config") name the browser target"
[ "$found" = 0 ] || echo "  ^ move what differs in the browser into src/platform/web, behind platform/core/Platform.h" >&2
exit "$found"

#!/bin/sh
# The soak: the bot plays LEVELS levels from the splash, headless, with stored settings of its own (fresh each
# run), and fails on any error it reports, a frame that throws or a crash (and, in a sanitizer build, on any
# sanitizer report, which aborts the run).
# Usage: run_autoplay.sh FLINGDOM SAVE_DIR LEVELS [more flingdom flags]
flingdom="$1" save="$2" levels="$3"
shift 3
rm -rf "$save"
"$flingdom" --headless --autoplay --levels "$levels" --save-dir "$save" "$@"
code=$?
rm -rf "$save"
exit $code

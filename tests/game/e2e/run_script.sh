#!/bin/sh
# Runs one playtest script through the real binary, headless, with stored settings of its own (fresh each run).
# Usage: run_script.sh FLINGDOM SCRIPT SAVE_DIR
# Exits with the binary's own code, printing its output when it failed.
flingdom="$1" script="$2" save="$3"
rm -rf "$save"
out=$("$flingdom" --headless --save-dir "$save" --script "$script" 2>&1)
code=$?
rm -rf "$save"
[ $code -ne 0 ] && printf '%s\n' "$out"
exit $code

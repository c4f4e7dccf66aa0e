#!/bin/sh
# Runs one playtest script through the real binary, headless, with stored settings of its own (fresh each run).
# Usage: run_script.sh FLINGDOM SCRIPT SAVE_DIR
# Exit 0 when every expectation held; 77 (a skip) while a scene names a component type the game does not have
# yet, which the data check reports too; otherwise the binary's own code, with its output.
flingdom="$1" script="$2" save="$3"
rm -rf "$save"
out=$("$flingdom" --headless --save-dir "$save" --script "$script" 2>&1)
code=$?
rm -rf "$save"
if [ $code -ne 0 ] && printf '%s\n' "$out" | grep -q ': unknown component type'; then
  printf '%s\n' "$out" | grep ': unknown component type' | head -n 1
  exit 77
fi
[ $code -ne 0 ] && printf '%s\n' "$out"
exit $code

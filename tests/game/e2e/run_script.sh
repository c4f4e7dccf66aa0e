#!/bin/sh
# Runs one playtest script through the real binary, headless, with stored settings of its own (fresh each run).
# When NAME.restart.txt sits beside NAME.txt, it runs next as a second process on the same stored settings, as a
# player quitting and starting the game again. A line "# flags: ..." in the script adds those flags to its runs.
# Usage: run_script.sh FLINGDOM SCRIPT SAVE_DIR
# Exits with the binary's own code, printing its output when it failed.
flingdom="$1" script="$2" save="$3"
rm -rf "$save"
run() {
    flags=$(sed -n 's/^# flags: //p' "$1")
    # shellcheck disable=SC2086  # the flags are words
    out=$("$flingdom" --headless --seed 1 --save-dir "$save" $flags --script "$1" 2>&1)
    code=$?
    [ $code -ne 0 ] && printf '%s\n' "$out"
    return $code
}
run "$script"
code=$?
restart="${script%.txt}.restart.txt"
[ $code -eq 0 ] && [ -f "$restart" ] && { run "$restart"; code=$?; }
rm -rf "$save"
exit $code

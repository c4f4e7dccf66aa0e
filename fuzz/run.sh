#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on its seed corpus.
#   fuzz/run.sh BUILD_DIR SECONDS
# New inputs a run finds go to BUILD_DIR/fuzz/corpus/<target>, never into the repository's seeds; a crash
# leaves its input in BUILD_DIR/fuzz/artifacts and fails the run (turn it into a regression test of the
# module). Prints one line per target with the executions it ran.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seconds="$2"
failed=0
for target in data_loader rich_text script prefs; do
  bin="$build/fuzz/fuzz_$target"
  scratch="$build/fuzz/corpus/$target"
  artifacts="$build/fuzz/artifacts"
  mkdir -p "$scratch" "$artifacts"
  seeds=(fuzz/corpus/$target)
  case $target in
    data_loader) seeds+=(data/scenes) ;;
    script) seeds+=(tests/e2e/scripts tests/game/e2e/scripts) ;;
  esac
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  log="$build/fuzz/$target.log"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" "$scratch" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: ${runs:-?} executions in ${seconds} s, no crash"
  else
    echo "fuzz $target: FAILED, see $log" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
done
exit $failed

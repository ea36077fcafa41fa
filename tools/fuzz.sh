#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzzer side by side for SECONDS (default 60); fails when any
# of them finds a crash, a sanitizer report, a hang (an input over 10 s) or runs out of memory.
# Each fuzzer grows a corpus of its own under build/fuzz/work/<name>, seeded from fuzz/corpus/<name>;
# what it finds is kept in build/fuzz/artifacts/<name>/ (rerun one: build/fuzz/fuzz/FuzzScene FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
declare -A fuzzers=([scene]=FuzzScene [settings]=FuzzSettings [strings]=FuzzStrings [script]=FuzzScript [audio]=FuzzAudio [picture]=FuzzPicture [record]=FuzzRecord [args]=FuzzArgs)
pids=()
for name in "${!fuzzers[@]}"; do
  work="build/fuzz/work/$name" artifacts="build/fuzz/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  "build/fuzz/fuzz/${fuzzers[$name]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  pid="${entry%%:*}" name="${entry#*:}"
  if wait "$pid"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$name.log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "build/fuzz/$name.log" | grep -o '[0-9]*$' || echo "?")
  printf '%-9s %-6s %10s runs %7s/s  (build/fuzz/%s.log)\n' "$name" "$status" "$runs" "$rate" "$name"
  if [ "$status" = FAILED ]; then grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "build/fuzz/$name.log" | head -5; fi
done
exit "$failed"

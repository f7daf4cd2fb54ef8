#!/usr/bin/env bash
# Fuzzes for a given time: builds the fuzz targets with clang (preset `fuzz`,
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for SECONDS, at most four at once. Each target starts from its seed
# corpus in fuzz/corpus and keeps what it finds in build/fuzz/corpus/TARGET;
# a crashing input is left in build/fuzz/ as crash-* and the script fails.
#
#   bash scripts/fuzz.sh SECONDS [TARGET ...]    (targets: records cp1254
#                                                 number_text league_files season windows)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds=${1:?usage: fuzz.sh SECONDS [TARGET ...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(records cp1254 number_text league_files season windows)

bash scripts/setup.sh clang
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 8 --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/fuzz/lsan.supp
status=0
running=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  (
    cd build/fuzz
    ./fuzz/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 "$here/$corpus" "$here/fuzz/corpus/$target" \
      >"fuzz_$target.log" 2>&1
  ) &
  running=$((running + 1))
  if ((running == 4)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/fuzz_$target.log" |
         grep -o '[0-9]*$' || echo '?')
  echo "$target: $runs inputs tried (log: build/fuzz/fuzz_$target.log)"
done
exit $status

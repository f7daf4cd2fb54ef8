#!/usr/bin/env bash
# Fuzzes for a given time: builds the fuzz targets with clang (preset `fuzz`,
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for SECONDS, at most four at once. Each target starts from its seed
# corpus in fuzz/corpus and keeps what it finds in build/fuzz/corpus/TARGET;
# a crashing input is left in build/fuzz/ as crash-* and the script fails.
#
#   bash scripts/fuzz.sh SECONDS [TARGET ...]    (targets: records cp1254
#                                                 number_text league_files season update windows)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds=${1:?usage: fuzz.sh SECONDS [TARGET ...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(records cp1254 number_text league_files season update windows)

bash scripts/setup.sh clang
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 8 --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/fuzz/lsan.supp
# AddressSanitizer keeps the stack of every allocation and release, once per
# distinct stack, for the whole run. The windows target's allocations are
# mostly Qt's, whose libraries keep no frame pointers: past the allocating
# function the fast unwinder reads whatever lies on the stack, so nearly every
# allocation would record a stack never seen before and the store would grow
# by about 100 KB per input. That target keeps the two frames that can be
# trusted, the allocator and its caller; a crash input rerun alone with
# ASAN_OPTIONS=fast_unwind_on_malloc=0 shows the whole stacks. Options the
# caller sets in ASAN_OPTIONS come last and win.
declare -A asan_options=([windows]=malloc_context_size=2)
status=0
running=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  (
    cd build/fuzz
    ASAN_OPTIONS=${asan_options[$target]:-}${ASAN_OPTIONS:+:$ASAN_OPTIONS} \
      ./fuzz/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$here/build/fuzz/" \
      "$here/$corpus" "$here/fuzz/corpus/$target" \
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

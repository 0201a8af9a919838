#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# KOVRANE_SANITIZE=1 also builds and tests with AddressSanitizer and UBSan (with clang),
# then fuzzes every reader of outside bytes (the game link's receive side, HTTP and HTTPS answers,
# listings, the index, the picture server's list and pin, data packs, the art archive, the JSON tables,
# kit files, PNG and JPEG pictures, map files, the looks' and the interface's JSON, the windows' JSON,
# the sound table, looks codes and zone grids, the signed update list, the replies read only while the
# client waits for them, the warm lists and the preference files) for about a minute in all, in that
# same build.
# KOVRANE_STEP_TIMES=<file> appends each step's wall and CPU seconds to that file (tools/ci-cost.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Runs a step, timed when asked: "<name> wall=.. user=.. sys=.. minflt=..".
step() {
  local name=$1
  shift
  if [ -n "${KOVRANE_STEP_TIMES:-}" ]; then
    /usr/bin/time -a -o "$KOVRANE_STEP_TIMES" -f "$name wall=%e user=%U sys=%S minflt=%R" "$@"
  else
    "$@"
  fi
}

step deps tools/deps.sh
jobs=$(nproc)

# CI builds each folder once and debugs none: line tables are enough for its stack traces.
ci_flags=()
if [ "${CI:-}" = "true" ]; then
  ci_flags=(-DKOVRANE_DEBUG_INFO=lines)
fi

step configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${ci_flags[@]}" >/dev/null
step build cmake --build build -j"$jobs"
(cd build && step tests ctest --output-on-failure -j"$jobs")

if [ "${KOVRANE_SANITIZE:-0}" = "1" ]; then
  # A folder set up with another compiler is made anew.
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' build-asan/CMakeCache.txt; then
    rm -rf build-asan
  fi
  step configure-asan cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKOVRANE_SANITIZE=address,undefined -DKOVRANE_BUILD_FUZZ=ON -DKOVRANE_BUILD_BENCH=OFF \
    "${ci_flags[@]}" >/dev/null
  step build-asan cmake --build build-asan -j"$jobs"
  (cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ASAN_OPTIONS=detect_leaks=0 step tests-asan ctest --output-on-failure -j"$jobs")

  # The fuzz run starts from seed corpora written afresh into the build folder, and the
  # minute is shared among the targets (50 s of fuzzing plus their starts, about 1.5 s
  # each: the link's receive side with its dispatcher gets the largest share, the slow
  # JSON, map and HTTPS readers and the replies that need a whole Game a little more). A crash, leak, hang
  # or undefined behaviour fails it; the input that did it is left in fuzz-run/<target>/.
  rm -rf build-asan/fuzz-run
  mkdir -p build-asan/fuzz-run
  build-asan/fuzz/kovrane_fuzz_corpus build-asan/fuzz-run/corpus
  fuzz() {
    for share in link:6 replies:3 http:3 listing:2 index:2 dpak:2 json:2 kit:2 png:2 art:2 cdn:2 jpeg:2 map:3 \
      worldjson:3 uijson:3 windowjson:2 sound:2 update:2 lines:2 https:3; do
      target=${share%%:*}
      seconds=${share##*:}
      mkdir -p "build-asan/fuzz-run/$target"
      if ! (cd "build-asan/fuzz-run/$target" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "../../fuzz/kovrane_${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 "../corpus/$target" >fuzz.log 2>&1); then
        tail -n 120 "build-asan/fuzz-run/$target/fuzz.log"
        echo "$target fuzzing failed; replay its input with" \
          "(cd build-asan/fuzz-run/$target && ../../fuzz/kovrane_${target}_fuzz <crash-, leak- or timeout- file>)" >&2
        exit 1
      fi
      echo "$target:"
      grep -E 'INITED|DONE|stat::(number_of_executed_units|average_exec_per_sec)' "build-asan/fuzz-run/$target/fuzz.log"
    done
  }
  export -f fuzz
  step fuzz bash -c 'set -euo pipefail; fuzz'
fi

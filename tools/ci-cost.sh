#!/usr/bin/env bash
# What CI costs on a 2-core machine: .ci/run on a fresh clone of the committed tree, pinned to
# cores 0 and 1, with its wall time and CPU-seconds, each step's share and the 20 slowest tests
# of each build. ccache is left out so that the figures are those of a first build.
# Usage: tools/ci-cost.sh [folder]   (the clone goes into folder/main; default: a new temporary folder)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -rf "$work/main"
git clone -q "$top" "$work/main"
command -v /usr/bin/time >/dev/null || "$top/tools/deps.sh"

steps=$work/steps.txt
rm -f "$steps"
status=0
(cd "$work/main" && CCACHE_DISABLE=1 KOVRANE_STEP_TIMES=$steps \
  /usr/bin/time -o "$work/total.txt" -f "wall=%e user=%U sys=%S minflt=%R" taskset -c 0,1 .ci/run) \
  >"$work/ci.log" 2>&1 || status=$?

echo "CI on cores 0,1: exit $status (log: $work/ci.log)"
awk '{ split($0, f, /[ =]/); printf "  %-15s wall %7.0f s   CPU %7.0f s   (user %6.0f, sys %5.0f, %5.1f M faults)\n",
       f[1], f[3], f[5] + f[7], f[5], f[7], f[9] / 1e6 }' <(grep " wall=" "$steps")
awk '{ split($0, f, /[ =]/); printf "  %-15s wall %7.0f s   CPU %7.0f s   (user %6.0f, sys %5.0f, %5.1f M faults)\n",
       "all", f[2], f[4] + f[6], f[4], f[6], f[8] / 1e6 }' <(grep "^wall=" "$work/total.txt")

# The slowest tests, from the shards' GoogleTest reports.
for build in build build-asan; do
  [ -d "$work/main/$build/test-times" ] || continue
  echo "20 slowest tests in $build:"
  cat "$work/main/$build"/test-times/*.xml |
    sed -n 's/.*<testcase name="\([^"]*\)".*time="\([0-9.]*\)".*classname="\([^"]*\)".*/\2 \3.\1/p' |
    sort -rn | awk 'NR <= 20 { printf "  %7.2f s  %s\n", $1, $2 }'
done
exit "$status"

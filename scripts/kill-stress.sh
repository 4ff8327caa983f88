#!/usr/bin/env bash
# The long run of the crash-safe save test: kills the game with SIGKILL around its saves and
# checks every time that the save decodes, holds the old or the new record, and leaves nothing
# behind. The short run in scripts/test.sh does the same with fewer trials.
#   scripts/kill-stress.sh [--trials N] [--jobs N] [--seed N]     (default 1000 trials)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LUMO_BUILD_DIR:-build}
if [ ! -x "$build/tools/save_kill_stress/save_kill_stress" ]; then
  cmake -S . -B "$build" -G Ninja -DLUMO_WERROR=ON
  cmake --build "$build" -j "$(nproc)" --target lumo save_kill_stress
fi
exec "$build/tools/save_kill_stress/save_kill_stress" --lumo "$build/src/lumo" \
  --input-script tests/data/vezoze_dera/perfect_run.txt --trials 1000 --jobs "$(nproc)" "$@"

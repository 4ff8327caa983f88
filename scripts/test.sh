#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   scripts/test.sh            release build + all tests, then the bad-input corpora against an
#                              ASan build of the game and the threaded tests under TSan
#   scripts/test.sh --asan     also an ASan+UBSan build running every test
#   scripts/test.sh --quick    release build + tests only
#   scripts/test.sh --fuzz     also a few seconds of each fuzz target (clang build in build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

asan=0
tsan=1
fuzz=0
for arg in "$@"; do
  case "$arg" in
    --asan) asan=1 ;;
    --quick) tsan=0 ;;
    --fuzz) fuzz=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
jobs=$(nproc)

build() {  # build <dir> <cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DLUMO_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}

build build
ctest --test-dir build --output-on-failure -j "$jobs"
# Saves survive SIGKILL at any moment: a short kill test (scripts/kill-stress.sh runs 1000).
build/tools/save_kill_stress/save_kill_stress --lumo build/src/lumo \
  --input-script tests/data/vezoze_dera/perfect_run.txt --trials 16 --jobs "$jobs"
scripts/soak.sh --build build --rounds 3  # long play: flat memory, threads, files (soak.sh: 100)

if [ "$tsan" = 1 ]; then
  # The bad-input corpora (broken saves, preferences, scripts, assets, remixes, command lines)
  # are played again by a build of the game under AddressSanitizer+UBSan.
  cmake -S . -B build-asan-game -G Ninja -DLUMO_WERROR=ON -DLUMO_SANITIZE=address \
    -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=OFF -DLUMO_PREBUILT_ASSETS="$PWD/build/assets"
  cmake --build build-asan-game -j "$jobs" --target lumo
  LUMO_TEST_EXE="$PWD/build-asan-game/src/lumo" ASAN_OPTIONS="detect_leaks=1" \
    UBSAN_OPTIONS="print_stacktrace=1" LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    build/tests/lumo_tests \
    --gtest_filter='BadInput.*:RemixCheckTest.*:RemixEndToEnd.ABrokenRemix*:CommandLineRefusals.*'

  # Threaded code (press thread, miss timer, audio callback) is checked under ThreadSanitizer.
  # Only the program of the files with threaded tests is built here.
  cmake -S . -B build-tsan -G Ninja -DLUMO_WERROR=ON -DLUMO_SANITIZE=thread -DLUMO_BUILD_BENCH=OFF \
    -DLUMO_PREBUILT_ASSETS="$PWD/build/assets"
  cmake --build build-tsan -j "$jobs" --target lumo_threaded_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/lumo_threaded_tests --gtest_filter='*Threaded*'
fi

if [ "$asan" = 1 ]; then
  build build-asan -DLUMO_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug -DLUMO_BUILD_BENCH=OFF \
    -DLUMO_PREBUILT_ASSETS="$PWD/build/assets"
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
if [ "$fuzz" = 1 ]; then
  scripts/fuzz.sh 10
fi
echo "All tests passed."

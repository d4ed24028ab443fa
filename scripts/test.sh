#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the normal build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzz target briefly. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh

jobs="$(nproc 2>/dev/null || echo 2)"
export CTEST_OUTPUT_ON_FAILURE=1

configure() {  # build-dir, extra cmake args...
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# Tests that need a display (the launcher's) always run under a display of
# their own, never on the developer's: a fresh Xvfb without a window manager.
# The launcher's window tests fail when no display can be opened, so a test
# command without one can never end in "all tests passed".
with_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

configure build
cmake --build build -j "$jobs"
with_display ctest --test-dir build -j "$jobs" --timeout 300

if [ "${HCD_SKIP_SANITIZE:-0}" != 1 ]; then
  configure build-asan -DHCD_SANITIZE=ON -DHCD_BUILD_BENCH=OFF -DHCD_BUILD_LAUNCHER=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    with_display ctest --test-dir build-asan -j "$jobs" --timeout 600
fi

if [ "${HCD_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null; then
  configure build-fuzz -DHCD_BUILD_FUZZ=ON -DHCD_BUILD_LAUNCHER=OFF -DHCD_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fuzzers=()
  for src in tests/fuzz/fuzz_*.cpp; do fuzzers+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]}"
  corpus="$root/build-fuzz/corpus"
  mkdir -p "$corpus"
  build/bin/hcdash-sample-game --force "$corpus/game" >/dev/null  # the build tree's own folder
  build/bin/hcdash-sample-game --fuzz-seeds "$corpus/pictures" >/dev/null
  for fuzzer in build-fuzz/bin/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name="$(basename "$fuzzer")"
    seeds="$corpus/$name"
    mkdir -p "$seeds"
    case "$name" in
      fuzz_loader) cp "$corpus/game/HDASH.EXE" "$seeds/" ;;
      fuzz_lzw) cp "$corpus/pictures"/lzw_*.bin "$seeds/" ;;
      fuzz_rle) cp "$corpus/pictures"/rle_*.bin "$seeds/" ;;
    esac
    echo "fuzzing $name for 20 s"
    "$fuzzer" -max_total_time=20 -max_len=262144 -print_final_stats=0 "$seeds" 2>"build-fuzz/$name.log" ||
      { tail -40 "build-fuzz/$name.log"; exit 1; }
  done
fi
echo "all tests passed"

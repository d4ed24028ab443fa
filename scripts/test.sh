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

# Each fuzz target runs for HCD_FUZZ_SECONDS (20 by default) from the sample
# game's seeds and the findings kept in tests/fuzz/seeds/<target>; one input
# that takes more than 10 s is a hang. A target must see the code it calls:
# the edges it covers in the game's and the generator's own .cpp files must
# come to at least half the edges of its entry file (its own code and the
# header code compiled into it), and to 20 at least. Measured: with the
# library not instrumented a target covers no such edge at all (coverage
# 1.0 times its entry file's); the seeing targets cover 2.0 (fuzz_lst) to
# 60 (fuzz_loader) times their entry file's edges.
#
# And it must reach the code it is there for: every file of its row in
# fuzz_reach must have an edge covered, so that a target that only ran the
# generator (or the set-up around its subject) fails. Measured over 20 s,
# edges covered there: fuzz_loader 59 in mem.cpp; fuzz_lzw 35 and fuzz_rle
# 26 in pic.cpp; fuzz_instr 99 in driver.cpp and 67 in adlib.cpp;
# fuzz_music 91 in driver.cpp; fuzz_sfx 80 in sfx.cpp; fuzz_playdisk 45,
# fuzz_lst 19 and fuzz_score 21 in flow_files.cpp; fuzz_leg 230 in
# render_world.cpp, 380 in render_raster.cpp, 180 in sim_physics.cpp, 180 in
# render_sprite.cpp, 89 in render_sprite_scale.cpp, 92 in
# render_object.cpp, 41 in render_overlay.cpp, 269 in sim_traffic.cpp. A
# target that covers no edge of one of its files fails.
fuzz_reach() {  # name: the files that the target must reach
  case "$1" in
    fuzz_loader) echo game/image/mem.cpp ;;
    fuzz_lzw | fuzz_rle) echo game/gfx/pic.cpp ;;
    fuzz_instr) echo game/sound/driver.cpp game/sound/adlib.cpp ;;
    fuzz_music) echo game/sound/driver.cpp ;;
    fuzz_sfx) echo game/sound/sfx.cpp ;;
    fuzz_playdisk | fuzz_lst | fuzz_score) echo game/flow/flow_files.cpp ;;
    fuzz_leg) echo game/render/render_world.cpp game/render/render_raster.cpp game/sim/sim_physics.cpp \
      game/render/render_sprite.cpp game/render/render_sprite_scale.cpp game/render/render_object.cpp \
      game/render/render_overlay.cpp game/sim/sim_traffic.cpp ;;
    *) echo "$1: no row in fuzz_reach (scripts/test.sh)" >&2; return 1 ;;
  esac
}

fuzz_check_sight() {  # log, name
  local reach
  reach="$(fuzz_reach "$2")" || return 1
  awk -v name="$2" -v reach="$reach" '
    BEGIN { n_reach = split(reach, must, " ") }
    /^COVERED_FUNC:/ {
      split($5, e, "/"); n = e[1] + 0
      file = $NF; sub(/:[0-9]+$/, "", file)
      if (file ~ /\.cpp$/ && index(file, "/tests/fuzz/") == 0) lib += n; else own += n
      for (i = 1; i <= n_reach; i++)
        if (substr(file, length(file) - length(must[i])) == "/" must[i]) got[i] += n
    }
    END {
      printf "%s: %d edges covered, %d in its entry file, %d in the code it calls", name, own + lib, own, lib
      for (i = 1; i <= n_reach; i++) printf ", %d in %s", got[i], must[i]
      printf "\n"
      if (2 * lib < own || lib < 20) { print name ": blind, the code it calls is not instrumented"; exit 1 }
      for (i = 1; i <= n_reach; i++)
        if (got[i] == 0) { print name ": reaches nothing of " must[i]; bad = 1 }
      if (bad) exit 1
    }' "$1"
}

if [ "${HCD_SKIP_FUZZ:-0}" != 1 ]; then
  if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing, so the fuzz targets cannot be built: install clang" \
      "(scripts/deps.sh does), or set HCD_SKIP_FUZZ=1 to skip fuzzing" >&2
    exit 1
  fi
  configure build-fuzz -DHCD_BUILD_FUZZ=ON -DHCD_BUILD_LAUNCHER=OFF -DHCD_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fuzzers=()
  for src in tests/fuzz/fuzz_*.cpp; do fuzzers+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]}"
  corpus="$root/build-fuzz/corpus"
  rm -rf "$corpus" "$root/build-fuzz/seeds"
  build/bin/hcdash-sample-game --fuzz-seeds "$root/build-fuzz/seeds" >/dev/null
  for name in "${fuzzers[@]}"; do
    mkdir -p "$corpus/$name"
    for from in "$root/build-fuzz/seeds/$name" "$root/tests/fuzz/seeds/$name"; do
      if [ -d "$from" ]; then cp "$from"/* "$corpus/$name/"; fi
    done
    log="build-fuzz/$name.log"
    echo "fuzzing $name for ${HCD_FUZZ_SECONDS:-20} s"
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/bin/$name" -max_total_time="${HCD_FUZZ_SECONDS:-20}" \
      -timeout=10 -max_len=262144 -print_final_stats=1 -print_coverage=1 "$corpus/$name" 2>"$log" ||
      { grep -v '^\(UN\)\?COVERED_FUNC' "$log" | tail -60; exit 1; }
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
    fuzz_check_sight "$log" "$name"
  done
fi
echo "all tests passed"

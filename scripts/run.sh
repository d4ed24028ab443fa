#!/usr/bin/env bash
# Builds and runs the game. Arguments go to hcdash-enhanced; without
# --game-dir it runs on the sample game folder, written into the build tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target hcdash-enhanced hcdash-sample-game

has_dir=0
for arg in "$@"; do
  [ "$arg" = "--game-dir" ] && has_dir=1
done
if [ "$has_dir" = 0 ]; then
  # The build tree's own folder (--force: one written before the generator
  # marked its program is still ours).
  build/bin/hcdash-sample-game --force build/sample-game
  set -- --game-dir build/sample-game "$@"
fi
exec build/bin/hcdash-enhanced "$@"

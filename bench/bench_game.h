// The benchmarks' game: the sample game folder written to a temporary
// folder, the host started on a driven clock, the program image loaded, and
// the game's start-up run up to its menus with the play disk read.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/portcfg.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "flow/flow_start.h"
#include "host/host.h"
#include "host/host_test.h"
#include "image/mem.h"
#include "image/modules.h"
#include "sample/sample_game.h"

// The driven clock of the host: every read moves it on by 0.5 ms, so that
// the fades of the leg's start run through without waiting.
inline uint64_t driven_now = 1000000000000ull;
inline uint64_t driven_clock() {
  uint64_t t = driven_now;
  driven_now += 500000;
  return t;
}

inline std::string game_dir;

inline void game_dir_remove() {
  std::error_code ec;
  if (!game_dir.empty()) std::filesystem::remove_all(game_dir, ec);
}

// The game's start-up up to its menus on the sample game folder, with the
// play disk read: what the game has done when a race begins.
inline bool bench_game_started(bool enhanced) {
  static int started = -1;
  if (started >= 0) return started != 0;
  started = 0;
  setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  std::string templ = (std::filesystem::temp_directory_path() / "hcd-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) return false;
  game_dir = templ;
  atexit(game_dir_remove);
  char err[512];
  if (!sample_write_game(game_dir.c_str(), err, sizeof err)) {
    fprintf(stderr, "sample game: %s\n", err);
    return false;
  }
  host_test_set_clock(driven_clock);
  if (!host_init(game_dir.c_str(), 1, false)) return false;
  std::vector<uint8_t> exe = sample_program_file();
  if (!mem_load_exe_buffer("HDASH.EXE", exe.data(), exe.size(), err, sizeof err)) return false;
  portcfg_reset();
  host_set_game_dir(game_dir.c_str());
  enh_init(enhanced, 1, 2, 100, 70, 7);
  modules_init();  // every module's entries, as the program installs them
  game_start();
  shared_scene_load();
  if (playdisk_load() != 0) return false;
  race_opponents_pick();
  started = 1;
  return true;
}


// The game program's command line.
#pragma once

#include <string>

struct main_settings {
  const char *game_dir;  // "Game" unless --game-dir
  int scale;             // window scale (host_init)
  bool fullscreen;
  bool enhanced;         // off with --classic
  int res_scale;         // -1 = automatic until parsing settles it
  int aa;
  int motion_delay;
  int haze;
  int draw_distance;
  int fog_start;
  int enh_lights;
  int beam_night;
  int beam_day;
  int beam_soft;
  int far_lod;
  bool check;
};

// Largest window scale kept (N x 320 by N x 240 must be a window that can exist).
constexpr int MAIN_SCALE_MAX = 16;
// Largest frame ticks kept: the race loop counts ticks in 8-bit counters.
constexpr int MAIN_FRAME_TICKS_MAX = 255;

// Defaults of every setting (and of portcfg).
void main_settings_default(main_settings *s);

// Parses argv into `s`, portcfg, the frame ticks and the key remapping, and
// settles an automatic resolution scale (4, or 1 with --classic).
// Returns 0, or the exit code (2) after printing the usage error.
int main_parse_args(int argc, char **argv, main_settings *s);

// `atoi` that saturates instead of overflowing.
int main_atoi(const char *text);

// The game program in the game folder: HDASH.EXE when it is there and opens
// for reading, else HCD.EXE. Each is looked up like every game file (exact
// name, then any case); when neither is found the HCD.EXE path names the
// failure.
std::string main_program_path(const char *game_dir);

// The port configuration: what the command line asks of the game, applied to
// the game data segment at two moments of start-up.
#pragma once

#include <cstdint>

struct port_config {
  char car[8];      // car code to start with; empty = the game's own choice
  char course[10];  // course (scene) code; empty = the game's own choice
  int32_t skill;    // 1..9; any other value keeps the game's level
  int32_t sound;    // 4 AdLib, 0 PC speaker, -1 the device of HCD.CFG
  uint8_t finish_marker;
  uint8_t random_rivals;
  int32_t weight;   // 1, 2 or 3
  uint8_t weather_fix;
};

extern port_config portcfg;

// The values at start: nothing asked, nothing applied yet.
void portcfg_reset();

// After HCD.CFG: the sound device asked for on the command line.
void portcfg_apply_config();
// After PLAYDISK.DAT's blocks: the car, course and skill asked for, on the
// first play disk read in the run only (later loads keep the disk's own).
void portcfg_apply_playdisk();

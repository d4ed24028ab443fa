// The game's start-up: HCD.CFG and the graphics pages, the memory blocks,
// the drive letter and the resident pictures.
#pragma once

// Reads HCD.CFG (sound device and the third word) and sets up the graphics
// mode and pages.
void config_load();
// The memory blocks of the game, taken and given back in one order.
void mem_alloc_all();
void mem_free_all();
// The game's start-up on a started host with the modules installed
// (modules_init): the drive letter, HCD.CFG and the graphics pages, the
// keyboard and the sound driver, the memory blocks and the view buffers,
// the resident pictures and the mouse; game_state is then 1 (the title).
// game_main begins with it; the tests and the benchmarks start the game
// through it too.
void game_start();

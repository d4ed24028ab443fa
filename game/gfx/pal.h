// The game's palette routines over the DAC: set, black, fades, and the
// dithered dissolve of page 1 onto page 0.
//
// The source palette is game_palette (DS:0B6A, 768 bytes of 6-bit values);
// the work palette, the one last sent to the DAC, lies in the image's palette
// module at 1C1C:0002.
#pragma once

#include <cstdint>

constexpr uint16_t PAL_WORK_SEG = 0x1C1C;
constexpr uint16_t PAL_WORK_OFF = 0x0002;
constexpr int PAL_FADE_STEPS = 16;

// Work palette = source palette; all 256 DAC entries from it; one retrace.
void pal_set();
// Work palette and all DAC entries black; one retrace.
void pal_black_0C1C_0C16();
// From black to the source palette in 16 retraces.
void pal_fade_in_0C1C_0BE5();
// From the source palette to black in 16 retraces.
void pal_fade_out_0C1C_0B5B();
// The same for entries 0..127; 128..255 keep what the DAC holds.
void pal_fade_out_low_0C1C_0BB7();

// Copies page 1 onto page 0 in 64 dithered steps, one a timer tick; a key
// stops it when key_skip is set.
void dissolve_page1_to_0();
// One of the 64 steps: the pixel of every 8 x 8 cell that step `step` takes.
void dissolve_step(int step);

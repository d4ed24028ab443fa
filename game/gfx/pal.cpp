// Palette routines and the page dissolve.
#include "gfx/pal.h"

#include "flow/flow_keys.h"
#include "flow/flow_random.h"
#include "gfx/vga.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

constexpr int PAL_BYTES = 768;

uint32_t work_lin() { return seg_lin(PAL_WORK_SEG, PAL_WORK_OFF); }

// Work palette byte i = (source byte i * n + 8) / 16 for the first `bytes`
// bytes, then those entries to the DAC.
void scale_to_dac(int n, int bytes) {
  uint8_t w[PAL_BYTES];
  for (int i = 0; i < bytes; i++)
    w[i] = uint8_t((ds_u8(uint16_t(ds::game_palette + i)) * n + 8) >> 4);
  // The scaled copy is also kept in the work palette area, not only sent to the DAC.
  mem_write_block(work_lin(), w, uint32_t(bytes));
  for (int e = 0; e < bytes / 3; e++) vga_dac_write(uint8_t(e), w[3 * e], w[3 * e + 1], w[3 * e + 2]);
}

void fade_out(int bytes) {
  // Fading counts down to n = 0, so the palette always ends fully black.
  for (int n = PAL_FADE_STEPS - 1; n >= 0; n--) {
    scale_to_dac(n, bytes);
    vga_wait_retrace();
  }
}

// The dissolve's key check: true when a key stops it.
bool key_stops() {
  // Keys are polled only while key_skip is set. Otherwise key_hit is cleared so that a stale key
  // cannot stop the dissolve.
  if (ds_u8(ds::key_skip)) {
    uint16_t key;
    key_poll(&key);
    return ds_u8(ds::key_hit) != 0;
  }
  ds_set_u8(ds::key_hit, 0);
  return false;
}

}  // namespace

void pal_set() {
  scale_to_dac(PAL_FADE_STEPS, PAL_BYTES);
  vga_wait_retrace();
}

void pal_black_0C1C_0C16() {
  scale_to_dac(0, PAL_BYTES);
  vga_wait_retrace();
}

void pal_fade_in_0C1C_0BE5() {
  for (int n = 1; n <= PAL_FADE_STEPS; n++) {
    scale_to_dac(n, PAL_BYTES);
    vga_wait_retrace();
  }
}

void pal_fade_out_0C1C_0B5B() { fade_out(PAL_BYTES); }
// Half the palette is 384 bytes, so only entries 0..127 fade and the rest keep their DAC values.
void pal_fade_out_low_0C1C_0BB7() { fade_out(PAL_BYTES / 2); }

void dissolve_step(int step) {
  uint16_t page0 = ds_u16(ds::page0_seg), page1 = ds_u16(ds::page1_seg);
  // The column table picks a byte within 8, and the row table, indexed by step modulo 8, adds 8
  // times its word.
  uint16_t base = uint16_t(ds_u8(uint16_t(ds::dissolve_cols + step)) +
                           8 * ds_u16(uint16_t(ds::dissolve_rows + 2 * (step % 8))));
  for (int k = 0; k < 25; k++)
    for (int j = 0; j < 40; j++) {
      // Every 8th byte is copied across 25 bands of 2560 bytes (8 rows of 320). The last byte is
      // at base + 61440 + 312.
      uint16_t off = uint16_t(base + 2560 * k + 8 * j);
      seg_wr8(page0, off, seg_rd8(page1, off));
    }
}

void dissolve_page1_to_0() {
  hcd_random();
  if (key_stops()) return;
  // Modes up to 13 skip the dissolve, after the first random draw and key check.
  if (ds_u16(ds::gfx_mode_chosen) <= 13) return;
  uint16_t tick = ds_u16(ds::tick_count);
  for (int step = 0; step < 64; step++) {
    dissolve_step(step);
    hcd_random();
    if (key_stops()) return;
    // Each step waits for the next timer tick, so the 64 steps take at least 64 ticks unless a key
    // stops them.
    vga_wait_tick(&tick);
  }
}

// The sample game's graphics tables: the per-mode parameter blocks, the EGA
// levels, the fixed palette entries and the dissolve order.
#include "image/ds_map.h"
#include "sample/sample_pic.h"
#include "sample/sample_tables.h"

namespace {

constexpr uint16_t PARAM_BLOCK_BYTES = 44;

// The words of one mode in the nine parameter blocks.
struct mode_params {
  uint16_t pattern, spare1, colours, page_size, row_bytes, spare2, video_seg, width, height;
};

void put_mode(sample_image *img, int mode, const mode_params &p) {
  const uint16_t words[9] = {p.pattern,   p.spare1, p.colours,   p.page_size, p.row_bytes,
                             p.spare2,    p.video_seg, p.width,  p.height};
  for (int b = 0; b < 9; b++)
    sample_ds_put16(img, uint16_t(ds::gfx_mode_params + b * PARAM_BLOCK_BYTES + 2 + 2 * mode),
                    words[b]);
}

}  // namespace

void sample_put_gfx(sample_image *img) {
  // Mode 19 (and 20, its variant) is the game's; mode 3 is the text mode
  // found at start. 256 colours have a zero low byte: no colour map.
  const mode_params vga = {0, 0, 256, 64000, 320, 0, 0xA000, 320, 200};
  put_mode(img, 19, vga);
  put_mode(img, 20, vga);
  put_mode(img, 3, {0, 0, 0, 4000, 160, 0, 0xB800, 80, 25});

  const uint8_t levels[4] = {0, 42, 21, 63};  // neither, primary, secondary, both
  for (int i = 0; i < 4; i++) sample_ds_put8(img, uint16_t(ds::gfx_ega_levels + i), levels[i]);

  // Palette entries 0..15 and 128..143 are never loaded from files.
  for (int e = 0; e < 16; e++)
    for (int c = 0; c < 3; c++) {
      sample_ds_put8(img, uint16_t(ds::game_palette + 3 * e + c), SAMPLE_EGA_COLOURS[e][c]);
      sample_ds_put8(img, uint16_t(ds::game_palette + 3 * (128 + e) + c), SAMPLE_EGA_COLOURS[e][c]);
    }

  // The dissolve: step 8m + k takes row (5k mod 8) and column (m + 3k mod 8)
  // of every 8 x 8 cell, so the 64 steps take each pixel once.
  for (int m = 0; m < 8; m++)
    for (int k = 0; k < 8; k++)
      sample_ds_put8(img, uint16_t(ds::dissolve_cols + 8 * m + k), uint8_t((m + 3 * k) % 8));
  for (int k = 0; k < 8; k++)
    sample_ds_put16(img, uint16_t(ds::dissolve_rows + 2 * k), uint16_t(40 * ((5 * k) % 8)));
}

// Text output.
#include "dos/text.h"

#include <cstdio>
#include <string>

#include "gfx/gfx.h"
#include "image/ds_map.h"
#include "image/mem.h"

// The foreground goes to byte 3 of the colour block and the background to byte 1; text_draw_char
// reads them back from these same offsets.
void text_set_colours(uint8_t foreground, uint8_t background) {
  ds_set_u8(uint16_t(ds::text_colours + 3), foreground);
  ds_set_u8(uint16_t(ds::text_colours + 1), background);
}

// Cells are 8 x 8 pixels, so row 2, column 5 puts the pen at y 16, x 40; y is kept in a byte.
void text_goto_cell(int row, int column) {
  ds_set_u8(ds::text_y, uint8_t(8 * row));
  ds_set_i16(ds::text_x, int16_t(8 * column));
}

void text_goto(int y, int column) {
  ds_set_u8(ds::text_y, uint8_t(y));
  ds_set_i16(ds::text_x, int16_t(8 * column));
}

int text_draw_char(uint8_t ch) {
  if (ch > 31 && ch < 128) {
    for (uint16_t i = 0; i < 8; i++)
      ds_set_u8(uint16_t(ds::text_glyph + i), img_u8(img::font_glyphs + 8u * ch + i));
    // The glyph's first byte is its bottom row: the pen stands on the cell's
    // bottom row and the bitmap is drawn upwards.
    gfx_move_to(ds_i16(ds::text_x), int16_t(ds_u8(ds::text_y) + 7));
    gfx_set_colour(ds_u8(uint16_t(ds::text_colours + 3)));
    gfx_draw_bitmap(ds::text_glyph, 1, 8);
    // Unless backgrounds are off, the glyph is inverted in place and drawn again in the background
    // colour, which fills the cell's unset pixels.
    if (!ds_u8(ds::text_no_background)) {
      for (uint16_t i = 0; i < 8; i++)
        ds_set_u8(uint16_t(ds::text_glyph + i), uint8_t(~ds_u8(uint16_t(ds::text_glyph + i))));
      gfx_set_colour(ds_u8(uint16_t(ds::text_colours + 1)));
      gfx_draw_bitmap(ds::text_glyph, 1, 8);
    }
  }
  // The advance comes from the width table even for characters outside 32..127, which draw
  // nothing.
  uint8_t width = img_u8(img::font_widths + ch);
  ds_set_i16(ds::text_x, int16_t(ds_i16(ds::text_x) + width));
  return width;
}

void print_text_bios(uint16_t text, int column, int row) {
  fprintf(stderr, "[%2d,%2d] %s\n", row, column, ds_string(text).c_str());
}

// Text output.
#include "dos/text.h"

#include <cstdio>
#include <string>

#include "image/ds_map.h"
#include "image/mem.h"

void text_set_colours(uint8_t foreground, uint8_t background) {
  ds_set_u8(uint16_t(ds::text_colours + 3), foreground);
  ds_set_u8(uint16_t(ds::text_colours + 1), background);
}

void text_goto_cell(int row, int column) {
  ds_set_u8(ds::text_y, uint8_t(8 * row));
  ds_set_i16(ds::text_x, int16_t(8 * column));
}

void text_goto(int y, int column) {
  ds_set_u8(ds::text_y, uint8_t(y));
  ds_set_i16(ds::text_x, int16_t(8 * column));
}

void print_text_bios(uint16_t text, int column, int row) {
  fprintf(stderr, "[%2d,%2d] %s\n", row, column, ds_string(text).c_str());
}

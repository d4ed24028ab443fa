// One character of the game's 8 x 8 font drawn on the shown page, pixel for
// pixel, with and without its background, and the pen's advance.
#include <gtest/gtest.h>

#include <string>

#include "dos/text.h"
#include "gfx_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// A glyph of our own, first byte the bottom row, bit 7 the leftmost pixel.
const uint8_t GLYPH[8] = {0xFF, 0x81, 0x42, 0x24, 0x18, 0x00, 0xF0, 0x01};

struct char_case {
  const char *what;
  uint8_t ch;
  uint8_t no_background;
  const char *cell;  // pixels (23..32, 19..28): 5 the page, c the foreground 12, 3 the background
  int advance;
};

const char_case CHAR_CASES[] = {
    {"with its background", '~', 0,
     "5555555555\n"
     "53333333c5\n"
     "5cccc33335\n"
     "5333333335\n"
     "5333cc3335\n"
     "533c33c335\n"
     "53c3333c35\n"
     "5c333333c5\n"
     "5cccccccc5\n"
     "5555555555\n",
     6},
    {"without a background", '~', 1,
     "5555555555\n"
     "55555555c5\n"
     "5cccc55555\n"
     "5555555555\n"
     "5555cc5555\n"
     "555c55c555\n"
     "55c5555c55\n"
     "5c555555c5\n"
     "5cccccccc5\n"
     "5555555555\n",
     6},
    {"a control character draws nothing and still advances", 10, 0,
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n"
     "5555555555\n",
     3},
};

TEST_F(GfxTest, TextDrawCharPaintsOneCell) {
  for (int i = 0; i < 8; i++) mem_wr8(IMAGE_LINEAR + img::font_glyphs + 8u * '~' + uint32_t(i), GLYPH[i]);
  mem_wr8(IMAGE_LINEAR + img::font_widths + '~', 6);
  mem_wr8(IMAGE_LINEAR + img::font_widths + 10, 3);
  for (const char_case &c : CHAR_CASES) {
    SCOPED_TRACE(c.what);
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) mem_wr8(page_lin(page0(), x, y), 5);
    ds_set_u8(ds::text_no_background, c.no_background);
    text_set_colours(12, 3);
    text_goto(20, 3);
    EXPECT_EQ(text_draw_char(c.ch), c.advance);
    EXPECT_EQ(page_window(page0(), 23, 19, 10, 10), c.cell);
    EXPECT_EQ(ds_i16(ds::text_x), 24 + c.advance);
  }
  ds_set_u8(ds::text_no_background, 0);
}

}  // namespace

// The paged graphics library: fills, clipping, lines, bitmaps, copies,
// pages and modes, on small windows of real pages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/dos.h"
#include "gfx/gfx.h"
#include "gfx/vga.h"
#include "gfx_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Paints the window's w x h pixels from the origin with colour 0; the fill takes x1, x2, y1, y2,
// ends included.
void clear_window(int w, int h) {
  gfx_set_colour(0);
  gfx_fill_rect(0, int16_t(w - 1), 0, int16_t(h - 1));
}

// Writes the clip bounds straight into the data segment; they are inclusive, as
// FilledClippedRectangle's five columns for 2..6 show.
void set_clip(int16_t xmin, int16_t xmax, int16_t ymin, int16_t ymax) {
  ds_set_i16(ds::gfx_clip_xmin, xmin);
  ds_set_i16(ds::gfx_clip_xmax, xmax);
  ds_set_i16(ds::gfx_clip_ymin, ymin);
  ds_set_i16(ds::gfx_clip_ymax, ymax);
}

// Counts over the whole 64 KiB segment, not just its 64000 pixels, so a stray write past the page
// is counted too.
int count_colour(uint16_t seg, uint8_t colour) {
  int n = 0;
  for (uint32_t i = 0; i < 0x10000; i++) n += mem_rd8(uint32_t(seg) * 16 + i) == colour;
  return n;
}

}  // namespace

TEST_F(GfxTest, FilledClippedRectangle) {
  clear_window(10, 10);
  set_clip(2, 6, 1, 5);
  gfx_set_colour(5);
  // Columns 0..9 by rows 3..8, clipped to 2..6 by 1..5, leaves columns 2..6 of rows 3..5: five by
  // three pixels.
  gfx_fill_rect_clipped(0, 9, 3, 8);
  EXPECT_EQ(page_window(page0(), 0, 0, 10, 10),
            "..........\n"
            "..........\n"
            "..........\n"
            "..55555...\n"
            "..55555...\n"
            "..55555...\n"
            "..........\n"
            "..........\n"
            "..........\n"
            "..........\n");
}

TEST_F(GfxTest, FillsTable) {
  struct row {
    const char *what;
    int16_t x1, x2, y1, y2;
    bool clipped;
    int pixels;  // of the colour on the cleared page
  };
  // The whole page is 320 x 200 = 64000 pixels; the clipped rows rely on SetUp's mode 19 leaving
  // the clip at the page, 0..319 by 0..199.
  const row rows[] = {
      {"whole page", 0, 319, 0, 199, false, 64000},
      {"x2 below x1 fills nothing", 5, 4, 0, 0, false, 0},
      {"y2 below y1 fills nothing", 0, 9, 3, 2, false, 0},
      {"one pixel", 7, 7, 9, 9, false, 1},
      {"clipped to the page", -20, 400, -5, 300, true, 64000},
      {"wholly left of the clip", -20, -1, 0, 10, true, 0},
      {"wholly below the clip", 0, 10, 200, 210, true, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a cleared page, since the count covers the whole segment.
    gfx_set_colour(0);
    gfx_clear_page();
    gfx_set_colour(9);
    if (r.clipped)
      gfx_fill_rect_clipped(r.x1, r.x2, r.y1, r.y2);
    else
      gfx_fill_rect(r.x1, r.x2, r.y1, r.y2);
    EXPECT_EQ(count_colour(page0(), 9), r.pixels);
  }
}

TEST_F(GfxTest, LineInEveryOctant) {
  struct row {
    int16_t x, y;
    const char *golden;  // 11 x 11 window, the pen at (5, 5)
  };
  // Each golden holds major + 1 pixels: to (10, 7) the line steps 5 across and 2 down, giving six
  // pixels in pairs.
  const row rows[] = {
      {10, 7, "...........\n...........\n...........\n...........\n...........\n"
              ".....11....\n.......11..\n.........11\n...........\n...........\n...........\n"},
      {7, 10, "...........\n...........\n...........\n...........\n...........\n"
              ".....1.....\n.....1.....\n......1....\n......1....\n.......1...\n.......1...\n"},
      {3, 10, "...........\n...........\n...........\n...........\n...........\n"
              ".....1.....\n.....1.....\n....1......\n....1......\n...1.......\n...1.......\n"},
      {0, 7, "...........\n...........\n...........\n...........\n...........\n"
             "....11.....\n..11.......\n11.........\n...........\n...........\n...........\n"},
      {0, 3, "...........\n...........\n...........\n11.........\n..11.......\n"
             "....11.....\n...........\n...........\n...........\n...........\n...........\n"},
      {3, 0, "...1.......\n...1.......\n....1......\n....1......\n.....1.....\n"
             ".....1.....\n...........\n...........\n...........\n...........\n...........\n"},
      {7, 0, ".......1...\n.......1...\n......1....\n......1....\n.....1.....\n"
             ".....1.....\n...........\n...........\n...........\n...........\n...........\n"},
      {10, 3, "...........\n...........\n...........\n.........11\n.......11..\n"
              ".....11....\n...........\n...........\n...........\n...........\n...........\n"},
      // |dx| = |dy|: a pure diagonal; |dx| = |dy| + 1... see the property rows below.
      {9, 9, "...........\n...........\n...........\n...........\n...........\n"
             ".....1.....\n......1....\n.......1...\n........1..\n.........1.\n...........\n"},
      // The end equals the pen: one pixel.
      {5, 5, "...........\n...........\n...........\n...........\n...........\n"
             ".....1.....\n...........\n...........\n...........\n...........\n...........\n"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "to " << r.x << "," << r.y);
    clear_window(21, 21);
    gfx_set_colour(1);
    gfx_move_to(5, 5);
    gfx_line_to(r.x, r.y);
    EXPECT_EQ(page_window(page0(), 0, 0, 11, 11), r.golden);
    // The pen ends on the line's end point, so a following line_to continues from there.
    EXPECT_EQ(ds_i16(ds::gfx_pen_x), r.x);
    EXPECT_EQ(ds_i16(ds::gfx_pen_y), r.y);
  }
}

TEST_F(GfxTest, LinePixelCountsAndEnds) {
  // major + 1 pixels, both ends included, each step one pixel in each axis.
  struct row {
    int16_t x0, y0, x1, y1;
  };
  const row rows[] = {{10, 10, 40, 21}, {10, 10, 21, 40}, {50, 50, 20, 49}, {50, 50, 49, 20},
                      {30, 30, 60, 60}, {30, 30, 61, 60}, {30, 60, 61, 30}, {100, 5, 100, 90},
                      {5, 100, 300, 100}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1);
    gfx_set_colour(0);
    gfx_clear_page();
    gfx_set_colour(3);
    gfx_move_to(r.x0, r.y0);
    gfx_line_to(r.x1, r.y1);
    // E.g. (10, 10) to (40, 21): dx 30, dy 11, so 31 pixels.
    int major = std::max(std::abs(r.x1 - r.x0), std::abs(r.y1 - r.y0));
    EXPECT_EQ(count_colour(page0(), 3), major + 1);
    EXPECT_EQ(mem_rd8(page_lin(page0(), r.x0, r.y0)), 3);
    EXPECT_EQ(mem_rd8(page_lin(page0(), r.x1, r.y1)), 3);
  }
}

TEST_F(GfxTest, LineClippedPerPixel) {
  clear_window(12, 12);
  set_clip(2, 7, 2, 7);
  gfx_set_colour(4);
  gfx_move_to(0, 0);
  // Of the diagonal only (2, 2)..(7, 7) lies in the clip, six pixels; the vertical line at x 9
  // leaves nothing.
  gfx_line_to(9, 9);
  gfx_move_to(9, 0);
  gfx_line_to(9, 9);  // vertical, wholly right of the clip
  EXPECT_EQ(page_window(page0(), 0, 0, 10, 10),
            "..........\n"
            "..........\n"
            "..4.......\n"
            "...4......\n"
            "....4.....\n"
            ".....4....\n"
            "......4...\n"
            ".......4..\n"
            "..........\n"
            "..........\n");
}

TEST_F(GfxTest, BitmapRowsGoUpFromThePen) {
  // Data in the free space behind pic_buf.
  const uint16_t data = 0x3000;
  const uint8_t bits[3] = {0x81, 0x3C, 0xFF};
  for (int i = 0; i < 3; i++) ds_set_u8(uint16_t(data + i), bits[i]);
  clear_window(12, 6);
  gfx_set_colour(6);
  gfx_move_to(1, 4);
  // Width 1 byte, 3 rows: the first byte 0x81 lands on the pen's row 4 at x 1 and 8, most
  // significant bit leftmost, and each further byte one row up.
  gfx_draw_bitmap(data, 1, 3);
  EXPECT_EQ(page_window(page0(), 0, 0, 12, 6),
            "............\n"
            "............\n"
            ".66666666...\n"
            "...6666.....\n"
            ".6......6...\n"
            "............\n");
  gfx_draw_bitmap(data, 0, 3);  // nothing
  gfx_draw_bitmap(data, 1, 0);  // nothing

  // Reading back the same pixels gives the same bits.
  for (int i = 0; i < 3; i++) ds_set_u8(uint16_t(data + 8 + i), 0xAA);
  // The bytes were set to 0xAA first, so a read that left them alone would fail.
  gfx_read_bitmap(uint16_t(data + 8), 1, 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ds_u8(uint16_t(data + 8 + i)), bits[i]) << i;
}

TEST_F(GfxTest, BitmapAtTheClipEdgeIsNotClipped) {
  // At the right edge the row runs on into the next screen line; above the
  // top row it wraps to the end of the 64 KiB segment.
  const uint16_t data = 0x3000;
  ds_set_u8(data, 0xFF);
  ds_set_u8(uint16_t(data + 1), 0xF0);
  set_clip(0, 315, 0, 199);
  gfx_set_draw_page(1);
  gfx_set_colour(2);
  gfx_move_to(316, 10);
  // Row 10 gets 0xFF's eight pixels, 316..319 and then 0..3 of row 11; row 9 gets 0xF0's four set
  // bits at 316..319.
  gfx_draw_bitmap(data, 1, 2);
  for (int x = 316; x < 320; x++) {
    EXPECT_EQ(mem_rd8(page_lin(page1(), x, 10)), 2) << x;
    EXPECT_EQ(mem_rd8(page_lin(page1(), x, 9)), 2) << x;
  }
  for (int x = 0; x < 4; x++) EXPECT_EQ(mem_rd8(page_lin(page1(), x, 11)), 2) << x;
  EXPECT_EQ(mem_rd8(page_lin(page1(), 4, 11)), 0);
  EXPECT_EQ(mem_rd8(page_lin(page1(), 0, 10)), 0);  // the second row's 0 bits

  gfx_move_to(100, 0);
  gfx_draw_bitmap(data, 1, 2);
  // From row 0 the second row is 320 bytes back: offset 100 - 320 wraps to 0x10000 - 320 + 100,
  // where 0xF0 sets 100..103 but not 104.
  EXPECT_EQ(mem_rd8(seg_lin(page1(), 100)), 2);
  EXPECT_EQ(mem_rd8(seg_lin(page1(), uint16_t(0x10000 - 320 + 100))), 2);
  EXPECT_EQ(mem_rd8(seg_lin(page1(), uint16_t(0x10000 - 320 + 104))), 0);
}

TEST_F(GfxTest, CopyAcrossTheSegmentWrap) {
  page_pattern(page1(), 3);
  std::vector<uint8_t> before = seg_bytes(page0());
  // The bottom-left pixel (10, 23) lands at (100, 205): offset 65700, which
  // wraps to 164; the rows above it lie at 65380, 65060 and 64740.
  gfx_copy_rect(10, 17, 20, 23, 100, 205, 1, 0);
  // gfx_copy_rect took the source's x1, x2, y1, y2, the destination's bottom-left x and y, then
  // the source page 1 and the destination page 0; each higher source row lands 320 bytes lower in
  // 16-bit offsets.
  const uint16_t dst_rows[4] = {164, 65380, 65060, 64740};
  std::vector<uint8_t> expect = before;
  for (int r = 0; r < 4; r++)
    for (int i = 0; i < 8; i++)
      expect[uint16_t(dst_rows[r] + i)] = mem_rd8(page_lin(page1(), 10 + i, 23 - r));
  EXPECT_EQ(seg_bytes(page0()), expect);
}

TEST_F(GfxTest, CopiesBetweenPages) {
  page_pattern(page1(), 5);
  // With the bottom-left at (0, 199) the whole 320 x 200 picture lands in the same place on page
  // 0; only its 64000 pixels are compared.
  gfx_copy_rect(0, 319, 0, 199, 0, 199, 1, 0);
  std::vector<uint8_t> p0 = seg_bytes(page0()), p1 = seg_bytes(page1());
  EXPECT_TRUE(std::equal(p0.begin(), p0.begin() + 64000, p1.begin()));

  // To and from the copy page (page 1): the same place on the other page.
  gfx_set_colour(0);
  gfx_clear_page();
  // x 3..5 by y 2..3 come from the same place on page 1; every other pixel of the window stays 0.
  gfx_copy_rect_from_copy_page(3, 5, 2, 3);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) {
      bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 3;
      EXPECT_EQ(mem_rd8(page_lin(page0(), x, y)), inside ? mem_rd8(page_lin(page1(), x, y)) : 0)
          << x << "," << y;
    }
  gfx_set_colour(8);
  gfx_fill_rect(0, 1, 0, 0);
  gfx_copy_rect_to_copy_page(0, 1, 0, 0);
  EXPECT_EQ(mem_rd8(page_lin(page1(), 0, 0)), 8);
  EXPECT_EQ(mem_rd8(page_lin(page1(), 1, 0)), 8);
  // Page 1's pattern bytes are all odd, so an 8 at (2, 0) could only come from a copy that went
  // too far.
  EXPECT_NE(mem_rd8(page_lin(page1(), 2, 0)), 8);
}

TEST_F(GfxTest, ClearPageLeavesTheWrapArea) {
  page_pattern(page0(), 1);
  mem_wr8(seg_lin(page0(), 64000), 77);
  // The clear covers the 64000 pixels only; byte 64000, in the wrap area behind them, keeps its
  // 77.
  gfx_clear_page();
  std::vector<uint8_t> page = seg_bytes(page0());
  EXPECT_TRUE(std::all_of(page.begin(), page.begin() + 64000, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(page[64000], 77);
}

TEST_F(GfxTest, VisiblePageSwapsContents) {
  page_pattern(page0(), 1);
  page_pattern(page1(), 2);
  std::vector<uint8_t> shown = seg_bytes(page0()), back = seg_bytes(page1());
  gfx_set_draw_page(1);
  // Showing page 1 exchanges the contents: the video segment takes page 1's picture, page 1's old
  // block takes page 0's, and the slots swap with them.
  gfx_set_visible_page(1);
  EXPECT_EQ(ds_u8(ds::gfx_visible_page), 1);
  // The shown picture is at the video paragraph, slot 1 now names it and
  // drawing still goes to page 1.
  EXPECT_EQ(ds_u16(uint16_t(ds::gfx_page_seg + 2)), GFX_VIDEO_SEG);
  EXPECT_EQ(ds_u16(ds::gfx_draw_seg), GFX_VIDEO_SEG);
  EXPECT_EQ(ds_u16(ds::gfx_page_seg), page1());
  std::vector<uint8_t> video = seg_bytes(GFX_VIDEO_SEG), other = seg_bytes(page1());
  EXPECT_TRUE(std::equal(video.begin(), video.begin() + 64000, back.begin()));
  EXPECT_TRUE(std::equal(other.begin(), other.begin() + 64000, shown.begin()));
  // The second call finds page 1 already shown and swaps nothing back.
  gfx_set_visible_page(1);  // already shown: nothing
  EXPECT_EQ(ds_u16(ds::gfx_page_seg), page1());
}

TEST_F(GfxTest, AllocAndFreePages) {
  // Pages 0 and 16 are refused with 1; page 2's slot is at offset 4, two bytes a slot, and its
  // fresh block is zeroed.
  EXPECT_EQ(gfx_alloc_page(0), 1);
  EXPECT_EQ(gfx_alloc_page(16), 1);
  ASSERT_EQ(gfx_alloc_page(2), 0);
  uint16_t seg = ds_u16(uint16_t(ds::gfx_page_seg + 4));
  EXPECT_NE(seg, GFX_VIDEO_SEG);
  std::vector<uint8_t> block = seg_bytes(seg);
  EXPECT_TRUE(std::all_of(block.begin(), block.begin() + 64000, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(gfx_free_page(2), 0);
  EXPECT_EQ(ds_u16(uint16_t(ds::gfx_page_seg + 4)), GFX_VIDEO_SEG);
  // Video memory is no DOS block: the slot is left alone.
  EXPECT_EQ(gfx_free_page(3), DOS_ERR_BAD_BLOCK);

  // Pages are taken until the arena runs out.
  int err = 0;
  // Page 2 was freed, so the loop starts there and allocates until an error, which must be out of
  // memory before page 16.
  for (int p = 2; p < 16 && err == 0; p++) err = gfx_alloc_page(p);
  EXPECT_EQ(err, DOS_ERR_NO_MEMORY);

  // In text mode 3 an allocation takes no DOS block: slot 5, at offset 10, names the text segment.
  gfx_set_mode(3);
  EXPECT_EQ(gfx_alloc_page(5), 0);
  EXPECT_EQ(ds_u16(uint16_t(ds::gfx_page_seg + 10)), GFX_TEXT_SEG);
}

TEST_F(GfxTest, ColoursAndModes) {
  // 300 is cut to its low byte, 44 (300 - 256).
  gfx_set_colour(300);
  EXPECT_EQ(ds_u8(ds::gfx_colour), 44);
  EXPECT_EQ(ds_u8(ds::gfx_colour_raw), 44);
  // Outside modes 19 and 20 the colour goes through the colour map.
  gfx_set_mode(3);
  ds_set_u8(uint16_t(ds::gfx_colour_map + 9), 4);
  gfx_set_colour(9);
  EXPECT_EQ(ds_u8(ds::gfx_colour), 4);
  EXPECT_EQ(ds_u8(ds::gfx_colour_raw), 9);
  // And nothing is drawn.
  std::vector<uint8_t> before = seg_bytes(GFX_VIDEO_SEG);
  // None of the three draws touches GFX_VIDEO_SEG in mode 3, yet line_to still moves the pen to
  // 30.
  gfx_fill_rect(0, 10, 0, 10);
  gfx_move_to(0, 0);
  gfx_line_to(30, 20);
  gfx_put_pixel(3, 3);
  EXPECT_EQ(seg_bytes(GFX_VIDEO_SEG), before);
  EXPECT_EQ(ds_i16(ds::gfx_pen_x), 30);
}

TEST_F(GfxTest, SetModeTable) {
  struct row {
    int16_t mode;
    int bios_before;   // set first through gfx_set_mode (-1: leave)
    int gfx_mode, bios_after;
    uint16_t page_size, video, slot1;
    int16_t clip_xmax, clip_ymax;
    int text_rows;
  };
  // Mode 20 runs on BIOS mode 19; mode 12 leaves the BIOS in mode 3 while mode 17 enters 17; both
  // get no page size or video segment (0) and a clip of -1, and only 17 has 30 text rows.
  const row rows[] = {
      {19, 3, 19, 19, 64000, 0xA000, 0xA000, 319, 199, 25},
      {20, 3, 20, 19, 64000, 0xA000, 0xA000, 319, 199, 25},
      {3, 19, 3, 3, 4000, 0xB800, 0xB800, 79, 24, 25},
      {12, 3, 12, 3, 0, 0, 0xB800, -1, -1, 25},
      {17, 3, 17, 17, 0, 0, 0, -1, -1, 30},
      // Negative: adopt the BIOS mode, entering it when bit 7 is clear.
      {-1, 3, 3, 3, 4000, 0xB800, 0xB800, 79, 24, 25},
      {int16_t(0xFF13), 19, 19, 19, 64000, 0xA000, 0xA000, 319, 199, 25},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode);
    // Setting the BIOS mode first gives the negative rows a mode to adopt.
    if (r.bios_before >= 0) gfx_set_mode(int16_t(r.bios_before));
    gfx_set_colour(7);
    gfx_move_to(9, 9);
    gfx_set_mode(r.mode);
    EXPECT_EQ(ds_u8(ds::gfx_mode), r.gfx_mode);
    EXPECT_EQ(ds_u16(ds::gfx_mode_x2), 2 * r.gfx_mode);
    EXPECT_EQ(gfx_bios_mode(), r.bios_after);
    EXPECT_EQ(gfx_get_mode(), r.gfx_mode);
    EXPECT_EQ(ds_u16(ds::gfx_page_size), r.page_size);
    EXPECT_EQ(ds_u16(ds::gfx_video_seg), r.video);
    EXPECT_EQ(ds_u16(ds::gfx_draw_seg), r.video);
    EXPECT_EQ(ds_u16(ds::gfx_copy_seg), r.video);
    EXPECT_EQ(ds_u16(uint16_t(ds::gfx_page_seg + 2)), r.slot1);
    // Slot 15, at offset 30, names the mode's video segment in every row.
    EXPECT_EQ(ds_u16(uint16_t(ds::gfx_page_seg + 30)), r.video);
    EXPECT_EQ(ds_i16(ds::gfx_clip_xmax), r.clip_xmax);
    EXPECT_EQ(ds_i16(ds::gfx_clip_ymax), r.clip_ymax);
    EXPECT_EQ(ds_i16(ds::gfx_clip_xmin), 0);
    EXPECT_EQ(ds_u8(ds::gfx_text_rows), r.text_rows);
    // The mode change resets the colour 7 and the pen (9, 9) set above.
    EXPECT_EQ(ds_u8(ds::gfx_colour), 0);
    EXPECT_EQ(ds_i16(ds::gfx_pen_x), 0);
  }
  gfx_set_mode(12);
  EXPECT_EQ(ds_i16(ds::gfx_window), 679);
  EXPECT_EQ(ds_i16(uint16_t(ds::gfx_window + 6)), 24);
  gfx_set_mode(21);  // no such mode: nothing
  EXPECT_EQ(ds_u8(ds::gfx_mode), 12);
}

TEST_F(GfxTest, EnteringMode19ClearsTheDisplay) {
  page_pattern(GFX_VIDEO_SEG, 4);
  vga_dac_write(10, 1, 2, 3);
  vga_set_start(640);
  gfx_set_mode(19);
  // All 0x10000 bytes are 0, the wrap area included; DAC entry 10 goes to black and the display
  // start back to 0.
  EXPECT_EQ(count_colour(GFX_VIDEO_SEG, 0), 0x10000);
  uint8_t r, g, b;
  vga_dac_read(10, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_EQ(vga_start(), 0);
}

TEST_F(GfxTest, DisplayOffsetAndEgaPalette) {
  gfx_set_display_offset(13, 2);
  EXPECT_EQ(mem_rd16(0x44E), 3 + 160);
  EXPECT_EQ(vga_start(), 12 + 640);

  const uint16_t table = 0x3000;
  const uint16_t regs[3] = {0x00, 0x14, 0x3F};  // black, brown, bright white
  for (int i = 0; i < 16; i++) ds_set_u16(uint16_t(table + 2 * i), regs[i % 3]);
  gfx_set_ega_palette(table);
  // Each DAC entry i takes register value regs[i % 3] in 6-bit levels: 0x14 gives 42, 21, 0.
  const uint8_t expect[3][3] = {{0, 0, 0}, {42, 21, 0}, {63, 63, 63}};
  for (int i = 0; i < 16; i++) {
    uint8_t c[3];
    vga_dac_read(uint8_t(i), &c[0], &c[1], &c[2]);
    for (int k = 0; k < 3; k++) EXPECT_EQ(c[k], expect[i % 3][k]) << i << " " << k;
  }
  EXPECT_EQ(gfx_detect(), 18);
}

// Composition of the host frame, view presentation and the page helpers.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "enhanced/enhanced.h"
#include "gfx/gfx.h"
#include "gfx/vga.h"
#include "gfx/view.h"
#include "gfx_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// One zeroed 0x00RRGGBB word per pixel of a 320*s by 200*s frame. The size_t casts come before the
// multiply, so s = 3 gives 960 * 600 = 576000 words.
std::vector<uint32_t> frame_for_scale(int s) { return std::vector<uint32_t>(size_t(320 * s) * size_t(200 * s)); }

// The enhanced view stays off and the resolution scale is s. enh_init runs before vga_init because
// vga_scale() reports the scale given to enh_init before the last vga_init, as
// FrameSourceSizeFollowsTheScale checks.
void use_scale(int s) {
  enh_init(false, s, 2, 100, 70, 7);
  vga_init();
}

// A few known DAC entries and their 8-bit colours.
struct dac_entry {
  // A DAC index, its three 6-bit components, and the 0x00RRGGBB word expected once
  // view_dac_to_8bit has widened each component. For example, 63, 32, 1 become 0xFF, 0x82, 0x04.
  uint8_t index, r, g, b;
  uint32_t rgb;
};
// Entry 0 stays black, so every video byte the tests leave at 0 composes to 0.
const dac_entry DAC_ENTRIES[] = {
    {0, 0, 0, 0, 0x000000},     {1, 63, 32, 1, 0xFF8204},  {2, 1, 2, 3, 0x04080C},
    {7, 16, 48, 63, 0x41C3FF},  {255, 10, 20, 30, 0x285179}};

}  // namespace

// The expected values fit (v << 2) | (v >> 4). For example, 32 gives 128 | 2 = 130, and 63 gives
// 252 | 3 = 255, so full intensity reaches 255.
TEST_F(GfxTest, DacValuesBecomeEightBits) {
  struct row {
    uint8_t v;
    uint32_t out;
  };
  const row rows[] = {{63, 255}, {32, 130}, {1, 4}, {0, 0}, {16, 65}, {48, 195}};
  for (const auto &r : rows) EXPECT_EQ(view_dac_to_8bit(r.v), r.out) << int(r.v);
}

// Each frame pixel (x, y) must show game pixel (x / s, y / s), each game pixel filling an s by s
// block. At scale 3, frame pixel (16, 22) falls on (5, 7) and must be 0xFF8204.
TEST_F(GfxTest, ComposeKnownPageAtScaleOneAndThree) {
  for (int s : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "scale " << s);
    use_scale(s);
    ASSERT_EQ(vga_scale(), s);
    for (const auto &e : DAC_ENTRIES) vga_dac_write(e.index, e.r, e.g, e.b);
    // Clears the whole 64 KiB video segment, so every pixel not written below is colour 0.
    mem_fill(uint32_t(GFX_VIDEO_SEG) * 16, 0, 0x10000);
    // Colour 1 at (5, 7), colour 2 along row 199, colour 7 down column 319,
    // colour 255 at (0, 0).
    mem_wr8(page_lin(GFX_VIDEO_SEG, 5, 7), 1);
    // Row 199 is written across every column, including 319. Column 319 below stops at row 198, so
    // (319, 199) keeps colour 2, matching the order of the checks below.
    for (int x = 0; x < 320; x++) mem_wr8(page_lin(GFX_VIDEO_SEG, x, 199), 2);
    for (int y = 0; y < 199; y++) mem_wr8(page_lin(GFX_VIDEO_SEG, 319, y), 7);
    // Written last, so colour 255 at (0, 0) is the only pixel of row 0 that is not black apart
    // from column 319.
    mem_wr8(page_lin(GFX_VIDEO_SEG, 0, 0), 255);

    std::vector<uint32_t> frame = frame_for_scale(s);
    // The frame is only accepted when its size is the scale's 320*s by 200*s.
    ASSERT_TRUE(view_frame_source(frame.data(), 320 * s, 200 * s));
    const int w = 320 * s;
    for (int y = 0; y < 200 * s; y++)
      for (int x = 0; x < w; x++) {
        // Which game pixel this frame pixel shows. The if-chain below follows the same precedence
        // as the writes above.
        int gx = x / s, gy = y / s;
        uint32_t want = 0;
        if (gx == 5 && gy == 7) want = 0xFF8204;
        else if (gy == 199) want = 0x04080C;
        else if (gx == 319) want = 0x41C3FF;
        else if (gx == 0 && gy == 0) want = 0x285179;
        // The frame is row-major with a stride of w = 320 * s words.
        ASSERT_EQ(frame[size_t(y) * size_t(w) + size_t(x)], want) << x << "," << y;
      }
  }
}

// Each video byte holds its row number (i / 320), and DAC entry i has red i. A start of 320 moves
// the shown page down one row. The check masks the row to 6 bits, so row 200 expects red 200 & 63
// = 8.
TEST_F(GfxTest, ComposeFollowsTheDisplayStart) {
  for (uint32_t i = 0; i < 0x10000; i++) mem_wr8(uint32_t(GFX_VIDEO_SEG) * 16 + i, uint8_t(i / 320));
  for (int i = 0; i < 256; i++) vga_dac_write(uint8_t(i), uint8_t(i), 0, 0);
  vga_set_start(320);
  std::vector<uint32_t> frame = frame_for_scale(1);
  // 1 means a fresh frame was composed.
  ASSERT_EQ(compose(frame.data()), 1);
  // Row r shows video row r + 1; the last row shows the 320 bytes from
  // offset 64000 (video row 200).
  for (int y = 0; y < 200; y++)
    EXPECT_EQ(frame[size_t(y) * 320 + 17], view_dac_to_8bit(uint8_t((y + 1) & 63)) << 16) << y;
}

// The rows run in order, and each result depends on what the previous compose saw. Writes at
// offset 65000 and at 0xFFFF, both past the 64000-byte page, still count, so changes anywhere in
// the 64 KiB segment are noticed. Setting the same start again does not count.
TEST_F(GfxTest, ComposeOnlyWhenSomethingChanged) {
  std::vector<uint32_t> frame = frame_for_scale(1);
  struct row {
    const char *what;
    std::function<void()> change;
    int result;
  };
  const row rows[] = {
      {"first frame after vga_init", [] {}, 1},
      {"nothing changed", [] {}, 0},
      {"a pixel of video memory", [] { mem_wr8(page_lin(GFX_VIDEO_SEG, 3, 3), 9); }, 1},
      {"a pixel beyond the page", [] { mem_wr8(seg_lin(GFX_VIDEO_SEG, 65000), 9); }, 1},
      {"nothing again", [] {}, 0},
      {"the segment's last byte", [] { mem_wr8(seg_lin(GFX_VIDEO_SEG, 0xFFFF), 7); }, 1},
      {"nothing after it", [] {}, 0},
      {"a DAC entry", [] { vga_dac_write(200, 1, 1, 1); }, 1},
      {"nothing after the DAC", [] {}, 0},
      {"the display start", [] { vga_set_start(640); }, 1},
      {"the same start again", [] { vga_set_start(640); }, 0},
      {"a fresh vga_init", [] { vga_init(); }, 1},
  };
  // A fresh vga_init makes the first compose of the table report a frame.
  use_scale(1);
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    r.change();
    EXPECT_EQ(compose(frame.data()), r.result);
  }
}

// With the enhanced view off, a scale below 1 becomes 1 and others are kept. With it on, 9 becomes
// 8. Each row's frame must be accepted at its own size.
TEST_F(GfxTest, FrameSourceSizeFollowsTheScale) {
  struct row {
    bool enhanced;
    int scale;
    int expect;
  };
  // --classic keeps a real frame: 320 x 200, or the --res-scale given.
  const row rows[] = {{false, 1, 1}, {false, 3, 3}, {false, 0, 1}, {false, -1, 1},
                      {true, 4, 4},  {true, 9, 8}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.enhanced << " " << r.scale);
    enh_init(r.enhanced, r.scale, 2, 100, 70, 7);
    vga_init();
    EXPECT_EQ(vga_scale(), r.expect);
    std::vector<uint32_t> frame = frame_for_scale(r.expect);
    EXPECT_TRUE(view_frame_source(frame.data(), 320 * r.expect, 200 * r.expect));
    // A size unlike the scale's frame is refused.
    EXPECT_FALSE(view_frame_source(frame.data(), 320, 240));
  }
}

TEST_F(GfxTest, EnhancedSettingsAreClamped) {
  struct row {
    int scale, aa;
    int want_scale, want_aa;
  };
  // The rows fit an aa kept within 1..4 with scale * aa at most 16. For example, scale 5 with aa 4
  // gives 20, so aa drops to 3. A scale of 0 becomes 1.
  const row rows[] = {{8, 4, 8, 2}, {5, 4, 5, 3}, {0, 2, 1, 2}, {4, 0, 4, 1}, {2, 9, 2, 4}};
  for (const auto &r : rows) {
    // The last three arguments are out of range: 150 comes back as a motion delay of 100, -3 as a
    // haze of 0, and 20 as a draw distance of 8.
    enh_init(true, r.scale, r.aa, 150, -3, 20);
    EXPECT_EQ(enh_scale, r.want_scale);
    EXPECT_EQ(enh_aa, r.want_aa);
    EXPECT_EQ(enh_res_scale(), r.want_scale);
  }
  EXPECT_EQ(enh_motion_delay, 100);
  EXPECT_EQ(enh_haze, 0);
  EXPECT_EQ(enh_draw_dist, 8);
  // Each value out of range is pulled to its bound: fog start 95 to 90, lights 3 to 1, beams to
  // 0..100, beam softness 11 to 10, far LOD 5 to 1.
  enh_init_look(95, 3, -1, 101, 11, 5);
  EXPECT_EQ(enh_fog_start, 90);
  EXPECT_EQ(enh_lights, 1);
  EXPECT_EQ(enh_beam_night, 0);
  EXPECT_EQ(enh_beam_day, 100);
  EXPECT_EQ(enh_beam_soft, 10);
  EXPECT_EQ(far_lod, 1);
  EXPECT_TRUE(enh_far_lod_enabled());
  // Turning the enhanced view off also turns off far LOD, though far_lod was set.
  enh_init(false, 4, 2, 100, 70, 7);
  EXPECT_FALSE(enh_enabled());
  EXPECT_FALSE(enh_far_lod_enabled());
}

namespace {

// The view buffer and the mirror buffer hold values that tell each source
// byte's row; page 0 starts cleared.
class PresentTest : public GfxTest {
 protected:
  // Byte values tell where each screen pixel came from. View row r holds 100 + r, and mirror row k
  // holds 1 + k, over 19 rows of 88 bytes. Anything below 100 on the screen is therefore mirror or
  // cleared page.
  void SetUp() override {
    GfxTest::SetUp();
    uint16_t view = ds_u16(ds::view_buf_seg), mirror = ds_u16(ds::mirror_buf_seg);
    for (int r = 0; r < 96; r++)
      for (int c = 0; c < 320; c++) mem_wr8(seg_lin(view, uint16_t(r * 320 + c)), uint8_t(100 + r));
    // The mirror buffer is packed 88 bytes to a row.
    for (int i = 0; i < 19 * 88; i++) mem_wr8(seg_lin(mirror, uint16_t(i)), uint8_t(1 + i / 88));
    ds_set_u16(ds::view_rows, 96);
    ds_set_u16(ds::view_last_col, 320 * 32 - 32);
    ds_set_u16(ds::view_top_row, 16);
    ds_set_u8(ds::menu_view, 0);
    ds_set_i16(ds::top_row, 30);
    ds_set_i16(ds::view_age, 40);
    ds_set_u8(ds::msg_box_shown, 0);
    ds_set_u8(ds::outside_layout, 0);
    ds_set_u8(ds::window_size, 0);
    ds_set_u8(ds::mirror_on, 1);
    ds_set_u8(ds::mirror_redraw, 0);
    ds_set_u8(ds::mirror_clobbered, 0);
  }
  // The view rows that reached the screen (by their values) at column x,
  // as (first view row, count); the screen row of view row k must be y0 + k.
  void copied_rows(int x, int y0, int *first, int *count) {
    *first = -1;
    *count = 0;
    // Scans every screen row of page 0 at column x. Each view value v must lie at y0 + (v - 100),
    // so a row copied to the wrong place fails here, not just in the counts.
    for (int y = 0; y < 200; y++) {
      uint8_t v = mem_rd8(page_lin(page0(), x, y));
      if (v < 100) continue;
      EXPECT_EQ(y, y0 + (v - 100)) << "screen row " << y;
      if (*first < 0) *first = v - 100;
      (*count)++;
    }
  }
};

}  // namespace

TEST_F(PresentTest, FirstRowTable) {
  struct row {
    const char *what;
    std::function<void()> setup;
    int x, y0;  // a screen column of the view and the screen row of view row 0
    int first, count;
    int16_t view_age;
  };
  // In every row but the message box, view_age ends equal to top_row, even when nothing is copied.
  // By default the copy starts at min(30, 40) = 30, and 96 - 30 = 66 rows reach the screen.
  const row rows[] = {
      {"from the smaller of top_row and view_age", [] {}, 10, 16, 30, 66, 30},
      {"a message box: from row 21, view_age left", [] { ds_set_u8(ds::msg_box_shown, 1); }, 10, 16, 21,
       75, 40},
      {"the small window: skip < 0 copies all 64 rows",
       [] {
         ds_set_u16(ds::view_rows, 64);
         ds_set_u16(ds::view_last_col, 240 * 32 - 32);
         ds_set_u8(ds::window_size, 1);
         ds_set_i16(ds::top_row, 10);
       },
       45, 16, 0, 64, 10},
      {"the menu view is centred in the band",
       [] {
         ds_set_u16(ds::view_rows, 86);
         ds_set_u16(ds::view_top_row, 22);
         ds_set_u8(ds::menu_view, 1);
         ds_set_u8(ds::outside_layout, 1);
         ds_set_i16(ds::top_row, 0);
       },
       200, 27, 0, 86, 0},
      {"nothing left to copy", [] { ds_set_i16(ds::top_row, 96); ds_set_i16(ds::view_age, 96); }, 10,
       16, -1, 0, 96},
      {"not mode 19", [] { ds_set_u16(ds::gfx_mode_chosen, 13); }, 10, 16, -1, 0, 30},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    // The setup lambdas change DS, so the fixture is reset before each row.
    SetUp();
    r.setup();
    view_present();
    int first, count;
    copied_rows(r.x, r.y0, &first, &count);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(count, r.count);
    EXPECT_EQ(ds_i16(ds::view_age), r.view_age);
  }
}

// With top_row and view_age at 0, the whole view is copied. The mirror occupies columns 168..255,
// with mirror row k on screen row 11 + k.
TEST_F(PresentTest, MirrorAndItsCutOut) {
  ds_set_i16(ds::top_row, 0);
  ds_set_i16(ds::view_age, 0);
  view_present();
  uint16_t p0 = page0();
  // The curved top: mirror row 0 from column 24 to 63 only.
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 23, 11)), 0);
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 24, 11)), 1);
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 63, 11)), 1);
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 64, 11)), 0);
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 3, 15)), 0);
  EXPECT_EQ(mem_rd8(page_lin(p0, 168 + 4, 15)), 5);
  // Beside the mirror the view's top 14 rows leave columns 168..255.
  for (int y = 16; y < 30; y++) {
    // View rows 0..13 (screen rows 16..29) are kept out of columns 168..255. The mirror shows
    // there, as 1 + y - 11.
    EXPECT_EQ(mem_rd8(page_lin(p0, 167, y)), 100 + y - 16);
    EXPECT_EQ(mem_rd8(page_lin(p0, 168, y)), 1 + y - 11);
    EXPECT_EQ(mem_rd8(page_lin(p0, 255, y)), 1 + y - 11);
    EXPECT_EQ(mem_rd8(page_lin(p0, 256, y)), 100 + y - 16);
  }
  // The cut-out ends after 14 view rows: screen row 30 shows view row 14 across the mirror
  // columns.
  EXPECT_EQ(mem_rd8(page_lin(p0, 200, 30)), 114);

  // Mirror clobbered by a picture: no mirror, the cut-out stays.
  SetUp();
  ds_set_u8(ds::mirror_clobbered, 1);
  view_present();
  // Neither mirror nor view lands in the cut-out, so those bytes keep page 0's cleared value.
  EXPECT_EQ(mem_rd8(page_lin(page0(), 200, 20)), 0);
  EXPECT_EQ(mem_rd8(page_lin(page0(), 200, 11)), 0);

  // Mirror off but one more redraw asked for: copied once.
  SetUp();
  ds_set_u8(ds::mirror_on, 0);
  ds_set_u8(ds::mirror_redraw, 1);
  view_present();
  // Screen row 20 is mirror row 9, which holds 1 + 9.
  EXPECT_EQ(mem_rd8(page_lin(page0(), 200, 20)), 10);
  // The one extra redraw is used up.
  EXPECT_EQ(ds_u8(ds::mirror_redraw), 0);
}

TEST_F(GfxTest, RectSaveAndRestore) {
  page_pattern(page0(), 6);
  std::vector<uint8_t> page = seg_bytes(page0());
  // The bounds are inclusive: columns 10..14 and rows 20..22 give 5 * 3 bytes packed at the start
  // of the view buffer.
  rect_save(10, 14, 20, 22);
  uint16_t view = ds_u16(ds::view_buf_seg);
  // Packed rows, top row first.
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 5; c++)
      EXPECT_EQ(mem_rd8(seg_lin(view, uint16_t(r * 5 + c))), page[size_t((20 + r) * 320 + 10 + c)]);
  gfx_set_colour(0);
  gfx_fill_rect(10, 14, 20, 22);
  rect_restore(10, 14, 20, 22);
  // Restoring the saved bytes over the filled rectangle must give back the whole page.
  EXPECT_EQ(seg_bytes(page0()), page);
  // An empty rectangle saves nothing.
  mem_wr8(seg_lin(view, 0), 0xEE);
  // A right column below the left one (9 < 10) makes the rectangle empty, so the 0xEE marker must
  // survive.
  rect_save(10, 9, 0, 5);
  EXPECT_EQ(mem_rd8(seg_lin(view, 0)), 0xEE);
}

TEST_F(GfxTest, ClearLowColoursAndMirrorLeftHalf) {
  for (int x = 0; x < 320; x++) mem_wr8(page_lin(page1(), x, 50), uint8_t(x));
  // The work page selects page 1 as the page these helpers change.
  ds_set_u16(ds::work_page, 1);
  page_clear_low_colours();
  // Colours below 128 are cleared and 128..255 are kept. Row 50 holds x at column x, so 127
  // becomes 0 and 128 stays.
  EXPECT_EQ(mem_rd8(page_lin(page1(), 127, 50)), 0);
  EXPECT_EQ(mem_rd8(page_lin(page1(), 128, 50)), 128);
  EXPECT_EQ(mem_rd8(page_lin(page1(), 255, 50)), 255);

  for (int x = 0; x < 320; x++) mem_wr8(page_lin(page1(), x, 60), uint8_t(x));
  page_mirror_left_half();
  // The right half becomes the mirror image of the left: column 319 - x takes column x, for x in
  // 0..159.
  for (int x = 0; x < 160; x++) {
    EXPECT_EQ(mem_rd8(page_lin(page1(), x, 60)), x);
    EXPECT_EQ(mem_rd8(page_lin(page1(), 319 - x, 60)), x);
  }
  // Outside mode 19 the helper leaves the page alone, so column 319 keeps 0.
  ds_set_u16(ds::gfx_mode_chosen, 13);
  mem_wr8(page_lin(page1(), 0, 70), 9);
  page_mirror_left_half();
  EXPECT_EQ(mem_rd8(page_lin(page1(), 319, 70)), 0);
}

// The cockpit's overlays on the sample game's resident pictures: the chase
// view keeps the top bar and brings it, the compass strip and the stored
// dashboard back; the replay panel's texts for the chase view, a replay and
// a crash's replay; the water's first picture and its roll, two rows a
// BIOS tick, in the full and the small window; the broken glass painted
// over the view and shown at once.
#include <gtest/gtest.h>

#include <vector>

#include "dos/timer.h"
#include "gfx/gfx.h"
#include "hud/hud_overlay.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"
#include "render/render.h"

namespace {

uint16_t page_seg(int page) { return ds_u16(uint16_t(ds::gfx_page_seg + 2 * page)); }
uint8_t pixel(int page, int x, int y) { return seg_rd8(page_seg(page), uint16_t(y * 320 + x)); }
void put_pixel(int page, int x, int y, uint8_t c) { seg_wr8(page_seg(page), uint16_t(y * 320 + x), c); }

// A pattern that differs from pixel to pixel and page to page.
uint8_t pattern(int page, int x, int y) { return uint8_t(x * 3 + y * 7 + page * 101 + 1); }
void pattern_fill(int page, int y1, int y2) {
  for (int y = y1; y <= y2; y++)
    for (int x = 0; x < 320; x++) put_pixel(page, x, y, pattern(page, x, y));
}

// How many pixels of the rectangle have the colour.
int count_colour(int page, int x1, int x2, int y1, int y2, uint8_t c) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += pixel(page, x, y) == c;
  return n;
}
int area(int x1, int x2, int y1, int y2) { return (x2 - x1 + 1) * (y2 - y1 + 1); }

class Overlay : public RaceCar {
 protected:
  void SetUp() override {
    RaceCar::SetUp();
    ds_set_u8(ds::replay_on, 0);
    ds_set_u8(ds::replay_request, 0);
    ds_set_u8(ds::window_size, 0);
  }
};

// ---- the chase view -----------------------------------------------------------------------------

TEST_F(Overlay, TheChaseViewKeepsTheTopBarAndBringsItAndTheDashboardBack) {
  pattern_fill(0, 0, 15);
  pattern_fill(1, 16, 103);  // the dashboard as the cockpit stores it
  ds_set_u8(ds::outside_layout, 0);
  chase_view_enter();
  EXPECT_EQ(ds_u8(ds::outside_layout), 1);
  EXPECT_EQ(ds_u16(ds::built_cell), 0xFFFF);
  EXPECT_EQ(count_colour(0, 0, 319, 0, 15, 0), area(0, 319, 0, 15)) << "the top bar is cleared";
  for (int y = 0; y <= 15; y++)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(pixel(1, x, y), pattern(0, x, y)) << x << "," << y;
  EXPECT_EQ(pixel(0, 0, 112), 15) << "the panel's frame";
  EXPECT_EQ(pixel(0, 1, 113), 7);
  EXPECT_EQ(pixel(0, 2, 197), 0);

  const uint16_t markers[] = {ds::wheel_marker_drawn, ds::speedo_drawn, ds::tach_drawn,
                              ds::odo_drawn, ds::compass_last, ds::rim_shown};
  for (uint16_t m : markers) ds_set_u8(m, 3);
  ds_set_u8(ds::lever_area_dirty, 1);
  ds_set_u8(ds::mirror_redraw, 0);
  chase_view_exit();
  EXPECT_EQ(ds_u8(ds::outside_layout), 0);
  EXPECT_EQ(ds_u8(ds::mirror_redraw), 1);
  EXPECT_EQ(ds_u8(ds::lever_area_dirty), 0);
  for (uint16_t m : markers) EXPECT_EQ(ds_u8(m), 255) << "marker at DS:" << std::hex << m;
  for (int y = 0; y <= 15; y++)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(pixel(0, x, y), pattern(0, x, y)) << "top bar " << x << "," << y;
  for (int y = 112; y <= 199; y++)
    for (int x = 0; x < 320; x += 5) ASSERT_EQ(pixel(0, x, y), pattern(1, x, y - 96)) << "dashboard " << x << "," << y;
  // The compass strip on page 1 again, in the cockpit's colours: the north
  // letter in colour 12 around column 28.
  EXPECT_GT(count_colour(1, 24, 32, 1, 5, 12), 5);
  EXPECT_EQ(count_colour(1, 0, 151, 0, 7, 12), count_colour(1, 24, 32, 0, 7, 12));
}

// ---- the replay panel ----------------------------------------------------------------------------

struct panel_case {
  const char *what;
  uint8_t replay_on, replay_request;
  bool left_blank, right_blank, left_lit, right_lit, message;
};

const panel_case PANEL_CASES[] = {
    {"the chase view: the left field's text, the right field blank", 0, 0, false, true, true, false, false},
    {"a replay: the right field's text, the left field blank, message 23", 1, 0, true, false, false, true, true},
    {"a crash's replay: the right field's text beside the left field's display", 1, 1, false, false, false, true,
     false},
    {"a crash before its replay", 0, 1, false, false, false, true, false},
};

constexpr int FIELD_TOP = 180, FIELD_BOTTOM = 195;

TEST_F(Overlay, TheReplayPanelsTexts) {
  for (const panel_case &c : PANEL_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::replay_on, c.replay_on);
    ds_set_u8(ds::replay_request, c.replay_request);
    ds_set_u8(ds::msg_box_shown, 0);
    pattern_fill(0, 100, 199);
    replay_panel_draw();
    int left = area(56, 129, FIELD_TOP, FIELD_BOTTOM), right = area(130, 299, FIELD_TOP, FIELD_BOTTOM);
    EXPECT_EQ(count_colour(0, 56, 129, FIELD_TOP, FIELD_BOTTOM, 8) == left, c.left_blank);
    EXPECT_EQ(count_colour(0, 130, 299, FIELD_TOP, FIELD_BOTTOM, 8) == right, c.right_blank);
    EXPECT_EQ(count_colour(0, 56, 129, FIELD_TOP, FIELD_BOTTOM, 12) > 20, c.left_lit);
    EXPECT_EQ(count_colour(0, 130, 299, FIELD_TOP, FIELD_BOTTOM, 12) > 20, c.right_lit);
    EXPECT_EQ(ds_u8(ds::msg_box_shown), c.message ? 1 : 0);
    // The keys' names in black, under the caps and on them.
    EXPECT_GT(count_colour(0, 64, 103, 168, 175, 0), 20) << "PAUSE";
    EXPECT_GT(count_colour(0, 72, 87, 152, 159, 0), 10) << "F9";
    EXPECT_EQ(ds_u8(ds::text_no_background), 0);
    EXPECT_EQ(ds_u16(ds::built_cell), 0xFFFF);
    EXPECT_EQ(ds_u8(ds::pic_colour_base), 0);
  }
}

// ---- the water -----------------------------------------------------------------------------------

struct water_case {
  const char *what;
  uint8_t window_size;
  int left, right, first_row, rows;  // the window on the screen
  int mirror_left;                    // the first column the water's top rows leave alone
};

const water_case WATER_CASES[] = {
    {"the full window", 0, 0, 319, 16, 96, 168},
    {"the small window", 1, 40, 279, 16, 64, 169},
};

// The mirror's columns in the water's first sixteen rows are left alone.
bool under_mirror(const water_case &c, int x, int y) { return x >= c.mirror_left && x <= 255 && y < 32; }

TEST_F(Overlay, TheWaterRollsDownTwoRowsABiosTick) {
  for (const water_case &c : WATER_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::window_size, c.window_size);
    pattern_fill(0, 0, 199);
    uint32_t ticks = bios_ticks();
    water_overlay_start();
    EXPECT_EQ(bios_ticks() - ticks, 1u);
    EXPECT_EQ(ds_u16(ds::work_page), 0);
    // The first picture: water in the window, the right half the left one's
    // copy; everything around it as it was.
    std::vector<uint8_t> first;
    for (int y = 0; y < c.rows; y++)
      for (int x = c.left; x <= c.right; x++) first.push_back(pixel(0, x, c.first_row + y));
    int w = c.right - c.left + 1, blue = 0;
    for (int y = 0; y < c.rows; y++)
      for (int x = 0; x < w; x++) {
        uint8_t p = first[size_t(y * w + x)];
        blue += p == 1 || p == 9 || p == 3 || p == 11;
        int sx = c.left + x, sy = c.first_row + y;
        if (under_mirror(c, sx, sy)) {
          ASSERT_EQ(p, pattern(0, sx, sy)) << sx << "," << sy;
        } else if (sx >= 160 && sx - 160 >= c.left && !under_mirror(c, sx - 160, sy)) {
          ASSERT_EQ(p, first[size_t(y * w + x - 160)]) << sx << "," << sy;
        }
      }
    EXPECT_GT(blue, w * c.rows * 3 / 4);
    EXPECT_EQ(pixel(0, 0, 120), pattern(0, 0, 120));
    if (c.window_size) {
      EXPECT_EQ(pixel(0, 39, 40), pattern(0, 39, 40));
      EXPECT_EQ(pixel(0, 100, 80), pattern(0, 100, 80));
    }
    // Each step: the water two rows further down, wrapping round the window.
    for (int step = 1; step <= 3; step++) {
      ticks = bios_ticks();
      water_roll_step();
      EXPECT_EQ(bios_ticks() - ticks, 1u);
      for (int y = 0; y < c.rows; y++)
        for (int x = 0; x < w; x += 3) {
          int sx = c.left + x, sy = c.first_row + y;
          if (under_mirror(c, sx, sy)) continue;
          int from = ((y - 2 * step) % c.rows + c.rows) % c.rows;
          if (under_mirror(c, sx, c.first_row + from)) continue;
          ASSERT_EQ(pixel(0, sx, sy), first[size_t(from * w + x)]) << "step " << step << " at " << sx << "," << sy;
        }
    }
  }
}

// ---- the broken glass ----------------------------------------------------------------------------

int mirror_draws;

TEST_F(Overlay, TheBrokenGlassIsPaintedOverTheViewAndShownAtOnce) {
  race_routines.mirror_frame_draw = [] { mirror_draws++; };
  mirror_draws = 0;
  constexpr uint8_t SCENE = 33;
  uint16_t view = ds_u16(ds::view_buf_seg);
  for (uint16_t i = 0; i < 320 * 96; i++) seg_wr8(view, i, SCENE);
  pattern_fill(0, 0, 199);
  ds_set_u8(ds::menu_view, 0);
  ds_set_u8(ds::outside_layout, 0);
  ds_set_u8(ds::msg_box_shown, 0);
  view_setup();
  ds_set_u16(ds::view_top_row, 16);
  ds_set_i16(ds::top_row, 50);
  ds_set_i16(ds::view_age, 50);
  broken_glass_overlay();
  EXPECT_EQ(mirror_draws, 1);
  EXPECT_EQ(ds_i16(ds::view_age), 0) << "the frame was presented from row 0";
  int scene = 0, cracks = 0, other = 0;
  for (uint16_t i = 0; i < 320 * 96; i++) {
    uint8_t p = seg_rd8(view, i);
    if (p == SCENE) scene++;
    else if (p == 0 || p == 7 || p == 8) cracks++;
    else other++;
  }
  EXPECT_EQ(other, 0);
  EXPECT_GT(cracks, 2000);
  EXPECT_GT(scene, 320 * 96 / 2) << "most of the view shows through";
  // The shown page has the cracks already.
  int shown = 0;
  for (int y = 16; y < 112; y++)
    for (int x = 0; x < 320; x++) shown += pixel(0, x, y) == seg_rd8(view, uint16_t((y - 16) * 320 + x));
  EXPECT_GT(shown, 320 * 90);
}

}  // namespace

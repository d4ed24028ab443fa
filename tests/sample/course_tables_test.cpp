// The sample image's tables of the 3D view: the map cells each direction
// class visits, the sprite scaling patterns, the colour pairs and the sky.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"

namespace {

constexpr int RECORDS = (rseg::visibility_rows - rseg::visibility_records) / 4;

uint8_t rseg_u8(uint16_t off) { return seg_rd8(RENDER_SEG, off); }

// The cell a record leads to, as the world builder finds it.
int visited_cell(uint16_t delta, int cell) {
  return ((delta & ~0x1F) + (((delta + cell) & 0x1F) | (cell & ~0x1F))) & 0x1FF;
}

TEST(CourseTables, VisibilityRowsListValidRecordsNearestFirst) {
  test_load_sample_image();
  for (int k = 0; k < 8; k++) {
    SCOPED_TRACE("direction class " + std::to_string(k));
    double ax = std::sin(k * M_PI / 4), az = std::cos(k * M_PI / 4);  // 0 north (+Z), 2 east
    std::set<int> seen;
    int adjacent_ahead = 0;  // neighbours of the camera's cell in front of it, among the first six
    for (int i = 0; i < 10; i++) {
      int r = rseg_u8(uint16_t(rseg::visibility_rows + 10 * k + i));
      ASSERT_LT(r, RECORDS);
      EXPECT_TRUE(seen.insert(r).second) << "a cell visited twice";
      uint16_t rec = uint16_t(rseg::visibility_records + 4 * r);
      int dx = int8_t(rseg_u8(rec)), dz = int8_t(rseg_u8(uint16_t(rec + 1)));
      ASSERT_EQ(dx % 4, 0);
      ASSERT_EQ(dz % 4, 0);
      dx /= 4, dz /= 4;
      double ahead = dx * ax + dz * az;
      if (i == 0) {
        EXPECT_TRUE(dx == 0 && dz == 0) << "the camera's own cell first";
      } else if (i < 3) {
        EXPECT_GT(ahead, 0.5) << "the first cells lie ahead";
      }
      EXPECT_GE(ahead, -1e-9) << "entry " << i << " lies behind the camera";
      if (i < 6 && std::max(std::abs(dx), std::abs(dz)) == 1 && ahead > 0.5) adjacent_ahead++;
      // The delta finds the same cell, the column wrapping in its row and
      // the row in the map, from any camera cell.
      uint16_t delta = rseg_u16(uint16_t(rec + 2));
      for (int cell : {0, 31, 33, 200, 480, 511}) {
        int col = cell % 32, row = cell / 32;
        int want = ((row - dz + 16) % 16) * 32 + (col + dx + 32) % 32;
        EXPECT_EQ(visited_cell(delta, cell), want) << "record " << r << " from cell " << cell;
      }
    }
    EXPECT_EQ(adjacent_ahead, 3) << "the lower detail levels see the cells next to the camera's";
  }
}

// Step s keeps s % 24 + 1 of every 24 rows and columns: the row pattern
// has that many bits, the 56-column mask its share, both spread evenly.
TEST(CourseTables, ScalePatternsKeepTheirShare) {
  test_load_sample_image();
  for (int r = 0; r < 24; r++) {
    int kept = 24 - r;  // record 23 - step % 24
    uint16_t rec = uint16_t(rseg::sprite_scale_patterns + 10 * r);
    uint32_t rows = rseg_u8(uint16_t(rec + 7)) | rseg_u8(uint16_t(rec + 8)) << 8 | uint32_t(rseg_u8(uint16_t(rec + 9))) << 16;
    int row_bits = 0, longest_gap = 0, gap = 0;
    for (int i = 0; i < 48; i++) {  // twice round: the pattern rotates
      bool bit = rows >> (23 - i % 24) & 1;
      if (i < 24) row_bits += bit;
      gap = bit ? 0 : gap + 1;
      longest_gap = std::max(longest_gap, gap);
    }
    EXPECT_EQ(row_bits, kept) << "record " << r;
    EXPECT_LE(longest_gap, (24 + kept - 1) / kept) << "record " << r;
    int column_bits = 0;
    for (int j = 0; j < 7; j++) column_bits += __builtin_popcount(rseg_u8(uint16_t(rec + j)));
    EXPECT_EQ(column_bits, int(std::lround(56.0 * kept / 24))) << "record " << r;
  }
}

// The version steps rise, and the version map gives each wanted step the
// version nearest to it, within the steps listed.
TEST(CourseTables, SpriteStepsAndVersionMap) {
  test_load_sample_image();
  int last = -1;
  std::vector<int> steps;
  for (int i = 0; i < 22; i++) {
    int s = ds_u8(uint16_t(ds::sprite_scale_steps + i));
    if (s <= last) break;
    steps.push_back(s);
    last = s;
  }
  ASSERT_GE(steps.size(), 2u);
  EXPECT_LE(steps.back(), 47);
  EXPECT_GE(steps.back(), 24) << "enlarged versions for the sprites nearer than their size";
  for (int want = 0; want < 49; want++) {
    int v = ds_u8(uint16_t(ds::sprite_version_map + want));
    ASSERT_LT(v, int(steps.size()));
    for (int s : steps) EXPECT_LE(std::abs(steps[size_t(v)] - want), std::abs(s - want)) << "wanted " << want;
  }
}

// A crash's pieces fly out from the wheels, up, and are down again by their
// last frame; each moves sideways every frame.
TEST(CourseTables, CrashPiecesFlyUpAndComeDown) {
  test_load_sample_image();
  for (int j = 0; j < 3; j++) {
    SCOPED_TRACE(j);
    EXPECT_NE(ds_i8(uint16_t(ds::debris_dx + j)) | ds_i8(uint16_t(ds::debris_dz + j)), 0);
    int top = 0, top_at = 0;
    for (int f = 0; f < 12; f++) {
      int y = ds_u8(uint16_t(ds::debris_y + 3 * f + j));
      if (y > top) top = y, top_at = f;
    }
    EXPECT_EQ(ds_u8(uint16_t(ds::debris_y + j)), 0) << "from the wheels";
    EXPECT_EQ(ds_u8(uint16_t(ds::debris_y + 33 + j)), 0) << "down again";
    EXPECT_GT(top, 20);
    EXPECT_GT(top_at, 3);
    EXPECT_LT(top_at, 8);
  }
}

// The colour pairs hold the night shades; by day the game lowers every word
// above 0x0F0F by 0x0202: both bytes must move to the day shades, none
// borrowing from the other.
TEST(CourseTables, ColourPairsSurviveTheDayLowering) {
  test_load_sample_image();
  std::vector<uint8_t> pal = sample_view_palette();
  auto brightness = [&](int entry) {
    const uint8_t *c = &pal[size_t(3 * (entry - 16))];
    return c[0] + c[1] + c[2];
  };
  for (int b = 0; b < 16; b++)
    for (int a = 0; a < 16; a++) {
      uint16_t w = ds_u16(uint16_t(ds::pair_colours + 2 * (a + 16 * b)));
      uint16_t solid_a = ds_u16(uint16_t(ds::pair_colours + 2 * (a + 16 * a)));
      uint16_t solid_b = ds_u16(uint16_t(ds::pair_colours + 2 * (b + 16 * b)));
      EXPECT_EQ(w & 0xFF, solid_a & 0xFF) << a << "," << b;
      EXPECT_EQ(w >> 8, solid_b >> 8) << a << "," << b;
      ASSERT_GT(w, 0x0F0F);
      uint16_t day = uint16_t(w - 0x0202);
      EXPECT_EQ(day & 0xFF, (w & 0xFF) - 2) << "no borrow";
      EXPECT_GE(day & 0xFF, 16);
      EXPECT_LT(w >> 8, 128) << "inside the loaded palette";
    }
  // As shown: by day the remap draws code 7 as 8 and 8 as 0, and the words
  // are lowered; windows (7) and lamps (8) light up at night, all else darkens.
  auto shown = [&](int code, bool night) {
    if (!night) code = code == 7 ? 8 : code == 8 ? 0 : code;
    int entry = ds_u8(uint16_t(ds::pair_colours + 2 * (code + 16 * code)));
    return brightness(night ? entry : entry - 2);
  };
  for (int code = 1; code < 16; code++) {
    if (code == 7 || code == 8) {
      EXPECT_GT(shown(code, true), shown(code, false)) << code;
    } else {
      EXPECT_GT(shown(code, false), shown(code, true)) << code;
    }
  }
  EXPECT_EQ(ds_u16(ds::pair_colours + 2 * 255), ds_u16(uint16_t(ds::pair_colours + 2 * (15 + 16 * 15))))
      << "snow_ground_colour is the white pair";
  std::set<int> solids;
  for (int i = 0; i < 16; i++) {
    int e = ds_u8(uint16_t(ds::vga_solid_colours + i));
    EXPECT_TRUE(e >= 16 && e < 128) << i;
    solids.insert(e);
  }
  EXPECT_EQ(solids.size(), 16u);
}

// The gradient reads a colour and the five bands below it: the clear sky
// by day 114..119 (19..24 in rain or snow), at night 121..126 (25..30); each
// lightens towards the horizon, the night is darker than the day and the
// clear sky bluer than the grey of rain.
TEST(CourseTables, SkyRampsLightenTowardsTheHorizon) {
  std::vector<uint8_t> pal = sample_view_palette();
  auto brightness = [&](int entry) {
    const uint8_t *c = &pal[size_t(3 * (entry - 16))];
    return c[0] + c[1] + c[2];
  };
  for (int first : {19, 25, 114, 121}) {
    SCOPED_TRACE(first);
    for (int i = 0; i < 5; i++) EXPECT_LE(brightness(first + i), brightness(first + i + 1));
  }
  for (int i = 0; i < 6; i++) {
    EXPECT_LT(brightness(25 + i), brightness(19 + i));
    EXPECT_LT(brightness(121 + i), brightness(114 + i));
    const uint8_t *clear = &pal[size_t(3 * (114 + i - 16))], *rain = &pal[size_t(3 * (19 + i - 16))];
    EXPECT_GT(clear[2] - clear[0], rain[2] - rain[0]) << "blue against grey";
  }
}

}  // namespace

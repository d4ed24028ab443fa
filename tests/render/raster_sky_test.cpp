// Sky and ground: the gradient of the 256-colour mode by day and night, the
// horizon tilted by a roll, the flash of lightning, the other modes, and
// the colour words the mirror and the enhanced view read.
#include <gtest/gtest.h>

#include <functional>

#include "image/ds_map.h"
#include "image/mem.h"
#include "raster_fixture.h"
#include "render/render_raster.h"

namespace {

constexpr uint8_t GROUND = 6;
constexpr uint8_t STALE = 0x33;  // what the buffer held before the frame

class SkyTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    ds_set_u16(ds::gfx_mode_chosen, 19);
    ds_set_u8(ds::detail_level, 1);
    ds_set_u8(ds::weather_on, 0);
    ds_set_u16(ds::snow_level, 0);
    ds_set_u8(ds::flash_frames, 0);
    ds_set_u16(ds::view_age, 0);
    sky_colours(9, 8, 0x72, 0x13);
    // Ground codes 3 and 2: pair_colours[2 * 16 + 3].
    ds_set_u16(ds::ground_codes, 0x0203);
    ds_set_u16(uint16_t(ds::pair_colours + 2 * 0x23), GROUND * 0x101);
  }

  static void sky_colours(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t v[4] = {a, b, c, d};
    for (int i = 0; i < 4; i++) ds_set_u8(uint16_t(ds::sky_colours + i), v[i]);
  }
};

void expect_view(const std::function<uint8_t(int, int)> &want) {
  for (int y = 0; y < VIEW_H; y++)
    for (int x = 0; x < VIEW_W; x++)
      ASSERT_EQ(int(view_px(x, y)), int(want(x, y))) << "pixel (" << x << ", " << y << ")";
}

}  // namespace

TEST_F(SkyTest, GradientByDayAndNight) {
  // Horizon on row 56: whole rows of t down to row 35, five bands of four
  // rows in t + 1 .. t + 5, the ground from the horizon down.
  struct row {
    const char *what;
    uint8_t colours[4];
    uint8_t weather;
    uint8_t t;
  };
  const row rows[] = {
      {"day", {0x09, 0x08, 0x72, 0x13}, 0, 114},
      {"day, rain or snow", {0x09, 0x08, 0x72, 0x13}, 1, 19},
      {"night", {0x0B, 0x07, 0x79, 0x19}, 0, 121},
      {"night, rain or snow", {0x0B, 0x07, 0x79, 0x19}, 1, 25},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(STALE);
    sky_colours(r.colours[0], r.colours[1], r.colours[2], r.colours[3]);
    ds_set_u8(ds::weather_on, r.weather);
    ds_set_i16(ds::top_row, 96);
    sky_ground_draw();
    expect_view([&](int, int y) {
      if (y < 36) return r.t;
      if (y < 56) return uint8_t(r.t + 1 + (y - 36) / 4);
      return GROUND;
    });
    EXPECT_EQ(ds_u16(ds::sky_colour), r.t * 0x101);
    EXPECT_EQ(ds_u16(ds::ground_colour), GROUND * 0x101);
    EXPECT_EQ(ds_i16(ds::top_row), 36);
  }
}

TEST_F(SkyTest, FrameResetOfTheGroundUnderTheCar) {
  ds_set_u8(ds::msg_box_shown, 1);
  ds_set_u16(ds::ground_y, 300);
  ds_set_u16(ds::ceiling_y, 400);
  ds_set_u8(ds::surface, 16);
  ds_set_u8(ds::face_class, 8);
  sky_ground_draw();
  EXPECT_EQ(ds_u8(ds::msg_box_shown), 0);
  EXPECT_EQ(ds_u16(ds::ground_y), 0);
  EXPECT_EQ(ds_u16(ds::ceiling_y), 0);
  EXPECT_EQ(ds_u8(ds::surface), 255);
  EXPECT_EQ(ds_u8(ds::face_class), 0x70);
}

TEST_F(SkyTest, RollTiltsTheHorizon) {
  // Roll code 8 shears by 0x1400 >> 8 = 20 rows across the half width: the
  // horizon runs from row 76 at the left to row 36 at the right, eight
  // columns a row; code -8 the other way.
  struct row {
    int8_t roll;
    std::function<bool(int, int)> ground;
  };
  const row rows[] = {
      {8, [](int x, int y) { return y >= 36 && x >= 319 - 8 * (y - 36); }},
      {-8, [](int x, int y) { return y >= 36 && x <= 8 * (y - 36); }},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.roll));
    view_clear(STALE);
    ds_set_i8(ds::cam_roll, r.roll);
    ds_set_i16(ds::top_row, 96);
    sky_ground_draw();
    expect_view([&](int x, int y) { return r.ground(x, y) ? GROUND : uint8_t(0x72); });
    EXPECT_EQ(ds_i16(ds::top_row), 36);
  }
}

TEST_F(SkyTest, SkyRefilledFromTheTopOfLastFramesGeometry) {
  // Detail 0 fills the sky down to the horizon from the smaller of view_age
  // and the horizon; the rows above still hold last frame's sky.
  ds_set_u8(ds::detail_level, 0);
  ds_set_u16(ds::view_age, 20);
  view_clear(STALE);
  sky_ground_draw();
  expect_view([](int, int y) { return y < 20 ? STALE : y < 56 ? uint8_t(0x72) : GROUND; });
}

TEST_F(SkyTest, HorizonFarBelowTheViewWritesNothingPastIt) {
  // Horizon row 130: the whole rows would run to row 109 and write past the
  // view buffer's 96 rows.
  ds_set_i16(ds::horizon_row, 130);
  mem_fill(seg_lin(VIEW_SEG, VIEW_W * VIEW_H), 0xEE, VIEW_W * 40);
  sky_ground_draw();
  expect_view([](int, int) { return uint8_t(0x72); });
  for (int i = 0; i < VIEW_W * 40; i++)
    ASSERT_EQ(seg_rd8(VIEW_SEG, uint16_t(VIEW_W * VIEW_H + i)), 0xEE) << i;
}

TEST_F(SkyTest, LightningFlashLightsTheSkyThenShowsItsMessage) {
  ds_set_u8(ds::flash_frames, 2);
  ds_set_u8(ds::flash_message, 7);
  ds_set_u16(ds::pending_message, 0);
  ds_set_u16(ds::view_age, 50);
  view_clear(STALE);
  sky_ground_draw();
  // Step 1 of 1: colour 1 * 8 - 1, filled from row 0.
  expect_view([](int, int y) { return y < 56 ? uint8_t(7) : GROUND; });
  EXPECT_EQ(ds_u16(ds::sky_colour), 0x0707);
  EXPECT_EQ(ds_u8(ds::flash_frames), 1);
  EXPECT_EQ(ds_u16(ds::pending_message), 0);
  EXPECT_EQ(ds_u16(ds::view_age), 0);

  sky_ground_draw();
  EXPECT_EQ(ds_u8(ds::flash_frames), 0);
  EXPECT_EQ(ds_u16(ds::pending_message), 7);
  EXPECT_EQ(ds_u8(ds::flash_message), 0);
  EXPECT_EQ(view_px(0, 0), 114);  // the gradient again
}

TEST_F(SkyTest, SixteenColourModesAndSnow) {
  // Outside mode 19 the sky is pair_colours[s + 16 s]; with snow the ground
  // is the snow colour word.
  ds_set_u16(ds::gfx_mode_chosen, 13);
  ds_set_u16(uint16_t(ds::pair_colours + 2 * (9 + 16 * 9)), 0x0909);
  ds_set_u16(ds::snow_level, 2);
  ds_set_u16(ds::snow_ground_colour, 0x0F0F);
  sky_ground_draw();
  expect_view([](int, int y) { return y < 56 ? uint8_t(9) : uint8_t(15); });
  EXPECT_EQ(ds_u16(ds::sky_colour), 0x0909);
  EXPECT_EQ(ds_u16(ds::ground_colour), 0x0F0F);
}

// The weather and windscreen overlays: rain streaks and snow flakes, drops
// on the glass (their places along the wipers' sweep, their ageing and
// shapes), the wipers' sweep, the headlight beams, the dashboard's edge,
// the chase view and the small window, and what the enhanced view's
// recorder is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "raster_fixture.h"
#include "render/render.h"
#include "render/render_overlay.h"

namespace {

constexpr uint8_t BACK = 9;  // the picture under the overlays
constexpr uint16_t VIEW_BYTES = VIEW_W * VIEW_H;
constexpr uint16_t BLADE_OFFSET = 100 * 32;
constexpr int16_t OUT_OF_REACH = int16_t(-32768);

// The words of wiper_sweep T[1..5] (T[0] is the last point of blade position 4).
constexpr int16_t SWEEP[5] = {32767, 183, 60, -23, -128};

std::vector<std::string> hook_calls;

std::string hex(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%X", v);
  return b;
}

void record_hooks() {
  race_routines.enh_ov_pixels = [] { hook_calls.push_back("pixels"); };
  race_routines.enh_ov_skip = [] { hook_calls.push_back("skip"); };
  race_routines.enh_ov_quad = [](uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t rec, uint16_t colour,
                                 int additive) {
    hook_calls.push_back("quad " + std::to_string(q3) + " " + std::to_string(q0) + " " + std::to_string(q1) + " " +
                         std::to_string(q2) + " " + hex(rec) + " " + hex(colour) + " " + std::to_string(additive));
  };
  race_routines.enh_ov_line = [](uint16_t a, uint16_t b, uint16_t word0, uint16_t colour) {
    hook_calls.push_back("line " + std::to_string(a) + " " + std::to_string(b) + " " + hex(word0) + " " + hex(colour));
  };
}

class Overlay : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    view_clear(BACK);
    for (uint16_t n : {ds::rain_level, ds::snow_level, ds::ceiling_y, ds::crash_kind}) ds_set_u16(n, 0);
    for (uint16_t n : {ds::chase_view, ds::headlights_on, ds::wipers_on, ds::wiper_phase, ds::replay_request,
                       ds::drop_next, ds::weather_on})
      ds_set_u8(n, 0);
    for (int i = 0; i < 64; i++) ds_set_u8(uint16_t(ds::screen_drops + i), 0);
    seeds(0x0010, 0x0020);
    car_values();
    hook_calls.clear();
    record_hooks();
  }

  static void seeds(uint16_t a, uint16_t b) {
    ds_set_u16(ds::random_seed, a);
    ds_set_u16(ds::random_seed2, b);
  }

  // A car of the tests: beams as two rectangles (rows 60-70 and 70-80,
  // columns 100-140), a dashboard edge of two rectangles a side, blades
  // whose point 0 lies at row 90 - p, column 10 + p in blade position p.
  static void car_values() {
    const int16_t beams[12] = {60, 100 * 32, 60, 140 * 32, 70, 140 * 32, 70, 100 * 32, 80, 100 * 32, 80, 140 * 32};
    for (int i = 0; i < 12; i++) ds_set_i16(uint16_t(ds::beam_points + 2 * i), beams[i]);
    const int16_t edge[24] = {0, 95, 0, 86, 60, 88, 60, 95, 120, 95, 120, 90,
                              319, 95, 319, 86, 260, 88, 260, 95, 200, 95, 200, 90};
    for (int i = 0; i < 24; i++) {
      ds_set_i16(uint16_t(ds::dash_edge_points + 2 * i), edge[i]);
      ds_set_i16(uint16_t(ds::dash_edge_replay + 2 * i), int16_t(i & 1 ? edge[i] + 2 : edge[i]));
    }
    ds_set_u16(ds::dash_edge_colour, 0x0800);
    ds_set_u16(ds::dash_line_colour, 0x0707);
    for (int p = 0; p < 5; p++) {
      // A blade two rows thick along its point rows, as far as six points go.
      const int rows[6] = {90 - p, 88 - p, 85 - p, 86 - p, 82 - p, 80 - p};
      const int cols[6] = {10 + p, 10 + p, 30 + p, 30 + p, 50 + p, 50 + p};
      for (int i = 0; i < 6; i++)
        ds_set_u16(uint16_t(ds::wiper_blade_points + 2 * (6 * p + i)), uint16_t(rows[i] << 8 | cols[i]));
    }
    for (int k = 0; k < 5; k++) ds_set_i16(uint16_t(ds::wiper_sweep + 2 + 2 * k), SWEEP[k]);
    ds_set_u16(ds::wiper_offset, BLADE_OFFSET);
    ds_set_u16(ds::wiper_reach, 60);
  }

  // Rain and snow places of the tests: k x 1610 + 3, all sixteen streaks of
  // one seed inside the view, none continuing another.
  static void test_flake_offsets() {
    for (int k = 0; k < 16; k++) ds_set_u16(uint16_t(ds::flake_offsets + 2 * k), uint16_t(k * 1610 + 3));
  }

  static uint8_t px(uint16_t o) { return seg_rd8(VIEW_SEG, o); }
  static std::set<uint16_t> pixels_of(uint8_t colour) {
    std::set<uint16_t> s;
    for (uint16_t o = 0; o < VIEW_BYTES; o++)
      if (px(o) == colour) s.insert(o);
    return s;
  }
  // The lengths of the streaks of colour 7 (one row down, one column right a pixel), sorted.
  static std::vector<int> streak_lengths() {
    std::vector<int> v;
    for (uint16_t o = 0; o < VIEW_BYTES; o++) {
      if (px(o) != 7 || (o >= 321 && px(uint16_t(o - 321)) == 7)) continue;
      int n = 0;
      for (uint16_t p = o; p < VIEW_BYTES && px(p) == 7; p = uint16_t(p + 321)) n++;
      v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  static int drops_left() {
    int n = 0;
    for (int i = 0; i < 64; i++) n += ds_u8(uint16_t(ds::screen_drops + i)) ? 1 : 0;
    return n;
  }
  static void drop(int i, uint8_t state, uint16_t pos_half, int16_t key = OUT_OF_REACH) {
    ds_set_u8(uint16_t(ds::screen_drops + i), state);
    ds_set_u16(uint16_t(ds::drop_pos + 2 * i), pos_half);
    ds_set_i16(uint16_t(ds::drop_key + 2 * i), key);
  }
};

// ---- rain and snow ------------------------------------------------------------------------------

struct rain_case {
  const char *what;
  uint16_t level, seed0, seed1;
  std::vector<int> lengths;  // sorted
};

const rain_case RAIN_CASES[] = {
    {"level 1: 4 streaks of 4", 1, 0, 700, {4, 4, 4, 4}},
    {"level 3: 12 streaks of 5", 3, 0, 700, std::vector<int>(12, 5)},
    {"level 8: 32 streaks of 7", 8, 0, 700, std::vector<int>(32, 7)},
    // Row 94: two pixels, then the view ends; the next place lies past it.
    {"a streak ends with the view", 1, 94 * 320 + 10, 800, {2, 4, 4}},
};

TEST_F(Overlay, RainStreaks) {
  test_flake_offsets();
  for (const rain_case &c : RAIN_CASES) {
    SCOPED_TRACE(c.what);
    view_clear(BACK);
    ds_set_u16(ds::rain_level, c.level);
    seeds(c.seed0, c.seed1);
    ds_set_i16(ds::top_row, 96);
    precipitation_draw();
    EXPECT_EQ(streak_lengths(), c.lengths);
    EXPECT_EQ(ds_i16(ds::top_row), 0);
    EXPECT_EQ(ds_u8(ds::weather_on), 1);
  }
}

struct snow_case {
  const char *what;
  bool small;
  uint16_t seed0, seed1;
  std::set<uint16_t> flakes;
};

const snow_case SNOW_CASES[] = {
    // Each flake with its twin 0x4000 bytes on (or back), from f + 1.
    {"flakes and twins", false, 0, 100, {0, 16385, 16517, 134, 100, 16485, 16617, 234}},
    // 31000 lies past the view: its pixel 0x4000 back alone; 14749's twin
    // (31134) would lie past the view and is left out.
    {"past the view's end", false, 31000, 20000, {14616, 14749, 20000, 3617, 3749, 20134}},
    // The small window ends at 20480; twins count to 30720 still.
    {"the small window", true, 20000, 25000, {20000, 3617, 3749, 20134, 8616, 8749, 25134}},
};

TEST_F(Overlay, SnowFlakes) {
  ds_set_u16(ds::flake_offsets, 0);
  ds_set_u16(uint16_t(ds::flake_offsets + 2), 16517);
  ds_set_u16(ds::snow_level, 1);
  for (const snow_case &c : SNOW_CASES) {
    SCOPED_TRACE(c.what);
    view_clear(BACK);
    ds_set_u8(ds::window_size, c.small ? 1 : 0);
    seeds(c.seed0, c.seed1);
    precipitation_draw();
    EXPECT_EQ(pixels_of(15), c.flakes);
  }
}

// The sample's places: at every level s the 2s places in use leave no gap
// wider than 0x8000 / s between neighbours (cyclically), so that any level
// spreads its streaks over the whole view.
TEST_F(Overlay, SampleFlakePlacesSpreadAtEveryLevel) {
  for (unsigned s = 1; s <= 8; s++) {
    std::vector<unsigned> at;
    for (unsigned k = 0; k < 2 * s; k++) at.push_back(ds_u16(uint16_t(ds::flake_offsets + 2 * k)) & 0x7FFF);
    std::sort(at.begin(), at.end());
    unsigned widest = 0x8000 - at.back() + at.front();
    for (size_t i = 1; i < at.size(); i++) widest = std::max(widest, at[i] - at[i - 1]);
    EXPECT_LE(widest, 0x8000 / s) << "level " << s;
  }
}

// New drops: snow and rain splash the glass when the seeds' bits lie below the level.
TEST_F(Overlay, WeatherSplashesDropsByTheSeedsBits) {
  test_flake_offsets();
  ds_set_u16(ds::rain_level, 3);
  seeds(0x0008 | (2 << 2), 0x1005);  // (seed >> 2) & 7 = 2 < 3: a drop at seed2; seed2 & 7 = 5: none
  precipitation_draw();
  EXPECT_EQ(ds_u8(ds::drop_next), 1);
  EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 1)), 64);
  EXPECT_EQ(ds_u16(uint16_t(ds::drop_pos + 2)), 0x1005 / 2);
  ds_set_u16(ds::rain_level, 0);
  ds_set_u16(ds::snow_level, 8);
  precipitation_draw();  // both below 8: two drops of snow
  EXPECT_EQ(ds_u8(ds::drop_next), 3);
  EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 3)), 128);
  EXPECT_EQ(ds_u16(uint16_t(ds::drop_pos + 6)), uint16_t(0x0008 | (2 << 2)) / 2);
}

// Under a roof no rain falls and the glass dries one drop a frame while bit
// 2 of the first seed is clear; without weather the weather ends.
TEST_F(Overlay, UnderARoofNoWeatherAndTheDropsDryUpOneByOne) {
  test_flake_offsets();
  for (int i = 0; i < 64; i++) drop(i, 100, uint16_t(1000 + i));
  ds_set_u16(ds::rain_level, 8);
  ds_set_u16(ds::ceiling_y, 0x0300);
  const uint16_t first_seeds[6] = {0x0000, 0x0004, 0x0010, 0x0014, 0x0008, 0x0001};
  const int left_after[6] = {63, 63, 62, 62, 61, 60};
  for (int f = 0; f < 6; f++) {
    seeds(first_seeds[f], 0x0003);
    precipitation_draw();
    EXPECT_EQ(drops_left(), left_after[f]) << "frame " << f;
  }
  EXPECT_TRUE(pixels_of(7).empty()) << "no rain under the roof";
  EXPECT_EQ(ds_u8(ds::weather_on), 1);
  EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 1)), 0) << "the drops dry in ring order";
  EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 5)), 100);

  ds_set_u16(ds::rain_level, 0);
  ds_set_u16(ds::ceiling_y, 0);
  precipitation_draw();
  EXPECT_EQ(ds_u8(ds::weather_on), 0);
  EXPECT_EQ(drops_left(), 59);
}

// ---- drops on the glass -------------------------------------------------------------------------

struct key_case {
  int row, col;
  uint16_t reach;
  int16_t key;
};

// 128 x tan of the angle from upright at the pivot (column 47, or 174 from
// column 174 on), negative left of the left pivot; out of reach below row 95
// and where (d + m) / 4 exceeds the reach.
const key_case KEY_CASES[] = {
    {95, 47, 60, 0},               // straight above the left pivot
    {96, 47, 60, OUT_OF_REACH},    // below the sweep
    {50, 97, 60, 139},             // m = 46, t = 50: flatter than 45 degrees, d = 150
    {50, 97, 48, OUT_OF_REACH},    // (150 + 46) / 4 = 49 is beyond a reach of 48
    {80, 0, 60, -376},             // left of the left pivot
    {40, 200, 60, 59},             // right pivot: t = 26, m = 56
    {90, 300, 60, OUT_OF_REACH},   // far right of the right pivot
};

TEST_F(Overlay, SplatKeysAlongTheSweep) {
  for (const key_case &c : KEY_CASES) {
    ds_set_u16(ds::wiper_reach, c.reach);
    uint16_t p = uint16_t(2 * (c.row * 320 + c.col));
    windscreen_splat(p, 64);
    uint8_t n = ds_u8(ds::drop_next);
    EXPECT_EQ(ds_i16(uint16_t(ds::drop_key + 2 * n)), c.key) << "row " << c.row << " column " << c.col;
    EXPECT_EQ(ds_u16(uint16_t(ds::drop_pos + 2 * n)), p / 2);
  }
  // The ring wraps after drop 63; a word past row 102 is out of reach.
  ds_set_u8(ds::drop_next, 63);
  windscreen_splat(0xFFFF, 192);
  EXPECT_EQ(ds_u8(ds::drop_next), 0);
  EXPECT_EQ(ds_u8(ds::screen_drops), 192);
  EXPECT_EQ(ds_u16(ds::drop_pos), 0x7FFF);
  EXPECT_EQ(ds_i16(ds::drop_key), OUT_OF_REACH);
}

// The shapes as pictures: 'x' the drop's colour, '9' the picture under it.
// The drop sits at row 40, column 100; the windows start 4 columns left and
// 4 rows up (fresh), 6 left and 5 up (old), 6 left and 7 up (old, colour 0).
const char *FRESH =
    "999999999\n"
    "999xx9999\n"
    "99xxxxx99\n"
    "9xxxxxxx9\n"
    "99xxxx9x9\n"
    "999xx9x99\n"
    "999999999\n";
const char *OLD =
    "999999999999\n"
    "99999x999999\n"
    "99x99xx99x99\n"
    "9x9999999999\n"
    "9999xxx999x9\n"
    "99x99xxx9xx9\n"
    "99xx99999999\n"
    "999999x999x9\n"
    "999x99xx9999\n"
    "999999999999\n";
const char *OLD_DARK =
    "999999999999\n"
    "9999999x9999\n"
    "999999999999\n"
    "99999x999999\n"
    "999999999999\n"
    "999999x99x99\n"
    "999x99x99999\n"
    "9999999x9999\n"
    "99999xxx9999\n"
    "999999x99999\n"
    "999999999999\n";

enum class shape { none, fresh, old, old_dark };

struct age_case {
  uint8_t before;
  bool weather;
  uint8_t after;  // 0: the drop is gone, nothing drawn
  shape drawn;
  char colour;
};

const age_case AGE_CASES[] = {
    {64, true, 65, shape::fresh, '7'},     // a raindrop's first frame
    {65, true, 66, shape::old, '7'},
    {127, true, 0, shape::none, 0},        // it runs off the glass in the rain
    {127, false, 72, shape::old, '7'},     // on dry glass it stays until it dries
    {128, true, 129, shape::fresh, 'f'},   // a snowflake, white
    {150, true, 151, shape::old, 'f'},
    {191, true, 0, shape::none, 0},
    {191, false, 136, shape::old, 'f'},
    {192, false, 193, shape::fresh, '.'},  // a splash, dark
    {200, true, 201, shape::old_dark, '.'},
    {255, true, 0, shape::none, 0},
    {255, false, 200, shape::old_dark, '.'},
    {1, false, 2, shape::old, '6'},
};

std::string painted(const char *picture, char colour) {
  std::string s = picture;
  std::replace(s.begin(), s.end(), 'x', colour);
  return s;
}

TEST_F(Overlay, DropsAgeAndTakeTheirShapeAndColour) {
  constexpr uint16_t AT = 40 * 320 + 100;
  for (const age_case &c : AGE_CASES) {
    SCOPED_TRACE(int(c.before));
    view_clear(BACK);
    ds_set_u16(ds::rain_level, c.weather ? 1 : 0);
    drop(7, c.before, AT / 2);
    windscreen_drops_draw();
    EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 7)), c.after);
    switch (c.drawn) {
      case shape::none: EXPECT_EQ(pixels_of(BACK).size(), VIEW_BYTES); break;
      case shape::fresh: EXPECT_EQ(view_window(96, 36, 9, 7), painted(FRESH, c.colour)); break;
      case shape::old: EXPECT_EQ(view_window(94, 35, 12, 10), painted(OLD, c.colour)); break;
      case shape::old_dark: EXPECT_EQ(view_window(94, 33, 12, 11), painted(OLD_DARK, c.colour)); break;
    }
  }
}

// Nothing goes past the view's end - 5; offsets wrap at 0x8000, so the
// rows above a drop at offset 0 lie past the end too. The bytes behind the
// view buffer stay as they were.
TEST_F(Overlay, DropsStayInsideTheView) {
  mem_fill(uint32_t(VIEW_SEG) * 16 + VIEW_BYTES, 0x55, 0x8000 - VIEW_BYTES);
  drop(0, 64, 0);                               // offset 0
  drop(1, 64, uint16_t((VIEW_BYTES - 6) / 2));  // offset 30714
  windscreen_drops_draw();
  EXPECT_EQ(pixels_of(7), (std::set<uint16_t>{0, 1, 3, 319, 320, 322, 30714, 30715, VIEW_BYTES - 6 - 323,
                                              VIEW_BYTES - 6 - 322, VIEW_BYTES - 6 - 321, VIEW_BYTES - 6 - 320,
                                              VIEW_BYTES - 6 - 319, VIEW_BYTES - 6 - 318, VIEW_BYTES - 6 - 317,
                                              VIEW_BYTES - 6 - 642, VIEW_BYTES - 6 - 641, VIEW_BYTES - 6 - 640,
                                              VIEW_BYTES - 6 - 639, VIEW_BYTES - 6 - 638, VIEW_BYTES - 6 - 961,
                                              VIEW_BYTES - 6 - 960, VIEW_BYTES - 6 - 2, VIEW_BYTES - 6 - 1}));
  for (uint16_t o = VIEW_BYTES; o < 0x8000; o++) ASSERT_EQ(px(o), 0x55) << o;
}

// ---- the wipers ----------------------------------------------------------------------------------

struct sweep_frame {
  bool wipers_on;
  std::vector<int16_t> add;     // keys of drops splashed before the frame
  uint8_t phase;                // after the frame
  int blade;                    // blade position drawn
  std::set<int16_t> keys_left;  // keys of the drops still on the glass
};

// Drops at keys in each band of the sweep: a frame's wipe step k removes
// T[k + 1] <= key <= T[k]. One sweep takes eight frames; on the way back
// the steps are 4, 3, 2 and, coming to rest, 0 (which wipes nothing here).
const int16_t FIRST_KEYS[] = {1000, 183, 100, 0, -50, -500, OUT_OF_REACH};
const sweep_frame SWEEP_FRAMES[] = {
    {true, {}, 1, 1, {100, 0, -50, -500, OUT_OF_REACH}},
    {false, {}, 2, 2, {0, -50, -500, OUT_OF_REACH}},
    {false, {}, 3, 3, {-50, -500, OUT_OF_REACH}},
    {false, {}, 4, 4, {-500, OUT_OF_REACH}},
    {false, {-60}, 131, 3, {-500, OUT_OF_REACH}},
    {false, {10, -60}, 130, 2, {-60, -500, OUT_OF_REACH}},
    {false, {150, 10}, 129, 1, {-60, 10, -500, OUT_OF_REACH}},
    {false, {500, 150}, 0, 0, {-60, 10, 150, 500, -500, OUT_OF_REACH}},
    {false, {}, 0, 0, {-60, 10, 150, 500, -500, OUT_OF_REACH}},
};

TEST_F(Overlay, OneSweepInEightFramesWipesItsBands) {
  std::vector<int16_t> keys(std::begin(FIRST_KEYS), std::end(FIRST_KEYS));
  for (size_t i = 0; i < keys.size(); i++) drop(int(i), 80, uint16_t(2000 + 8 * i), keys[i]);
  for (size_t f = 0; f < std::size(SWEEP_FRAMES); f++) {
    const sweep_frame &s = SWEEP_FRAMES[f];
    SCOPED_TRACE(f);
    for (int16_t k : s.add) {
      drop(int(keys.size()), 80, uint16_t(2000 + 8 * keys.size()), k);
      keys.push_back(k);
    }
    ds_set_u8(ds::wipers_on, s.wipers_on);
    ds_set_i16(ds::top_row, 96);
    wipers_update_draw();
    EXPECT_EQ(ds_u8(ds::wiper_phase), s.phase);
    std::set<int16_t> left;
    for (size_t i = 0; i < keys.size(); i++)
      if (ds_u8(uint16_t(ds::screen_drops + i))) left.insert(keys[i]);
    EXPECT_EQ(left, s.keys_left);
    // The blades of the position: point 0 at row 90 - p, column 10 + p; the
    // right one BLADE_OFFSET further.
    EXPECT_EQ(ds_i16(uint16_t(ds::vtx_sy + 2 * 1588)), 90 - s.blade);
    EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sx + 2 * 1588)), (10 + s.blade) * 32);
    EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sx + 2 * 1594)), (10 + s.blade) * 32 + BLADE_OFFSET);
    EXPECT_EQ(ds_i16(ds::top_row), 0) << "drops drawn";
  }
}

// A drop splashed at row 96 or below is out of the sweep's reach.
TEST_F(Overlay, ADropLowOnTheGlassIsNeverWiped) {
  windscreen_splat(uint16_t(2 * (96 * 320 + 47)), 128);
  windscreen_splat(uint16_t(2 * (101 * 320 + 180)), 128);
  ds_set_u8(ds::wipers_on, 1);
  for (int f = 0; f < 16; f++) wipers_update_draw();
  EXPECT_EQ(drops_left(), 2);
}

// The blades: black quadrilaterals with a grey line, drawn over the drops.
TEST_F(Overlay, BladesAreDrawnOverTheDrops) {
  // Alone, the blades lower the frame's top row to their first and last points' rows.
  ds_set_i16(ds::top_row, 96);
  wipers_update_draw();
  EXPECT_EQ(ds_i16(ds::top_row), 80);
  view_clear(BACK);
  drop(0, 80, uint16_t((89 * 320 + 12) / 2));
  wipers_update_draw();
  EXPECT_EQ(ds_i16(ds::top_row), 0);
  EXPECT_EQ(px(89 * 320 + 12), 0) << "the blade covers the drop";
  EXPECT_EQ(px(87 * 320 + 17), 7) << "the line along the blade";
  EXPECT_EQ(px(88 * 320 + 112), 0) << "the right blade";
  EXPECT_EQ(px(60 * 320 + 30), BACK);
}

// ---- beams and the dashboard --------------------------------------------------------------------

struct beam_case {
  const char *what;
  bool headlights, night;
  uint16_t rain;
  bool drawn;
};

const beam_case BEAM_CASES[] = {
    {"headlights by day", true, false, 0, true},
    {"no headlights", false, false, 0, false},
    {"at night without weather", true, true, 0, false},
    {"at night in the rain", true, true, 2, true},
};

TEST_F(Overlay, HeadlightBeamsAreORedIntoThePicture) {
  for (const beam_case &c : BEAM_CASES) {
    SCOPED_TRACE(c.what);
    view_clear(0x21);
    ds_set_u8(ds::headlights_on, c.headlights);
    ds_set_u8(ds::debug_night, c.night);
    ds_set_u16(ds::rain_level, c.rain);
    headlight_beam_draw();
    std::set<uint16_t> lit = pixels_of(0x29);
    if (!c.drawn) {
      EXPECT_TRUE(lit.empty());
      continue;
    }
    // Both rectangles; nothing else changes.
    EXPECT_EQ(lit.size() + pixels_of(0x21).size(), VIEW_BYTES);
    for (int row = 61; row < 80; row++)
      for (int col = 101; col < 139; col++) ASSERT_TRUE(lit.count(uint16_t(row * 320 + col))) << row << "," << col;
    for (uint16_t o : lit) {
      int row = o / 320, col = o % 320;
      EXPECT_TRUE(row >= 60 && row <= 80 && col >= 99 && col <= 141) << row << "," << col;
    }
  }
}

TEST_F(Overlay, DashboardEdge) {
  dashboard_edge_draw();
  // The left side: from rows 86..88 down over columns 0..60, its top line grey.
  EXPECT_EQ(px(92 * 320 + 30) | px(92 * 320 + 31), 8) << "dithered dark grey and black";
  EXPECT_EQ(px(86 * 320 + 1), 7);
  EXPECT_NE(px(87 * 320 + 30), BACK);
  EXPECT_EQ(px(85 * 320 + 30), BACK);
  EXPECT_EQ(px(94 * 320 + 160), BACK) << "the middle stays open";
  // In a crash nothing; in the replay its own points and a grey line.
  view_clear(BACK);
  ds_set_u16(ds::crash_kind, 0x0001);
  dashboard_edge_draw();
  EXPECT_EQ(pixels_of(BACK).size(), VIEW_BYTES);
  ds_set_u16(ds::crash_kind, 0x0100);  // the high byte alone does not stop it
  ds_set_u8(ds::replay_request, 1);
  ds_set_u16(ds::dash_line_colour, 0x0C0C);
  dashboard_edge_draw();
  EXPECT_EQ(px(87 * 320 + 30), BACK) << "the replay's edge lies two rows lower";
  EXPECT_EQ(px(88 * 320 + 1), 7);
  EXPECT_TRUE(pixels_of(12).empty());
}

// ---- the frame's overlays and what the enhanced view is told -------------------------------------

std::vector<std::string> quads4(const std::string &colour, const std::string &line) {
  std::vector<std::string> v = {"quad 3182 3176 3178 3180 BC85 " + colour + " 0",
                                "quad 3186 3180 3182 3184 BC8D " + colour + " 0",
                                "quad 3194 3188 3190 3192 BC95 " + colour + " 0",
                                "quad 3198 3192 3194 3196 BC9D " + colour + " 0"};
  if (!line.empty()) {
    v.push_back("line 3178 3180 BC89 " + line);
    v.push_back("line 3190 3192 BC99 " + line);
  }
  v.push_back("skip");
  return v;
}

const std::vector<std::string> BEAM = {"quad 3174 3168 3170 3172 BC7D 808 1", "skip",
                                       "quad 3174 3168 3170 3172 BC7D 808 1", "skip"};

struct hook_case {
  const char *what;
  bool chase, headlights;
  uint16_t crash_kind, line;
  std::vector<std::vector<std::string>> parts;
};

const hook_case HOOK_CASES[] = {
    {"cockpit", false, true, 0, 0x0707,
     {{"pixels"}, BEAM, quads4("800", "707"), {"pixels"}, quads4("0", "707")}},
    {"no headlights, no dashboard line", false, false, 0, 0,
     {{"pixels"}, quads4("800", ""), {"pixels"}, quads4("0", "707")}},
    {"a crash: no dashboard", false, true, 1, 0x0707, {{"pixels"}, BEAM, {"pixels"}, quads4("0", "707")}},
    {"the chase view: the weather alone", true, true, 0, 0x0707, {{"pixels"}}},
};

TEST_F(Overlay, TheEnhancedViewIsToldOfEveryOverlay) {
  for (const hook_case &c : HOOK_CASES) {
    SCOPED_TRACE(c.what);
    hook_calls.clear();
    ds_set_u8(ds::chase_view, c.chase);
    ds_set_u8(ds::headlights_on, c.headlights);
    ds_set_u16(ds::crash_kind, c.crash_kind);
    ds_set_u16(ds::dash_line_colour, c.line);
    cockpit_overlays();
    std::vector<std::string> want;
    for (const auto &part : c.parts) want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(hook_calls, want);
  }
}

// The sample's overlay face records name the vertices that each call fills,
// corner k the word at record + 2k; the lines' word 0 has no width.
TEST_F(Overlay, SampleFaceRecordsRingTheOverlayVertices) {
  ds_set_u8(ds::headlights_on, 1);
  cockpit_overlays();
  int quads = 0;
  for (const std::string &call : hook_calls) {
    unsigned q3, q0, q1, q2, rec, colour, add;
    if (sscanf(call.c_str(), "quad %u %u %u %u %X %X %u", &q3, &q0, &q1, &q2, &rec, &colour, &add) == 7) {
      const unsigned q[4] = {q0, q1, q2, q3};
      for (int k = 0; k < 4; k++)
        EXPECT_EQ((ds_u16(uint16_t(rec + 2 * k)) * 2u) & 0xFFE, q[k]) << call << " corner " << k;
      quads++;
    }
    unsigned a, b, word0;
    if (sscanf(call.c_str(), "line %u %u %X %X", &a, &b, &word0, &colour) == 4) {
      EXPECT_EQ(ds_u16(uint16_t(word0)) & 0x1800, 0) << call;
    }
  }
  EXPECT_EQ(quads, 10);
}

// In the chase view the weather falls, but no beams, dashboard or wipers are drawn.
TEST_F(Overlay, TheChaseViewDrawsTheWeatherAlone) {
  test_flake_offsets();
  ds_set_u8(ds::chase_view, 1);
  ds_set_u8(ds::headlights_on, 1);
  ds_set_u8(ds::wipers_on, 1);
  ds_set_u16(ds::rain_level, 8);
  seeds(0, 700);
  cockpit_overlays();
  EXPECT_EQ(streak_lengths(), std::vector<int>(32, 7));
  EXPECT_EQ(pixels_of(BACK).size() + pixels_of(7).size(), VIEW_BYTES);
  EXPECT_EQ(ds_u8(ds::wiper_phase), 0);
}

// The small window: every overlay point 16 rows up and 40 columns left.
TEST_F(Overlay, TheSmallWindowMovesEveryOverlay) {
  ds_set_u8(ds::window_size, 1);
  view_setup();
  ds_set_u8(ds::headlights_on, 1);
  cockpit_overlays();
  EXPECT_EQ(ds_i16(uint16_t(ds::vtx_sy + 2 * 1584)), 70 - 16) << "the second beam's first point";
  EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sx + 2 * 1584)), 140 * 32 - 1280);
  EXPECT_EQ(ds_i16(uint16_t(ds::vtx_sy + 2 * 1588)), 90 - 16) << "the resting blade";
  EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sx + 2 * 1588)), uint16_t(10 * 32 - 1280));
  EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sx + 2 * 1594)), uint16_t(10 * 32 - 1280 + BLADE_OFFSET));

  // A drop 16 rows and 40 columns up the buffer, a streak ending at row 63.
  view_clear(BACK);
  drop(0, 64, uint16_t((40 * 320 + 100) / 2));
  windscreen_drops_draw();
  EXPECT_EQ(view_window(56, 20, 9, 7), painted(FRESH, '7'));
  view_clear(BACK);
  test_flake_offsets();
  ds_set_u16(ds::rain_level, 1);
  seeds(uint16_t(62 * 320 + 10 - 3), 800);
  precipitation_draw();
  EXPECT_EQ(streak_lengths(), (std::vector<int>{2, 4, 4}));
}

}  // namespace

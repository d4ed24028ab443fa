// The top bar: the race clock counting the frames' timer ticks (a minute's
// carry, the two-frame limit of a slow frame, the 59:59 limit), the clock's
// digits, the compass strip at the eight headings and in the other graphics
// modes, the finish's mark under it (and its absence without the option),
// the finish cells of the sample's legs and the model directory's trims and
// empty entries, and the radar detector's blink and beep.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dos/portcfg.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "hud/hud_topbar.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"
#include "race_pictures.h"
#include "sample/sample_course.h"
#include "sound/api.h"

namespace {

uint8_t pixel(int page, int x, int y) {
  return seg_rd8(ds_u16(uint16_t(ds::gfx_page_seg + 2 * page)), uint16_t(y * 320 + x));
}
void fill(int page, int x1, int x2, int y1, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) seg_wr8(ds_u16(uint16_t(ds::gfx_page_seg + 2 * page)), uint16_t(y * 320 + x), colour);
}

constexpr uint16_t SECONDS = ds::race_clock + 1, MINUTES = ds::race_clock + 2;

class TopBar : public RaceCar {
 protected:
  void SetUp() override {
    RaceCar::SetUp();
    gfx_set_draw_page(0);
    ds_set_u8(ds::debug_keys, 0);
    ds_set_u8(ds::chase_view, 0);
    portcfg.finish_marker = 0;
  }
  void TearDown() override {
    host_set_frame_ticks(14);
    RaceCar::TearDown();
  }
  // The compass strip on page 1: each column in its own colour (its number).
  void strip_pattern() {
    for (int x = 0; x < 152; x++) fill(1, x, x, 0, 7, uint8_t(x));
  }
};

// ---- the clock ---------------------------------------------------------------------------------

struct clock_case {
  const char *what;
  int frame_ticks;
  uint8_t delta, gear_changed;
  uint16_t race_phase;
  uint8_t chase_view;
  uint8_t minutes, seconds;
  int frames;
  uint8_t want_minutes, want_seconds, want_fraction, want_phase;
};

// 145.652 ticks make a second: ten frames of 14 ticks stay inside it (with
// the phase's fifths 0, 1, 2, 3, 4 showing as fractions 0, 0, 1, 2, 3), the
// eleventh carries it.
const clock_case CLOCK_CASES[] = {
    {"one frame", 14, 14, 1, 1, 0, 0, 5, 1, 0, 5, 0, 0},
    {"three frames: the second fifth", 14, 14, 1, 1, 0, 0, 5, 3, 0, 5, 0, 1},
    {"six frames: the third fifth", 14, 14, 1, 1, 0, 0, 5, 6, 0, 5, 1, 2},
    {"eight frames: the fourth fifth", 14, 14, 1, 1, 0, 0, 5, 8, 0, 5, 2, 3},
    {"ten frames: the last fifth", 14, 14, 1, 1, 0, 0, 5, 10, 0, 5, 3, 4},
    {"eleven frames: a second", 14, 14, 1, 1, 0, 0, 5, 11, 0, 6, 0, 0},
    {"across a minute", 14, 14, 1, 1, 0, 0, 59, 11, 1, 0, 0, 0},
    {"across ten minutes", 14, 14, 1, 1, 0, 9, 59, 11, 10, 0, 0, 0},
    {"into the last minute", 14, 14, 1, 1, 0, 58, 59, 11, 59, 0, 0, 0},
    {"the last second of the last minute", 14, 14, 1, 1, 0, 59, 58, 11, 59, 59, 0, 0},
    {"at 59:59 the clock stands", 14, 14, 1, 1, 0, 59, 59, 30, 59, 59, 3, 4},
    {"a slow frame counts two frames: five", 14, 200, 1, 1, 0, 0, 5, 5, 0, 5, 3, 4},
    {"a slow frame counts two frames: six", 14, 200, 1, 1, 0, 0, 5, 6, 0, 6, 0, 0},
    {"a frame of 255 ticks at 150 a frame: a second", 150, 255, 1, 1, 0, 0, 5, 1, 0, 6, 0, 0},
    {"two such frames: two seconds, the rest dropped", 150, 255, 1, 1, 0, 0, 5, 2, 0, 7, 0, 0},
    {"no gear change yet: the clock stands", 14, 14, 0, 1, 0, 0, 5, 20, 0, 5, 0, 0},
    {"the leg ended: nothing", 14, 14, 1, 3, 0, 0, 5, 20, 0, 5, 0, 0},
    {"the restart: nothing", 14, 14, 1, 2, 0, 0, 5, 20, 0, 5, 0, 0},
    {"the chase view: nothing", 14, 14, 1, 1, 1, 0, 5, 20, 0, 5, 0, 0},
};

class TopBarClock : public TopBar, public ::testing::WithParamInterface<clock_case> {};

TEST_P(TopBarClock, CountsTheFramesTicks) {
  const clock_case &c = GetParam();
  ds_set_u16(ds::race_phase, 3);
  race_clock_hud();  // out of the driving phase: no thousandths carried
  host_set_frame_ticks(c.frame_ticks);
  ds_set_u8(ds::frame_ticks_delta, c.delta);
  ds_set_u8(ds::gear_changed, c.gear_changed);
  ds_set_u16(ds::race_phase, c.race_phase);
  ds_set_u8(ds::chase_view, c.chase_view);
  ds_set_u8(ds::race_clock, 0);
  ds_set_u8(SECONDS, c.seconds);
  ds_set_u8(MINUTES, c.minutes);
  ds_set_u8(ds::clock_phase, 0x33);
  for (int i = 0; i < c.frames; i++) race_clock_hud();
  EXPECT_EQ(ds_u8(MINUTES), c.want_minutes);
  EXPECT_EQ(ds_u8(SECONDS), c.want_seconds);
  EXPECT_EQ(ds_u8(ds::race_clock), c.want_fraction);
  EXPECT_EQ(ds_u8(ds::clock_phase), c.want_phase);
}

INSTANTIATE_TEST_SUITE_P(Table, TopBarClock, ::testing::ValuesIn(CLOCK_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// A whole minute of frames at the default 14 ticks: 60 seconds of the timer
// (8738 ticks) make 1:00 give or take the frame that crosses it.
TEST_F(TopBar, AMinuteOfFramesMakesAMinute) {
  ds_set_u16(ds::race_phase, 3);
  race_clock_hud();
  ds_set_u16(ds::race_phase, 1);
  ds_set_u8(ds::gear_changed, 1);
  ds_set_u8(ds::frame_ticks_delta, 14);
  ds_set_u8(SECONDS, 0);
  ds_set_u8(MINUTES, 0);
  int frames = 0;
  while (ds_u8(MINUTES) == 0 && frames < 10000) race_clock_hud(), frames++;
  EXPECT_EQ(frames, (60 * 145652 + 13999) / 14000);
  EXPECT_EQ(ds_u8(SECONDS), 0);
}

// ---- the clock's digits ----------------------------------------------------------------------

// Whether the 5 x 5 cell with its bottom-left at (x, y) shows digit d
// (-1: nothing) in `colour` on black.
::testing::AssertionResult shows_digit(int x, int y, int d, uint8_t colour) {
  for (int r = 0; r < 5; r++)
    for (int c = 0; c < 5; c++) {
      bool on = d >= 0 && (ds_u8(uint16_t(ds::clock_glyphs + 5 * d + r)) & (0x80 >> c));
      uint8_t want = on ? colour : 0, got = pixel(0, x + c, y - r);
      if (got != want)
        return ::testing::AssertionFailure() << "(" << x + c << ", " << y - r << ") is " << int(got) << ", not " << int(want);
    }
  return ::testing::AssertionSuccess();
}

struct digits_case {
  uint8_t minutes, seconds;
  int minute_tens, minute_units, second_tens, second_units;  // -1: blank
};

const digits_case DIGITS_CASES[] = {
    {0, 7, -1, -1, 0, 7},   // 0:07 shows the seconds alone
    {0, 40, -1, -1, 4, 0},  //
    {5, 9, -1, 5, 0, 9},    // one minute digit
    {12, 34, 1, 2, 3, 4},   //
    {59, 59, 5, 9, 5, 9},   //
    {10, 0, 1, 0, 0, 0},    //
};

TEST_F(TopBar, ClockDigits) {
  uint8_t colour = ds_u8(ds::clock_colour);
  ASSERT_NE(colour, 0) << "the sample car gives the clock a colour";
  for (const digits_case &c : DIGITS_CASES) {
    SCOPED_TRACE(std::to_string(c.minutes) + ":" + std::to_string(c.seconds));
    fill(0, 40, 63, 7, 14, 99);
    ds_set_u8(MINUTES, c.minutes);
    ds_set_u8(SECONDS, c.seconds);
    ds_set_u8(ds::clock_drawn, 255);
    clock_draw();
    EXPECT_EQ(ds_u8(ds::clock_drawn), c.seconds);
    EXPECT_TRUE(shows_digit(41, 13, c.minute_tens, colour));
    EXPECT_TRUE(shows_digit(46, 13, c.minute_units, colour));
    EXPECT_TRUE(shows_digit(53, 13, c.second_tens, colour));
    EXPECT_TRUE(shows_digit(58, 13, c.second_units, colour));
    EXPECT_EQ(pixel(0, 52, 10), 99) << "nothing between the minutes and the seconds";
    // Drawn already: the same seconds draw nothing.
    fill(0, 40, 63, 7, 14, 99);
    clock_draw();
    EXPECT_EQ(pixel(0, 58, 13), 99);
    EXPECT_EQ(pixel(0, 41, 9), 99);
  }
}

// The sample's digits are ten different pictures, each inside its four
// columns.
TEST_F(TopBar, SampleClockGlyphsAreTenDigits) {
  std::set<std::vector<uint8_t>> seen;
  for (int d = 0; d < 10; d++) {
    std::vector<uint8_t> rows;
    for (int r = 0; r < 5; r++) rows.push_back(ds_u8(uint16_t(ds::clock_glyphs + 5 * d + r)));
    for (uint8_t b : rows) EXPECT_EQ(b & 0x0F, 0) << d;
    EXPECT_TRUE(seen.insert(rows).second) << d;
  }
}

// ---- the compass -------------------------------------------------------------------------------

struct heading_case {
  const char *name;
  uint16_t heading;
  int column;  // the strip's column shown at the window's middle (x 20)
};

// With the sample's compass_offset the strip's bearing of the heading
// stands at the window's middle: north at column 28, east at 60 ...
const heading_case HEADINGS[] = {
    {"N", 0x0000, 28},  {"NE", 0x2000, 44},  {"E", 0x4000, 60},  {"SE", 0x6000, 76},
    {"S", 0x8000, 92},  {"SW", 0xA000, 108}, {"W", 0xC000, 124}, {"NW", 0xE000, 12},
};

TEST_F(TopBar, CompassAtEightHeadings) {
  strip_pattern();
  ds_set_u8(ds::compass_offset, SAMPLE_COMPASS_OFFSET);
  for (const heading_case &h : HEADINGS) {
    SCOPED_TRACE(h.name);
    ds_set_u16(ds::cam_heading, h.heading);
    ds_set_u8(ds::compass_last, 255);
    fill(0, 0, 40, 0, 16, 99);
    compass_draw();
    EXPECT_EQ(pixel(0, 20, 10), h.column);
    int f = h.column - 12;
    EXPECT_EQ(ds_u8(ds::compass_last), f);
    for (int x = 8; x <= 31; x++)
      for (int y = 7; y <= 14; y++) ASSERT_EQ(pixel(0, x, y), f + x - 8) << x << ", " << y;
    EXPECT_EQ(pixel(0, 7, 10), 99);
    EXPECT_EQ(pixel(0, 32, 10), 99);
    EXPECT_EQ(pixel(0, 20, 6), 99);
    EXPECT_EQ(pixel(0, 20, 15), 99);
  }
}

struct mode_case {
  uint16_t mode, heading;
  int first;  // the strip's first column shown
};

// The strip moves by a column every two heading steps in mode 19, by two
// every four in mode 9, by eight every sixteen in the others.
const mode_case MODES[] = {
    {19, 0x4000, 48}, {19, 0x4300, 49}, {9, 0x4300, 48}, {9, 0x4400, 50},
    {13, 0x4300, 48}, {13, 0x4F00, 48}, {13, 0x5000, 56},
};

TEST_F(TopBar, CompassStripInEachGraphicsMode) {
  strip_pattern();
  ds_set_u8(ds::compass_offset, 32);
  for (const mode_case &m : MODES) {
    SCOPED_TRACE(std::to_string(m.mode) + " " + std::to_string(m.heading));
    ds_set_u16(ds::gfx_mode_chosen, m.mode);
    ds_set_u16(ds::cam_heading, m.heading);
    ds_set_u8(ds::compass_last, 255);
    compass_draw();
    EXPECT_EQ(pixel(0, 8, 14), m.first);
  }
}

// The strip is copied only when it moved (or a redraw is forced).
TEST_F(TopBar, CompassRedrawnOnlyWhenItMoves) {
  strip_pattern();
  ds_set_u8(ds::compass_offset, 0);
  ds_set_u16(ds::cam_heading, 0x2000);
  ds_set_u8(ds::compass_last, 255);
  compass_draw();
  EXPECT_EQ(pixel(0, 8, 14), 16);
  fill(0, 8, 31, 7, 14, 99);
  ds_set_u16(ds::cam_heading, 0x2100);  // the same column
  compass_draw();
  EXPECT_EQ(pixel(0, 8, 14), 99);
  ds_set_u16(ds::cam_heading, 0x2200);
  compass_draw();
  EXPECT_EQ(pixel(0, 8, 14), 17);
}

// With the debug keys the compass shows the last frame's ticks instead.
TEST_F(TopBar, DebugKeysShowTheFrameTicks) {
  strip_pattern();
  fill(0, 8, 31, 7, 14, 99);
  ds_set_u8(ds::debug_keys, 1);
  ds_set_u8(ds::frame_ticks_delta, 14);
  ds_set_u8(ds::compass_last, 255);
  compass_draw();
  uint8_t colour = ds_u8(ds::debug_digit_colour);
  ASSERT_NE(colour, 0);
  EXPECT_TRUE(shows_digit(10, 13, 1, colour));
  EXPECT_TRUE(shows_digit(15, 13, 4, colour));
  EXPECT_EQ(pixel(0, 25, 10), 99) << "no strip";
  EXPECT_EQ(ds_u8(ds::compass_last), 255);
}

// ---- the radar detector ------------------------------------------------------------------------

struct radar_case {
  uint8_t level;
  int bars;
  int beeps;  // in 32 frames
};

const radar_case RADAR_CASES[] = {
    {0x00, 0, 0}, {0x0F, 0, 0}, {0x10, 1, 2}, {0x2F, 2, 2}, {0x5A, 5, 2}, {0x6F, 6, 2},  // 111: the loudest police car
};

bool effect_sounds(uint8_t n) {
  uint8_t v = ds_u8(uint16_t(ds::sfx_voice + n));
  return v != 0xFF && ds_u8(uint16_t(ds::voice_sfx + v)) == n;
}

TEST_F(TopBar, RadarBlinksAndBeepsByItsLevel) {
  ASSERT_EQ(ds_u8(ds::sound_on), 1);
  uint8_t led = ds_u8(ds::radar_led_colour), bar = ds_u8(ds::radar_bar_colour);
  ASSERT_NE(bar, 0);
  for (const radar_case &c : RADAR_CASES) {
    SCOPED_TRACE(int(c.level));
    fill(0, 280, 319, 8, 12, 99);
    ds_set_u8(ds::radar_tick, 0);
    ds_set_u8(ds::radar_shown, 255);
    ds_set_u8(ds::radar_level, c.level);
    int beeps = 0;
    for (int frame = 1; frame <= 32; frame++) {
      SCOPED_TRACE(frame);
      sfx_play_ax(0);
      radar_detector();
      bool beeped = effect_sounds(14);
      beeps += beeped;
      EXPECT_EQ(beeped, frame % 16 == 0 && c.level > 15);
      if (frame & 8) {  // the blank half
        EXPECT_EQ(ds_u8(ds::radar_shown), 255);
        for (int x = 288; x <= 311; x++) ASSERT_EQ(pixel(0, x, 10), 0) << x;
        continue;
      }
      EXPECT_EQ(ds_u8(ds::radar_shown), c.bars);
      EXPECT_EQ(pixel(0, 285, 10), led);
      for (int k = 0; k < 6; k++) {
        uint8_t want = k < c.bars ? bar : frame > 8 ? 0 : 99;
        ASSERT_EQ(pixel(0, 294 + 3 * k, 9), want) << "bar " << k;
        ASSERT_EQ(pixel(0, 295 + 3 * k, 10), want) << "bar " << k;
      }
    }
    EXPECT_EQ(beeps, c.beeps);
  }
  sfx_play_ax(0);
}

// ---- the finish: its cells and its mark ----------------------------------------------------------

// A model directory of eight entries: A (a road face, then a finish
// face), A again through a trim of none, A2 (the same faces) less its last
// face, C (the last class below the finish's), C less more faces than it
// has, D (a face of class 0xF800), B (road faces only).
class TopBarModels : public TopBar {
 protected:
  uint32_t dir = 0;
  uint16_t at = 0;
  void model(int entry, std::vector<uint16_t> word3s) {
    far_wr16(far_add(dir, uint16_t(2 * entry)), at);
    uint32_t m = far_add(dir, at);
    far_wr8(m, uint8_t(word3s.size()));
    far_wr8(far_add(m, 1), 2);
    far_wr8(far_add(m, 2), 0);
    for (int i = 0; i < 12; i++) far_wr8(far_add(m, uint16_t(4 + i)), 0);
    for (size_t i = 0; i < word3s.size(); i++) {
      uint32_t face = far_add(m, uint16_t(16 + 8 * i));
      for (int w = 0; w < 3; w++) far_wr16(far_add(face, uint16_t(2 * w)), uint16_t(w));
      far_wr16(far_add(face, 6), word3s[i]);
    }
    at = uint16_t(at + 16 + 8 * word3s.size());
  }
  void trim(int entry, uint16_t faces) { far_wr16(far_add(dir, uint16_t(2 * entry)), faces); }
  void directory(uint32_t block) {
    dir = block;
    at = 32;
    model(0, {0x8000, 0xF8F0});  // A
    trim(1, 0);
    model(2, {0x8000, 0xF8F0});  // A2
    trim(3, 1);
    model(4, {0xF7FF});  // C
    trim(5, 5);
    model(6, {0x8000, 0xF800});  // D
    model(7, {0x8000, 0x8001});  // B
  }
};

TEST_F(TopBarModels, TrimmedAndEmptyDirectoryEntries) {
  const struct {
    uint16_t model;
    bool finish;
  } rows[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {6, true}, {7, false}};
  directory(ds_u32(ds::scene_buf_ptr));
  for (const auto &r : rows) EXPECT_EQ(tile_is_finish(r.model), r.finish) << "course model " << r.model;
  directory(ds_u32(ds::stage_buf_ptr));
  for (const auto &r : rows) EXPECT_EQ(tile_is_finish(uint16_t(64 + r.model)), r.finish) << "stage model " << r.model;
  // A first entry that is a trim has nothing before it.
  far_wr16(ds_u32(ds::scene_buf_ptr), 3);
  EXPECT_FALSE(tile_is_finish(0));
  // No directory at all.
  ds_set_u32(ds::stage_buf_ptr, 0);
  EXPECT_FALSE(tile_is_finish(64));
  ds_set_u32(ds::scene_buf_ptr, 0x00000040);
  EXPECT_FALSE(tile_is_finish(0));
}

// The sample's legs loaded as a race loads them: the finish cell of each is
// the one cell whose model holds a finish face.
class TopBarLegs : public CourseView {};

void run_one_frame() {
  frames_drawn = 0;
  frame_script = [](int) { ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END); };
  race_run();
}

TEST_F(TopBarLegs, SampleFinishCells) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    course(leg.course_code, uint8_t(leg.leg));
    run_one_frame();
    ASSERT_GE(leg.finish_cell, 0);
    std::set<int> finish;
    for (int cell = 0; cell < 512; cell++)
      if (tile_is_finish(ds_u16(uint16_t(ds::cell_map + 2 * cell)) & 0xFF)) finish.insert(cell);
    EXPECT_EQ(finish, std::set<int>{leg.finish_cell});
    EXPECT_EQ(ds_u8(ds::compass_offset), SAMPLE_COMPASS_OFFSET);
  }
}

struct mark_case {
  const char *what;
  uint16_t heading;  // the finish lies straight north of the car
  int mark;          // -12 the left arrow, 11 the right arrow
};

const mark_case MARKS[] = {
    {"straight ahead", 0x0000, 0},          {"a little right", 0xF600, 5},
    {"a little left", 0x0A00, -5},          {"right at the edge", 0xEC00, 10},
    {"right beyond the edge", 0xEB00, 11},  {"left at the edge", 0x1600, -11},
    {"left, rounded out", 0x1700, -12},     {"right behind", 0x9000, 11},
    {"left behind", 0x7000, -12},           {"behind, to the left", 0x8000, -12},
};

// The mark's pixels in green on the strip, nothing else green.
std::set<std::pair<int, int>> mark_pixels(int m) {
  if (m == -12) return {{8, 11}, {9, 10}, {9, 11}, {9, 12}};
  if (m == 11) return {{31, 11}, {30, 10}, {30, 11}, {30, 12}};
  return {{m + 19, 14}, {m + 20, 14}, {m + 21, 14}, {m + 20, 13}};
}

std::set<std::pair<int, int>> green_pixels() {
  std::set<std::pair<int, int>> out;
  for (int y = 7; y <= 14; y++)
    for (int x = 8; x <= 31; x++)
      if (pixel(0, x, y) == 10) out.insert({x, y});
  return out;
}

TEST_F(TopBarLegs, FinishMarkByTheOption) {
  const sample_leg_info leg = sample_course_legs()[0];
  course(leg.course_code, uint8_t(leg.leg));
  run_one_frame();
  gfx_set_draw_page(0);
  for (int x = 0; x < 152; x++) fill(1, x, x, 0, 7, 200);
  ds_set_u8(ds::debug_keys, 0);
  // The car two cells south of the finish's centre, the finish due north.
  int cell = leg.finish_cell;
  ds_set_u16(ds::obj_x, uint16_t((cell & 31) * 1024 + 512));
  ds_set_u16(ds::obj_z, uint16_t((15 - cell / 32) * 1024 + 512 - 2048));
  for (const mark_case &c : MARKS) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::cam_heading, c.heading);
    portcfg.finish_marker = 1;
    ds_set_u8(ds::compass_last, 255);
    compass_draw();
    EXPECT_EQ(green_pixels(), mark_pixels(c.mark));
    // Without the option only the strip.
    portcfg.finish_marker = 0;
    ds_set_u8(ds::compass_last, 255);
    compass_draw();
    EXPECT_TRUE(green_pixels().empty());
  }
  // The mark follows the car's bearing with the strip standing still.
  portcfg.finish_marker = 1;
  ds_set_u16(ds::cam_heading, 0);
  ds_set_u8(ds::compass_last, 255);
  compass_draw();
  ds_set_u16(ds::obj_x, uint16_t(ds_u16(ds::obj_x) - 200));  // the finish a little to the right
  compass_draw();
  EXPECT_EQ(green_pixels(), mark_pixels(2));
  // No finish on the map: the plain strip.
  for (int i = 0; i < 512; i++) ds_set_u16(uint16_t(ds::cell_map + 2 * i), 0);
  ds_set_u8(ds::compass_last, 255);
  compass_draw();
  EXPECT_TRUE(green_pixels().empty());
  portcfg.finish_marker = 0;
}

}  // namespace

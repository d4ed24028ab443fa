// The weather triggers on the road: the levels step 0, 2, 4, 2, 0 (wind) and
// 0, 4, 8, 4, 0 (rain, snow), the shared direction without the weather fix,
// triggers crossed in the chase view, and levels the debug keys put off
// their steps. And the weather as the driver sees it in the race loop on the
// sample's rain and night legs: rain or snow over the view, drops on the
// glass, the wipers' sweep, the headlight beams (pictures in
// HCD_TEST_SNAPSHOT_DIR).
#include <gtest/gtest.h>

#include <vector>

#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_race.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"
#include "race_pictures.h"
#include "render/render_overlay.h"
#include "sim/sim_controls.h"

namespace {

constexpr uint8_t ROAD = 16, WIND = 28, RAIN = 29, SNOW = 30, FINISH = 31;

// One frame on a surface, and the state expected after it.
struct frame_on {
  uint8_t surface;
  bool chase;
  int wind, rain, snow;
  int weather_on;
};

struct weather_case {
  const char *what;
  bool fix;
  int start_rain;  // rain_level before the first frame (the debug keys step it by 1)
  uint8_t start_dir;  // the shared direction byte before the first frame
  std::vector<frame_on> frames;
};

const weather_case WEATHER_CASES[] = {
    {"rain four times: 4, 8, 4, 0", false, 0, 0,
     {{RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 8, 0, 1}, {ROAD, 0, 0, 8, 0, 1},
      {RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 0, 0, 0}}},
    {"the same trigger twice in a row counts once", true, 0, 0,
     {{RAIN, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 8, 0, 1}}},
    {"wind: 2, 4, 2, 0", true, 0, 0,
     {{WIND, 0, 2, 0, 0, 0}, {ROAD, 0, 2, 0, 0, 0}, {WIND, 0, 4, 0, 0, 0}, {ROAD, 0, 4, 0, 0, 0},
      {WIND, 0, 2, 0, 0, 0}, {ROAD, 0, 2, 0, 0, 0}, {WIND, 0, 0, 0, 0, 0}}},
    {"no fix: the wind turns the falling rain round", false, 0, 0,
     {{RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 8, 0, 1}, {ROAD, 0, 0, 8, 0, 1},
      {RAIN, 0, 0, 4, 0, 1}, {WIND, 0, 2, 4, 0, 1}, {RAIN, 0, 2, 8, 0, 1}}},
    {"fix: the same road ends the rain", true, 0, 0,
     {{RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}, {RAIN, 0, 0, 8, 0, 1}, {ROAD, 0, 0, 8, 0, 1},
      {RAIN, 0, 0, 4, 0, 1}, {WIND, 0, 2, 4, 0, 1}, {RAIN, 0, 2, 0, 0, 0}}},
    {"no fix: a trigger crossed in the chase view is lost", false, 0, 0,
     {{RAIN, 1, 0, 0, 0, 0}, {RAIN, 0, 0, 0, 0, 0}, {ROAD, 0, 0, 0, 0, 0}, {RAIN, 0, 0, 4, 0, 1}}},
    {"fix: it counts once the cockpit view is back", true, 0, 0,
     {{RAIN, 1, 0, 0, 0, 0}, {RAIN, 1, 0, 0, 0, 0}, {RAIN, 0, 0, 4, 0, 1}, {ROAD, 0, 0, 4, 0, 1}}},
    {"snow clears the rain first", true, 0, 0,
     {{RAIN, 0, 0, 4, 0, 1}, {SNOW, 0, 0, 0, 4, 1}, {ROAD, 0, 0, 0, 4, 1}, {SNOW, 0, 0, 0, 8, 1},
      {ROAD, 0, 0, 0, 8, 1}, {SNOW, 0, 0, 0, 4, 1}, {ROAD, 0, 0, 0, 4, 1}, {SNOW, 0, 0, 0, 0, 0}}},
    // The debug keys step the rain by 1: a fall from 3 stops at 0 (and the
    // weather ends) instead of wrapping below it, a rise from 7 stops at 8.
    {"a fall from 3 stops at 0", false, 3, 0, {{RAIN, 0, 0, 0, 0, 0}, {ROAD, 0, 0, 0, 0, 0}, {RAIN, 0, 0, 4, 0, 1}}},
    {"a rise from 7 stops at 8", false, 7, 1, {{RAIN, 0, 0, 8, 0, 1}, {ROAD, 0, 0, 8, 0, 1}, {RAIN, 0, 0, 4, 0, 1}}},
};

class Weather : public RaceImage, public ::testing::WithParamInterface<weather_case> {};

TEST_P(Weather, TriggersStepTheLevels) {
  const weather_case &c = GetParam();
  portcfg.weather_fix = c.fix;
  ds_set_u16(ds::wind_level, 0);
  ds_set_u16(ds::rain_level, uint16_t(c.start_rain));
  ds_set_u16(ds::snow_level, 0);
  ds_set_u8(ds::weather_on, c.start_rain ? 1 : 0);
  ds_set_u8(ds::trigger_surface, ROAD);
  // The fix's own directions live for the whole run; every case with the
  // fix starts at level 0, which sets them.
  ds_set_u8(ds::weather_dir_shared, c.start_dir);
  ds_set_u16(ds::race_phase, RACE_PHASE_DRIVING);
  for (size_t i = 0; i < c.frames.size(); i++) {
    const frame_on &f = c.frames[i];
    SCOPED_TRACE(i);
    ds_set_u8(ds::surface, f.surface);
    ds_set_u8(ds::chase_view, f.chase);
    weather_triggers();
    EXPECT_EQ(ds_i16(ds::wind_level), f.wind);
    EXPECT_EQ(ds_i16(ds::rain_level), f.rain);
    EXPECT_EQ(ds_i16(ds::snow_level), f.snow);
    EXPECT_EQ(ds_u8(ds::weather_on), f.weather_on);
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Weather, ::testing::ValuesIn(WEATHER_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST_F(RaceImage, FinishTriggerEndsTheLegAndRainRebuildsTheColours) {
  ds_set_u8(ds::trigger_surface, ROAD);
  ds_set_u8(ds::chase_view, 0);
  ds_set_u8(ds::debug_night, 0);
  ds_set_u16(ds::rain_level, 0);
  ds_set_u16(ds::snow_level, 0);
  // Snow needs the remap rebuilt: code 2 turns white (7) with it.
  ds_set_u8(ds::surface, SNOW);
  weather_triggers();
  EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 2)), 7);
  ds_set_u16(ds::race_phase, RACE_PHASE_DRIVING);
  ds_set_u8(ds::surface, FINISH);
  weather_triggers();
  EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_LEG_END);
  EXPECT_EQ(ds_u8(ds::trigger_surface), FINISH);
}

// ---- the weather in the race loop -------------------------------------------------------------

struct overlay_leg {
  const char *course;
  uint8_t leg;
  const char *name;
  void (*weather_key)();  // the debug key that raises the level
  uint16_t level_var;
  bool beams;             // the beams are drawn (at night only in rain or snow)
};

const overlay_leg OVERLAY_LEGS[] = {
    {"SRIDGE2", 1, "SRIDGE2B_rain", key_debug_rain, ds::rain_level, true},
    {"SRIDGE2", 2, "SRIDGE2C_snow", key_debug_snow, ds::snow_level, true},
    {"SRIDGE2", 2, "SRIDGE2C_dry_night", nullptr, ds::rain_level, false},
};

constexpr int KEYS_FRAME = 1;   // headlights, wipers and the weather switched on after it
constexpr int SHOT_FRAME = 12;  // the view taken after it, then the leg ends

const overlay_leg *leg_now;
std::vector<int> wiper_phases;
uint8_t low_drop, swept_drop;  // ring slots of two drops put on the glass
int beam_quads, blade_quads;
picture overlay_shot;

class OverlaysInTheRace : public CourseView, public ::testing::WithParamInterface<overlay_leg> {
 protected:
  void SetUp() override {
    CourseView::SetUp();
    wiper_phases.clear();
    beam_quads = blade_quads = 0;
    race_routines.enh_ov_quad = [](uint16_t, uint16_t, uint16_t, uint16_t, uint16_t record, uint16_t colour, int) {
      if (record == ds::overlay_faces) beam_quads++;
      if (record == ds::overlay_faces + 8 && colour == 0) blade_quads++;
    };
  }
};

// Pieces of streaks (three pixels, each one row down and one column right
// of the last) above the dashboard, in the streaks' colour.
int streak_pieces(const picture &p) {
  int n = 0;
  for (int y = 0; y < 78; y++)
    for (int x = 0; x + 2 < p.w; x++)
      n += p.at(x, y) == 7 && p.at(x + 1, y + 1) == 7 && p.at(x + 2, y + 2) == 7 ? 1 : 0;
  return n;
}

int count_colour(const picture &p, uint8_t c) { return int(std::count(p.px.begin(), p.px.end(), c)); }

int drops_on_glass() {
  int n = 0;
  for (int i = 0; i < 64; i++) n += ds_u8(uint16_t(ds::screen_drops + i)) ? 1 : 0;
  return n;
}

TEST_P(OverlaysInTheRace, WeatherDropsWipersAndBeams) {
  leg_now = &GetParam();
  course(leg_now->course, leg_now->leg);
  frame_script = [](int n) {
    if (n == KEYS_FRAME) {
      ds_set_u8(ds::debug_keys, 1);
      key_headlights();
      key_wipers();
      if (leg_now->weather_key)
        for (int i = 0; i < 8; i++) leg_now->weather_key();
      beam_quads = blade_quads = 0;
      // A drop in row 96, out of the wipers' reach, and one straight above
      // the left blade's pivot in row 60, in the sweep.
      windscreen_splat(uint16_t(2 * (96 * 320 + 47)), 64);
      low_drop = ds_u8(ds::drop_next);
      windscreen_splat(uint16_t(2 * (60 * 320 + 47)), 64);
      swept_drop = ds_u8(ds::drop_next);
    }
    if (n > KEYS_FRAME) wiper_phases.push_back(ds_u8(ds::wiper_phase));
    if (n == SHOT_FRAME) {
      overlay_shot = {buffer_pixels(ds::view_buf_seg, VIEW_W, ds_u16(ds::view_rows)), VIEW_W, ds_u16(ds::view_rows)};
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  save(std::string(leg_now->name) + "_view", overlay_shot);
  int frames = SHOT_FRAME - KEYS_FRAME;
  ASSERT_EQ(frames_drawn, SHOT_FRAME + 1);

  // One sweep in eight frames, then the next, while the wipers run.
  const std::vector<int> sweep = {1, 2, 3, 4, 131, 130, 129, 0, 1, 2, 3};
  EXPECT_EQ(wiper_phases, sweep);
  EXPECT_EQ(blade_quads, frames) << "the blades every frame";
  EXPECT_EQ(beam_quads, leg_now->beams ? 2 * frames : 0);
  EXPECT_NE(ds_u8(uint16_t(ds::screen_drops + low_drop)), 0) << "the drop in row 96 stays";
  EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + swept_drop)), 0) << "the blade wiped the drop above its pivot";

  const picture &v = overlay_shot;
  if (leg_now->level_var == ds::rain_level && leg_now->weather_key) {
    EXPECT_EQ(ds_u16(ds::rain_level), 8);
    EXPECT_GT(streak_pieces(v), 100) << "rain streaks over the view";
  }
  if (leg_now->level_var == ds::snow_level) {
    EXPECT_EQ(ds_u16(ds::snow_level), 8);
    EXPECT_GT(count_colour(v, 15), 40) << "snow flakes over the view";
  }
  if (leg_now->weather_key) EXPECT_GT(drops_on_glass(), 4) << "drops on the windscreen";
  else EXPECT_EQ(streak_pieces(v), 0);
}

INSTANTIATE_TEST_SUITE_P(Legs, OverlaysInTheRace, ::testing::ValuesIn(OVERLAY_LEGS),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

// The weather triggers on the road: the levels step 0, 2, 4, 2, 0 (wind) and
// 0, 4, 8, 4, 0 (rain, snow), the shared direction without the weather fix,
// triggers crossed in the chase view, and levels the debug keys put off
// their steps.
#include <gtest/gtest.h>

#include <vector>

#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_race.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"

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

}  // namespace

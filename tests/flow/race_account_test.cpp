// The bookkeeping of a leg: time, distance (miles or metric), average speed,
// score with its two formulas and its cap, totals with their carries.
#include <gtest/gtest.h>

#include "flow/flow.h"
#include "flow/flow_legs.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

struct leg_case {
  const char *what;
  uint16_t skill;
  uint8_t metric;
  uint8_t clock_min, clock_sec, clock_tenths;
  uint8_t odo_whole, odo_frac;
  // Only the rows with no cars left show par's effect: par 100 scores 1237 and par 400 scores 3712
  // for the same leg.
  uint16_t par;
  uint8_t cars_left;
  uint8_t total_before[3];  // minutes, seconds, tenths
  // Whole units, then sixtieths, like odo_whole and odo_frac.
  uint8_t dist_before[2];
  uint32_t score_before;
  // expected
  uint8_t leg_dist[2];
  uint8_t leg_avg;
  uint32_t leg_score;
  uint8_t total_after[3];
  uint8_t dist_after[2];
  uint8_t total_avg;
};

// Each row sets the leg's inputs, then lists the expected results. In the ordinary leg, 5 whole
// units in 1:30.5 (90.5 s) average 198.9, stored as 198. In "average keeps 8 bits", 10 30/60 units
// give 417, which wraps to 161. In "minutes saturate", 250:59.9 plus 10:00.5 carries the tenths
// into a second, and that second into a minute. The minutes clip at 255, giving 255:00.4. In the
// miles row, 3 50/60 plus 0 56/60 carries 106 sixtieths into 4 46/60.
const leg_case CASES[] = {
    {"zero time scores nothing", 2, 1, 0, 0, 0, 5, 0, 100, 3, {0, 0, 0}, {0, 0}, 0,
     {5, 0}, 0, 0, {0, 0, 0}, {5, 0}, 0},
    {"ordinary leg", 2, 1, 1, 30, 5, 5, 0, 100, 3, {0, 0, 0}, {0, 0}, 1000,
     {5, 0}, 198, 7920, {1, 30, 5}, {5, 0}, 198},
    {"average keeps 8 bits", 2, 1, 1, 30, 5, 10, 30, 100, 3, {0, 0, 0}, {0, 0}, 0,
     {10, 30}, 161, 3066, {1, 30, 5}, {10, 30}, 161},
    {"lost last car: par caps the distance", 2, 1, 1, 30, 5, 5, 0, 100, 0, {0, 0, 0}, {0, 0}, 0,
     {5, 0}, 198, 1237, {1, 30, 5}, {5, 0}, 198},
    {"lost last car: distance below par", 2, 1, 1, 30, 5, 5, 0, 400, 0, {0, 0, 0}, {0, 0}, 0,
     {5, 0}, 198, 3712, {1, 30, 5}, {5, 0}, 198},
    {"score capped at 1000000", 8, 1, 0, 14, 4, 1, 0, 65535, 2, {0, 0, 0}, {0, 0}, 0,
     {1, 0}, 250, 1000000, {0, 14, 4}, {1, 0}, 250},
    {"minutes saturate and count 1530000", 2, 1, 10, 0, 5, 5, 0, 100, 2, {250, 59, 9}, {100, 0}, 0,
     {5, 0}, 29, 1160, {255, 0, 4}, {105, 0}, 24},
    {"seconds carry into 255 minutes is dropped", 2, 1, 0, 1, 0, 0, 1, 100, 2, {255, 59, 0}, {0, 0}, 0,
     {0, 1}, 60, 720000, {255, 0, 0}, {0, 1}, 0},
    {"miles: distance scaled by 5/8, sixtieths carry", 2, 0, 1, 0, 0, 1, 30, 100, 2, {0, 0, 0}, {3, 50}, 0,
     {0, 56}, 56, 12000, {1, 0, 0}, {4, 46}, 30},
};

TEST(LegAccount, Table) {
  test_load_sample_image();
  // The image is loaded once, so every field a row's expectations read must be written again for
  // each row.
  for (const leg_case &c : CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::skill, c.skill);
    ds_set_u8(ds::units_metric, c.metric);
    // The race clock holds tenths, seconds, minutes from the lowest address up, while leg_time
    // holds them the other way round (checked below).
    ds_set_u8(ds::race_clock, c.clock_tenths);
    ds_set_u8(uint16_t(ds::race_clock + 1), c.clock_sec);
    ds_set_u8(uint16_t(ds::race_clock + 2), c.clock_min);
    ds_set_u8(ds::odometer_whole, c.odo_whole);
    ds_set_u8(ds::odometer_frac, c.odo_frac);
    ds_set_u16(ds::leg_par, c.par);
    ds_set_u8(ds::cars_left, c.cars_left);
    for (int i = 0; i < 3; i++) ds_set_u8(uint16_t(ds::total_time + i), c.total_before[i]);
    for (int i = 0; i < 2; i++) ds_set_u8(uint16_t(ds::total_distance + i), c.dist_before[i]);
    ds_set_u32(ds::total_score, c.score_before);
    // The account must move the game from the race state to the race-over state, which is checked
    // last.
    ds_set_u16(ds::game_state, GAME_STATE_RACE);

    race_leg_account();

    EXPECT_EQ(ds_u8(ds::leg_time), c.clock_min);
    EXPECT_EQ(ds_u8(uint16_t(ds::leg_time + 1)), c.clock_sec);
    EXPECT_EQ(ds_u8(uint16_t(ds::leg_time + 2)), c.clock_tenths);
    EXPECT_EQ(ds_u8(ds::leg_distance), c.leg_dist[0]);
    EXPECT_EQ(ds_u8(uint16_t(ds::leg_distance + 1)), c.leg_dist[1]);
    EXPECT_EQ(ds_u8(ds::leg_avg_speed), c.leg_avg);
    EXPECT_EQ(ds_u32(ds::leg_score), c.leg_score);
    // One leg score lands in four places: the leg, the last leg, the running total and the shown
    // total.
    EXPECT_EQ(ds_u32(ds::last_leg_score), c.leg_score);
    EXPECT_EQ(ds_u32(ds::total_score), c.score_before + c.leg_score);
    EXPECT_EQ(ds_u32(ds::total_score_shown), c.score_before + c.leg_score);
    for (int i = 0; i < 3; i++) EXPECT_EQ(ds_u8(uint16_t(ds::total_time + i)), c.total_after[i]) << i;
    for (int i = 0; i < 2; i++) EXPECT_EQ(ds_u8(uint16_t(ds::total_distance + i)), c.dist_after[i]) << i;
    EXPECT_EQ(ds_u8(ds::total_avg_speed), c.total_avg);
    EXPECT_EQ(ds_u16(ds::game_state), GAME_STATE_RACE_OVER);
  }
}

TEST(PlayerRecords, LoadAndSaveSwapTheBlockOfTheCurrentPlayer) {
  test_load_sample_image();
  // Each byte holds its own offset (mod 256), so any byte copied shows where it came from.
  for (uint16_t i = 0; i < 4 * PLAYER_RECORD_SIZE; i++)
    ds_set_u8(uint16_t(ds::player_records + i), uint8_t(i));
  // Player 3 maps to the third record, at offset 2 * PLAYER_RECORD_SIZE: players count from 1.
  ds_set_u8(ds::current_player, 3);
  player_rec_load();
  for (uint16_t i = 0; i < PLAYER_BLOCK_SIZE; i++)
    EXPECT_EQ(ds_u8(uint16_t(ds::leg_time + i)), uint8_t(2 * PLAYER_RECORD_SIZE + i)) << i;
  ds_set_u32(ds::total_score, 0xA1B2C3D4);
  player_rec_save();
  // Saving writes total_score back at offset 20 of that record.
  EXPECT_EQ(ds_u32(uint16_t(ds::player_records + 2 * PLAYER_RECORD_SIZE + 20)), 0xA1B2C3D4u);
  // Bytes 25 and 26 of the record are not the block's.
  EXPECT_EQ(ds_u8(uint16_t(ds::player_records + 2 * PLAYER_RECORD_SIZE + 25)), 2 * PLAYER_RECORD_SIZE + 25);
  // A player number past the four records touches nothing.
  ds_set_u8(ds::current_player, 5);
  // The byte right after the fourth record must survive an out-of-range save.
  uint8_t behind = ds_u8(uint16_t(ds::player_records + 4 * PLAYER_RECORD_SIZE));
  player_rec_save();
  EXPECT_EQ(ds_u8(uint16_t(ds::player_records + 4 * PLAYER_RECORD_SIZE)), behind);
}

}  // namespace

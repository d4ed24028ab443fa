// The rivals of a race: the fixed choice (and a car the table does not hold
// replaced by the player's), and the random choice among the cars in use,
// worked out by hand from the generator's sequence for the seeds below.
#include <gtest/gtest.h>

#include <cstring>

#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_race.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"

namespace {

struct pick_case {
  const char *what;
  const char *in_use;  // one character per car-table entry: 'C' in use, '-' not
  uint8_t car_count;
  uint16_t player;
  bool random_rivals, rivals_on;
  uint32_t seed;
  int r1, r2;
  uint32_t seed_after;  // the generator's state afterwards: the draws taken
};

// The generator's draws from the seeds used here (state x 1103515245 + 12345,
// the draw bits 16..30 of the new state):
//   0x12345678: 2929 (state 0x0B719151), then 28487 (state 0x6F47BDB6)
//   0x00000000: 0 (state 0x00003039), then 21468 (state 0xD3DC167E)
//   0x00000001: 16838, then 5758 (state 0x967EB0E7)
//   0xDEADBEEF: 7169, then 7993 (state 0x9F392C85)
//   0xFFFFFFFF: 15929, then 4409 (state 0x11397C15)
// The first rival is the r-th of the other cars in use (r = first draw mod
// n), the last of them then takes its place, and the second is entry
// (second draw mod n - 1) of what is left.
constexpr uint32_t SEED = 0x12345678;

const pick_case PICK_CASES[] = {
    {"one car: both 0", "C-------------", 1, 0, false, true, SEED, 0, 0, SEED},
    {"two cars: the other one", "CC------------", 2, 0, false, true, SEED, 1, 1, SEED},
    {"two cars, the player's is 1", "CC------------", 2, 1, false, true, SEED, 0, 0, SEED},
    {"three cars, player 0", "CCC-----------", 3, 0, false, true, SEED, 2, 1, SEED},
    {"three cars, player 1", "CCC-----------", 3, 1, false, true, SEED, 0, 2, SEED},
    {"three cars, player 2", "CCC-----------", 3, 2, false, true, SEED, 0, 1, SEED},
    {"player 5 of six", "CCCCCC--------", 6, 5, false, true, SEED, 0, 1, SEED},
    // Damaged tables: the choice names a car the table does not hold.
    {"two cars counted, entry 1 empty", "C-C-----------", 2, 0, false, true, SEED, 0, 0, SEED},
    {"two cars counted, player 2: entry 3 empty", "C-C-----------", 2, 2, false, true, SEED, 2, 2, SEED},
    {"three counted, entry 2 empty", "CC------------", 3, 0, false, true, SEED, 0, 1, SEED},
    // Random rivals.
    {"random, only the player's car: no draw", "--C-----------", 5, 2, true, true, SEED, 2, 2, SEED},
    {"random, one other car: one draw", "C----C--------", 2, 0, true, true, SEED, 5, 5, 0x0B719151},
    {"random, no rivals racing: no draw", "CCCC----------", 4, 0, true, false, SEED, 0, 0, SEED},
    // Cars 0, 3 and 7 besides the player's 1: 2929 mod 3 = 1 gives car 3,
    // car 7 moves into its place, 28487 mod 2 = 1 gives car 7.
    {"random among three, r = 1", "CC-C---C------", 4, 1, true, true, SEED, 3, 7, 0x6F47BDB6},
    // 0 mod 3 = 0 gives car 0, car 7 moves to the front, 21468 mod 2 = 0.
    {"random among three, r = 0: the last car moves up", "CC-C---C------", 4, 1, true, true, 0, 0, 7, 0xD3DC167E},
    // 16838 mod 3 = 2 gives car 7, 5758 mod 2 = 0 gives car 0.
    {"random among three, r = 2", "CC-C---C------", 4, 1, true, true, 1, 7, 0, 0x967EB0E7},
    // All 14 cars, the player's the last: 0 mod 13 gives car 0, car 12
    // moves up, 21468 mod 12 = 0 gives it.
    {"random among thirteen, the last moves up", "CCCCCCCCCCCCCC", 14, 13, true, true, 0, 0, 12, 0xD3DC167E},
    // Player 0: cars 1..13; 7169 mod 13 = 6 gives car 7, car 13 takes its
    // place, 7993 mod 12 = 1 gives car 2.
    {"random among thirteen, player 0", "CCCCCCCCCCCCCC", 14, 0, true, true, 0xDEADBEEF, 7, 2, 0x9F392C85},
    // Player 4 is skipped: cars 0, 1, 2, 3, 5, 6; 15929 mod 6 = 5 gives car
    // 6, 4409 mod 5 = 4 gives car 5.
    {"random, the player's car in the middle", "CCCCCCC-------", 7, 4, true, true, 0xFFFFFFFF, 6, 5, 0x11397C15},
};

class Opponents : public RaceImage, public ::testing::WithParamInterface<pick_case> {};

TEST_P(Opponents, Pick) {
  const pick_case &c = GetParam();
  for (uint16_t i = 0; i < 14; i++) {
    uint16_t at = uint16_t(ds::car_table + 6 * i);
    for (uint16_t k = 0; k < 6; k++) ds_set_u8(uint16_t(at + k), 0);
    if (c.in_use[i] == 'C') {
      ds_set_u8(at, 'C');
      ds_set_u8(uint16_t(at + 1), uint8_t('A' + i));
    }
  }
  ds_set_u8(ds::car_count, c.car_count);
  ds_set_u16(ds::car_choice, c.player);
  ds_set_u8(ds::rivals_on, c.rivals_on);
  portcfg.random_rivals = c.random_rivals;
  ds_set_u32(ds::random_seed, c.seed);
  ds_set_u8(ds::rival1_car, 9);
  ds_set_u8(ds::rival2_car, 9);

  race_opponents_pick();

  EXPECT_EQ(ds_u8(ds::rival1_car), c.r1);
  EXPECT_EQ(ds_u8(ds::rival2_car), c.r2);
  EXPECT_EQ(ds_u32(ds::random_seed), c.seed_after);
}

INSTANTIATE_TEST_SUITE_P(Table, Opponents, ::testing::ValuesIn(PICK_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

}  // namespace

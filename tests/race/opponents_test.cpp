// The rivals of a race: the fixed choice (and a car the table does not hold
// replaced by the player's), and the random choice among the cars in use.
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
  int r1, r2;  // -1: the random choice, checked against the generator below
};

const pick_case PICK_CASES[] = {
    {"one car: both 0", "C-------------", 1, 0, false, true, 0, 0},
    {"two cars: the other one", "CC------------", 2, 0, false, true, 1, 1},
    {"two cars, the player's is 1", "CC------------", 2, 1, false, true, 0, 0},
    {"three cars, player 0", "CCC-----------", 3, 0, false, true, 2, 1},
    {"three cars, player 1", "CCC-----------", 3, 1, false, true, 0, 2},
    {"three cars, player 2", "CCC-----------", 3, 2, false, true, 0, 1},
    {"player 5 of six", "CCCCCC--------", 6, 5, false, true, 0, 1},
    // Damaged tables: the choice names a car the table does not hold.
    {"two cars counted, entry 1 empty", "C-C-----------", 2, 0, false, true, 0, 0},
    {"two cars counted, player 2: entry 3 empty", "C-C-----------", 2, 2, false, true, 2, 2},
    {"three counted, entry 2 empty", "CC------------", 3, 0, false, true, 0, 1},
    {"random, only the player's car", "--C-----------", 5, 2, true, true, 2, 2},
    {"random, one other car", "C----C--------", 2, 0, true, true, 5, 5},
    {"random, no rivals racing", "CCCC----------", 4, 0, true, false, 0, 0},
    {"random among three", "CC-C---C------", 4, 1, true, true, -1, -1},
};

// The game's generator, for the expected random picks.
uint32_t seed;
int next_random() {
  seed = seed * 1103515245u + 12345u;
  return int((seed >> 16) & 0x7FFF);
}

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
  ds_set_u32(ds::random_seed, 0x12345678);
  ds_set_u8(ds::rival1_car, 9);
  ds_set_u8(ds::rival2_car, 9);

  race_opponents_pick();

  int r1 = c.r1, r2 = c.r2;
  if (r1 < 0) {
    // Cars 0, 3 and 7 besides the player's car 1.
    int others[3] = {0, 3, 7};
    seed = 0x12345678;
    int r = next_random() % 3;
    r1 = others[r];
    others[r] = others[2];
    r2 = others[next_random() % 2];
    EXPECT_NE(r1, r2);
  }
  EXPECT_EQ(ds_u8(ds::rival1_car), r1);
  EXPECT_EQ(ds_u8(ds::rival2_car), r2);
}

INSTANTIATE_TEST_SUITE_P(Table, Opponents, ::testing::ValuesIn(PICK_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

}  // namespace

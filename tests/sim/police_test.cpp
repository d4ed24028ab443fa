// The police and the rivals' times: pursuits that start (or not) by the
// player's speed and where the police car stands, the ticket after 30 frames
// right behind and the pause after it, the radar detector's loudness, a
// rival's ticket; the estimate of a rival still on its way at the end of the
// leg and the rivals' result records; the divisions that end the program.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sim/sim_traffic.h"
#include "traffic_fixture.h"

using namespace traffic_test;

namespace {

constexpr uint16_t MOVING = 0x2000, PURSUING = 0x40C0;
constexpr uint16_t PLAYER_X = 10000, PLAYER_Z = 8000;
constexpr uint8_t NORTHWARD = 0xC0;  // heading byte of a vehicle driving north
constexpr uint16_t POLICE_VERTEX = 20;

class PoliceTest : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    table_counts(2);
    vehicle_put(0, MOVING, PLAYER_X, PLAYER_Z, 0x800, NORTHWARD);
    ds_set_u16(ds::car_heading_view, 0);  // north
    police_at(1, 17, 0, -50, NORTHWARD, 20 * 128);
    ds_set_u8(ds::speedo_val, 20);
  }
  // Police car (model 17 or 48) at (dx, dz) from the player, drawn with the
  // depth key `key` (0: not drawn).
  void police_at(uint16_t entry, uint16_t model, int dx, int dz, uint8_t heading, uint16_t key) {
    vehicle_put(entry, uint16_t(MOVING | 0x0200 | model), uint16_t(PLAYER_X + dx), uint16_t(PLAYER_Z + dz), 0x800,
                heading);
    word_put(ds::veh_lane, entry, 3 << 6 | 1);
    word_put(ds::obj_fcount, entry, key ? 4 : 0);
    word_put(ds::obj_vstart, entry, uint16_t(POLICE_VERTEX + entry));
    word_put(ds::vtx_key, uint16_t(POLICE_VERTEX + entry), key);
  }
  bool pursuing(uint16_t entry) { return word_of(ds::obj_type, entry) & 0x4000; }
};

struct start_case {
  const char *what;
  uint8_t speed;
  int dx, dz;
  uint16_t key;
  uint8_t cooldown, heading;
  uint16_t lane;
  bool pursues;
  uint16_t turn_car, lane_after;
};
const start_case START_CASES[] = {
    {"speedo 11 passing: no pursuit", 11, 0, -50, 20 * 128, 0, NORTHWARD, 1, false, 0, 1},
    {"speedo 12, the police car behind: pursuit", 12, 0, -50, 20 * 128, 0, NORTHWARD, 1, true, 0, 1 << 6 | 1},
    {"speedo 12, the police car ahead: none", 12, 0, 50, 20 * 128, 0, NORTHWARD, 1, false, 0, 1},
    {"speedo 12, beside: pursuit", 12, 50, 0, 20 * 128, 0, NORTHWARD, 1, true, 0, 1 << 6 | 1},
    {"too far for a pursuit (key 32 x 128)", 20, 0, -50, 32 * 128, 0, NORTHWARD, 1, false, 0, 1},
    {"after a ticket (cooldown)", 20, 0, -50, 20 * 128, 5, NORTHWARD, 1, false, 0, 1},
    {"still driving its way, facing the player: it turns back", 20, 0, -50, 20 * 128, 0, 0x40, 3 << 6 | 1, true, 2,
     3 << 6 | 1},
    {"still driving its way, the player's way: it follows", 20, 0, -50, 20 * 128, 0, NORTHWARD, 3 << 6 | 1, true, 0,
     3 << 6 | 1},
};

TEST_F(PoliceTest, PursuitStarts) {
  for (const start_case &c : START_CASES) {
    SCOPED_TRACE(c.what);
    police_at(1, 17, c.dx, c.dz, c.heading, c.key);
    word_put(ds::veh_lane, 1, c.lane);
    ds_set_u8(ds::speedo_val, c.speed);
    ds_set_u8(ds::police_cooldown, c.cooldown);
    ds_set_u16(ds::police_turn_car, 0);
    ds_set_u8(ds::ticket_speed, 0);
    police_update();
    EXPECT_EQ(pursuing(1), c.pursues);
    if (c.pursues) {
      EXPECT_EQ(word_of(ds::obj_type, 1) & PURSUING, PURSUING);
      EXPECT_EQ(ds_u8(ds::ticket_speed), c.speed);
    }
    EXPECT_EQ(ds_u16(ds::police_turn_car), c.turn_car);
    EXPECT_EQ(word_of(ds::veh_lane, 1), c.lane_after);
  }
}

TEST_F(PoliceTest, ThirtyFramesRightBehindGiveOneTicket) {
  police_at(1, 48, 0, -30, NORTHWARD, 5 * 128);
  word_put(ds::obj_type, 1, uint16_t(word_of(ds::obj_type, 1) | PURSUING));
  ds_set_u8(ds::race_clock, 3);
  ds_set_u8(uint16_t(ds::race_clock + 1), 50);
  ds_set_u8(uint16_t(ds::race_clock + 2), 0);  // 0:50.3
  // 20 frames behind, one frame away: the count starts again.
  for (int f = 0; f < 20; f++) police_update();
  EXPECT_EQ(ds_u8(ds::catch_frames), 20);
  word_put(ds::vtx_key, POLICE_VERTEX + 1, 12 * 128);
  police_update();
  EXPECT_EQ(ds_u8(ds::catch_frames), 0);
  word_put(ds::vtx_key, POLICE_VERTEX + 1, 5 * 128);
  for (int f = 0; f < 29; f++) police_update();
  EXPECT_EQ(ds_u8(ds::tickets), 0);
  EXPECT_EQ(ds_u8(ds::catch_frames), 29);
  police_update();
  EXPECT_EQ(ds_u8(ds::tickets), 1);
  EXPECT_EQ(ds_u8(ds::race_clock), 3);
  EXPECT_EQ(ds_u8(uint16_t(ds::race_clock + 1)), 10) << "20 seconds on, into the next minute";
  EXPECT_EQ(ds_u8(uint16_t(ds::race_clock + 2)), 1);
  EXPECT_EQ(ds_u8(ds::flash_frames), 3);
  EXPECT_EQ(ds_u8(ds::flash_message), 33);
  EXPECT_EQ(ds_u8(ds::police_cooldown), 150);
  EXPECT_EQ(word_of(ds::obj_type, 1) & 0x4040, 0) << "the pursuit ended";
  EXPECT_EQ(ds_u8(ds::catch_frames), 0);
  // Still too fast and right behind: no new pursuit while the pause runs.
  for (int f = 1; f < 150; f++) {
    police_update();
    ASSERT_FALSE(pursuing(1)) << "frame " << f;
  }
  police_update();
  EXPECT_TRUE(pursuing(1)) << "150 frames after the ticket";
  EXPECT_EQ(ds_u8(ds::tickets), 1);
}

TEST_F(PoliceTest, RadarHearsTheNearestPoliceCar) {
  table_counts(4);
  struct row {
    uint16_t key1;  // entry 1, drawn
    int dz2, dz3;   // entries 2 and 3, not drawn, this far behind
    uint8_t level;
  } rows[] = {
      {20 * 128, -4000, -4000, 91},  // 111 - 20
      {0, -1000, -4000, 33},          // within 2048
      {0, -2500, -4000, 17},          // within 3072
      {0, -4000, -3100, 0},
      {120 * 128, -2500, -4000, 17},  // too far to be heard drawn (111 - 120 < 0)
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.key1);
    police_at(1, 17, 40, r.key1 ? -50 : -5000, NORTHWARD, r.key1);  // out of the scene: far off
    police_at(2, 48, 0, r.dz2, NORTHWARD, 0);
    police_at(3, 17, 0, r.dz3, NORTHWARD, 0);
    ds_set_u8(ds::speedo_val, 0);
    police_update();
    EXPECT_EQ(ds_u8(ds::radar_level), r.level);
  }
}

TEST_F(PoliceTest, NothingInTheChaseViewNoPoliceWithoutTraffic) {
  ds_set_u8(ds::police_cooldown, 7);
  ds_set_u8(ds::chase_view, 1);
  police_update();
  EXPECT_EQ(ds_u8(ds::police_cooldown), 7);
  EXPECT_FALSE(pursuing(1));
  ds_set_u8(ds::chase_view, 0);
  table_counts(1);
  ds_set_u8(ds::catch_frames, 12);
  police_update();
  EXPECT_EQ(ds_u8(ds::police_cooldown), 6);
  EXPECT_EQ(ds_u8(ds::catch_frames), 0);
}

struct rival_ticket_case {
  const char *what;
  bool rivals;
  int dx, dz;  // the police car from the rival (who drives north)
  uint8_t heading;
  bool ticket;
};
const rival_ticket_case RIVAL_TICKET_CASES[] = {
    {"right behind the rival", true, 0, -100, NORTHWARD, true},
    {"beside it", true, 100, 0, NORTHWARD, true},
    {"ahead of it", true, 0, 100, NORTHWARD, false},
    {"too far (216)", true, 0, -216, NORTHWARD, false},
    {"facing another way", true, 0, -100, 0x80, false},
    {"a race without rivals", false, 0, -100, NORTHWARD, false},
};

TEST_F(PoliceTest, APoliceCarTicketsARival) {
  table_counts(4);
  for (const rival_ticket_case &c : RIVAL_TICKET_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::rivals_on, c.rivals ? 1 : 0);
    ds_set_u8(ds::rival_tickets, 0);
    ds_set_u8(ds::flash_message, 0);
    ds_set_u8(ds::police_cooldown, 0);
    vehicle_put(1, MOVING | 0x0200 | 2, PLAYER_X + 3000, PLAYER_Z, 0x800, NORTHWARD);
    vehicle_put(2, 0, 0, 0);
    police_at(3, 48, 3000 + c.dx, c.dz, c.heading, 60 * 128);
    word_put(ds::obj_type, 3, uint16_t(word_of(ds::obj_type, 3) | PURSUING));
    police_update();
    EXPECT_EQ(ds_u8(ds::rival_tickets), c.ticket ? 1 : 0);
    EXPECT_EQ(ds_u8(ds::flash_message), c.ticket ? 44 : 0);
    EXPECT_EQ(ds_u8(ds::police_cooldown), c.ticket ? 150 : 0);
    EXPECT_EQ(pursuing(3), !c.ticket);
  }
}

TEST_F(PoliceTest, PursuitsEndForEveryPoliceCar) {
  table_counts(4);
  police_at(1, 17, 0, -50, NORTHWARD, 0);
  police_at(2, 48, 0, -90, NORTHWARD, 0);
  vehicle_put(3, MOVING | 0x40C0 | 5, 0, 0);  // a car being chased keeps its bits
  for (uint16_t e = 1; e < 3; e++) word_put(ds::obj_type, e, uint16_t(word_of(ds::obj_type, e) | PURSUING));
  ds_set_u8(ds::catch_frames, 9);
  police_pursuit_clear();
  EXPECT_EQ(word_of(ds::obj_type, 1), MOVING | 0x0280 | 17);
  EXPECT_EQ(word_of(ds::obj_type, 2), MOVING | 0x0280 | 48);
  EXPECT_EQ(word_of(ds::obj_type, 3), MOVING | 0x40C0 | 5);
  EXPECT_EQ(ds_u8(ds::catch_frames), 0);
}

// ---- the rivals' times ----

struct estimate_case {
  const char *what;
  uint16_t skill;
  int dx, dz;     // the rival from the player
  int extra;      // tenths of a second added to the player's time
};
// Skill 1: a unit of (0 / 2 + 4) x 110 / 16 = 27 world units; skill 9: 55.
const estimate_case ESTIMATE_CASES[] = {
    {"within a unit: a tenth", 0, 20, 0, 1},
    {"exactly a unit", 0, 0, -27, 1},
    {"a unit and one: t = 2", 0, 28, 0, 2},
    {"t = 11: 2 s and 4 tenths", 0, 150, -120, 24},
    {"t = 1001: 4 min, 286 s as a byte (30 s)", 0, 13500, 13500, 2700},
    {"t = 1791, the last below 1792: 254 s and 4 min, 6 tenths", 0, 24165, 24165, 4946},
    {"t = 1801: 8 min 14 s and the unit's low bits", 0, 24300, 24300, 4943},
    {"skill 9: t = 11", 8, 300, -250, 24},
};

class RivalTimes : public PoliceTest {
 protected:
  void SetUp() override {
    PoliceTest::SetUp();
    table_counts(3);
    ds_set_u8(ds::rivals_on, 1);
    ds_set_u8(ds::race_clock, 5);
    ds_set_u8(uint16_t(ds::race_clock + 1), 2);
    ds_set_u8(uint16_t(ds::race_clock + 2), 1);  // 1:02.5
    ds_set_u8(ds::tickets, 1);
    ds_set_u8(ds::rival_tickets, 2);
    ds_set_u8(uint16_t(ds::rival_tickets + 1), 0);
    word_put(ds::rival_leg_distance, 0, 0x0C1E);
    word_put(ds::rival_leg_distance, 1, 0x0A00);
    // The second rival has finished at 2:15.3.
    ds_set_u8(ds::rival2_time, 3);
    ds_set_u8(uint16_t(ds::rival2_time + 1), 15);
    ds_set_u8(uint16_t(ds::rival2_time + 2), 2);
  }
  static int tenths_of(uint16_t time) {
    return ds_u8(time) + 10 * (ds_u8(uint16_t(time + 1)) + 60 * ds_u8(uint16_t(time + 2)));
  }
};

TEST_F(RivalTimes, EstimateForARivalOnItsWay) {
  for (const estimate_case &c : ESTIMATE_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::skill, c.skill);
    for (uint16_t b = 0; b < 3; b++) ds_set_u8(uint16_t(ds::rival1_time + b), 0);
    vehicle_put(1, MOVING | 0x0200 | 2, uint16_t(PLAYER_X + c.dx), uint16_t(PLAYER_Z + c.dz));
    opponent_times_finalize();
    // The player's 1:02.5, the extra time, 20 s for each of its 2 tickets,
    // less 20 s for the player's one.
    int want = 625 + c.extra + 2 * 200 - 200;
    EXPECT_EQ(tenths_of(ds::rival1_time), want);
    // The result record: minutes, seconds, tenths, then the distance at byte 8.
    EXPECT_EQ(ds_u8(ds::rival1_record), want / 600);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_record + 1)), want / 10 % 60);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_record + 2)), want % 10);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_record + 8)), 12);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_record + 9)), 30);
  }
  // The rival that finished keeps its time.
  EXPECT_EQ(tenths_of(ds::rival2_time), 2 * 600 + 153);
  EXPECT_EQ(ds_u8(ds::rival2_record), 2);
  EXPECT_EQ(ds_u8(uint16_t(ds::rival2_record + 1)), 15);
  EXPECT_EQ(ds_u8(uint16_t(ds::rival2_record + 2)), 3);
  EXPECT_EQ(ds_u8(uint16_t(ds::rival2_record + 8)), 10);
  EXPECT_EQ(ds_u8(uint16_t(ds::rival2_record + 9)), 0);
}

TEST_F(RivalTimes, NothingInARaceWithoutRivals) {
  ds_set_u8(ds::rivals_on, 0);
  ds_set_u8(ds::rival1_record, 0x77);
  opponent_times_finalize();
  EXPECT_EQ(ds_u8(ds::rival1_record), 0x77) << "the second player's record";
  EXPECT_EQ(tenths_of(ds::rival1_time), 0);
}

// ---- divisions that end the program ----

TEST_F(RivalTimes, ZeroDivisorsEndTheProgram) {
  EXPECT_EXIT(
      {
        word_put(ds::speed_class, 3, 3);  // a unit of 4 x 3 / 16 = 0
        vehicle_put(1, MOVING | 0x0200 | 2, PLAYER_X + 500, PLAYER_Z);
        opponent_times_finalize();
        exit(0);
      },
      testing::ExitedWithCode(3), "integer divide by 0");
  EXPECT_EXIT(
      {
        // A vehicle of speed 0 aiming at a waypoint.
        lanes_write({{1, {{0, 0, 100, 100}, {0, 0, 100, 300}}}});
        for (uint16_t c = 0; c < 512; c++) word_put(ds::cell_map, c, 0x0101);
        word_put(ds::speed_class, 0, 0);
        vehicle_put(1, MOVING | 0x0200 | 4, 100, 15 * 1024 + 100);
        traffic::waypoint_next(2);
        exit(0);
      },
      testing::ExitedWithCode(3), "integer divide by 0");
  EXPECT_EXIT(
      {
        // A waypoint where the vehicle stands.
        lanes_write({{1, {{0, 0, 100, 100}, {0, 0, 100, 100}}}});
        for (uint16_t c = 0; c < 512; c++) word_put(ds::cell_map, c, 0x0101);
        vehicle_put(1, MOVING | 0x0200 | 4, 100, 15 * 1024 + 100);
        traffic::waypoint_next(2);
        exit(0);
      },
      testing::ExitedWithCode(3), "integer divide by 0");
}

}  // namespace

// Traffic along the lane lists: the steps from waypoint to waypoint (junctions,
// cell exits, traffic lights, stop signs, crossings, turning back), the
// frame's count to the waypoint, speeds in the rain and snow, contacts
// between vehicles, the crossing gate, and every lane of the sample courses
// driven at every speed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"
#include "sim/sim_traffic.h"
#include "traffic_fixture.h"

using namespace traffic_test;

namespace {

constexpr uint16_t CELL = 170;  // row 5, column 10: X and Z from 10240
constexpr uint16_t NORTH = CELL - 32, EAST = CELL + 1;
constexpr uint16_t CELL_X = 10240, CELL_Z = 10240;
constexpr uint16_t LEVEL = 0x0100;      // the cells' base height
constexpr uint16_t P = 2;               // the vehicle: entry 1
constexpr uint16_t MOVING = 0x2000;

// Model 1: a road north with a control waypoint (2), a branch (5) and ways
// out; models 4..7 lists of entries for the cell exit's search; model 2 none.
const std::vector<lane_rec> ROAD = {
    {0x00C2, 0, 600, 80},  {0, 16, 600, 200},      {0, 0, 600, 300},       {0, 0, 600, 400},
    {0, 0, 600, 500},      {0, 0, 600, 600},       {0, 0, 600, 650},       {0x0080, 0, 600, 940},
    {0x00C0, 0, 400, 940}, {0x0082, 0, 400, 80},   {0x0081, 0, 940, 600},  {0, 0, 80, 400},
};

void lanes_standard() {
  lanes_write({{1, ROAD},
               {2, {{0, 0, 500, 500}}},
               {4, {{0, 0, 500, 500}, {0x00C1, 0, 600, 80}}},
               {5, {{0, 0, 500, 500}, {0, 0, 500, 500}, {0x00C2, 0, 600, 80}}},
               {6, {{0x00C3, 0, 80, 600}, {0x40C2, 0, 600, 80}}},
               {7, {{0, 0, 500, 500}, {0x00C3, 0, 80, 600}}}});
}

// Word 0 of record `index` of model 1's list.
void record_link_set(uint16_t index, uint16_t link) {
  uint16_t list = seg_rd16(LANE_SEG, 2);
  seg_wr16(LANE_SEG, uint16_t(list + 1 + 8 * index), link);
}

void cells_fill(uint16_t word) {
  for (uint16_t c = 0; c < 512; c++) word_put(ds::cell_map, c, word);
}

// The vehicle standing on waypoint `index` of its cell (model 1, unturned).
void vehicle_on(uint16_t index, uint16_t type, int8_t sx, int8_t sz) {
  const lane_rec &r = ROAD[index];
  vehicle_put(1, type, uint16_t(CELL_X + r.x), uint16_t(CELL_Z + r.z), uint16_t((LEVEL + r.height) * 8), 0xC0);
  word_put(ds::veh_cell, 1, CELL);
  word_put(ds::veh_lane, 1, index);
  word_put(ds::veh_step, 1, uint16_t(uint8_t(sx) | uint8_t(sz) << 8));
}

class LaneTest : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    lanes_standard();
    cells_fill(LEVEL | 1);
    table_counts(2);
    vehicle_put(0, MOVING, 0, 0);
  }
};

// ---- one step from waypoint to waypoint ----

struct step_case {
  const char *what;
  uint16_t at, link;  // the waypoint reached and its record's word 0 (0xFFFF: as the list has it)
  uint16_t type;      // kind, class and other bits besides "moving"
  int8_t sx, sz;      // the steps it came with
  uint8_t phase, timer, gate, tick, random;
  uint16_t own_word, next_word;  // the vehicle's cell and its neighbours
  uint16_t cell, index, wait;    // after: its cell, waypoint and frames of waiting
  bool branching;
};

constexpr uint16_t KIND2 = 0x0200, KIND3 = 0x0300, KIND4 = 0x0400, KIND5 = 0x0500, KIND6 = 0x0600, KIND7 = 0x0700;
constexpr uint16_t OWN = LEVEL | 1, TURNED = 0x4000 | LEVEL | 1;
constexpr uint16_t LIGHT = 0x4000, STOP = 0x0040, CROSSING = 0x4040, KEEP = 0xFFFF;

const step_case STEP_CASES[] = {
    {"a plain waypoint: the next", 2, 0, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 3, 0, false},
    {"an entry: straight on", 0, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 1, 0, false},
    // Traffic lights: the axis (2 without an X step) against the phase & 2.
    {"light red along Z (phase 2): the rest of the phase + 13", 2, LIGHT, KIND2, 0, 10, 2, 50, 0, 0, 0, OWN, OWN, CELL, 2, 63, false},
    {"light green along Z (phase 0)", 2, LIGHT, KIND2, 0, 10, 0, 50, 0, 0, 0, OWN, OWN, CELL, 3, 0, false},
    {"light yellow along Z (phase 3): + 4", 2, LIGHT, KIND2, 0, 10, 3, 5, 0, 0, 0, OWN, OWN, CELL, 2, 9, false},
    {"light along X (axis 0) in phase 0", 2, LIGHT, KIND2, 10, 0, 0, 50, 0, 0, 0, OWN, OWN, CELL, 2, 63, false},
    {"light, X and Z negative: axis 0", 2, LIGHT, KIND2, -10, -5, 1, 5, 0, 0, 0, OWN, OWN, CELL, 2, 9, false},
    {"light, X negative, Z positive: axis 2", 2, LIGHT, KIND2, -10, 5, 1, 5, 0, 0, 0, OWN, OWN, CELL, 3, 0, false},
    {"light, X positive, Z negative: axis 2", 2, LIGHT, KIND2, 10, -5, 2, 50, 0, 0, 0, OWN, OWN, CELL, 2, 63, false},
    {"light, in pursuit: no wait", 2, LIGHT, KIND2 | 0x4000, 0, 10, 2, 50, 0, 0, 0, OWN, OWN, CELL, 3, 0, false},
    {"light, a vehicle that waited goes", 2, LIGHT, KIND2, 0, 0, 2, 50, 0, 0, 0, OWN, OWN, CELL, 3, 0, false},
    // Stop signs: 16 + ((8 when X <= 0) - (16 when Z <= 0) - colour_tick) & 31.
    {"stop sign coming north", 2, STOP, KIND2, 0, 10, 0, 0, 0, 3, 0, OWN, OWN, CELL, 2, 21, false},
    {"stop sign coming south-east", 2, STOP, KIND2, 10, -10, 0, 0, 0, 3, 0, OWN, OWN, CELL, 2, 29, false},
    {"stop sign, a vehicle that waited goes", 2, STOP, KIND2, 0, 0, 0, 0, 0, 3, 0, OWN, OWN, CELL, 3, 0, false},
    // Crossings: 5 frames at a time while the gate is down (above 15).
    {"crossing, gate down", 2, CROSSING, KIND2, 0, 10, 0, 0, 40, 0, 0, OWN, OWN, CELL, 2, 5, false},
    {"crossing, still down after a wait", 2, CROSSING, KIND2, 0, 0, 0, 0, 16, 0, 0, OWN, OWN, CELL, 2, 5, false},
    {"crossing, gate at 15", 2, CROSSING, KIND2, 0, 0, 0, 0, 15, 0, 0, OWN, OWN, CELL, 3, 0, false},
    // Branches: offsets lo 3 (to 8) and hi 5 (to 10) from waypoint 5.
    {"branch, choice 0: straight", 5, 0x0503, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 6, 0, false},
    {"branch, kind 3 (choice 1): lo", 5, 0x0503, KIND3, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 8, 0, true},
    {"branch, kind 4 (choice 2): hi", 5, 0x0503, KIND4, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 10, 0, true},
    {"branch without straight on, choice 0: lo", 5, 0x8503, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 8, 0, true},
    {"branch without straight on, kind 6: hi", 5, 0x8503, KIND6, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 10, 0, true},
    {"branch without straight on, kind 6, no hi: lo", 5, 0x8003, KIND6, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 8, 0, true},
    // A branch missing: the other one.
    {"branch, choice 1 without lo, no straight: hi", 5, 0x8500, KIND3, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 10, 0, true},
    {"branch, choice 2 without hi: as choice 0", 5, 0x0003, KIND4, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 6, 0, false},
    {"branch, a negative offset", 5, 0x3E03, KIND4, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, CELL, 3, 0, true},
    // Kinds that choose at random.
    {"branch, kind 5 at random 1: lo", 5, 0x0503, KIND5, 0, 10, 0, 0, 0, 0, 1, OWN, OWN, CELL, 8, 0, true},
    {"branch, kind 7 at random 2: hi", 5, 0x0503, KIND7, 0, 10, 0, 0, 0, 0, 2, OWN, OWN, CELL, 10, 0, true},
    {"branch, kind 7 at random 3 keeps the initial choice", 5, 0x0503, KIND7, 0, 10, 0, 0, 0, 0, 3, OWN, OWN, CELL, 6, 0, false},
    // Cell exits: the neighbour's entry by its code, then the old cell's code,
    // then an entry of the same side, then any entry.
    {"exit north: the entry from the south", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, OWN, NORTH, 0, 0, false},
    {"exit into a turned cell: its code", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, 0x4000 | LEVEL | 4, NORTH, 1, 0, false},
    {"exit into a turned cell: the old cell's code", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, 0x4000 | LEVEL | 5, NORTH, 2, 0, false},
    {"exit: an entry of the same side", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, LEVEL | 6, NORTH, 1, 0, false},
    {"exit: any entry", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, OWN, LEVEL | 7, NORTH, 1, 0, false},
    {"exit of a turned cell leaves east", 7, KEEP, KIND2, 0, 10, 0, 0, 0, 0, 0, TURNED, OWN, EAST, 0, 0, false},
};

TEST_F(LaneTest, StepsFromWaypointToWaypoint) {
  for (const step_case &c : STEP_CASES) {
    SCOPED_TRACE(c.what);
    lanes_standard();
    cells_fill(c.next_word);
    word_put(ds::cell_map, CELL, c.own_word);
    if (c.link != KEEP) record_link_set(c.at, c.link);
    ds_set_u8(ds::light_phase, c.phase);
    ds_set_u8(ds::light_timer, c.timer);
    ds_set_u8(ds::gate_angle, c.gate);
    ds_set_u8(ds::colour_tick, c.tick);
    ds_set_u32(ds::random_seed, c.random);
    vehicle_on(c.at, uint16_t(MOVING | c.type), c.sx, c.sz);
    ds_set_u8(ds::veh_branching, 0);
    traffic::waypoint_next(P);
    EXPECT_EQ(word_of(ds::veh_cell, 1), c.cell);
    EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, c.index);
    EXPECT_EQ(ds_u8(ds::veh_branching) != 0, c.branching);
    uint16_t type = word_of(ds::obj_type, 1);
    if (c.wait) {
      EXPECT_EQ(word_of(ds::veh_lane, 1) >> 6, c.wait);
      EXPECT_TRUE(type & 0x8000) << "slowed while it waits";
      EXPECT_EQ(word_of(ds::veh_step, 1), 0);
    } else {
      EXPECT_FALSE(type & 0x8000);
      EXPECT_NE(word_of(ds::veh_step, 1), 0) << "it drives on";
    }
  }
}

TEST_F(LaneTest, AWayOutToNowhereTurnsBack) {
  cells_fill(LEVEL | 2);  // no entry in any neighbour
  word_put(ds::cell_map, CELL, OWN);
  vehicle_on(7, MOVING | KIND2, 3, 10);
  word_put(ds::obj_tilt, 1, uint8_t(-2));
  traffic::waypoint_next(P);
  EXPECT_EQ(word_of(ds::veh_cell, 1), CELL);
  EXPECT_EQ(word_of(ds::veh_lane, 1), 4 << 8 | 7) << "uturn_wait x 256 frame units";
  EXPECT_EQ(word_of(ds::veh_step, 1), uint16_t(uint8_t(-3) | uint8_t(-10) << 8));
  EXPECT_EQ(int8_t(word_of(ds::obj_tilt, 1)), 2);
  EXPECT_EQ(word_of(ds::obj_heading, 1), 0x4040) << "both heading bytes a half turn on";
  // The shuttles (kinds 1 and 9) turn back at every waypoint.
  for (uint16_t kind : {0x0100, 0x0900}) {
    vehicle_on(3, uint16_t(MOVING | kind), 0, 10);
    traffic::waypoint_next(P);
    EXPECT_EQ(word_of(ds::veh_lane, 1), 4 << 8 | 3) << kind;
    EXPECT_EQ(int8_t(word_of(ds::veh_step, 1) >> 8), -10);
  }
}

TEST_F(LaneTest, APoliceCarToTurnTakesTheLaneBack) {
  vehicle_on(7, MOVING | KIND2 | 17, 0, 10);
  ds_set_u16(ds::police_turn_car, P);
  traffic::waypoint_next(P);
  EXPECT_EQ(word_of(ds::veh_cell, 1), CELL);
  EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, 8);
  EXPECT_EQ(ds_u16(ds::police_turn_car), 0);
  // Driving south now: aimed at the lane back.
  EXPECT_LT(int8_t(word_of(ds::veh_step, 1)), 0);
}

// ---- aiming and speed ----

struct speed_case {
  const char *what;
  uint16_t type, skill, rain, snow;
  int8_t step;  // along Z to waypoint 1, 120 units north
};
const speed_case SPEED_CASES[] = {
    {"class 0, skill 1", 0x0200, 0, 0, 0, 10},  // (6 x 28) / 16
    {"in the rain: - 2", 0x0200, 0, 3, 0, 8},
    {"in the snow: - 4", 0x0200, 0, 0, 2, 6},
    {"rain and snow", 0x0200, 0, 3, 2, 4},
    {"class 3", 0x02C0, 0, 0, 0, 41},             // (6 x 110) / 16
    {"skill 9", 0x0200, 8, 0, 0, 14},              // (8 x 28) / 16
    {"kind 8: half the class speed", 0x0800, 8, 3, 2, 14},
};

TEST_F(LaneTest, SpeedByClassSkillAndWeather) {
  for (const speed_case &c : SPEED_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::skill, c.skill);
    ds_set_u16(ds::rain_level, c.rain);
    ds_set_u16(ds::snow_level, c.snow);
    vehicle_on(0, uint16_t(MOVING | c.type), 0, 0);
    traffic::waypoint_next(P);
    EXPECT_EQ(word_of(ds::veh_lane, 1), uint16_t((120 / c.step) << 6 | 1));
    EXPECT_EQ(word_of(ds::veh_step, 1), uint16_t(uint8_t(c.step) << 8));
    EXPECT_EQ(uint8_t(word_of(ds::obj_heading, 1)), 0xC0) << "heading north: the model's front is +X";
    // The road climbs 16 over the way: a quarter of 128 a frame.
    EXPECT_EQ(int8_t(word_of(ds::obj_tilt, 1)), 128 / 4 / (120 / c.step));
  }
}

TEST_F(LaneTest, AimAcrossShareTheStepAndTilt) {
  // From waypoint 11 (80, 400) to waypoint 0 after it... use a branch back to
  // 0 to aim south-east: dX 520, dZ -320.
  record_link_set(11, 0x0035);  // offset -11
  vehicle_on(11, MOVING | KIND3, 0, 10);
  traffic::waypoint_next(P);
  EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, 0);
  int8_t sx = int8_t(word_of(ds::veh_step, 1)), sz = int8_t(word_of(ds::veh_step, 1) >> 8);
  EXPECT_EQ(sx, 5) << "half the speed while branching, along the longer way";
  EXPECT_EQ(sz, -3) << "5 x 320 / 520";
  EXPECT_EQ(word_of(ds::veh_lane, 1) >> 6, 520 / 5);
}

TEST_F(LaneTest, EqualDistancesOnBothAxesShareTheStep) {
  lanes_write({{1, {{0, 0, 100, 100}, {0, 0, 300, 300}}}});
  vehicle_put(1, MOVING | KIND2, uint16_t(CELL_X + 100), uint16_t(CELL_Z + 100), LEVEL * 8, 0);
  word_put(ds::veh_cell, 1, CELL);
  traffic::waypoint_next(P);
  EXPECT_EQ(word_of(ds::veh_step, 1), uint16_t(10 | 10 << 8));
  EXPECT_EQ(word_of(ds::veh_lane, 1) >> 6, 20);
}

// ---- the frame's count ----

struct count_case {
  const char *what;
  uint16_t lane;    // veh_lane before the frame
  uint16_t after;   // veh_lane & 0x3F after it
  uint16_t frames;  // veh_lane >> 6 after it
};
const count_case COUNT_CASES[] = {
    {"two frames left: one", 2 << 6 | 1, 1, 1},
    {"one frame left: reached, on to 2", 1 << 6 | 1, 2, 10},
    {"no frame left (a target nearer than a step): reached", 0 << 6 | 1, 2, 10},
};

TEST_F(LaneTest, CountToTheWaypoint) {
  for (const count_case &c : COUNT_CASES) {
    SCOPED_TRACE(c.what);
    vehicle_on(1, MOVING | KIND2, 0, 10);
    word_put(ds::veh_lane, 1, c.lane);
    objects_update();
    EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, c.after);
    EXPECT_EQ(word_of(ds::veh_lane, 1) >> 6, c.frames);
  }
}

TEST_F(LaneTest, ATargetNearerThanAStepIsReachedNextFrameWithItsHeight) {
  // Reaching waypoint 0 five units short of waypoint 1 (16 higher).
  vehicle_on(0, MOVING | KIND2, 0, 10);
  word_put(ds::obj_z, 1, uint16_t(CELL_Z + 195));
  word_put(ds::veh_lane, 1, 1 << 6 | 0);
  objects_update();
  EXPECT_EQ(word_of(ds::veh_lane, 1), 1) << "waypoint 1, 0 frames to go";
  EXPECT_EQ(int8_t(word_of(ds::obj_tilt, 1)), 128 / 4) << "the whole climb at once";
  EXPECT_EQ(word_of(ds::obj_y8, 1), (LEVEL + 16) * 8);
  // The next frame reaches it (not a trip of 1023 frames) and aims at 2.
  objects_update();
  EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, 2);
  EXPECT_LT(word_of(ds::veh_lane, 1) >> 6, 20);
}

TEST_F(LaneTest, TrafficStandsStillUntilAGearIsEngaged) {
  struct row {
    const char *what;
    uint8_t gear, chase, replay, menu;
    bool moves;
  } rows[] = {
      {"gear engaged", 1, 0, 0, 0, true},
      {"no gear yet", 0, 0, 0, 0, false},
      {"the chase view", 1, 1, 0, 0, false},
      {"the replay", 1, 0, 1, 0, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    vehicle_on(1, MOVING | KIND2, 0, 10);
    word_put(ds::veh_lane, 1, 5 << 6 | 1);
    ds_set_u8(ds::gear_changed, r.gear);
    ds_set_u8(ds::chase_view, r.chase);
    ds_set_u8(ds::replay_on, r.replay);
    objects_update();
    EXPECT_EQ(word_of(ds::obj_z, 1), uint16_t(CELL_Z + 200 + (r.moves ? 10 : 0)));
  }
}

TEST_F(LaneTest, ThePlayersCarIsDrawnInTheChaseViewOnly) {
  vehicle_put(0, MOVING, 5000, 5000, 0x800, 0x10);
  ds_set_u16(ds::cam_x, 5000);
  ds_set_u16(ds::cam_z, 4900);
  word_put(ds::obj_fcount, 0, 9);  // from a frame in the chase view
  objects_update();
  EXPECT_EQ(word_of(ds::obj_fcount, 0), 0) << "the cockpit view";
  ds_set_u8(ds::chase_view, 1);
  objects_update();
  uint8_t faces = far_rd8(far_make(CAR_SEG, 0));
  EXPECT_EQ(word_of(ds::obj_fcount, 0), faces);
  EXPECT_EQ(ds_u16(ds::face_count), faces);
  EXPECT_EQ(ds_u8(ds::full_sort), 1) << "the frame's face count changed";
  // The next frame reuses its faces; the count stays and no full sort is asked.
  ds_set_u8(ds::full_sort, 0);
  objects_update();
  EXPECT_EQ(ds_u16(ds::face_count), faces);
  EXPECT_EQ(ds_u8(ds::full_sort), 0);
  EXPECT_EQ(word_of(ds::obj_heading, 0), 0x1010) << "not turned: no movement in the chase view";
  // The menu's view turns it.
  ds_set_u8(ds::menu_view, 1);
  word_put(ds::obj_heading, 0, 0x0030);
  objects_update();
  EXPECT_EQ(word_of(ds::obj_heading, 0), 0x0830);
  EXPECT_EQ(word_of(ds::obj_fcount, 0), faces);
}

TEST_F(LaneTest, HeadingTurnsEightAFrame) {
  struct row {
    uint16_t before, after;
  } rows[] = {{0x0010, 0x0810}, {0x1000, 0x0800}, {0x0D10, 0x1010}, {0x1310, 0x1010}, {0x0C10, 0x1410},
              {0xF010, 0xF810}, {0x8000, 0x7800}};
  for (const row &r : rows) {
    word_put(ds::obj_heading, 1, r.before);
    bool turned = traffic::heading_turn(P);
    EXPECT_EQ(word_of(ds::obj_heading, 1), r.after) << std::hex << r.before;
    EXPECT_EQ(turned, (r.before >> 8) != (r.after >> 8));
  }
}

// ---- contacts ----

struct contact_case {
  const char *what;
  uint16_t t_entry;
  int dx, dz;          // t from m (m heads north)
  uint8_t t_heading;   // shown heading byte of t
  uint16_t m_bits, t_bits;
  bool crash;
};
constexpr uint8_t NORTHWARD = 0xC0, SOUTHWARD = 0x40, EASTWARD = 0x00;
const contact_case CONTACT_CASES[] = {
    {"hard, ahead", 1, 0, 20, NORTHWARD, 0x9000, 0x9000, false},
    {"hard with the player: a crash", 0, 0, 20, NORTHWARD, 0, 0, true},
    {"close, ahead: m slows and holds", 1, 0, 60, NORTHWARD, 0x9000, 0, false},
    {"near, ahead: m slows", 1, 10, 120, NORTHWARD, 0x8000, 0, false},
    {"near, beside: nobody", 1, 120, 0, NORTHWARD, 0, 0, false},
    {"near, beside, t drives at m: t slows", 1, 120, 0, 0x80, 0, 0x8000, false},
    {"near, beside, the player drives at m: never the player", 0, 120, 0, 0x80, 0, 0, false},
    {"out of reach on Z", 1, 0, 161, NORTHWARD, 0, 0, false},
    {"behind m, driving away from it", 1, 0, -60, SOUTHWARD, 0, 0, false},
    {"behind m, driving after it: t slows", 1, 0, -60, NORTHWARD, 0, 0x9000, false},
    {"ahead, coming east: m slows", 1, 0, 100, EASTWARD, 0x8000, 0, false},
};

TEST_F(LaneTest, ContactsBetweenVehicles) {
  table_counts(3);
  for (const contact_case &c : CONTACT_CASES) {
    SCOPED_TRACE(c.what);
    vehicle_put(0, MOVING, 0, 0);
    vehicle_put(1, 0, 0, 0);
    vehicle_put(2, MOVING | KIND2 | 4, CELL_X, CELL_Z, 0x800, NORTHWARD);
    vehicle_put(c.t_entry, uint16_t(c.t_entry ? MOVING | KIND2 | 5 : MOVING), uint16_t(CELL_X + c.dx),
                uint16_t(CELL_Z + c.dz), 0x800, c.t_heading);
    word_put(ds::obj_fcount, 1, 3);
    word_put(ds::obj_fcount, 2, 3);
    ds_set_u8(ds::crash_pending, 0);
    traffic::vehicle_contacts();
    EXPECT_EQ(word_of(ds::obj_type, 2) & 0xD800, c.m_bits);
    EXPECT_EQ(word_of(ds::obj_type, c.t_entry) & 0xD800, c.t_bits);
    EXPECT_EQ(ds_u8(ds::crash_pending), c.crash ? 1 : 0);
  }
  // The next frame: a hard contact leaves both slowed with the collision
  // bit; a mere slowing is looked at anew.
  vehicle_put(1, MOVING | KIND2 | 5, CELL_X, uint16_t(CELL_Z + 20), 0x800, NORTHWARD);
  vehicle_put(2, MOVING | KIND2 | 4, CELL_X, CELL_Z, 0x800, NORTHWARD);
  word_put(ds::obj_fcount, 1, 3);
  word_put(ds::obj_fcount, 2, 3);
  traffic::vehicle_contacts();
  word_put(ds::obj_z, 1, uint16_t(CELL_Z + 500));
  traffic::vehicle_contacts();
  EXPECT_EQ(word_of(ds::obj_type, 1) & 0xD800, 0x8800);
  EXPECT_EQ(word_of(ds::obj_type, 2) & 0xD800, 0x8800);
  traffic::vehicle_contacts();
  EXPECT_EQ(word_of(ds::obj_type, 1) & 0xD800, 0x0800);
}

// ---- the crossing gate ----

TEST_F(LaneTest, CrossingGateFollowsTheTrain) {
  table_counts(3);
  vehicle_put(0, MOVING, 0, 0);
  vehicle_put(5, 16, CELL_X + 100, CELL_Z + 100);  // the gate: its place (CELL_X + 512 - 256 ...)
  ds_set_u16(ds::gate_objs, 10);
  // The gate's place: (X + 256) with the low 9 bits cleared = CELL_X + 0.
  vehicle_put(1, MOVING | 0x0100 | 18, CELL_X + 1000, CELL_Z, 0x800, 0);
  word_put(ds::obj_fcount, 1, 3);
  struct frame {
    uint16_t train_x;  // the train's distance from the gate's place
    bool drawn;
    uint8_t angle;
  } frames[] = {
      {1000, true, 0},  {576, true, 1},  {500, true, 2},  {96, true, 6},   {90, true, 10}, {600, true, 8},
      {600, false, 6},  {576, false, 4}, {200, true, 5},
  };
  ds_set_u8(ds::gate_angle, 0);
  for (const frame &f : frames) {
    SCOPED_TRACE(f.train_x);
    word_put(ds::obj_x, 1, uint16_t(CELL_X + f.train_x));
    word_put(ds::obj_fcount, 1, f.drawn ? 3 : 0);
    crossing_gate_update();
    EXPECT_EQ(ds_u8(ds::gate_angle), f.angle);
    EXPECT_EQ(ds_u16(ds::gate_train_dist), f.drawn ? f.train_x : 0xFFFF);
  }
  // It rises to 64 and stays there.
  word_put(ds::obj_x, 1, CELL_X);
  word_put(ds::obj_fcount, 1, 3);
  for (int i = 0; i < 40; i++) crossing_gate_update();
  EXPECT_EQ(ds_u8(ds::gate_angle), 64);
  // No gate in the scene: open.
  ds_set_u16(ds::gate_objs, 0xFFFF);
  crossing_gate_update();
  EXPECT_EQ(ds_u8(ds::gate_angle), 0);
  EXPECT_EQ(ds_u16(ds::gate_train_dist), 0xFFFF);
}

// ---- the sample courses' lanes ----

// A sample leg's lanes and leg map (the data segment from DS:9592).
void sample_leg_load(const std::string &code, int leg) {
  static const std::vector<sample_file> files = sample_course_files();
  for (const sample_file &f : files) {
    if (f.name == code + ".LAN") bytes_put(LANE_SEG, f.data);
    if (f.name == code + char('A' + leg) + ".MAP")
      for (size_t i = 0; i < f.data.size(); i++) ds_set_u8(uint16_t(ds::leg_map + i), f.data[i]);
  }
}

struct lane_start {
  uint16_t cell, index;
};

// Every entry waypoint of the map's cells.
std::vector<lane_start> entry_waypoints() {
  std::vector<lane_start> out;
  for (uint16_t c = 0; c < 512; c++) {
    uint32_t list = lane_list_for_cell(c);
    for (uint16_t i = 0; i < ds_u8(ds::lane_count); i++)
      if ((far_rd8(far_add(list, uint16_t(8 * i))) & 0xC0) == 0xC0) out.push_back({c, i});
  }
  return out;
}

// Puts a vehicle on an entry waypoint, aimed at the next.
void vehicle_at_entry(uint16_t e, const lane_start &s, uint16_t type) {
  uint32_t list = lane_list_for_cell(s.cell);
  uint32_t rec = far_add(list, uint16_t(8 * s.index));
  int16_t x = int16_t(far_rd16(far_add(rec, 4))), z = int16_t(far_rd16(far_add(rec, 6)));
  int16_t ox = x, oz = z;
  for (int q = 0; q < (ds_u8(ds::place_angle) >> 6); q++) {
    int16_t t = ox;
    ox = oz, oz = int16_t(-t);
  }
  uint16_t w = word_of(ds::cell_map, s.cell);
  vehicle_put(e, type, uint16_t((s.cell & 31) * 1024 + (uint16_t(ox) & 1023)),
              uint16_t((15 - (s.cell >> 5)) * 1024 + (uint16_t(oz) & 1023)),
              uint16_t(((w & 0x3F00) + far_rd16(far_add(rec, 2))) * 8), 0);
  word_put(ds::veh_cell, e, s.cell);
  word_put(ds::veh_lane, e, s.index);
}

bool on_road(uint16_t cell) {
  lane_list_for_cell(cell);
  return ds_u8(ds::lane_count) != 0;
}

struct weather {
  const char *what;
  uint16_t rain, snow;
};

class SampleLanes : public TrafficTest, public ::testing::WithParamInterface<sample_leg_info> {};

TEST_P(SampleLanes, EveryLaneDrivenAtEverySpeed) {
  const sample_leg_info &leg = GetParam();
  sample_leg_load(leg.course_code, leg.leg);
  std::vector<lane_start> starts = entry_waypoints();
  ASSERT_GT(starts.size(), 4u);
  const weather weathers[] = {{"dry", 0, 0}, {"rain", 4, 0}, {"snow", 0, 4}};
  const uint16_t kinds[] = {0x0200, 0x0300, 0x0400, 0x0700};
  for (const weather &w : weathers)
    for (uint16_t cls = 0; cls < 4; cls++) {
      SCOPED_TRACE(testing::Message() << w.what << ", class " << cls);
      ds_set_u16(ds::rain_level, w.rain);
      ds_set_u16(ds::snow_level, w.snow);
      ds_set_u16(ds::skill, 8);
      uint16_t n = uint16_t(std::min<size_t>(starts.size(), 150));
      table_counts(uint16_t(n + 1));
      vehicle_put(0, MOVING, 0, 0);
      ds_set_u16(ds::veh_hit_radius, 0);  // each vehicle on its own
      for (uint16_t i = 0; i < n; i++)
        vehicle_at_entry(uint16_t(i + 1), starts[i], uint16_t(MOVING | kinds[i % 4] | cls << 6 | 4));
      std::vector<std::set<uint16_t>> cells(n);
      for (int frame = 0; frame < 300; frame++) {
        ds_set_u8(ds::colour_tick, uint8_t(frame));
        ds_set_u32(ds::random_seed, uint32_t(frame * 7919));
        objects_update();
        for (uint16_t i = 0; i < n; i++) cells[i].insert(word_of(ds::veh_cell, uint16_t(i + 1)));
      }
      size_t travelled = 0;  // vehicles that followed their lanes into another cell
      for (uint16_t i = 0; i < n; i++) {
        uint16_t e = uint16_t(i + 1), cell = word_of(ds::veh_cell, e);
        ASSERT_TRUE(on_road(cell)) << "vehicle " << i << " left the roads at cell " << cell;
        // It is inside (or at the edge of) the cell whose lanes it follows.
        int cx = (cell & 31) * 1024 + 512, cz = (15 - (cell >> 5)) * 1024 + 512;
        EXPECT_LE(std::abs(int(word_of(ds::obj_x, e)) - cx), 700) << i;
        EXPECT_LE(std::abs(int(word_of(ds::obj_z, e)) - cz), 700) << i;
        travelled += cells[i].size() > 1 ? 1 : 0;
      }
      EXPECT_EQ(travelled, size_t(n)) << "every vehicle drove into other cells";
    }
}

INSTANTIATE_TEST_SUITE_P(Legs, SampleLanes, ::testing::ValuesIn(sample_course_legs()), [](const auto &info) {
  return info.param.course_code + char('A' + info.param.leg);
});

// ---- the rivals ----

TEST_F(LaneTest, ARivalReadsItsRouteAtBranches) {
  for (uint16_t i = 0; i < 10; i++) ds_set_u8(uint16_t(ds::rival_route_a + i), uint8_t(i % 2 ? 3 : 4));
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u8(ds::tickets, 1);
  ds_set_u8(ds::race_clock, 4);
  ds_set_u8(uint16_t(ds::race_clock + 1), 10);
  ds_set_u8(uint16_t(ds::race_clock + 2), 2);  // 2:10.4
  struct row {
    uint8_t pos;
    uint16_t index;  // after the branch at 5 (lo 3, hi 5)
    bool finished;
  } rows[] = {{0, 10, false} /* code 4: hi */, {1, 8, false} /* code 3: lo */, {9, 8, false},
              {10, 0, true} /* past its ten codes: finished */, {12, 0, true}};
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.pos));
    record_link_set(5, 0x0503);
    vehicle_on(5, MOVING | 0x1200 | 0xC0 | 2, 0, 10);  // held at the start (rival_hold running)
    ds_set_u8(ds::rival_route_pos, r.pos);
    for (uint16_t b = 0; b < 3; b++) ds_set_u8(uint16_t(ds::rival1_time + b), 0);
    traffic::waypoint_next(P);
    EXPECT_EQ(ds_u8(ds::rival_route_pos), uint8_t(r.pos + 1));
    if (r.finished) {
      EXPECT_EQ(word_of(ds::obj_type, 1), 0);
      EXPECT_EQ(ds_u8(ds::rival1_time), 4);
      EXPECT_EQ(ds_u8(uint16_t(ds::rival1_time + 1)), 50) << "20 s per ticket of the player off, a minute borrowed";
      EXPECT_EQ(ds_u8(uint16_t(ds::rival1_time + 2)), 1);
    } else {
      EXPECT_EQ(word_of(ds::veh_lane, 1) & 0x3F, r.index);
      EXPECT_EQ(word_of(ds::obj_type, 1) & 0x0700, (r.pos % 2 ? 3 : 4) << 8);
    }
  }
  // A finish code in the table.
  ds_set_u8(uint16_t(ds::rival_route_a + 2), 0);
  ds_set_u8(ds::rival_route_pos, 2);
  vehicle_on(5, MOVING | 0x02C0 | 2, 0, 10);
  traffic::waypoint_next(P);
  EXPECT_EQ(word_of(ds::obj_type, 1), 0);
  EXPECT_EQ(word_of(ds::obj_fcount, 1), 0);
}

class SampleRivals : public TrafficTest, public ::testing::WithParamInterface<sample_leg_info> {};

// The rivals of a sample leg wait at the start until the player engages a
// gear, then follow their route to the finish, where their time is kept.
TEST_P(SampleRivals, DriveTheirRouteToTheFinish) {
  const sample_leg_info &leg = GetParam();
  sample_leg_load(leg.course_code, leg.leg);
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u16(ds::cam_x, word_of(ds::obj_x, 0));
  ds_set_u16(ds::cam_z, word_of(ds::obj_z, 0));
  for (uint16_t b = 0; b < 8; b++) ds_set_u8(uint16_t(ds::rival_route_pos + b), 0);  // with both times
  for (uint16_t b = 0; b < 3; b++) ds_set_u8(uint16_t(ds::race_clock + b), 0);
  ASSERT_EQ(word_of(ds::obj_type, 1) & 0x3F, 2);
  ASSERT_EQ(word_of(ds::obj_type, 2) & 0x3F, 3);
  uint16_t start_x = word_of(ds::obj_x, 1);
  ds_set_u8(ds::gear_changed, 0);
  for (int frame = 0; frame < 20; frame++) objects_update();
  EXPECT_EQ(word_of(ds::obj_x, 1), start_x) << "no gear engaged yet";
  ds_set_u8(ds::gear_changed, 1);
  int finished_at[2] = {-1, -1};
  for (int frame = 0; frame < 20000 && (finished_at[0] < 0 || finished_at[1] < 0); frame++) {
    traffic::clock_add_tenths(ds::race_clock, 1);
    ds_set_u8(ds::colour_tick, uint8_t(frame));
    objects_update();
    for (uint16_t r = 0; r < 2; r++) {
      if (finished_at[r] >= 0 || word_of(ds::obj_type, uint16_t(r + 1)) != 0) continue;
      finished_at[r] = frame + 1;
      EXPECT_EQ(word_of(ds::veh_cell, uint16_t(r + 1)), leg.finish_cell) << r << ": on the finish line";
      uint16_t time = r ? ds::rival2_time : ds::rival1_time;
      EXPECT_EQ(ds_u8(time) + 10 * (ds_u8(uint16_t(time + 1)) + 60 * ds_u8(uint16_t(time + 2))), frame + 1) << r;
    }
  }
  EXPECT_GT(finished_at[0], 0) << "the first rival finished";
  EXPECT_GT(finished_at[1], 0) << "the second rival finished";
  // Their times stay at the end of the leg; the records get them minutes first.
  opponent_times_finalize();
  for (uint16_t r = 0; r < 2; r++) {
    uint16_t rec = r ? ds::rival2_record : ds::rival1_record;
    int tenths = finished_at[r];
    EXPECT_EQ(ds_u8(rec), tenths / 600) << r;
    EXPECT_EQ(ds_u8(uint16_t(rec + 1)), tenths / 10 % 60) << r;
    EXPECT_EQ(ds_u8(uint16_t(rec + 2)), tenths % 10) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Legs, SampleRivals, ::testing::ValuesIn(sample_course_legs()), [](const auto &info) {
  return info.param.course_code + char('A' + info.param.leg);
});

}  // namespace

// The living course in races of the sample game: the rivals wait at the
// start until the player drives off, then drive their lanes and show in the
// frame's scene, and at the end of the leg their times go into their result
// records; the train lowers the level crossing's gate; a police car chases
// a speeder, its beacon flashing, and gives a ticket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"
#include "race_pictures.h"
#include "sim/sim_controls.h"

namespace {

struct rival_watch {
  uint16_t start_x[2], start_z[2];
  int drawn[2];      // frames in which the rival was in the scene
  int frames;
};
rival_watch watch;

uint16_t entry_word(uint16_t table, uint16_t e) { return ds_u16(uint16_t(table + 2 * e)); }

void rival_frame(uint32_t) {
  ds_set_u8(ds::kbd_drive_bits, 1);  // the accelerator: the automatic gearbox engages
  for (uint16_t r = 0; r < 2; r++) {
    if (watch.frames == 0) {
      watch.start_x[r] = entry_word(ds::obj_x, uint16_t(r + 1));
      watch.start_z[r] = entry_word(ds::obj_z, uint16_t(r + 1));
    }
    if (entry_word(ds::obj_fcount, uint16_t(r + 1)) != 0) watch.drawn[r]++;
  }
  if (++watch.frames == 120) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

class RivalRace : public RaceCar {
 protected:
  void SetUp() override {
    race_log_name();
    RaceCar::SetUp();
    shared_scene_load();
    ds_set_u8(ds::rivals_on, 1);
    ds_set_u8(ds::player_count, 1);
    ds_set_u8(ds::cars_left, 3);
    ds_set_u8(ds::auto_gearbox, 1);
    ds_set_u8(ds::menu_view, 0);
    watch = {};
    race_frame_watch(rival_frame);
  }
};

TEST_F(RivalRace, RivalsDriveOffShowAndGetTheirTimes) {
  course("SCOAST1", 0);
  ASSERT_NE(flow_race.race_opponents_pick, nullptr);
  flow_race.race_opponents_pick();
  for (uint16_t b = 0; b < 27; b++) ds_set_u8(uint16_t(ds::rival1_record + b), 0);
  race_run();
  ASSERT_EQ(watch.frames, 120);
  for (uint16_t r = 0; r < 2; r++) {
    SCOPED_TRACE(r);
    uint16_t e = uint16_t(r + 1);
    EXPECT_EQ(entry_word(ds::obj_type, e) & 0x3F, r + 2) << "still on its way";
    int moved = std::abs(int(entry_word(ds::obj_x, e)) - watch.start_x[r]) +
                std::abs(int(entry_word(ds::obj_z, e)) - watch.start_z[r]);
    EXPECT_GT(moved, 300) << "it drove off";
    EXPECT_GT(watch.drawn[r], 10) << "it was in the frame's scene";
  }
  // The leg ended early: both rivals' times are estimated from where they are.
  uint16_t records[2] = {ds::rival1_record, ds::rival2_record};
  for (uint16_t rec : records) {
    int tenths = ds_u8(uint16_t(rec + 2)) + 10 * (ds_u8(uint16_t(rec + 1)) + 60 * ds_u8(rec));
    EXPECT_GT(tenths, 0) << std::hex << rec;
    // The whole road's length, as the leg's par puts it (whole units, sixtieths).
    uint16_t par = ds_u16(ds::leg_par);
    EXPECT_EQ(ds_u8(uint16_t(rec + 8)), par / 60) << std::hex << rec;
    EXPECT_EQ(ds_u8(uint16_t(rec + 9)), par % 60) << std::hex << rec;
    EXPECT_GT(par, 0);
  }
}

}  // namespace

// The rest of the sample's living course, in the same race set-up.
using LivingCourse = RivalRace;

// ---- the level crossing ------------------------------------------------------------------------

struct gate_watch {
  int frames, lowered_at, down_at, raised_at;  // first frame of each, -1 before
  int train_min;                               // nearest train distance the gate saw
};
gate_watch gate;

// The player waits a cell before the crossing (the start is two cells
// before it; a train shows only within the nearest detail distance), with
// traffic moving as after the first gear; the train comes along the line.
void gate_frame(uint32_t) {
  if (gate.frames == 0) ds_set_i32(ds::car_z, ds_i32(ds::car_z) + (1024 << 7));
  // The leg's taxi (the second rival's place in a race without rivals)
  // comes up the road behind the waiting car: the crash checks are off, as
  // with the debug keys.
  ds_set_u8(ds::debug_keys, 1);
  ds_set_u8(ds::gear_changed, 1);
  uint8_t angle = ds_u8(ds::gate_angle);
  if (angle != 0 && gate.lowered_at < 0) gate.lowered_at = gate.frames;
  if (angle == 64 && gate.down_at < 0) {
    gate.down_at = gate.frames;
    uint16_t rows = ds_u16(ds::view_rows);
    save("SCOAST1B_train_at_the_crossing", {buffer_pixels(ds::view_buf_seg, VIEW_W, rows), VIEW_W, rows});
  }
  if (angle == 0 && gate.down_at >= 0 && gate.raised_at < 0) gate.raised_at = gate.frames;
  if (ds_u16(ds::gate_train_dist) != 0xFFFF) gate.train_min = std::min<int>(gate.train_min, ds_u16(ds::gate_train_dist));
  if (++gate.frames == 1500 || gate.raised_at >= 0) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

TEST_F(LivingCourse, TheGateLowersForTheTrainAndRisesBehindIt) {
  ds_set_u8(ds::rivals_on, 0);
  ds_set_u8(ds::detail_level, 2);  // vehicles show up to 1792 units away
  course("SCOAST1", 1);
  gate = {0, -1, -1, -1, 0xFFFF};
  race_frame_watch(gate_frame);
  race_run();
  EXPECT_NE(ds_u16(ds::gate_objs), 0xFFFF) << "the crossing's gates are in the scene";
  ASSERT_GE(gate.lowered_at, 0) << "the gate never moved in " << gate.frames << " frames";
  EXPECT_GT(gate.down_at, gate.lowered_at) << "it goes down over several frames";
  EXPECT_LE(gate.train_min, 96) << "the train passed the crossing";
  EXPECT_GT(gate.raised_at, gate.down_at) << "and the gate came up behind it";
}

// ---- a police car and a speeder -------------------------------------------------------------

struct chase_watch {
  uint16_t police;  // the police car's entry
  int frames, pursuit_at, ticket_at;
  std::set<uint8_t> beacon;  // the colours the police cars' beacons flashed in
  uint8_t flash_message;     // the message flashed with the ticket
  int8_t dx, dz;             // the police car's last direction of travel
};
chase_watch chase;

// Every frame the player's car is put just ahead of the police car on its
// lane, facing the same way and going fast: a speeder with the police on
// its tail.
void chase_frame(uint32_t) {
  ds_set_u8(ds::gear_changed, 1);
  if (chase.frames == 0) key_mirror();  // R: the police car in the mirror
  if (chase.frames == 20)
    save("SRIDGE2A_police_in_the_mirror", {buffer_pixels(ds::mirror_buf_seg, MIRROR_W, MIRROR_H), MIRROR_W, MIRROR_H});
  uint16_t e = chase.police;
  uint16_t type = entry_word(ds::obj_type, e);
  if (type & 0x4000 && chase.pursuit_at < 0) chase.pursuit_at = chase.frames;
  if (chase.pursuit_at >= 0 && chase.ticket_at < 0) chase.beacon.insert(ds_u8(ds::strobe_colour));
  if (ds_u8(ds::tickets) && chase.ticket_at < 0) {
    chase.ticket_at = chase.frames;
    chase.flash_message = ds_u8(ds::flash_message);
  }
  uint16_t step = entry_word(ds::veh_step, e);
  if (step) chase.dx = int8_t(step), chase.dz = int8_t(step >> 8);
  double len = std::max(1.0, std::hypot(double(chase.dx), double(chase.dz)));
  int32_t x = int32_t(entry_word(ds::obj_x, e)) + int32_t(std::lround(160 * chase.dx / len));
  int32_t z = int32_t(entry_word(ds::obj_z, e)) + int32_t(std::lround(160 * chase.dz / len));
  ds_set_i32(ds::car_x, x << 7);
  ds_set_i32(ds::car_z, z << 7);
  uint16_t heading = uint16_t(uint8_t((entry_word(ds::obj_heading, e) >> 8) + 64) << 8);
  ds_set_u16(ds::car_heading, heading);
  ds_set_u16(ds::travel_heading, heading);
  ds_set_i32(ds::car_speed, 150000);
  if (++chase.frames == 300 || chase.ticket_at >= 0) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

TEST_F(LivingCourse, ThePoliceChaseASpeederAndGiveATicket) {
  ds_set_u8(ds::rivals_on, 0);
  ds_set_u8(ds::detail_level, 2);
  course("SRIDGE2", 0);
  chase = {};
  chase.pursuit_at = chase.ticket_at = -1;
  race_frame_watch(chase_frame);
  leg_set_up();
  for (uint16_t e = 1; e < ds_u16(ds::obj_moving_count); e++)
    if ((entry_word(ds::obj_type, e) & 0x3F) == 17) chase.police = e;
  ASSERT_NE(chase.police, 0) << "MILL VALLEY has a police car";
  race_run();
  EXPECT_GE(chase.pursuit_at, 0) << "the police car gave chase";
  EXPECT_GT(chase.ticket_at, chase.pursuit_at) << "and gave the speeder a ticket";
  EXPECT_GE(chase.ticket_at - chase.pursuit_at, 29) << "after 30 frames right behind";
  EXPECT_EQ(chase.flash_message, 33);
  EXPECT_EQ(ds_u8(ds::tickets), 1);
  EXPECT_EQ(entry_word(ds::obj_type, chase.police) & 0x4000, 0) << "the pursuit ended with the ticket";
  EXPECT_GE(chase.beacon.size(), 2u) << "the beacon flashed through the chase";
}

// The camera placement: cockpit and chase view at the four quadrants and
// between them, the sun or moon sprite, the vertex-scale camera with the
// car's fraction bits, and the marker on a crash object.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sim/sim_collide.h"
#include "world_fixture.h"

namespace {

// The car sits inside the map's 15-bit X and 14-bit Z ranges, and the chase height differs from
// the car's height, so each check shows which one the camera took.
constexpr uint16_t CAR_X = 0x2345, CAR_Z = 0x1234, CAR_Y = 0x0456, CHASE_Y = 0x0500;

class CameraTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    car_at(CAR_X, CAR_Z);
    vtx_word_set(ds::spr_y, 0, CAR_Y);
    ds_set_u16(ds::car_pitch, 0x00F8);
    ds_set_u8(ds::car_frac, 0xC0);                     // X fraction bits 11
    ds_set_u8(uint16_t(ds::car_frac + 1), 0x7F);       // Z fraction bits 01
    ds_set_u16(ds::chase_cam_y, CHASE_Y);
    ds_set_u16(ds::chase_cam_pitch, 0x0010);
    ds_set_u8(ds::chase_cam_range, 64);
  }
  static void car_at(uint16_t x, uint16_t z) {
    vtx_word_set(ds::spr_x, 0, x);
    vtx_word_set(ds::spr_z, 0, z);
  }
  // The scaled words are the position times 4 plus the car's two fraction bits: X bits 11 add 3
  // and Z bits 01 add 1, so CAR_X gives 0x8D14 | 3 = 0x8D17.
  static void expect_camera(uint16_t x, uint16_t z) {
    EXPECT_EQ(ds_u16(ds::cam_x), x);
    EXPECT_EQ(ds_u16(ds::cam_z), z);
    EXPECT_EQ(ds_u16(ds::cam_x4), uint16_t(x << 2 | 3));
    EXPECT_EQ(ds_u16(ds::cam_z4), uint16_t(z << 2 | 1));
  }
};

}  // namespace

TEST_F(CameraTest, CockpitCameraIsTheCar) {
  ds_set_u8(ds::chase_view, 0);
  camera_pos_update();
  expect_camera(CAR_X, CAR_Z);
  // The anchor packs Z into the high word and X into the low word: 0x12342345.
  EXPECT_EQ(ds_u32(ds::car_anchor), uint32_t(CAR_Z) << 16 | CAR_X);
  // In the cockpit view the car's own pitch and height overwrite the chase values.
  EXPECT_EQ(ds_u16(ds::chase_cam_pitch), 0x00F8);
  EXPECT_EQ(ds_u16(ds::chase_cam_y), CAR_Y);
  // Sprite entry 8 is the sun or moon, and it stands 960 above the camera height.
  EXPECT_EQ(vtx_word(ds::spr_y, 8), CAR_Y + 960);

  // The map's size: X 0..0x7FFF, Z 0..0x3FFF.
  car_at(0x8123, 0xC321);
  // Out-of-range positions are masked to the map: 0x8123 & 0x7FFF = 0x0123 and 0xC321 & 0x3FFF =
  // 0x0321.
  camera_pos_update();
  expect_camera(0x0123, 0x0321);
}

TEST_F(CameraTest, ChaseCameraOrbitsBehindTheCar) {
  struct row {
    uint8_t yaw;
    int dx, dz;
  };
  // Range 64: a whole quadrant's cosine is 255/256, so 4 * 63 behind; at 45
  // degrees both parts are 181/256, 4 * 45.
  const row rows[] = {
      {0, 0, -252},      {64, -252, 0},     {128, 0, 252},     {192, 252, 0},
      {32, -180, -180},  {96, -180, 180},   {160, 180, 180},   {224, 180, -180},
  };
  ds_set_u8(ds::chase_view, 1);
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "yaw " << int(r.yaw));
    ds_set_u8(ds::chase_cam_yaw, r.yaw);
    camera_pos_update();
    expect_camera(uint16_t(CAR_X + r.dx), uint16_t(CAR_Z + r.dz));
    // The quadrant is the top two bits of the yaw, so 192 gives 3.
    EXPECT_EQ(ds_u8(ds::chase_quadrant), r.yaw >> 6);
    EXPECT_EQ(ds_u32(ds::car_anchor), uint32_t(CAR_Z) << 16 | CAR_X);
    EXPECT_EQ(ds_u16(ds::chase_cam_pitch), 0x0010) << "the chase pitch is the player's";
    EXPECT_EQ(ds_u16(ds::chase_cam_y), CHASE_Y);
    EXPECT_EQ(vtx_word(ds::spr_y, 8), CHASE_Y + 960);
  }
  // Behind a car at the map's corner the camera wraps to the far side.
  car_at(100, 100);
  ds_set_u8(ds::chase_cam_yaw, 32);
  camera_pos_update();
  // 100 - 180 = -80 wraps to 0xFFB0, which masks to 0x7FB0 for X and 0x3FB0 for Z.
  expect_camera(uint16_t(100 - 180) & 0x7FFF, uint16_t(100 - 180) & 0x3FFF);
}

TEST_F(CameraTest, SunOrMoonStandsFarOffInItsDirection) {
  struct row {
    uint8_t dir;
    int dx, dz;
  };
  // Each direction step is an eighth of a turn at 2304 from the car, starting along +Z and
  // reaching +X at step 2; on the diagonals 2304 * 181 / 256 = 1629 on each axis.
  const row rows[] = {{0, 0, 2304},      {1, 1629, 1629},   {2, 2304, 0},    {3, 1629, -1629},
                      {4, 0, -2304},     {5, -1629, -1629}, {6, -2304, 0},   {7, -1629, 1629}};
  ds_set_u8(ds::chase_view, 0);
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "sun_dir " << int(r.dir));
    ds_set_u8(ds::sun_dir, r.dir);
    camera_pos_update();
    EXPECT_EQ(vtx_word(ds::spr_x, 8), uint16_t(CAR_X + r.dx));
    EXPECT_EQ(vtx_word(ds::spr_z, 8), uint16_t(CAR_Z + r.dz));
  }
  struct sky {
    uint8_t weather, night;
    uint16_t id;
  };
  // With weather off, day shows sprite 4 and night shows 5; with weather on, sprite 0 is shown
  // either way.
  const sky skies[] = {{0, 0, 4}, {0, 1, 5}, {1, 0, 0}, {1, 1, 0}};
  for (const auto &s : skies) {
    ds_set_u8(ds::weather_on, s.weather);
    ds_set_u8(ds::debug_night, s.night);
    camera_pos_update();
    EXPECT_EQ(vtx_word(ds::spr_id, 8), s.id) << int(s.weather) << int(s.night);
  }
}

// A crash object of 6 names object entry 3, and its marker goes into sprite entry 7 only during
// replay phase 2 with a nonzero object.
TEST_F(CameraTest, WreckPhaseMarksTheCrashObject) {
  vtx_word_set(ds::obj_x, 3, 0x1111);
  vtx_word_set(ds::obj_z, 3, 0x2222);
  vtx_word_set(ds::obj_y8, 3, 0x0400);
  struct row {
    uint8_t replay_on;
    uint16_t crash_object;
    bool marked;
  };
  const row rows[] = {{2, 6, true}, {1, 6, false}, {0, 6, false}, {2, 0, false}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "replay_on " << int(r.replay_on) << " object " << r.crash_object);
    // Filling entry 7 with 0xEEEE first shows whether the call wrote the marker at all.
    for (uint16_t t : {ds::spr_x, ds::spr_z, ds::spr_y}) vtx_word_set(t, 7, 0xEEEE);
    ds_set_u8(ds::replay_on, r.replay_on);
    ds_set_u16(ds::crash_object, r.crash_object);
    camera_pos_update();
    EXPECT_EQ(vtx_word(ds::spr_x, 7), r.marked ? 0x1111 : 0xEEEE);
    EXPECT_EQ(vtx_word(ds::spr_z, 7), r.marked ? 0x2222 : 0xEEEE);
    // The marker's height is obj_y8 / 8 plus 48: 0x0400 / 8 = 0x80.
    EXPECT_EQ(vtx_word(ds::spr_y, 7), r.marked ? 0x80 + 48 : 0xEEEE);
  }
}

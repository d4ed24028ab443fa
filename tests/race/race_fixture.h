// Fixtures of the race tests: the sample image alone, and a running host on a
// driven clock with the game's memory blocks and the sample folder, to which
// a test adds one leg's files under names it gives the image.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_race.h"
#include "flow/flow_start.h"
#include "game_fixture.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sound/api.h"

// The colour remap of these tests: 32 bytes of the data segment that no
// test looks at otherwise.
constexpr uint16_t TEST_REMAP = 0xF000;

inline void race_state_fresh() {
  test_load_sample_image();
  portcfg_reset();
  race_routines_reset();
  ds_set_u32(ds::colour_remap_ptr, ds_far(TEST_REMAP));
}

// The race log of every race this program runs: HCD_RACE_LOG is read at
// the first race, so every fixture that runs a race names it before any race
// (race_loop_test.cpp reads it and removes it at the end).
inline std::string race_log_dir;
inline std::string race_log_path;

inline void race_log_name() {
  if (!race_log_dir.empty()) return;
  race_log_dir = test_temp_dir("racelog");
  race_log_path = race_log_dir + "/race.csv";
  setenv("HCD_RACE_LOG", race_log_path.c_str(), 1);
}

class RaceImage : public ::testing::Test {
 protected:
  void SetUp() override { race_state_fresh(); }
  void TearDown() override { race_routines_reset(); }
};

// The names the leg's files get in these tests: course STEST01 (its stage,
// vehicles and lanes), its leg A (sprites, leg map), car CTEST, rivals CRIV1
// and CRIV2.
struct leg_file_sizes {
  size_t sprites = 1000, leg_map = 200, stage = 500, vehicles = 300, lanes = 100, car_model = 400;
  size_t rival_name = 40, rival_data = 1000;
};

class RaceHost : public GameStarted {
 protected:
  void TearDown() override {
    race_frame_watch(nullptr);
    GameStarted::TearDown();
  }

  void put_text(uint16_t at, const char *text) {
    for (size_t i = 0;; i++) {
      ds_set_u8(uint16_t(at + i), uint8_t(text[i]));
      if (!text[i]) break;
    }
  }
  void write_file(const std::string &name, size_t size, uint8_t fill) {
    ASSERT_TRUE(test_write_file(dir + "/" + name, std::vector<unsigned char>(size, fill)));
  }

  // Names the leg's files in the image and writes them, each filled with
  // its own byte.
  void leg_files(const leg_file_sizes &sizes = {}) {
    put_text(ds::tail_sprites, ".SPR");
    put_text(ds::tail_stage, ".STG");
    put_text(ds::tail_vehicles, ".VEH");
    put_text(ds::tail_lanes, ".LAN");
    put_text(ds::tail_car_model, ".MOD");
    put_text(ds::tail_rival_name, ".LST");
    put_text(ds::rival1_name_mode, "rb");
    put_text(ds::tail_rival1_data, ".RV1");
    put_text(ds::rival2_name_mode, "rb");
    put_text(ds::tail_rival2_data, ".RV2");
    put_text(ds::tail_leg_map, ".MAP");
    put_text(ds::scene_path, "C:STEST01");
    put_text(ds::car_path, "C:CTEST");
    put_text(ds::car_table, "CTEST");
    put_text(uint16_t(ds::car_table + 6), "CRIV1");
    put_text(uint16_t(ds::car_table + 12), "CRIV2");
    ds_set_u8(ds::car_count, 3);
    ds_set_u8(ds::leg_letters, 'A');
    ds_set_u8(ds::leg_index, 0);
    ds_set_u8(ds::rival1_car, 1);
    ds_set_u8(ds::rival2_car, 2);
    write_file("STEST01A.SPR", sizes.sprites, 0x51);
    write_file("STEST01A.MAP", sizes.leg_map, 0x00);
    write_file("STEST01.STG", sizes.stage, 0x53);
    write_file("STEST01.VEH", sizes.vehicles, 0x54);
    write_file("STEST01.LAN", sizes.lanes, 0x55);
    write_file("CTEST.MOD", sizes.car_model, 0x56);
    write_file("CRIV1.LST", sizes.rival_name, 'X');
    write_file("CRIV2.LST", sizes.rival_name, 'Y');
    write_file("CRIV1.RV1", sizes.rival_data, 0x61);
    write_file("CRIV2.RV2", sizes.rival_data, 0x62);
  }
};

// The host fixture with the play disk's car and course loaded: the car's
// driving data for the frames that run the physics.
class RaceCar : public RaceHost {
 protected:
  void SetUp() override {
    RaceHost::SetUp();
    ASSERT_EQ(playdisk_load(), 0);
  }

  // A leg of the sample course with this code, chosen as the play disk
  // chooses it.
  void course(const std::string &code, uint8_t leg) {
    for (uint16_t i = 0; i < 8; i++) {
      if (ds_string(uint16_t(ds::course_table + i * 8)) != code) continue;
      ds_set_u16(ds::course_choice, i);
      ASSERT_EQ(scene_lst_load(i, ds::scene_path, ds::course_name), 0);
      ds_set_u8(ds::leg_index, leg);
      return;
    }
    FAIL() << "no course " << code;
  }
};

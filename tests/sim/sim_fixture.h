// The sample game's image with a sample car loaded through the game's own
// .LST loader, standing still on a flat road, and a race frame's driving
// steps without the picture: the three polls, the gearbox and the physics.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow_files.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "hud/hud.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_cars.h"
#include "sample/sample_files.h"
#include "sample/sample_sim.h"
#include "sim/sim_controls.h"
#include "sim/sim_physics.h"

namespace sim_test {

// Driving bits.
constexpr uint8_t ACCEL = 1, BRAKE = 2, LEFT = 4, RIGHT = 8, SHIFT = 16, HANDBRAKE = 32;
constexpr int16_t ROAD_HEIGHT = 1024;  // the flat road's height

// `mem` with the sample image and car `car` loaded, made once.
inline const std::vector<uint8_t> &car_image(int car) {
  static std::vector<uint8_t> images[2];
  std::vector<uint8_t> &img = images[car];
  if (img.empty()) {
    test_load_sample_image();
    plat_heap_init();
    portcfg_reset();
    std::string dir = test_sample_game_dir();
    host_set_game_dir(dir.c_str());
    const char *code = SAMPLE_CARS[size_t(car)].code;
    for (int i = 0; i < 6; i++) ds_set_u8(uint16_t(ds::car_table + 6 * car + i), i < 5 ? uint8_t(code[i]) : 0);
    int failed = car_lst_load(uint16_t(car), ds::car_path, ds::car_name, ds::car_words);
    dos_close_all();
    host_set_game_dir(nullptr);
    test_remove_tree(dir);
    if (failed) {
      ADD_FAILURE() << "car " << car << " did not load";
      return img;
    }
    img.assign(mem, mem + MEM_SIZE);
  }
  return img;
}

// Car `car` standing in neutral on a flat road (surface 16) heading +Z, at
// skill `skill` (automatic gearbox below 3), without sound.
inline void car_on_road(int car, int skill = 0) {
  const std::vector<uint8_t> &img = car_image(car);
  ASSERT_FALSE(img.empty());
  memcpy(mem, img.data(), MEM_SIZE);
  ds_set_u16(ds::skill, uint16_t(skill));
  ds_set_u8(ds::auto_gearbox, skill < 3 ? 1 : 0);
  ds_set_i16(ds::gravity, SAMPLE_GRAVITY);
  ds_set_u8(ds::steer_sensitivity, 5);
  ds_set_u16(ds::ground_y, uint16_t(ROAD_HEIGHT));
  ds_set_u8(ds::surface, 16);
  ds_set_i32(ds::car_x, 16 * 1024 * 128);
  ds_set_i32(ds::car_z, 8 * 1024 * 128);
  ds_set_i32(ds::car_y, ROAD_HEIGHT * 128);
  ds_set_u8(ds::on_ground, 1);
  ds_set_u8(ds::gear_pos, 1);
  ds_set_u8(ds::wheel_pos, 16);
  ds_set_u8(ds::frame_ticks_delta, 14);
  ds_set_u8(ds::sound_on, 0);
  ds_set_u8(ds::crash_grace, 0);
  host_set_frame_ticks(14);
  steer_reset();
  sim_physics_reset();
  gear_lever_target();
  ds_set_u8(ds::lever_pos, ds_u8(ds::lever_target));
}

// One race frame's driving with `bits` held: poll, gearbox, physics, the
// gear lever's picture, two more polls (after the drawing and with the key
// commands).
inline void drive_frame(uint8_t bits) {
  ds_set_u8(ds::kbd_drive_bits, bits);
  ds_set_u16(ds::frame_count, uint16_t(ds_u16(ds::frame_count) + 1));
  controls_poll();
  auto_shift();
  car_physics();
  shifter_update();  // the lever picture moves towards its gate
  controls_poll();
  controls_poll();
}

inline double speed_kmh() { return ds_i32(ds::car_speed) / SAMPLE_SPEED_PER_KMH; }
inline int gear() { return int(ds_u8(ds::gear_pos)) - 1; }  // -1 reverse, 0 neutral, 1.. forward
inline double frames_to_seconds(int frames) { return frames * 14 * 8192.0 / 1193182; }

}  // namespace sim_test

// The sample courses as a player sees them: a leg of each course loaded and
// set up as the race does, the car at its start, a few frames of the race
// loop, then the view and the rear-view mirror checked with colour probes
// (sky, road, ground, scenery) and written as pictures through the DAC
// palette into HCD_TEST_SNAPSHOT_DIR (or a temporary folder) for a person to
// look at. Also: the car rises and falls with the road over a crest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_menus.h"
#include "flow/flow_race.h"
#include "flow/flow_screens.h"
#include "gfx/vga.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"
#include "race_pictures.h"
#include "sample/sample_course.h"
#include "sample/sample_course_model.h"
#include "sim/sim_controls.h"

namespace {

// ---- what the colours mean ------------------------------------------------------------------

// The two drawing colours of a face of colour codes a and b, as the world
// builder gives them (colour remap, then the pair table).
std::set<uint8_t> code_colours(std::initializer_list<uint8_t> codes) {
  std::set<uint8_t> out;
  uint32_t remap = ds_u32(ds::colour_remap_ptr);
  for (uint8_t c : codes) {
    uint8_t r = far_rd8(far_add(remap, c));
    uint16_t word = ds_u16(uint16_t(ds::pair_colours + 2 * (r + 16 * r)));
    out.insert(uint8_t(word));
    out.insert(uint8_t(word >> 8));
  }
  return out;
}

std::set<uint8_t> sky_colours(bool night) {
  std::set<uint8_t> out;
  uint8_t first = night ? 121 : 114;
  for (int i = 0; i < 6; i++) out.insert(uint8_t(first + i));
  return out;
}

// ---- the race ---------------------------------------------------------------------------------

struct view_case {
  const char *course;
  uint8_t leg;
  bool night;
};

const view_case VIEW_CASES[] = {
    {"SCOAST1", 0, false}, {"SCOAST1", 1, false}, {"SRIDGE2", 0, false},
    {"SRIDGE2", 1, false}, {"SRIDGE2", 2, true},
};

constexpr int SHOT_FRAME = 3;  // the view settled: the car stands still at its start
picture view_shot, mirror_shot;

class CourseViews : public CourseView, public ::testing::WithParamInterface<view_case> {};

TEST_P(CourseViews, SkyRoadGroundSceneryAndTheMirror) {
  const view_case &c = GetParam();
  course(c.course, c.leg);
  ds_set_u8(ds::detail_level, 2);  // the farthest view (F2)
  frame_script = [](int n) {
    if (n == SHOT_FRAME) {
      view_shot = {buffer_pixels(ds::view_buf_seg, VIEW_W, ds_u16(ds::view_rows)), VIEW_W, ds_u16(ds::view_rows)};
      key_mirror();  // R: the mirror on, drawn from the next frame
    }
    if (n == SHOT_FRAME + 1) {
      mirror_shot = {buffer_pixels(ds::mirror_buf_seg, MIRROR_W, MIRROR_H), MIRROR_W, MIRROR_H};
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  ASSERT_EQ(frames_drawn, SHOT_FRAME + 2);
  EXPECT_EQ(ds_u8(ds::debug_night) != 0, c.night);

  std::string name = std::string(c.course) + char('A' + c.leg);
  save(name + "_view", view_shot);
  save(name + "_mirror", mirror_shot);

  const picture &v = view_shot;
  int horizon = ds_i16(ds::horizon_row);
  ASSERT_GT(horizon, 10);
  ASSERT_LT(horizon, v.rows - 20);
  std::set<uint8_t> sky = sky_colours(c.night);
  std::set<uint8_t> road = code_colours({C_ASPHALT, C_WHITE});
  std::set<uint8_t> ground = code_colours({C_GRASS, C_FOREST, C_MEADOW, C_YELLOW, C_EARTH, C_SAND, C_ROCK});

  // Sky above the horizon, in the ramp's colours (scenery may stand in it).
  EXPECT_GT(v.share(0, VIEW_W - 1, 0, horizon - 22, sky), 0.7) << "the sky";
  EXPECT_GT(v.share(0, VIEW_W - 1, horizon - 20, horizon - 2, sky), 0.4) << "the sky's bands";
  // The road ahead of the car, near the bottom of the view in the middle,
  // above the dashboard's edge and the resting wipers (rows 84..95).
  EXPECT_GT(v.share(VIEW_W / 2 - 40, VIEW_W / 2 + 40, v.rows - 20, v.rows - 13, road), 0.9) << "the road ahead";
  // Fields beside the road, just below the horizon left and right.
  EXPECT_GT(v.share(0, 60, horizon + 3, horizon + 12, ground), 0.5) << "ground on the left";
  EXPECT_GT(v.share(VIEW_W - 61, VIEW_W - 1, horizon + 3, horizon + 12, ground), 0.5) << "ground on the right";
  // Scenery: pixels neither sky nor road nor ground (houses, trees'
  // trunks, fences, signs, water ...).
  std::set<uint8_t> plain = sky;
  plain.insert(road.begin(), road.end());
  plain.insert(ground.begin(), ground.end());
  int scenery = 0;
  for (uint8_t p : v.px) scenery += plain.count(p) ? 0 : 1;
  EXPECT_GT(scenery, 100) << "scenery in view";

  // The mirror: sky at its top, the road behind at its bottom.
  const picture &m = mirror_shot;
  EXPECT_GT(m.share(0, MIRROR_W - 1, 0, 2, sky), 0.6) << "the mirror's sky";
  EXPECT_GT(m.share(MIRROR_W / 2 - 12, MIRROR_W / 2 + 12, MIRROR_H - 3, MIRROR_H - 1, road), 0.6) << "the road behind";
}

INSTANTIATE_TEST_SUITE_P(Legs, CourseViews, ::testing::ValuesIn(VIEW_CASES), [](const auto &info) {
  return std::string(info.param.course) + char('A' + info.param.leg);
});

// The live view behind the main menu: the car's village road, fields and
// houses in their own colours. (The menu sets up no race: until the new
// car's reset builds the colour remap, the live view builds it itself;
// without it every face took the colours of code 0.)
TEST_F(CourseView, MenuLiveViewShowsTheVillageRoad) {
  ds_set_u8(ds::menu_view, 1);
  ds_set_u8(ds::outside_layout, 1);
  // The menu's low palette is the 3D view's, which the car record names.
  ds_set_u8(ds::pic_colour_base, 0);
  ds_copy_string(uint16_t(ds::path_0a8a + 2), ds::car_record);
  pal_load(ds::path_0a8a);
  uint32_t remap = ds_u32(ds::colour_remap_ptr);
  for (uint16_t k = 0; k < 32; k++) far_wr8(far_add(remap, k), 0);
  menu_view_hooks.setup();
  // The main menu's chase camera looking south across the road.
  menu_view_camera();
  for (int i = 0; i < 3; i++) menu_view_hooks.frame();
  EXPECT_EQ(far_rd8(far_add(remap, C_GRASS)), C_GRASS);
  EXPECT_EQ(far_rd8(far_add(remap, C_ASPHALT)), C_ASPHALT);

  int rows = ds_u16(ds::view_rows), horizon = ds_i16(ds::horizon_row);
  picture v = {buffer_pixels(ds::view_buf_seg, VIEW_W, rows), VIEW_W, rows};
  save("MENU_view", v);
  ASSERT_GT(horizon, 10);
  ASSERT_LT(horizon, rows - 20);
  EXPECT_GT(v.share(0, 255, 0, horizon - 22, sky_colours(false)), 0.7) << "the sky";
  EXPECT_GT(v.share(0, 255, rows - 10, rows - 1, code_colours({C_ASPHALT, C_WHITE})), 0.8) << "the road";
  EXPECT_GT(v.share(0, 255, horizon + 2, horizon + 8, code_colours({C_GRASS, C_SAND, C_MEADOW, C_YELLOW})), 0.5)
      << "the fields beyond";
}

// The scenery objects that the frame's passes move, as the world builder
// registers them: on COAST ROAD's second leg the level crossing two cells
// ahead of the start shows its two barriers (gate_objs), and from the beach
// the lighthouse its beam (lighthouse_obj), each the entry of the leg map's
// object of that model. The view towards the lighthouse is saved too.
std::vector<uint16_t> gates_seen;
uint16_t lighthouse_seen;
picture lighthouse_shot;

TEST_F(CourseView, TheCrossingsBarriersAndTheLighthouseRegisterWithTheWorld) {
  course("SCOAST1", 1);
  ds_set_u8(ds::detail_level, 2);
  gates_seen.clear();
  lighthouse_seen = 0;
  frame_script = [](int n) {
    if (n == SHOT_FRAME) {
      gates_seen = {ds_u16(ds::gate_objs), ds_u16(uint16_t(ds::gate_objs + 2))};
      // To the beach two cells west of the lighthouse's island, facing it.
      ds_set_i32(ds::car_x, (24 * 1024 + 512) << 7);
      ds_set_i32(ds::car_z, ((15 - 12) * 1024 + 512) << 7);
      ds_set_u16(ds::car_heading, 0x5300);
    }
    if (n == SHOT_FRAME + 3) {
      lighthouse_seen = ds_u16(ds::lighthouse_obj);
      lighthouse_shot = {buffer_pixels(ds::view_buf_seg, VIEW_W, ds_u16(ds::view_rows)), VIEW_W, ds_u16(ds::view_rows)};
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  ASSERT_EQ(frames_drawn, SHOT_FRAME + 4);
  save("SCOAST1B_lighthouse_view", lighthouse_shot);

  std::vector<uint16_t> gates;
  uint16_t lighthouse = 0xFFFF;
  for (uint16_t e = ds_u16(ds::obj_vehicle_count); e < ds_u16(ds::obj_count); e++) {
    uint16_t type = ds_u16(uint16_t(ds::obj_type + 2 * e));
    if (type == 16) gates.push_back(uint16_t(2 * e));
    if (type == 15) lighthouse = uint16_t(2 * e);
  }
  ASSERT_EQ(gates.size(), 2u);
  std::sort(gates_seen.begin(), gates_seen.end());
  EXPECT_EQ(gates_seen, gates);
  EXPECT_NE(lighthouse, 0xFFFF);
  EXPECT_EQ(lighthouse_seen, lighthouse);
  EXPECT_NE(ds_u8(ds::beam_length), 0);
  EXPECT_NE(ds_u8(ds::gate_arm_length), 0);
}

// Over the crest of RIDGE PASS's first leg (three cells ahead of the start,
// on the straight) with the accelerator alone: the car climbs with the road
// and comes down again.
int32_t lowest_y, highest_y, last_y;

TEST_F(CourseView, TheCarRisesAndFallsOverACrest) {
  course("SRIDGE2", 0);
  ds_set_u8(ds::detail_level, 2);
  // Near the top an oncoming car meets ours; with the debug keys a contact
  // does not end the drive, which is about the road's profile.
  ds_set_u8(ds::debug_keys, 1);
  frame_script = [](int n) {
    ds_set_u8(ds::kbd_drive_bits, 1);
    int32_t y = ds_i32(ds::car_y);
    if (n == 0) lowest_y = highest_y = y;
    lowest_y = std::min(lowest_y, y);
    if (y > highest_y) view_shot = {buffer_pixels(ds::view_buf_seg, VIEW_W, ds_u16(ds::view_rows)), VIEW_W, ds_u16(ds::view_rows)};
    highest_y = std::max(highest_y, y);
    last_y = y;
    // Half a cell past the crest (column 8; the start is column 5) the
    // drive ends.
    if (n == 400 || (ds_i32(ds::car_x) >> 7) > 9 * 1024 + 512) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  save("SRIDGE2A_crest_view", view_shot);  // the view from the top of the crest
  int32_t level = (SAMPLE_BASE_LEVEL * 256) << 7;
  EXPECT_EQ(lowest_y, level);
  EXPECT_GT(highest_y, level + (64 << 7)) << "the car climbs the crest";
  EXPECT_LT(last_y, highest_y) << "and comes down again";
  EXPECT_LT(frames_drawn, 400) << "the car reaches the crest";
}

}  // namespace

// THE RIDGE runs between stone walls: put on that road at speed and turned
// towards the north, the car meets the wall beside it, a face of class 1
// (the debug keys keep the race going so that the face hit can be seen).
uint16_t wall_face_hit, wall_face_class;

TEST_F(CourseView, TheCarMeetsTheRidgesStoneWall) {
  course("SRIDGE2", 1);
  ds_set_u8(ds::detail_level, 2);
  ds_set_u8(ds::debug_keys, 1);
  wall_face_hit = wall_face_class = 0xFFFF;
  frame_script = [](int n) {
    ds_set_u8(ds::kbd_drive_bits, 1);
    if (n == 1) {
      // The walled road of row 2, column 13, from its centre.
      ds_set_i32(ds::car_x, (13 * 1024 + 512) << 7);
      ds_set_i32(ds::car_z, ((15 - 2) * 1024 + 512) << 7);
      ds_set_i32(ds::car_y, ((SAMPLE_BASE_LEVEL + 1) * 256) << 7);
      ds_set_u16(ds::car_heading, 0);
      ds_set_i32(ds::car_speed, int32_t(60 * SAMPLE_SPEED_PER_KMH));
    }
    uint16_t hit = ds_u16(ds::near_hit);
    if (n > 1 && hit != 0xFFFF && wall_face_hit == 0xFFFF) {
      wall_face_hit = hit;
      uint32_t faces = ds_u32(ds::face_buf_ptr);
      wall_face_class = seg_rd16(far_seg(faces), uint16_t(far_off(faces) + 10 * hit + 6)) >> 11;
    }
    if (n == 40 || wall_face_hit != 0xFFFF) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  ASSERT_NE(wall_face_hit, 0xFFFF) << "no wall face was hit";
  EXPECT_EQ(wall_face_class, 1);
  EXPECT_EQ(ds_u8(ds::wall_hit), 1);
  EXPECT_GT(ds_i32(ds::car_z) >> 7, (15 - 2) * 1024 + 512) << "north of the road's middle";
}

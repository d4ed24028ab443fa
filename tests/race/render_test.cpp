// The frame pipeline's pieces: the three view modes with the clip operands
// at the places the rasteriser and the sprite blitter read (through the
// sample image's view_patch_sites), the detail levels and the traffic
// thinning, the colour remap, the per-leg reset, the shake, and the order
// of a frame's steps.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"
#include "render/render.h"

namespace {

// ---- view modes ----

struct view_case {
  // Read only by a person: the suite names cases by their index, so this text never shows in a
  // test name.
  const char *what;
  uint8_t menu_view, window_size;
  // The expected results. width_px is the view's width in pixels, and w is the angle width that
  // the clip operands and the octant table are built from.
  uint16_t width_px, w, horizon, rows, mirror_x_base;
};

// Row two shows that menu_view wins over window_size. For the full view, view_bytes is 96 * 320 =
// 30720, view_last_col is 0x2800 - 32 = 0x27E0, view_centre_col is 0x1400 and view_width16 is 320
// / 16 = 20.
const view_case VIEW_CASES[] = {
    {"menu", 1, 0, 256, 0x2000, 56, 86, 0x8500},
    {"menu wins over the small window", 1, 1, 256, 0x2000, 56, 86, 0x8500},
    {"small window", 0, 1, 240, 0x1E00, 40, 64, 0x8400},
    {"full", 0, 0, 320, 0x2800, 56, 96, 0x8900},
};

// The places that the span fillers, the face-under-camera filler and the
// sprite blitter read, and what each holds for a view of angle width W.
enum operand { W, W_M8000, W_M32, W_P7FE0, PX };
// at is an offset in the routine segment, and value picks which form of W is expected there.
struct place {
  uint16_t at;
  operand value;
};
using namespace rseg;
// The three fill groups repeat one five-slot pattern. Only clip_thin differs. With the full view's
// W = 0x2800 in 16 bits, W_M8000 is 0xA800, W_M32 is 0x27E0 and W_P7FE0 is 0xA7E0. The last two
// places hold pixels, not angle units.
const place PLACES[] = {
    {clip_fill[0], W}, {clip_fill[1], W_M8000}, {clip_fill[2], W_M32}, {clip_fill[3], W}, {clip_fill[4], W_M32},
    {clip_fill_class0[0], W}, {clip_fill_class0[1], W_M8000}, {clip_fill_class0[2], W_M32},
    {clip_fill_class0[3], W}, {clip_fill_class0[4], W_M32},
    {clip_blob[0], W}, {clip_blob[1], W_M8000}, {clip_blob[2], W_M32}, {clip_blob[3], W}, {clip_blob[4], W_M32},
    {clip_thin[0], W_M32}, {clip_thin[1], W_P7FE0}, {clip_thin[2], W_M32}, {clip_thin[3], W_M32}, {clip_thin[4], W_M32},
    {around_limit_ab, W}, {around_limit_bc, W}, {sprite_clip_width[0], PX}, {sprite_clip_width[1], PX},
};

class ViewModes : public RaceImage, public ::testing::WithParamInterface<view_case> {};

TEST_P(ViewModes, VariablesAndClipOperands) {
  const view_case &c = GetParam();
  ds_set_u8(ds::menu_view, c.menu_view);
  ds_set_u8(ds::window_size, c.window_size);
  // Every place gets a marker value that matches none of the expected values, so any place
  // view_setup leaves unwritten makes the test fail instead of passing on an earlier value.
  for (const place &p : PLACES) rseg_set_u16(p.at, 0xDEAD);
  view_setup();
  EXPECT_EQ(ds_u16(ds::view_horizon), c.horizon);
  EXPECT_EQ(ds_u16(ds::view_rows), c.rows);
  // The row stride stays 320 bytes whatever the view's width is, so the menu view gives 86 * 320 =
  // 27520.
  EXPECT_EQ(ds_u16(ds::view_bytes), c.rows * 320);
  EXPECT_EQ(ds_u16(ds::view_last_col), c.w - 32);
  EXPECT_EQ(ds_u16(ds::view_centre_col), c.w / 2);
  EXPECT_EQ(ds_u8(ds::view_width16), c.width_px / 16);
  EXPECT_EQ(ds_u16(ds::mirror_x_base), c.mirror_x_base);
  // Each of the eight words is a quarter-turn base plus half of W. For the full view, entry 1 is
  // 0x8000 + 0x1400 = 0x9400 and entry 6 is 0xD400.
  const uint16_t quarters[8] = {0, 0x8000, 0x8000, 0, 0x4000, 0x4000, 0xC000, 0xC000};
  for (int k = 0; k < 8; k++)
    EXPECT_EQ(ds_u16(uint16_t(ds::octant_angle + 2 * k)), uint16_t(quarters[k] + c.w / 2)) << k;
  for (const place &p : PLACES) {
    // The 16-bit casts make the subtractions wrap, as they do in the segment.
    uint16_t want = p.value == W         ? c.w
                    : p.value == W_M8000 ? uint16_t(c.w - 0x8000)
                    : p.value == W_M32   ? uint16_t(c.w - 32)
                    : p.value == W_P7FE0 ? uint16_t(c.w + 0x7FE0)
                                         : c.width_px;
    // On failure the place is printed in hex, so the faulty operand can be found.
    EXPECT_EQ(rseg_u16(p.at), want) << std::hex << p.at;
  }
}

// gtest parameter names allow only letters, digits and underscores, so the cases are named by
// index rather than by their text.
INSTANTIATE_TEST_SUITE_P(Modes, ViewModes, ::testing::ValuesIn(VIEW_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// ---- detail levels and traffic thinning ----

struct detail_case {
  const char *what;
  uint8_t skill;
  uint16_t moving;
  // Only the first 16 entries are described, and every entry from 16 to 159 must stay as it is.
  const char *reduced;  // entries 0..15: 'r' reduced, '.' kept
};

// The skill value is one below the skill in each description: 0 and 2 stand for "1..3", 3 and 5
// for "4..6", and 6 for "7 and above". A moving count of 3 (the rivals only) changes nothing.
const detail_case DETAIL_CASES[] = {
    {"no vehicles", 0, 0, "................"},
    {"the rivals only", 0, 3, "................"},
    {"skill 1..3, nine vehicles", 0, 9, ".....rr........."},
    {"skill 4..6, nine vehicles", 3, 9, ".....r.........."},
    {"skill 1..3, sixteen vehicles", 2, 16, "....rr..rr..rr.."},
    {"skill 4..6, sixteen vehicles", 5, 16, "....r...r...r..."},
    {"skill 7 and above: none", 6, 16, "................"},
};

class Detail : public RaceImage, public ::testing::WithParamInterface<detail_case> {};

// The object table framed by marks that no walk may touch.
TEST_P(Detail, TrafficThinning) {
  const detail_case &c = GetParam();
  // A reduced entry is expected to keep only the low byte: 0x3005 becomes 5.
  const uint16_t type_of = 0x3005;  // a moving vehicle of model 5
  for (uint16_t i = 0; i < 160; i++) ds_set_u16(uint16_t(ds::obj_type + 2 * i), type_of);
  // The words just before and just after the 160 entries (320 bytes) act as guards. Any write
  // outside the table changes them.
  ds_set_u16(uint16_t(ds::obj_type - 2), 0x7777);
  ds_set_u16(uint16_t(ds::obj_type + 320), 0x7777);
  ds_set_u16(ds::obj_moving_count, c.moving);
  ds_set_u16(ds::obj_count, 160);  // every entry a vehicle: the mark before obj_type is obj_vehicle_count
  ds_set_u16(ds::skill, c.skill);
  // All the table's cases run at detail level 2.
  ds_set_u8(ds::detail_level, 2);
  detail_apply();
  for (uint16_t i = 0; i < 160; i++) {
    // Entries past 15 are never reduced, whatever the string holds.
    bool reduced = i < 16 && c.reduced[i] == 'r';
    EXPECT_EQ(ds_u16(uint16_t(ds::obj_type + 2 * i)), reduced ? 5 : type_of) << "entry " << i;
  }
  EXPECT_EQ(ds_u16(uint16_t(ds::obj_type - 2)), 0x7777);
  EXPECT_EQ(ds_u16(uint16_t(ds::obj_type + 320)), 0x7777);
}

INSTANTIATE_TEST_SUITE_P(Table, Detail, ::testing::ValuesIn(DETAIL_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST_F(RaceImage, DetailLevelsAndModelsThatStay) {
  struct {
    uint8_t level;
    uint16_t mask, near_d, mid_d, far_d;
  } const levels[] = {{0, 0, 768, 1536, 3072}, {1, 0xB3F1 & 0x5555, 1088, 2176, 4352},
                      {2, 0xB3F1, 1792, 3584, 7168}, {3, 0xB3F1, 1792, 3584, 7168}};
  ds_set_u16(ds::sprite_mask_base, 0xB3F1);
  // A skill of 8 is above the thinning range of DETAIL_CASES, so only the mask and the distances
  // change here.
  ds_set_u16(ds::skill, 8);
  for (const auto &l : levels) {
    ds_set_u8(ds::detail_level, l.level);
    detail_apply();
    EXPECT_EQ(ds_u16(ds::sprite_mask), l.mask);
    EXPECT_EQ(ds_u16(ds::near_dist), l.near_d);
    EXPECT_EQ(ds_u16(ds::mid_dist), l.mid_d);
    EXPECT_EQ(ds_u16(ds::far_dist), l.far_d);
  }
  // Models 18, 19 and 20 stay switched on.
  ds_set_u16(ds::skill, 0);
  // At skill 0, nine moving vehicles reduce entries 5 and 6 (see DETAIL_CASES). Models 0x12 and
  // 0x14 are put in exactly those slots to show that they are exempt. The detail level is still 3
  // from the loop above.
  ds_set_u16(ds::obj_moving_count, 9);
  ds_set_u16(uint16_t(ds::obj_type + 2 * 6), 0x3012);
  ds_set_u16(uint16_t(ds::obj_type + 2 * 5), 0x3014);
  detail_apply();
  EXPECT_EQ(ds_u16(uint16_t(ds::obj_type + 2 * 6)), 0x3012);
  EXPECT_EQ(ds_u16(uint16_t(ds::obj_type + 2 * 5)), 0x3014);
}

// ---- colour remap ----

TEST_F(RaceImage, ColourRemapByNightRainAndSnow) {
  struct {
    const char *what;
    uint8_t night;
    uint16_t rain, snow;
    // The expected remap bytes for colour codes 2, 7, 8, 10 and 20.
    uint8_t code2, code7, code8, code10, code20;
  } const cases[] = {
      {"day", 0, 0, 0, 2, 8, 0, 10, 20},
      {"day, rain", 0, 4, 0, 2, 8, 0, 10, 20},
      {"day, snow", 0, 0, 4, 7, 8, 0, 7, 20},
      {"night", 1, 0, 0, 2, 7, 8, 10, 20},
      {"night, rain", 1, 4, 0, 2, 7, 0, 10, 20},
      {"night, snow", 1, 0, 8, 15, 7, 8, 15, 20},
      {"night, rain and snow", 1, 4, 4, 2, 7, 0, 10, 20},
  };
  for (const auto &c : cases) {
    // Labels each failure with the case's text, since one loop covers all seven cases.
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::debug_night, c.night);
    ds_set_u16(ds::rain_level, c.rain);
    ds_set_u16(ds::snow_level, c.snow);
    build_colour_remap();
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 2)), c.code2);
    // Code 3 follows code 2. It maps to itself while 2 is unchanged and otherwise takes 2's new
    // value.
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 3)), c.code2 == 2 ? 3 : c.code2);  // 2 and 3 alike
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 7)), c.code7);
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 8)), c.code8);
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 10)), c.code10);
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 20)), c.code20);
    // Code 31 is unchanged in every case.
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 31)), 31);
  }
}

// ---- the leg's reset ----

TEST_F(RaceImage, LegStateReset) {
  int life_resets = 0;
  // The capture-less lambda reaches the local counter through this static pointer.
  static int *counter;
  counter = &life_resets;
  race_routines.life_reset = [] { (*counter)++; };
  // Every value set here is either copied by leg_state_reset (spr_x and spr_z become the camera)
  // or must come back cleared.
  ds_set_u16(ds::spr_x, 0x1234);
  ds_set_u16(ds::spr_z, 0x0567);
  ds_set_u16(ds::rain_level, 8);
  ds_set_u16(ds::snow_level, 4);
  ds_set_u16(ds::wind_level, 2);
  ds_set_u8(uint16_t(ds::race_clock + 1), 30);
  ds_set_u8(uint16_t(ds::race_clock + 2), 2);
  ds_set_u8(ds::headlights_on, 1);
  for (uint16_t i = 0; i < 8; i++) ds_set_u8(uint16_t(ds::tickets + i), 3);
  // Twenty seeds (1, 7920, 15839, ...) test the randomly built sprite mask. It must be copied into
  // sprite_mask_base, have 10 to 12 bits set, and keep at least one of its low seven bits.
  for (int round = 0; round < 20; round++) {
    ds_set_u32(ds::random_seed, uint32_t(round) * 7919u + 1);
    leg_state_reset();
    uint16_t mask = ds_u16(ds::sprite_mask);
    EXPECT_EQ(ds_u16(ds::sprite_mask_base), mask);
    EXPECT_GE(std::popcount(mask), 10);
    EXPECT_LE(std::popcount(mask), 12);
    EXPECT_NE(mask & 0x7F, 0);
  }
  // One life_reset call for each leg_state_reset.
  EXPECT_EQ(life_resets, 20);
  // The last entries of the row-offset tables: view row 95 starts at 95 * 320 = 30400, and mirror
  // row 18 at 18 * 88 = 1584.
  EXPECT_EQ(ds_u16(uint16_t(ds::view_row_offsets + 2 * 95)), 95 * 320);
  EXPECT_EQ(ds_u16(uint16_t(ds::mirror_row_offsets + 2 * 18)), 18 * 88);
  EXPECT_EQ(ds_u16(ds::cam_x), 0x1234);
  EXPECT_EQ(ds_u16(ds::cam_z), 0x0567);
  // The OR is zero only when all three levels are zero.
  EXPECT_EQ(ds_u16(ds::rain_level) | ds_u16(ds::snow_level) | ds_u16(ds::wind_level), 0);
  EXPECT_EQ(ds_u8(uint16_t(ds::race_clock + 1)) | ds_u8(uint16_t(ds::race_clock + 2)), 0);
  EXPECT_EQ(ds_u8(ds::headlights_on), 0);
  for (uint16_t i = 0; i < 8; i++) EXPECT_EQ(ds_u8(uint16_t(ds::tickets + i)), 0);
}

// ---- the order of a frame's steps ----

std::vector<std::string> steps;

// Swaps a routine for one that records its own name (stringised by #entry). steps is global, so
// the capture-less lambda can reach it.
#define RECORD(entry) race_routines.entry = [] { steps.push_back(#entry); }

// Clears the record and then hooks the routines. A hooked routine that the frame skips is simply
// absent from steps.
void record_all() {
  steps.clear();
  RECORD(world_build_visible);
  RECORD(vertices_project);
  RECORD(faces_sort_keys);
  RECORD(sky_ground_draw);
  RECORD(draw_faces_and_sprites);
  RECORD(mirror_frame_draw);
  RECORD(objects_update);
  RECORD(crossing_gate_update);
  RECORD(obj_runtime_colours_all);
  RECORD(police_update);
  RECORD(camera_pos_update);
  RECORD(near_face_hits);
  RECORD(crash_start);
  RECORD(replay_update);
  RECORD(replay_start);
  RECORD(cockpit_overlays);
  RECORD(race_clock_hud);
  RECORD(enh_ov_begin);
  RECORD(enh_ov_pixels);
  RECORD(enh_frame_drawn);
}

struct frame_case {
  const char *what;
  uint8_t chase, menu, replay_request, sim_freeze;
  std::vector<std::string> steps;
};

// Against the cockpit case, the menu/chase case drops race_clock_hud and near_face_hits. A replay
// request adds replay_start between cockpit_overlays and mirror_frame_draw. A frozen frame drops
// replay_update and every step after draw_faces_and_sprites except enh_frame_drawn. crash_start is
// never expected.
const frame_case FRAME_CASES[] = {
    {"cockpit", 0, 0, 0, 0,
     {"race_clock_hud", "replay_update", "camera_pos_update", "world_build_visible", "objects_update",
      "crossing_gate_update", "vertices_project", "faces_sort_keys", "near_face_hits", "sky_ground_draw",
      "obj_runtime_colours_all", "police_update", "draw_faces_and_sprites", "enh_ov_begin",
      "cockpit_overlays", "mirror_frame_draw", "enh_ov_pixels", "enh_frame_drawn"}},
    {"menu: chase view, no clock, no hits", 1, 1, 0, 0,
     {"replay_update", "camera_pos_update", "world_build_visible", "objects_update",
      "crossing_gate_update", "vertices_project", "faces_sort_keys", "sky_ground_draw",
      "obj_runtime_colours_all", "police_update", "draw_faces_and_sprites", "enh_ov_begin",
      "cockpit_overlays", "mirror_frame_draw", "enh_ov_pixels", "enh_frame_drawn"}},
    {"a replay asked for", 0, 0, 1, 0,
     {"race_clock_hud", "replay_update", "camera_pos_update", "world_build_visible", "objects_update",
      "crossing_gate_update", "vertices_project", "faces_sort_keys", "near_face_hits", "sky_ground_draw",
      "obj_runtime_colours_all", "police_update", "draw_faces_and_sprites", "enh_ov_begin",
      "cockpit_overlays", "replay_start", "mirror_frame_draw", "enh_ov_pixels", "enh_frame_drawn"}},
    {"frozen", 0, 0, 0, 1,
     {"race_clock_hud", "camera_pos_update", "world_build_visible", "objects_update",
      "crossing_gate_update", "vertices_project", "faces_sort_keys", "near_face_hits", "sky_ground_draw",
      "obj_runtime_colours_all", "police_update", "draw_faces_and_sprites", "enh_frame_drawn"}},
};

class FrameOrder : public RaceCar, public ::testing::WithParamInterface<frame_case> {};

TEST_P(FrameOrder, Steps) {
  const frame_case &c = GetParam();
  record_all();
  ds_set_u8(ds::chase_view, c.chase);
  ds_set_u8(ds::menu_view, c.menu);
  ds_set_u8(ds::replay_request, c.replay_request);
  ds_set_u8(ds::sim_freeze, c.sim_freeze);
  // 16 is the road surface in the crash table, which keeps the water check out of these frames.
  ds_set_u8(ds::surface, 16);
  ds_set_u8(ds::debug_keys, 1);
  uint16_t frames = ds_u16(ds::frame_count);
  frame_update();
  frame_draw();
  EXPECT_EQ(steps, c.steps);
  // One update plus one draw advances frame_count by exactly one, and the uint16_t cast allows it
  // to wrap.
  EXPECT_EQ(ds_u16(ds::frame_count), uint16_t(frames + 1));
  EXPECT_EQ(ds_u16(ds::work_page), 0);
}

INSTANTIATE_TEST_SUITE_P(Views, FrameOrder, ::testing::ValuesIn(FRAME_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// ---- the camera and the crash decision ----

TEST_F(RaceImage, ChaseCameraFollowsTheCarWithADeadZone) {
  struct {
    uint8_t yaw, car_high;
    uint8_t manual;
    uint8_t yaw_after;
  } const cases[] = {{0, 16, 0, 0}, {0, 17, 0, 2}, {0, 0xEF, 0, 0xFE}, {0, 0xF0, 0, 0}, {0, 0x80, 1, 0}};
  ds_set_u8(ds::chase_view, 1);
  ds_set_i16(ds::view_horizon, 56);
  // horizon_row is expected to be 56 + (-8) = 48 in every case.
  ds_set_i16(ds::chase_cam_pitch, -8);
  for (const auto &c : cases) {
    ds_set_u8(ds::chase_cam_yaw, c.yaw);
    ds_set_u8(ds::chase_cam_manual, c.manual);
    // Only the high byte of the heading is set. The expected cam_heading is the new yaw moved into
    // the high byte.
    ds_set_u16(ds::car_heading_view, uint16_t(c.car_high << 8));
    frame_update();
    EXPECT_EQ(ds_u8(ds::chase_cam_yaw), c.yaw_after);
    EXPECT_EQ(ds_u16(ds::cam_heading), uint16_t(c.yaw_after << 8));
    EXPECT_EQ(ds_i16(ds::horizon_row), 48);
  }
}

TEST_F(RaceImage, DriftSignsFollowTheHeading) {
  struct {
    uint8_t yaw;
    int16_t x, z;
  } const cases[] = {{0x80, 3, -5}, {0x40, 3, 5}, {0x3F, -3, 5}, {0xC0, -3, -5}, {0xBF, 3, -5}};
  ds_set_u8(ds::chase_view, 1);
  // Manual mode keeps the set yaw instead of letting the camera follow the heading.
  ds_set_u8(ds::chase_cam_manual, 1);
  for (const auto &c : cases) {
    ds_set_i16(ds::drift_x, -3);
    ds_set_i16(ds::drift_z, 5);
    ds_set_u8(ds::chase_cam_yaw, c.yaw);
    frame_update();
    EXPECT_EQ(ds_i16(ds::drift_x), c.x) << std::hex << int(c.yaw);
    EXPECT_EQ(ds_i16(ds::drift_z), c.z) << std::hex << int(c.yaw);
  }
}

struct crash_case {
  const char *what;
  uint8_t surface, chase, debug_keys, grace, gear_changed, pending;
  int16_t ground_y;
  uint8_t grace_after;
  int crashes;
  uint16_t kind;  // crash_kind after a crash
};

// The wheels stand at spr_y - eye_height = 100.
const crash_case CRASH_CASES[] = {
    {"water, wheels under the road plane", 14, 0, 0, 0, 0, 0, 100, 0, 1, 0x0101},
    {"water, wheels above", 14, 0, 0, 0, 0, 0, 99, 0, 0, 0},
    {"water with grace", 14, 0, 0, 5, 0, 0, 120, 4, 0, 0},
    {"water with the debug keys", 14, 0, 1, 5, 0, 0, 120, 1, 0, 0},
    {"road, a hit", 16, 0, 0, 0, 0, 1, 0, 0, 1, 0x0100},
    {"road, grace kept while no gear changed", 16, 0, 0, 7, 0, 1, 0, 7, 0, 0},
    {"road, grace counts with a gear change", 16, 0, 0, 7, 1, 1, 0, 6, 0, 0},
    {"road, debug keys", 16, 0, 1, 0, 0, 1, 0, 2, 0, 0},
    {"road, debug keys and a gear change", 16, 0, 1, 0, 1, 1, 0, 1, 0, 0},
    {"chase view over water: no crash", 14, 1, 0, 0, 0, 0, 120, 0, 0, 0},
};

class CrashDecision : public RaceImage, public ::testing::WithParamInterface<crash_case> {};

// Global, so the capture-less lambda below can count.
int crash_starts;

TEST_P(CrashDecision, Table) {
  const crash_case &c = GetParam();
  crash_starts = 0;
  race_routines.crash_start = [] { crash_starts++; };
  // A hit recorded during the frame's drawing.
  static uint8_t hit;
  hit = c.pending;
  // crash_pending is set inside the drawing step, so these cases expect the crash decision to read
  // it after draw_faces_and_sprites.
  race_routines.draw_faces_and_sprites = [] { ds_set_u8(ds::crash_pending, hit); };
  // Preset to 0x0100, so water's expected 0x0101 proves a write. The road case expects 0x0100.
  ds_set_u16(ds::crash_kind, 0x0100);
  ds_set_u8(ds::sim_freeze, 0);
  ds_set_u8(ds::surface, c.surface);
  ds_set_u8(ds::chase_view, c.chase);
  ds_set_u8(ds::debug_keys, c.debug_keys);
  ds_set_u8(ds::crash_grace, c.grace);
  ds_set_u8(ds::gear_changed, c.gear_changed);
  // The wheels are at 150 - 50 = 100. Over water, a ground_y of 100 crashes and 99 does not.
  ds_set_u16(ds::spr_y, 150);
  ds_set_u16(ds::eye_height, 50);
  ds_set_i16(ds::ground_y, c.ground_y);
  ds_set_u16(ds::chase_cam_rise, 62);
  frame_draw();
  EXPECT_EQ(crash_starts, c.crashes);
  // Grace changes per case: water 5 becomes 4, or 1 with debug keys. On the road, 7 stays 7
  // without a gear change and becomes 6 with one. Debug keys on the road turn 0 into 2, or into 1
  // with a gear change.
  EXPECT_EQ(ds_u8(ds::crash_grace), c.grace_after);
  if (c.crashes) { EXPECT_EQ(ds_u16(ds::crash_kind), c.kind); }
  // In chase view chase_cam_y is chase_cam_rise plus ground_y, for example 62 + 120 = 182.
  if (c.chase) { EXPECT_EQ(ds_u16(ds::chase_cam_y), uint16_t(62 + ds_u16(ds::ground_y))); }
}

INSTANTIATE_TEST_SUITE_P(Table, CrashDecision, ::testing::ValuesIn(CRASH_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

}  // namespace

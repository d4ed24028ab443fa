// Far scenery on a sample race: built up to the draw distance beyond the
// game's own cells, sorted farthest first, nothing at distance 0 or in the
// menu view; the vehicle models' level of detail; the drift of course
// sprites kept in the view's own offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "enhanced/enh_far.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enhanced.h"
#include "race/race_fixture.h"
#include "race/race_pictures.h"

namespace {

EnhFrame frame;  // large: kept out of the stack

uint16_t word_at(uint16_t table, int i) { return ds_u16(uint16_t(table + 2 * i)); }

// What the capture takes from the game that the far scenery reads.
void frame_from_game(EnhFrame *f) {
  std::memset(f, 0, sizeof *f);
  f->valid = 1;
  f->menu = ds_u8(ds::menu_view) != 0;
  f->cam_x = ds_u16(ds::cam_x);
  f->cam_z = ds_u16(ds::cam_z);
  f->cam_x4 = ds_u16(ds::cam_x4);
  f->cam_z4 = ds_u16(ds::cam_z4);
  f->cam_y = ds_i16(ds::cam_y);
  f->vertex_count = std::min<int>(ds_u16(ds::vertex_count), ENH_VERTICES);
  f->object_count = std::min<int>(ds_u16(ds::obj_count), ENH_OBJECTS);
  for (int i = 0; i < f->object_count; i++) {
    EnhObject &o = f->objects[i];
    o.x = word_at(ds::obj_x, i), o.z = word_at(ds::obj_z, i), o.y8 = word_at(ds::obj_y8, i);
    o.heading = word_at(ds::obj_heading, i), o.type = word_at(ds::obj_type, i);
    o.vstart = word_at(ds::obj_vstart, i), o.vcount = word_at(ds::obj_vcount, i);
  }
  f->sprite_count = std::min<int>(ds_u16(ds::sprite_list_count), ENH_GAME_SPRITES);
  for (int i = 0; i < f->sprite_count; i++) {
    EnhSprite &s = f->sprites[i];
    s.slot = uint16_t(word_at(ds::sprite_list, i) / 2);
    s.id = word_at(ds::spr_id, s.slot);
    s.x = int16_t(word_at(ds::spr_x, s.slot)), s.y = int16_t(word_at(ds::spr_y, s.slot));
    s.z = int16_t(word_at(ds::spr_z, s.slot));
  }
}

double vertex_depth(const EnhFrame &f, uint32_t v) {
  uint32_t i = v - uint32_t(f.vertex_count);
  return std::abs(f.far_y[i] - f.cam_y) + std::sqrt(double(f.far_x[i]) * f.far_x[i] + double(f.far_z[i]) * f.far_z[i]);
}

struct far_result {
  int vertices, faces, sprites;
  int model_sprites;  // sprites of cell and object models (no table entry)
  bool indices_in_range, within_reach, sorted;
};
far_result built[9];
int saved_dist;

far_result far_build_at(int distance) {
  enh_draw_dist = distance;
  frame_from_game(&frame);
  enh_far_build(&frame);
  far_result r{frame.far_vertex_count, frame.far_face_count, frame.sprite_total - frame.sprite_count, 0,
               true, true, true};
  for (int i = frame.sprite_count; i < frame.sprite_total; i++) r.model_sprites += frame.sprites[i].slot == 0xFFFF;
  int32_t reach = (distance + 1) * 4096;
  for (int v = 0; v < frame.far_vertex_count; v++)
    r.within_reach = r.within_reach && std::abs(frame.far_x[v]) <= reach && std::abs(frame.far_z[v]) <= reach;
  // Farthest first: the faces of the first tenth lie farther than those of the last.
  double first_tenth = 0, last_tenth = 0;
  int tenth = frame.far_face_count / 10;
  for (int k = 0; k < frame.far_face_count; k++) {
    const EnhFarFace &face = frame.far_faces[k];
    double sum = 0;
    for (uint32_t v : face.v) {
      bool in = v >= uint32_t(frame.vertex_count) && v < uint32_t(frame.vertex_count + frame.far_vertex_count);
      r.indices_in_range = r.indices_in_range && in;
      if (in) sum += vertex_depth(frame, v) / 4;
    }
    if (k < tenth) first_tenth += sum;
    if (k >= frame.far_face_count - tenth) last_tenth += sum;
  }
  r.sorted = first_tenth > last_tenth;
  return r;
}

class FarScenery : public CourseView {
 protected:
  void SetUp() override {
    CourseView::SetUp();
    saved_dist = enh_draw_dist;
  }
  void TearDown() override {
    enh_draw_dist = saved_dist;
    CourseView::TearDown();
  }
};

// At the start of the sample coast: the farthest setting builds scenery
// beyond the game's cells; none at 0 or in the menu view.
TEST_F(FarScenery, PresentAtDrawDistanceEightAbsentAtZero) {
  course("SCOAST1", 0);
  frame_script = [](int n) {
    if (n != 2) return;
    for (int d : {0, 1, 4, 8}) built[d] = far_build_at(d);
    ds_set_u8(ds::menu_view, 1);
    built[2] = far_build_at(8);
    ds_set_u8(ds::menu_view, 0);
    // Every cell built by the game: no cell model is built again (their
    // sprites are the far sprites without a table entry).
    for (uint16_t cell = 0; cell < 512; cell++) enh_world_cell(cell);
    built[3] = far_build_at(8);
    enh_world_begin();
    ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  ASSERT_EQ(frames_drawn, 3);

  EXPECT_EQ(built[0].vertices, 0);
  EXPECT_EQ(built[0].faces, 0);
  EXPECT_EQ(built[0].sprites, 0);
  EXPECT_EQ(built[2].faces, 0) << "nothing in the menu view";
  EXPECT_EQ(built[2].sprites, 0);
  EXPECT_EQ(built[3].model_sprites, 0);
  EXPECT_EQ(built[3].sprites, built[8].sprites - built[8].model_sprites) << "course sprites only";
  EXPECT_LT(built[3].faces, built[8].faces / 4) << "vehicles only";
  EXPECT_GT(built[8].faces, 100);
  EXPECT_GT(built[8].sprites, 0);
  EXPECT_GE(built[8].faces, built[4].faces);
  EXPECT_GE(built[4].faces, built[1].faces);
  for (int d : {1, 4, 8}) {
    SCOPED_TRACE(d);
    EXPECT_TRUE(built[d].indices_in_range);
    EXPECT_TRUE(built[d].within_reach);
    if (built[d].faces >= 10) {
      EXPECT_TRUE(built[d].sorted);
    }
  }
}

// ---- a vehicle model of the test's own, far from the camera ---------------------

constexpr uint16_t MODEL_SEG = 0x9000;  // above everything the sample image holds
constexpr uint16_t MODEL_AT = 0x0100;
constexpr uint16_t TEST_TYPE = 0x2000 | 4;  // moving, vehicle model 4

// The arrays (heights, x, z) and one triangle face of a model of n vertices
// whose vertex 1 stands `reach` units (vertex scale) right of its base.
void model_arrays_write(uint32_t data, int n, int16_t reach) {
  for (int i = 0; i < 3 * n; i++) far_wr16(far_add(data, uint16_t(2 * i)), 0);
  far_wr16(far_add(data, 4), 40);                         // vertex 2 stands 40 high
  far_wr16(far_add(data, uint16_t(2 * n + 2)), uint16_t(reach));
  const uint16_t face[4] = {0x8000, 1, 2, 0};             // a triangle of vertices 0, 1, 2
  for (int i = 0; i < 4; i++) far_wr16(far_add(data, uint16_t(6 * n + 2 * i)), face[i]);
}

// A vehicle model: the near one of 3 vertices, the distant one of 4.
void vehicle_model_write(int16_t reach) {
  uint32_t dir = far_make(MODEL_SEG, 0);
  ds_set_u32(ds::vehicle_models_ptr, dir);
  far_wr16(far_add(dir, 2 * (TEST_TYPE & 0x3F)), MODEL_AT);
  uint32_t m = far_make(MODEL_SEG, MODEL_AT);
  const uint8_t header[6] = {1, 3, 0, 0, 1, 4};
  for (int i = 0; i < 6; i++) far_wr8(far_add(m, uint16_t(i)), header[i]);
  far_wr16(far_add(m, 6), 64);  // the distant arrays 64 bytes after the near ones
  model_arrays_write(far_add(m, 8), 3, reach);
  model_arrays_write(far_add(m, 8 + 64), 4, reach);
}

// One moving object without vertices of its own, dx world units east of
// the camera, in the frame record and in the game's table.
void moving_object_at(EnhFrame *f, int dx) {
  std::memset(f, 0, sizeof *f);
  f->cam_x = 0x2000, f->cam_z = 0x2000;
  f->vertex_count = 1590;
  f->object_count = 2;
  EnhObject &o = f->objects[1];
  o.x = uint16_t(0x2000 + dx), o.z = 0x2000, o.type = TEST_TYPE;
  ds_set_u16(uint16_t(ds::obj_type + 2), TEST_TYPE);
  ds_set_u16(uint16_t(ds::obj_tilt + 2), 0);
  ds_set_u16(ds::obj_count, 0);  // no scenery objects, no parked vehicles
  ds_set_u16(ds::obj_vehicle_count, 0);
  ds_set_u16(ds::spr_fixed_count, 0);
  ds_set_u32(ds::scene_buf_ptr, far_make(MODEL_SEG, 0x8000));  // cell models: empty directories
  ds_set_u32(ds::stage_buf_ptr, far_make(MODEL_SEG, 0x8000));
}

using FarModels = RaceImage;

// A model reaching past the far limit in any vertex is dropped whole; the
// far-lod setting picks the distant model beyond 512 units.
TEST_F(FarModels, ReachAndLevelOfDetail) {
  int saved_dist = enh_draw_dist, saved_lod = far_lod;
  enh_draw_dist = 8;  // reach 36864 vertex units
  enh_world_begin();
  struct Case { int dx; int16_t reach; int lod; int vertices; } cases[] = {
      {7000, 100, 0, 3},     // 28000 + 100: kept, near model
      {7000, 8000, 0, 3},    // 36000: within
      {7000, 9000, 0, 0},    // 37000: dropped whole
      {600, 100, 0, 3},      // 600 units away, far-lod off: the near model
      {600, 100, 1, 4},      // far-lod on: the distant one
      {400, 100, 1, 3},      // within 512: the near one
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.reach << " lod " << c.lod);
    far_lod = c.lod;
    vehicle_model_write(c.reach);
    moving_object_at(&frame, c.dx);
    enh_far_build(&frame);
    EXPECT_EQ(frame.far_vertex_count, c.vertices);
    EXPECT_EQ(frame.objects[1].far_vcount, c.vertices);
    ASSERT_EQ(frame.far_face_count, c.vertices ? 1 : 0);
    if (!c.vertices) continue;
    EXPECT_EQ(frame.objects[1].far_base_x, 4 * c.dx);
    for (uint32_t v : frame.far_faces[0].v) EXPECT_GE(v, 1590u) << "indices count from the game's vertices";
    EXPECT_EQ(frame.far_faces[0].v[1], 1591u);
    EXPECT_EQ(frame.far_x[1], 4 * c.dx + c.reach);
  }
  enh_draw_dist = saved_dist;
  far_lod = saved_lod;
}

// Drifting course sprites the game does not list keep moving in the view's
// own offsets (a fifth of the step for the plane); the game's table stays as
// it is, and a sprite the game lists is where the game has it.
TEST_F(FarModels, DriftKeptInTheViewsOwnOffsets) {
  int saved_dist = enh_draw_dist;
  enh_init(true, enh_scale, enh_aa, enh_motion_delay, enh_haze, 8);
  moving_object_at(&frame, 0);
  frame.object_count = 0;
  ds_set_u8(ds::menu_view, 0);
  ds_set_u16(ds::cam_x, 0x2000);
  ds_set_u16(ds::cam_z, 0x2000);
  ds_set_u16(ds::spr_fixed_count, 12);
  const uint16_t ids[3] = {0x80 | 5, 0x80 | 5, 0x40 | 2};  // entries 9 (listed), 10 (x), 11 (the plane, z)
  for (int e = 9; e < 12; e++) {
    ds_set_u16(uint16_t(ds::spr_id + 2 * e), ids[e - 9]);
    ds_set_u16(uint16_t(ds::spr_x + 2 * e), uint16_t(0x2000 + 2000 * (e - 8)));
    ds_set_u16(uint16_t(ds::spr_z + 2 * e), 0x2000);
  }
  ds_set_u16(ds::sprite_list, 2 * 9);
  ds_set_u16(ds::sprite_list_count, 1);
  ds_set_i16(ds::drift_x, 3);
  ds_set_i16(ds::drift_z, 5);
  enh_far_drift_clear();

  std::vector<uint8_t> before(0x10000), after(0x10000);
  mem_read_block(ds_lin(0), before.data(), 0x10000);
  for (int n = 0; n < 6; n++) enh_drift_far_sprites();  // the first one notes the sprites
  mem_read_block(ds_lin(0), after.data(), 0x10000);
  EXPECT_TRUE(before == after) << "the game's data segment is left alone";

  frame.sprite_count = 1;
  frame.sprites[0] = {9, ids[0], 0x2000 + 2000, 0, 0x2000};
  enh_far_build(&frame);
  struct { int slot; int32_t x, z; } expected[] = {{10, 0x2000 + 4000 + 15, 0x2000}, {11, 0x2000 + 6000, 0x2000 + 5}};
  ASSERT_EQ(frame.sprite_total, 3);
  for (int i = 0; i < 2; i++) {
    const EnhSprite &s = frame.sprites[1 + i];
    EXPECT_EQ(s.slot, expected[i].slot);
    EXPECT_EQ(s.x, expected[i].x);
    EXPECT_EQ(s.z, expected[i].z);
  }

  enh_far_drift_clear();
  enh_far_build(&frame);
  EXPECT_EQ(frame.sprites[1].x, 0x2000 + 4000) << "a new course's sprites start afresh";
  enh_draw_dist = saved_dist;
}

}  // namespace

// Objects and vehicles: the model of an object, parked and moving vehicles
// (range, distant model, the player's car in the chase view, the frames a
// vehicle's vertices stay in place), the faces recoloured every frame, the
// animated parts (vehicle models in the rain, lighthouse beam, gate arm) and
// the sign knocked flat.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "enhanced/enhanced.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_math.h"
#include "render/render_object.h"
#include "render/render_world.h"
#include "world_fixture.h"

namespace {

constexpr uint16_t NEAR = 1792, MID = 3584;
constexpr uint16_t CAM_X = 0x2000, CAM_Z = 0x1000;
constexpr uint16_t STATIC_FACES = 3, STATIC_VERTICES = 5;
constexpr uint16_t MODEL_AT = 0x200;  // every vehicle directory entry names this model

// A vehicle model: near and distant models and the animation table of its
// vertices 0 and 1 (per step Y0, Y1, X0, X1, Z0, Z1).
struct vehicle_test_model {
  test_model near_model, far_model;
  uint8_t extra_a = 0, extra_b = 0;
  std::vector<std::array<int16_t, 6>> steps;
};

void arrays_write(uint16_t seg, uint16_t *p, const test_model &m) {
  for (const auto *arr : {&m.y, &m.x, &m.z})
    for (int16_t w : *arr) seg_wr16(seg, *p, uint16_t(w)), *p = uint16_t(*p + 2);
  for (const auto &f : m.faces)
    for (uint16_t w : f) seg_wr16(seg, *p, w), *p = uint16_t(*p + 2);
}

void vehicle_model_write(uint16_t seg, uint16_t at, const vehicle_test_model &m) {
  const test_model &n = m.near_model, &f = m.far_model;
  seg_wr8(seg, at, uint8_t(n.faces.size()));
  seg_wr8(seg, uint16_t(at + 1), uint8_t(n.y.size()));
  seg_wr8(seg, uint16_t(at + 2), m.extra_a);
  seg_wr8(seg, uint16_t(at + 3), m.extra_b);
  seg_wr8(seg, uint16_t(at + 4), uint8_t(f.faces.size()));
  seg_wr8(seg, uint16_t(at + 5), uint8_t(f.y.size()));
  uint16_t p = uint16_t(at + 8);
  arrays_write(seg, &p, n);
  p = uint16_t(p + 8 * (m.extra_a + m.extra_b));  // records of other uses
  for (const auto &s : m.steps)
    for (int16_t w : s) seg_wr16(seg, p, uint16_t(w)), p = uint16_t(p + 2);
  seg_wr16(seg, uint16_t(at + 6), uint16_t(p - (at + 8)));
  arrays_write(seg, &p, f);
}

// A car of five vertices and three faces, far off a box of one face.
vehicle_test_model small_car() {
  vehicle_test_model m;
  m.near_model.y = {0, 10, 20, 30, 40};
  m.near_model.x = {-100, 100, 100, -100, 0};
  m.near_model.z = {-50, -50, 50, 50, 0};
  m.near_model.faces = {{face_w0(3, 0), 1, 2, 3}, {face_w0(2, 1), 2, 4, 0}, {face_w0(1, 3), 4, 0, 0}};
  m.far_model.y = {0, 30};
  m.far_model.x = {-100, 100};
  m.far_model.z = {0, 0};
  m.far_model.faces = {{face_w0(1, 0), 1, 0, 0}};
  return m;
}

void entry_set(uint16_t table, uint16_t entry, uint16_t v) { vtx_word_set(table, entry, v); }
uint16_t entry_get(uint16_t table, uint16_t entry) { return vtx_word(table, entry); }

void vehicle_put(uint16_t entry, uint16_t type, uint16_t x, uint16_t z, uint16_t y8 = 800, uint16_t heading = 0) {
  entry_set(ds::obj_type, entry, type);
  entry_set(ds::obj_x, entry, x);
  entry_set(ds::obj_z, entry, z);
  entry_set(ds::obj_y8, entry, y8);
  entry_set(ds::obj_heading, entry, heading);
  entry_set(ds::obj_tilt, entry, 0);
  entry_set(ds::obj_vstart, entry, 0);
  entry_set(ds::obj_vcount, entry, 0);
  entry_set(ds::obj_fstart, entry, 0);
  entry_set(ds::obj_fcount, entry, 0);
}

void face_put(uint16_t k, std::array<uint16_t, 4> w, uint8_t b8 = 0x33, uint8_t b9 = 0x33) {
  for (unsigned i = 0; i < 4; i++) seg_wr16(FACE_SEG, uint16_t(10 * k + 2 * i), w[i]);
  seg_wr8(FACE_SEG, uint16_t(10 * k + 8), b8);
  seg_wr8(FACE_SEG, uint16_t(10 * k + 9), b9);
}

class ObjectTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    vehicle_model_write(VEHICLE_SEG, MODEL_AT, small_car());
    for (uint16_t e = 0; e < 64; e++) test_dir_entry(VEHICLE_SEG, e, MODEL_AT);
    ds_set_u16(ds::near_dist, NEAR);
    ds_set_u16(ds::mid_dist, MID);
    ds_set_u16(ds::cam_x, CAM_X);
    ds_set_u16(ds::cam_z, CAM_Z);
    ds_set_u16(ds::static_counts, STATIC_FACES);
    ds_set_u16(uint16_t(ds::static_counts + 2), STATIC_VERTICES);
    ds_set_u8(ds::menu_view, 0);
    ds_set_u8(ds::chase_view, 0);
    ds_set_u16(ds::rain_level, 0);
    ds_set_u16(ds::snow_level, 0);
    ds_set_u8(ds::veh_turned, 0);
    for (uint16_t e = 0; e < 160; e++) vehicle_put(e, 0, 0, 0);
    enhanced_was = enh_enabled();
    far_lod_was = far_lod;
    enh_set(false, false);
  }
  void TearDown() override {
    enh_set(enhanced_was, far_lod_was != 0);
    WorldTest::TearDown();
  }
  // The enhanced view on or off, its far detail on or off; its other settings kept.
  static void enh_set(bool on, bool far) {
    enh_init(on, enh_scale, enh_aa, enh_motion_delay, enh_haze, enh_draw_dist);
    enh_init_look(enh_fog_start, enh_lights, enh_beam_night, enh_beam_day, enh_beam_soft, far ? 1 : 0);
  }
  bool enhanced_was = false;
  int far_lod_was = 0;
  void table_counts(uint16_t entries, uint16_t vehicles, uint16_t moving) {
    ds_set_u16(ds::obj_count, entries);
    ds_set_u16(ds::obj_vehicle_count, vehicles);
    ds_set_u16(ds::obj_moving_count, moving);
  }
};

// ---- the model of an object ----

TEST_F(ObjectTest, ModelOfAnObject) {
  ds_set_u32(ds::object_models_ptr, far_make(0x7800, 0x0010));
  struct row {
    uint16_t type;
    uint32_t model;
  } rows[] = {
      {0x2000, far_make(0x7800, 0x0010)},            // the player's car: the object model block
      {0x2001, far_make(0x7800, 0x0010)},
      {0x3202, ds_far(ds::rival1_data)},             // the rivals' own cars
      {0x3203, ds_far(ds::rival2_data)},
      {0x2004, far_make(VEHICLE_SEG, MODEL_AT)},     // the vehicle-model directory
      {0x20C4 | 0x0100, far_make(VEHICLE_SEG, MODEL_AT)},  // speed class and kind bits do not count
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.type);
    entry_set(ds::obj_type, 7, r.type);
    EXPECT_EQ(obj_model_ptr(14), r.model);
  }
  test_dir_entry(VEHICLE_SEG, 17, 0x0400);
  entry_set(ds::obj_type, 7, 0x2011);
  EXPECT_EQ(obj_model_ptr(14), far_make(VEHICLE_SEG, 0x0400));
}

// ---- parked vehicles ----

struct range_case {
  const char *what;
  int dx, dz;
  uint16_t faces, vertices;  // 0 when not shown; the distant model's 1 and 2
};
const range_case RANGE_CASES[] = {
    {"near_dist along +X", NEAR, 0, 1, 2},      {"one more", NEAR + 1, 0, 0, 0},
    {"near_dist along -X", -NEAR, 0, 1, 2},     {"one more", -NEAR - 1, 0, 0, 0},
    {"near_dist along +Z", 0, NEAR, 1, 2},      {"one more", 0, NEAR + 1, 0, 0},
    {"near_dist along -Z", 0, -NEAR, 1, 2},     {"one more", 0, -NEAR - 1, 0, 0},
    {"the corner", NEAR, -NEAR, 1, 2},
    // X wraps at 15 bits, Z at 14: a vehicle a whole map away is near.
    {"X a whole map on", 0x8000 + 100, 0, 3, 5}, {"Z a whole map on", 0, 0x4000 + 100, 3, 5},
};

TEST_F(ObjectTest, ParkedVehiclesWithinNearDistAreShown) {
  table_counts(3, 3, 1);
  for (const range_case &c : RANGE_CASES) {
    SCOPED_TRACE(c.what);
    vehicle_put(2, 0x1004, uint16_t(CAM_X + c.dx), uint16_t(CAM_Z + c.dz));
    entry_set(ds::obj_fcount, 2, 9);  // last frame's
    ds_set_u16(ds::face_count, 77);
    parked_vehicles_emit();
    EXPECT_EQ(entry_get(ds::obj_fcount, 2), c.faces);
    EXPECT_EQ(entry_get(ds::obj_vcount, 2), c.vertices);
    EXPECT_EQ(ds_u16(ds::parked_counts), STATIC_FACES + c.faces);
    EXPECT_EQ(ds_u16(uint16_t(ds::parked_counts + 2)), STATIC_VERTICES + c.vertices);
    // The face count goes back to last frame's, for objects_update to compare.
    EXPECT_EQ(ds_u16(ds::face_count), 77);
    EXPECT_EQ(ds_u16(ds::vertex_count), STATIC_VERTICES + c.vertices);
  }
}

struct lod_case {
  const char *what;
  uint16_t distance;
  bool enhanced, far_lod;
  uint16_t faces, vertices;
};
const lod_case LOD_CASES[] = {
    {"512: the full model", 512, false, false, 3, 5},
    {"513: the distant one", 513, false, false, 1, 2},
    {"513, enhanced view with far detail: the distant one", 513, true, true, 1, 2},
    {"513, enhanced view without: the full model", 513, true, false, 3, 5},
    {"512, enhanced view with far detail: the full model", 512, true, true, 3, 5},
};

TEST_F(ObjectTest, DistantModelBeyond512) {
  table_counts(3, 3, 1);
  for (const lod_case &c : LOD_CASES) {
    SCOPED_TRACE(c.what);
    enh_set(c.enhanced, c.far_lod);
    // |dx| + |dz| is the distance.
    vehicle_put(2, 0x1004, uint16_t(CAM_X + c.distance - 100), uint16_t(CAM_Z - 100));
    parked_vehicles_emit();
    EXPECT_EQ(entry_get(ds::obj_fcount, 2), c.faces);
    EXPECT_EQ(entry_get(ds::obj_vcount, 2), c.vertices);
    // The moving vehicles choose alike.
    uint32_t faces_at = 0;
    EXPECT_EQ(obj_emit_vehicle_moving(4, c.distance, &faces_at), c.faces);
    uint32_t model = far_make(VEHICLE_SEG, MODEL_AT);
    uint16_t arrays = c.vertices == 5 ? 8 : uint16_t(8 + far_rd16(far_add(model, 6)));
    EXPECT_EQ(faces_at, far_add(model, uint16_t(arrays + 6 * c.vertices)));
  }
}

TEST_F(ObjectTest, PlayersCarParkedOnlyInTheChaseView) {
  table_counts(3, 3, 1);
  vehicle_put(0, 0x1004, CAM_X, uint16_t(CAM_Z + 300));
  vehicle_put(1, 0x1004, uint16_t(CAM_X + 200), CAM_Z);
  parked_vehicles_emit();
  EXPECT_EQ(entry_get(ds::obj_fcount, 1), 3);
  EXPECT_EQ(entry_get(ds::obj_fcount, 0), 0) << "the cockpit view: the walk ends at entry 0";
  ds_set_u8(ds::chase_view, 1);
  parked_vehicles_emit();
  EXPECT_EQ(entry_get(ds::obj_fcount, 0), 3);
  EXPECT_EQ(ds_u16(ds::parked_counts), STATIC_FACES + 6);
  // The menu's view emits no parked vehicle.
  ds_set_u8(ds::menu_view, 1);
  parked_vehicles_emit();
  EXPECT_EQ(ds_u16(ds::parked_counts), STATIC_FACES);
}

TEST_F(ObjectTest, OnlyParkedEntriesTakePart) {
  table_counts(5, 5, 1);
  const uint16_t types[] = {0, 0x0004, 0x1004, 0x2004, 0x3004};  // entry 1..4: scenery, parked, moving, other
  for (uint16_t e = 1; e < 5; e++) vehicle_put(e, types[e], uint16_t(CAM_X + 100 * e), CAM_Z);
  parked_vehicles_emit();
  for (uint16_t e = 1; e < 5; e++) EXPECT_EQ(entry_get(ds::obj_fcount, e), e == 2 ? 3 : 0) << e;
}

TEST_F(ObjectTest, ParkedVehicleStaysInPlaceWhileItsRangeHolds) {
  table_counts(3, 3, 1);
  vehicle_put(2, 0x1004, uint16_t(CAM_X + 200), CAM_Z);
  parked_vehicles_emit();
  ASSERT_EQ(entry_get(ds::obj_vstart, 2), STATIC_VERTICES);
  // A vertex of it changed since: a frame that reuses the range leaves it.
  vtx_word_set(ds::vtx_x, STATIC_VERTICES + 2, 0x1234);
  parked_vehicles_emit();
  EXPECT_EQ(vtx_word(ds::vtx_x, STATIC_VERTICES + 2), 0x1234);
  EXPECT_EQ(ds_u16(ds::parked_counts), STATIC_FACES + 3);
  // The static scene grew: it is placed anew.
  ds_set_u16(uint16_t(ds::static_counts + 2), STATIC_VERTICES + 1);
  parked_vehicles_emit();
  EXPECT_EQ(entry_get(ds::obj_vstart, 2), STATIC_VERTICES + 1);
  EXPECT_NE(vtx_word(ds::vtx_x, STATIC_VERTICES + 2), 0x1234);
}

TEST_F(ObjectTest, VertexOverflowLeavesTheVehicleWithoutFaces) {
  table_counts(3, 3, 1);
  vehicle_put(2, 0x1004, uint16_t(CAM_X + 200), CAM_Z);
  entry_set(ds::obj_fcount, 2, 4);
  ds_set_u16(uint16_t(ds::static_counts + 2), 1580);
  parked_vehicles_emit();
  EXPECT_EQ(entry_get(ds::obj_fcount, 2), 0);
  EXPECT_EQ(entry_get(ds::obj_vcount, 2), 0);
  EXPECT_EQ(ds_u16(ds::parked_counts), STATIC_FACES);
}

TEST_F(ObjectTest, LightningOnlyInHeavyRain) {
  table_counts(3, 3, 1);
  vehicle_put(2, 0x1F04, uint16_t(CAM_X + 200), CAM_Z);
  struct row {
    uint16_t rain, seed;
    bool shown;
  } rows[] = {
      {8, uint16_t(0 - 4 * 512), true},    // (p * 512 + seed) & 0x5D9 = 0
      {6, uint16_t(0 - 4 * 512), true},
      {5, uint16_t(0 - 4 * 512), false},   // never below rain 6
      {0, uint16_t(0 - 4 * 512), false},
      {8, uint16_t(0 - 4 * 512 + 1), false},
      {8, uint16_t(0 - 4 * 512 + 0x200), true},  // bit 9 is not in the mask
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.rain << " " << r.seed);
    ds_set_u16(ds::rain_level, r.rain);
    ds_set_u16(ds::random_seed, r.seed);
    ds_set_u8(ds::flash_frames, 0);
    entry_set(ds::obj_vcount, 2, 0);
    entry_set(ds::obj_fcount, 2, 7);
    parked_vehicles_emit();
    EXPECT_EQ(entry_get(ds::obj_fcount, 2), r.shown ? 3 : 0);
    EXPECT_EQ(ds_u8(ds::flash_frames), r.shown ? 2 : 0);
  }
}

// ---- moving vehicles ----

class MovingTest : public ObjectTest {
 protected:
  // Emits entry 2 at vertex STATIC_VERTICES and returns its first vertex.
  void emit(uint16_t distance = 100) {
    ds_set_u16(ds::vertex_count, STATIC_VERTICES);
    uint32_t faces = 0;
    ASSERT_EQ(obj_emit_vehicle_moving(4, distance, &faces), 3);
    ASSERT_EQ(ds_u16(ds::vertex_count), STATIC_VERTICES + 5);
  }
  std::array<uint16_t, 15> vertices() {
    std::array<uint16_t, 15> v;
    for (uint16_t k = 0; k < 5; k++) {
      v[3 * k] = vtx_word(ds::vtx_x, uint16_t(STATIC_VERTICES + k));
      v[3 * k + 1] = vtx_word(ds::vtx_z, uint16_t(STATIC_VERTICES + k));
      v[3 * k + 2] = vtx_word(ds::vtx_y, uint16_t(STATIC_VERTICES + k));
    }
    return v;
  }
  // The vertices a full transform gives for the vehicle where it is now.
  std::array<uint16_t, 15> fresh() {
    entry_set(ds::obj_vcount, 2, 0);
    emit();
    return vertices();
  }
  void move(int16_t dx, int16_t dz, int16_t dy8) {
    entry_set(ds::obj_x, 2, uint16_t(entry_get(ds::obj_x, 2) + dx));
    entry_set(ds::obj_z, 2, uint16_t(entry_get(ds::obj_z, 2) + dz));
    entry_set(ds::obj_y8, 2, uint16_t(entry_get(ds::obj_y8, 2) + dy8));
    ds_set_i16(ds::veh_dx, dx);
    ds_set_i16(ds::veh_dz, dz);
    ds_set_i16(ds::veh_dy8, dy8);
  }
};

TEST_F(MovingTest, StraightOnOnlyThePairIsTransformedTheRestMoves) {
  vehicle_put(2, 0x2004, uint16_t(CAM_X + 300), CAM_Z, 800, 0x2020);
  emit();
  struct step {
    int16_t dx, dz, dy8;
  } steps[] = {{3, -2, 0}, {-5, 7, 16}, {0, 4, -4}, {2, 0, -4}, {1, 1, 12}};
  for (const step &s : steps) {
    SCOPED_TRACE(testing::Message() << s.dx << " " << s.dz << " " << s.dy8);
    std::array<uint16_t, 15> before = vertices();
    uint16_t y8_before = entry_get(ds::obj_y8, 2);
    move(s.dx, s.dz, s.dy8);
    vtx_word_set(ds::vtx_x, STATIC_VERTICES, 0x5555);  // the pair is transformed anew
    emit();
    std::array<uint16_t, 15> after = vertices();
    // Every other vertex moved by the step; its height by what obj_y8 / 8 moved
    // (a descending vehicle comes down, it is not thrown up).
    int dy = (entry_get(ds::obj_y8, 2) >> 3) - (y8_before >> 3);
    for (unsigned k = 2; k < 5; k++) {
      EXPECT_EQ(after[3 * k], uint16_t(before[3 * k] + 4 * s.dx)) << k;
      EXPECT_EQ(after[3 * k + 1], uint16_t(before[3 * k + 1] + 4 * s.dz)) << k;
      EXPECT_EQ(after[3 * k + 2], uint16_t(before[3 * k + 2] + dy)) << k;
    }
    std::array<uint16_t, 15> full = fresh();
    EXPECT_EQ(after, full) << "the body where a full transform puts it";
  }
}

TEST_F(MovingTest, AfterATurnEveryVertexIsTransformed) {
  vehicle_put(2, 0x2004, uint16_t(CAM_X + 300), CAM_Z, 800, 0x2020);
  emit();
  // The heading changed; the range is where it was.
  entry_set(ds::obj_heading, 2, 0x2828);
  move(0, 0, 0);
  for (uint16_t k = 0; k < 5; k++) vtx_word_set(ds::vtx_x, uint16_t(STATIC_VERTICES + k), 0x5555);
  ds_set_u8(ds::veh_turned, 1);
  emit();
  std::array<uint16_t, 15> turned = vertices();
  EXPECT_EQ(turned, fresh());
  for (uint16_t k = 0; k < 5; k++) EXPECT_NE(turned[3 * k], 0x5555) << k;
  // Not turned, but its range moved (a vehicle before it was not drawn):
  // all of it anew too.
  ds_set_u8(ds::veh_turned, 0);
  entry_set(ds::obj_vstart, 2, STATIC_VERTICES + 1);
  for (uint16_t k = 0; k < 5; k++) vtx_word_set(ds::vtx_x, uint16_t(STATIC_VERTICES + k), 0x5555);
  emit();
  EXPECT_EQ(vertices(), turned);
}

// ---- run-time colours ----

struct class_case {
  const char *what;
  uint8_t cls;
  uint16_t type;           // obj_type of the object
  uint8_t gate, tick, strobe;
  uint16_t frame, seed, sx;  // frame_count, random_seed, vtx_sx of the face's first vertex
  uint8_t colour;          // both bytes after (0x33 = unchanged)
  uint8_t strobe_after;
};
// Face record 0 lies at offset 0: bit 1 of frame_count alone decides the gate lamps.
const class_case CLASS_CASES[] = {
    // The crossing's warning lamps flash while the gate moves.
    {"gate lamp, gate open", 96, 0, 0, 0, 0, 2, 0, 0, 8, 0},
    {"gate lamp, gate moving, bit 1 set", 96, 0, 5, 0, 0, 2, 0, 0, 12, 0},
    {"gate lamp, gate moving, bit 1 clear", 96, 0, 5, 0, 0, 1, 0, 0, 8, 0},
    // The light bar of a police car turns only while it pursues.
    {"light bar, no pursuit: unchanged", 80, 0x2011, 0, 0, 3, 0, 0, 0, 0x33, 3},
    {"light bar in pursuit: 3 on", 80, 0x6011, 0, 0, 3, 0, 0, 0, 6, 6},
    {"light bar in pursuit: 12 to 15", 80, 0x6011, 0, 0, 12, 0, 0, 0, 15, 15},
    {"light bar in pursuit: past 15 to 9", 80, 0x6011, 0, 0, 15, 0, 0, 0, 9, 9},
    // Brake lamps, beacons, random flashes.
    {"brake lamps, slowed", 72, 0xA004, 0, 0, 0, 0, 0, 0, 12, 0},
    {"brake lamps, driving", 72, 0x2004, 0, 0, 0, 0, 0, 0, 4, 0},
    {"beacon, tick 8", 64, 0, 0, 8, 0, 0, 0, 0, 15, 0},
    {"beacon, tick 9", 64, 0, 0, 9, 0, 0, 0, 0, 0, 0},
    {"random flash, seed bit 2", 56, 0, 0, 0, 0, 0, 4, 0, 15, 0},
    {"random flash, seed without bit 2", 56, 0, 0, 0, 0, 0, 3, 0, 0, 0},
    // Lamps seen from one side: b = 20 + high byte of (0 - 0 + 0x4000 - sx): sx 0 gives 0x54, sx 0xD000 gives 0x84.
    {"lamp 32 from its front", 32, 0, 0, 0, 0, 0, 0, 0, 15, 0},
    {"lamp 32 from behind", 32, 0, 0, 0, 0, 0, 0, 0xD000, 4, 0},
    {"lamp 40 from its front", 40, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"lamp 40 from behind", 40, 0, 0, 0, 0, 0, 0, 0xD000, 15, 0},
    {"lamp 48 from its front", 48, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"lamp 48 from behind", 48, 0, 0, 0, 0, 0, 0, 0xD000, 14, 0},
    {"below 32: unchanged", 24, 0, 5, 8, 0, 2, 4, 0, 0x33, 0},
};

TEST_F(ObjectTest, FaceColourClasses) {
  ds_set_u16(ds::view_width16, 20);
  ds_set_u16(ds::cam_heading, 0);
  for (const class_case &c : CLASS_CASES) {
    SCOPED_TRACE(c.what);
    entry_set(ds::obj_type, 3, c.type);
    entry_set(ds::obj_heading, 3, 0);
    entry_set(ds::obj_fstart, 3, 0);
    entry_set(ds::obj_fcount, 3, 1);
    face_put(0, {face_w0(3, 9), 1, 2, uint16_t(c.cls << 8 | 3)});
    vtx_word_set(ds::vtx_sx, 9, c.sx);
    ds_set_u8(ds::gate_angle, c.gate);
    ds_set_u8(ds::colour_tick, c.tick);
    ds_set_u16(ds::strobe_colour, c.strobe);
    ds_set_u16(ds::frame_count, c.frame);
    ds_set_u16(ds::random_seed, c.seed);
    obj_face_runtime_colours(6);
    EXPECT_EQ(face_byte(0, 8), c.colour);
    EXPECT_EQ(face_byte(0, 9), c.colour);
    EXPECT_EQ(ds_u16(ds::strobe_colour), c.strobe_after);
  }
}

TEST_F(ObjectTest, PassEndsAtTheFirstPlainFaceOrEndMark) {
  entry_set(ds::obj_type, 3, 0x2004);
  entry_set(ds::obj_fstart, 3, 10);
  entry_set(ds::obj_fcount, 3, 3);
  ds_set_u8(ds::colour_tick, 0);
  struct row {
    uint16_t middle_w3;
    uint8_t last;
  } rows[] = {{0x4000, 15}, {0x1800, 0x33}, {0x7000, 0x33}, {0x6FFF, 0x33} /* class 104 ends it too */};
  for (const row &r : rows) {
    SCOPED_TRACE(r.middle_w3);
    face_put(10, {0, 0, 0, 0x4000});
    face_put(11, {0, 0, 0, r.middle_w3});
    face_put(12, {0, 0, 0, 0x4000});
    obj_face_runtime_colours(6);
    EXPECT_EQ(face_byte(10, 8), 15);
    EXPECT_EQ(face_byte(12, 8), r.last);
  }
}

TEST_F(ObjectTest, TrafficLightLampsByPhase) {
  // Two lights of six lamps: the second repeats the first.
  entry_set(ds::obj_fstart, 3, 0);
  entry_set(ds::obj_fcount, 3, 6);
  entry_set(ds::obj_fstart, 4, 6);
  entry_set(ds::obj_fcount, 4, 7);
  table_counts(5, 1, 1);
  const uint8_t want[4][6] = {
      {10, 0, 0, 0, 0, 12},   // phase 0: green one way, red the other
      {0, 14, 0, 0, 0, 12},   // 1: yellow
      {0, 0, 12, 10, 0, 0},   // 2: red, green the other way
      {0, 0, 12, 0, 14, 0},   // 3: yellow the other way
  };
  ds_set_u8(ds::chase_view, 1);  // the phase stands still
  for (uint8_t phase = 0; phase < 4; phase++) {
    SCOPED_TRACE(int(phase));
    for (uint16_t k = 0; k < 13; k++) face_put(k, {0, 0, 0, 0x5800});
    ds_set_u8(ds::light_phase, phase);
    ds_set_u8(ds::light_lamp, 3);
    obj_runtime_colours_all();
    // Objects from the last down: entry 4 first.
    for (uint16_t k = 0; k < 7; k++) EXPECT_EQ(face_byte(uint16_t(6 + k), 8), want[phase][k % 6]) << k;
    for (uint16_t k = 0; k < 6; k++) EXPECT_EQ(face_byte(k, 9), want[phase][(k + 1) % 6]) << k;
    EXPECT_EQ(ds_u8(ds::light_lamp), 1);
  }
}

TEST_F(ObjectTest, TrafficLightTimer) {
  table_counts(0, 0, 0);
  struct row {
    uint8_t phase, timer;
    bool chase;
    uint8_t phase_after, timer_after;
  } rows[] = {
      {0, 1, false, 1, 9},   {1, 1, false, 2, 90}, {2, 1, false, 3, 9},
      {3, 1, false, 0, 90},  // 3 to 0: the long phase
      {2, 50, false, 2, 49}, {3, 1, true, 3, 1},   // the chase view holds the lights
      {1, 0, false, 1, 255},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.phase) << " " << int(r.timer));
    ds_set_u8(ds::light_phase, r.phase);
    ds_set_u8(ds::light_timer, r.timer);
    ds_set_u8(ds::chase_view, r.chase ? 1 : 0);
    uint8_t tick = ds_u8(ds::colour_tick), wiper = ds_u8(ds::wiper_tick);
    obj_runtime_colours_all();
    EXPECT_EQ(ds_u8(ds::light_phase), r.phase_after);
    EXPECT_EQ(ds_u8(ds::light_timer), r.timer_after);
    EXPECT_EQ(ds_u8(ds::colour_tick), uint8_t(tick + 1));
    EXPECT_EQ(ds_u8(ds::wiper_tick), uint8_t(wiper + 1));
  }
}

TEST_F(ObjectTest, AnimatedPairFollowsTheWipersInRainAndSnow) {
  vehicle_test_model m = small_car();
  m.extra_a = 1;
  m.extra_b = 2;
  for (int16_t s = 0; s < 8; s++)
    m.steps.push_back({int16_t(100 + s), int16_t(200 + s), int16_t(300 + s), int16_t(400 + s), int16_t(500 + s),
                       int16_t(600 + s)});
  vehicle_model_write(VEHICLE_SEG, MODEL_AT, m);
  entry_set(ds::obj_type, 3, 0x2004);
  entry_set(ds::obj_fstart, 3, 0);
  entry_set(ds::obj_fcount, 3, 2);
  face_put(0, {0, 0, 0, 0x6800});
  face_put(1, {0, 0, 0, 0x4000});
  struct row {
    uint16_t rain, snow;
    uint8_t wiper;
    int16_t step;
  } rows[] = {{0, 0, 5, 0}, {3, 0, 5, 5}, {0, 2, 11, 3}, {0x100, 0, 5, 0} /* only the low byte counts */, {1, 0, 8, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.rain << " " << r.snow << " " << int(r.wiper));
    ds_set_u16(ds::rain_level, r.rain);
    ds_set_u16(ds::snow_level, r.snow);
    ds_set_u8(ds::wiper_tick, r.wiper);
    obj_face_runtime_colours(6);
    uint32_t model = far_make(VEHICLE_SEG, MODEL_AT);
    for (uint16_t i = 0; i < 3; i++)
      for (uint16_t j = 0; j < 2; j++)
        EXPECT_EQ(int16_t(far_rd16(far_add(model, uint16_t(8 + 10 * i + 2 * j)))), 100 * (2 * i + j + 1) + r.step)
            << i << " " << j;
    EXPECT_EQ(int16_t(far_rd16(far_add(model, 8 + 4))), 20) << "vertex 2 stays";
    EXPECT_EQ(face_byte(1, 8), 0x33) << "the pass ended";
  }
  // The next transform places vertex 0 at the new place.
  ds_set_u16(ds::rain_level, 0);
  obj_face_runtime_colours(6);
  vehicle_put(2, 0x2004, CAM_X, CAM_Z, 0, 0);
  ds_set_u16(ds::vertex_count, 0);
  uint32_t faces = 0;
  obj_emit_vehicle_moving(4, 0, &faces);
  EXPECT_EQ(int16_t(vtx_word(ds::vtx_y, 0)), 100);
  EXPECT_EQ(vtx_word(ds::vtx_x, 0), uint16_t(4 * CAM_X + 300));
  EXPECT_EQ(vtx_word(ds::vtx_z, 0), uint16_t(4 * CAM_Z + 500));
}

// ---- animated parts ----

TEST_F(ObjectTest, LighthouseBeamTurnsOncePer128Frames) {
  entry_set(ds::obj_x, 5, 0x2100);
  entry_set(ds::obj_z, 5, 0x1100);
  entry_set(ds::obj_fstart, 5, 4);
  entry_set(ds::obj_fcount, 5, 1);
  face_put(4, {face_w0(1, 20), 21, 0, 0});
  ds_set_u16(ds::lighthouse_obj, 10);
  ds_set_u8(ds::beam_length, 4);
  for (uint16_t frame : {0, 32, 64, 100, 128}) {
    SCOPED_TRACE(frame);
    ds_set_u16(ds::frame_count, frame);
    lighthouse_rotate();
    polar(uint16_t(frame * 512), 64);
    for (uint16_t v : {20, 21}) {
      EXPECT_EQ(vtx_word(ds::vtx_x, v), uint16_t(ds_u16(ds::work_b) + 4 * 0x2100));
      EXPECT_EQ(vtx_word(ds::vtx_z, v), uint16_t(ds_u16(ds::work_c) + 4 * 0x1100));
    }
  }
  // No lighthouse, no beam, or no face drawn this frame: nothing moves.
  struct row {
    uint16_t obj;
    uint8_t length;
    uint16_t fcount;
  } rows[] = {{0xFFFF, 4, 1}, {10, 0, 1}, {10, 4, 0}};
  for (const row &r : rows) {
    ds_set_u16(ds::lighthouse_obj, r.obj);
    ds_set_u8(ds::beam_length, r.length);
    entry_set(ds::obj_fcount, 5, r.fcount);
    vtx_word_set(ds::vtx_x, 20, 0x4444);
    ds_set_u16(ds::frame_count, 77);
    lighthouse_rotate();
    EXPECT_EQ(vtx_word(ds::vtx_x, 20), 0x4444);
  }
}

struct gate_case {
  const char *what;
  uint8_t angle;
  uint16_t heading;
  bool along_z;  // the arm lies along Z (else X)
  int sign;      // mirrored (-1) when the heading is negative
};
const gate_case GATE_CASES[] = {
    {"raised (angle 0) along X", 0, 0x0000, false, 1},
    {"angle 15: still the first step", 15, 0x0000, false, 1},
    {"angle 40 along X", 40, 0x0000, false, 1},
    {"angle 64 along Z", 64, 0x4000, true, 1},
    {"heading negative along X: mirrored", 40, 0x8000, false, -1},
    {"heading negative along Z: mirrored", 40, 0xC000, true, -1},
    {"angle 200 (a negative step) counts as below 16", 200, 0x0000, false, 1},
};

TEST_F(ObjectTest, GateArmFollowsTheGateAngle) {
  ds_set_u8(ds::gate_arm_length, 100);
  entry_set(ds::obj_x, 6, 0x2200);
  entry_set(ds::obj_z, 6, 0x1200);
  entry_set(ds::obj_fstart, 6, 7);
  entry_set(ds::obj_fcount, 6, 3);
  face_put(9, {face_w0(1, 30), 31, 0, 0});  // the third face: the arm
  vtx_word_set(ds::vtx_y, 33, 500);         // the post's top
  for (const gate_case &c : GATE_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::gate_angle, c.angle);
    entry_set(ds::obj_heading, 6, c.heading);
    for (uint16_t v : {30, 31}) vtx_word_set(ds::vtx_x, v, 0x7777), vtx_word_set(ds::vtx_z, v, 0x7777);
    crossing_gate_arm_place(12);
    int8_t step = int8_t(uint8_t(c.angle - 16));
    polar(step < 0 ? 0x1000 : uint16_t(c.angle * 256), 100);
    int16_t r = int16_t(ds_u16(ds::work_b) * c.sign), e = int16_t(8 * c.sign);
    EXPECT_EQ(vtx_word(ds::vtx_y, 30), uint16_t(ds_u16(ds::work_c) + 500));
    EXPECT_EQ(vtx_word(ds::vtx_y, 31), uint16_t(ds_u16(ds::work_c) + 508));
    if (c.along_z) {
      EXPECT_EQ(vtx_word(ds::vtx_z, 30), uint16_t(4 * 0x1200 + r));
      EXPECT_EQ(vtx_word(ds::vtx_z, 31), uint16_t(4 * 0x1200 + r - e));
      EXPECT_EQ(vtx_word(ds::vtx_x, 30), 0x7777);
    } else {
      EXPECT_EQ(vtx_word(ds::vtx_x, 30), uint16_t(4 * 0x2200 - r));
      EXPECT_EQ(vtx_word(ds::vtx_x, 31), uint16_t(4 * 0x2200 - r + e));
      EXPECT_EQ(vtx_word(ds::vtx_z, 30), 0x7777);
    }
  }
  // Without arms, or a gate drawn with fewer than three faces: nothing moves.
  for (uint16_t faces : {2, 0}) {
    entry_set(ds::obj_fcount, 6, faces);
    vtx_word_set(ds::vtx_y, 30, 0x4444);
    crossing_gate_arm_place(12);
    EXPECT_EQ(vtx_word(ds::vtx_y, 30), 0x4444) << faces;
  }
  entry_set(ds::obj_fcount, 6, 3);
  ds_set_u8(ds::gate_arm_length, 0);
  crossing_gate_arm_place(12);
  EXPECT_EQ(vtx_word(ds::vtx_y, 30), 0x4444);
}

// ---- the sign knocked flat ----

class PlateTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // Four face records; the sign's words in records 1 and 2.
    for (uint16_t k = 0; k < 5; k++) face_put(k, {uint16_t(0xF800 | k), uint16_t(0x1800 | 10), 11, 12});
    ds_set_u16(ds::face_count, 4);
    ds_set_u16(ds::vertex_count, 20);
    for (uint16_t v = 0; v < 20; v++) {
      vtx_word_set(ds::vtx_y, v, uint16_t(300 + v));
      vtx_word_set(ds::vtx_z, v, uint16_t(1000 + v));
    }
    ds_set_u8(ds::shake_frames, 0);
    ds_set_u8(ds::bump_frames, 0);
  }
  std::vector<uint16_t> face_words() {
    std::vector<uint16_t> w;
    for (uint16_t k = 0; k < 5; k++)
      for (unsigned i = 0; i < 4; i++) w.push_back(face_word(k, i));
    return w;
  }
};

TEST_F(PlateTest, TheSignLiesFlat) {
  // Face 2 hit; its word 1 has no 6 in its high byte: P is face 2 - 8, so
  // the words are face 0's word 2, face 1's words 0, 2 and 3 and face 2's word 0.
  face_put(0, {0xC000, 1, uint16_t(0x1800 | 5), 0});
  face_put(1, {uint16_t(0xE000 | 6), 7, uint16_t(0x1800 | 8), 9});
  vtx_word_set(ds::vtx_y, 5, 400);  // the ground
  vtx_word_set(ds::vtx_y, 8, 460);
  vtx_word_set(ds::vtx_y, 9, 470);
  plate_fold_down(far_make(FACE_SEG, 20));
  EXPECT_EQ(face_word(0, 2), 5);                    // bits 11, 12 cleared
  EXPECT_EQ(face_word(1, 0), uint16_t(0x1800 | 6));  // 11, 12 set, 13..15 cleared
  EXPECT_EQ(face_word(1, 2), 8);
  EXPECT_EQ(face_word(2, 0), uint16_t(0x1800 | 2));
  EXPECT_EQ(vtx_word(ds::vtx_y, 8), 406);
  EXPECT_EQ(vtx_word(ds::vtx_z, 8), 1008 + 460 - 406);
  EXPECT_EQ(vtx_word(ds::vtx_y, 9), 407);
  EXPECT_EQ(vtx_word(ds::vtx_z, 9), 1009 + 470 - 407);
  EXPECT_EQ(ds_u8(ds::shake_frames), 5);
  EXPECT_EQ(ds_u8(ds::bump_frames), 3);
  // Word 1 of the face hit with 6 in its high byte: P is the face + 2.
  ds_set_u16(ds::face_count, 5);
  face_put(3, {0, 0x0600, 0, 0});
  face_put(2, {0, 0, uint16_t(0x1800 | 5), 0});
  plate_fold_down(far_make(FACE_SEG, 30));
  EXPECT_EQ(face_word(2, 2), 5);  // P - 8 = face 2's word 2
}

TEST_F(PlateTest, SignWordsOutsideTheFramesFacesAreLeft) {
  struct row {
    const char *what;
    uint16_t face;
    uint16_t word1;  // of the face hit
    uint16_t face_count, vertex_count;
  } rows[] = {
      {"the first face: P - 8 before the face records", 0, 0, 4, 20},
      {"face 1: P - 8 is still before them", 1, 0, 4, 20},
      {"P + 8 past the frame's faces", 2, 0x0600, 3, 20},
      {"a vertex at vertex_count", 2, 0, 4, 12},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    face_put(r.face, {0xF800, r.word1, uint16_t(0x1800 | 11), 12});
    ds_set_u16(ds::face_count, r.face_count);
    ds_set_u16(ds::vertex_count, r.vertex_count);
    std::vector<uint16_t> before = face_words();
    plate_fold_down(far_make(FACE_SEG, uint16_t(10 * r.face)));
    EXPECT_EQ(face_words(), before);
    for (uint16_t v = 10; v < 13; v++) EXPECT_EQ(vtx_word(ds::vtx_y, v), 300 + v);
    EXPECT_EQ(ds_u8(ds::shake_frames), 0);
  }
}

}  // namespace

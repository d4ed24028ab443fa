// The sample's vehicle-model file as the renderer reads it: every entry a
// well-formed model (vehicles with their distant model, the scenery objects
// in the cell models' format), the faces recoloured every frame ahead of
// the others, the police cars' beacons, the train's cars, and the parts the
// per-frame passes move: the lighthouse's beam and the crossing's arm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_math.h"
#include "sample/sample_course_things.h"

namespace {

struct face {
  int kind, cls;
  uint16_t v[4];  // vertex indices
};

struct model {
  int vertices = 0;
  std::vector<int> ys, xs, zs;
  std::vector<face> faces;
};

class VehicleFile : public ::testing::Test {
 protected:
  std::vector<uint8_t> file = sample_vehicle_models_file();

  int u8(size_t at) const { return at < file.size() ? file[at] : -1; }
  int i16(size_t at) const { return int16_t(uint16_t(file.at(at) | file.at(at + 1) << 8)); }
  size_t entry(int e) const { return size_t(uint16_t(i16(size_t(2 * e)))); }

  // Vertex arrays of v vertices at `at`, then f faces; false when they run
  // past the file or a face names a vertex the model does not have.
  bool read(size_t at, int f, int v, model *m) const {
    if (at + size_t(6 * v + 8 * f) > file.size()) return false;
    m->vertices = v;
    for (int i = 0; i < v; i++) {
      m->ys.push_back(i16(at + size_t(2 * i)));
      m->xs.push_back(i16(at + size_t(2 * v + 2 * i)));
      m->zs.push_back(i16(at + size_t(4 * v + 2 * i)));
    }
    for (int k = 0; k < f; k++) {
      size_t fa = at + size_t(6 * v + 8 * k);
      face fc{};
      fc.kind = uint16_t(i16(fa)) >> 14;
      fc.cls = (uint16_t(i16(fa + 6)) >> 8) & 0xF8;
      for (int i = 0; i < 4; i++) {
        fc.v[i] = uint16_t(i16(fa + size_t(2 * i)) & 0x7FF);
        if (i <= fc.kind && fc.v[i] >= v) return false;
      }
      m->faces.push_back(fc);
    }
    return true;
  }
  // A vehicle: the near and the distant model.
  void vehicle(int e, model *near, model *far) const {
    size_t at = entry(e);
    ASSERT_TRUE(read(at + 8, u8(at), u8(at + 1), near)) << "model " << e;
    EXPECT_EQ(u8(at + 2), 0) << "model " << e;
    EXPECT_EQ(u8(at + 3), 0) << "model " << e;
    ASSERT_GT(u8(at + 4), 0) << "model " << e << ": a distant model";
    ASSERT_TRUE(read(at + 8 + size_t(uint16_t(i16(at + 6))), u8(at + 4), u8(at + 5), far)) << "model " << e;
  }
  // A scenery object, in the cell models' format.
  void scenery(int e, model *m) const {
    size_t at = entry(e);
    ASSERT_TRUE(read(at + 4, u8(at), u8(at + 1), m)) << "object " << e;
    EXPECT_EQ(u8(at + 2), 0) << "object " << e << ": no sprites";
  }
};

bool is_scenery(int e) { return e == OBJECT_LIGHTHOUSE || e == OBJECT_GATE; }

// The faces a frame recolours (classes 32 and up) come first: the pass over
// an object stops at the first face of a lower class.
int recoloured_lead(const model &m) {
  size_t i = 0;
  while (i < m.faces.size() && m.faces[i].cls >= 32) i++;
  for (size_t j = i; j < m.faces.size(); j++)
    if (m.faces[j].cls >= 32) return -1;
  return int(i);
}

int faces_of(const model &m, int cls) {
  int n = 0;
  for (const face &f : m.faces) n += f.cls == cls;
  return n;
}

TEST_F(VehicleFile, EveryEntryIsAWellFormedModelWithTheRecolouredFacesFirst) {
  ASSERT_LE(file.size(), 32240u) << "the vehicle-model block";
  for (int e = 0; e < 64; e++) {
    SCOPED_TRACE("entry " + std::to_string(e));
    ASSERT_LT(entry(e), file.size());
    ASSERT_GE(entry(e), 128u);
    if (is_scenery(e)) {
      model m;
      scenery(e, &m);
      EXPECT_FALSE(m.faces.empty());
      continue;
    }
    model near, far;
    vehicle(e, &near, &far);
    EXPECT_GE(recoloured_lead(near), 0) << "a recoloured face after the body's";
    EXPECT_GE(recoloured_lead(far), 0) << "a recoloured face after the body's (distant)";
    EXPECT_LT(far.faces.size(), near.faces.size()) << "the distant model is the simpler one";
  }
}

// What each vehicle of the traffic carries: its lamps and beacons, by the
// classes the frame recolours (40 head lamps, 72 tail and brake lamps, 80 a
// beacon flashing in a chase).
struct carries {
  int model;
  const char *what;
  int head_lamps, tail_lamps, beacons_near, beacons_far;
};
const carries CARRIES[] = {
    {VEHICLE_HATCHBACK, "hatchback", 2, 2, 0, 0},
    {VEHICLE_POLICE, "police car", 2, 2, 3, 3},
    {VEHICLE_POLICE_ESTATE, "police car", 2, 2, 3, 3},
    {VEHICLE_LOCOMOTIVE, "locomotive", 2, 0, 0, 0},
    {VEHICLE_CARRIAGE, "carriage", 0, 0, 0, 0},
    {VEHICLE_LAST_CARRIAGE, "last carriage", 0, 2, 0, 0},
};

TEST_F(VehicleFile, VehiclesCarryTheirLampsAndBeacons) {
  for (const carries &c : CARRIES) {
    SCOPED_TRACE(c.what);
    model near, far;
    vehicle(c.model, &near, &far);
    EXPECT_EQ(faces_of(near, 0x28), c.head_lamps);
    EXPECT_EQ(faces_of(near, 0x48), c.tail_lamps);
    EXPECT_EQ(faces_of(near, 0x50), c.beacons_near);
    EXPECT_EQ(faces_of(far, 0x50), c.beacons_far);
  }
}

// The train: three different cars, each longer than wide, in a row along
// their front (+X).
TEST_F(VehicleFile, TheTrainsCarsAreLongAndDistinct) {
  std::vector<size_t> seen;
  for (int e : {VEHICLE_LOCOMOTIVE, VEHICLE_CARRIAGE, VEHICLE_LAST_CARRIAGE}) {
    SCOPED_TRACE("model " + std::to_string(e));
    for (size_t s : seen) EXPECT_NE(entry(e), s);
    seen.push_back(entry(e));
    model near, far;
    vehicle(e, &near, &far);
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    for (int i = 0; i < near.vertices; i++) {
      x0 = std::min(x0, near.xs[size_t(i)]), x1 = std::max(x1, near.xs[size_t(i)]);
      z0 = std::min(z0, near.zs[size_t(i)]), z1 = std::max(z1, near.zs[size_t(i)]);
    }
    EXPECT_GT(x1 - x0, 4 * (z1 - z0));
  }
}

class SceneryObjects : public VehicleFile {
 protected:
  void SetUp() override { test_load_sample_image(); }
};

// The lighthouse: its first face is the beam, whose first two vertices (its
// far end, above each other) lie at the beam's length from the lamp.
TEST_F(SceneryObjects, TheLighthousesFirstFaceIsItsBeam) {
  model m;
  scenery(OBJECT_LIGHTHOUSE, &m);
  ASSERT_FALSE(m.faces.empty());
  const face &beam = m.faces[0];
  ASSERT_EQ(beam.kind, 2);
  uint16_t a = beam.v[0], b = uint16_t(a + 1), lamp = beam.v[2];
  EXPECT_EQ(beam.v[1], b);
  EXPECT_EQ(m.xs[a], m.xs[b]);
  EXPECT_EQ(m.zs[a], m.zs[b]);
  EXPECT_NE(m.ys[a], m.ys[b]);
  double reach = std::hypot(m.xs[a] - m.xs[lamp], m.zs[a] - m.zs[lamp]);
  EXPECT_NEAR(reach, SAMPLE_BEAM_LENGTH * 16, 1);
}

// The half barrier: two warning lights first, then the arm, whose first two
// vertices are its end and whose fourth is the pivot. At rest the arm lies
// where the gate's update puts it while no train comes: turned from the
// upright by polar(0x1000, arm length) about the pivot, along -X.
TEST_F(SceneryObjects, TheGatesThirdFaceIsItsArmAtRest) {
  model m;
  scenery(OBJECT_GATE, &m);
  ASSERT_GE(m.faces.size(), 3u);
  EXPECT_EQ(m.faces[0].cls, 0x60);
  EXPECT_EQ(m.faces[1].cls, 0x60);
  const face &arm = m.faces[2];
  ASSERT_EQ(arm.kind, 3);
  uint16_t v = arm.v[0];
  for (int i = 1; i < 4; i++) EXPECT_EQ(arm.v[i], v + i);
  EXPECT_LT(arm.cls, 32) << "the recolouring stops at the arm";
  polar(0x1000, SAMPLE_GATE_ARM);
  int b = int16_t(ds_u16(ds::work_b)), c = int16_t(ds_u16(ds::work_c));
  int pivot_x = m.xs[size_t(v + 3)], pivot_y = m.ys[size_t(v + 3)];
  EXPECT_EQ(pivot_x, 0);
  EXPECT_EQ(pivot_y, SAMPLE_GATE_PIVOT_Y);
  EXPECT_NEAR(m.xs[v], -b, 1);
  EXPECT_NEAR(m.ys[v], pivot_y + c, 1);
  EXPECT_EQ(m.xs[size_t(v + 1)], m.xs[v] + 8);
  EXPECT_EQ(m.ys[size_t(v + 1)], m.ys[v] + 8);
  EXPECT_EQ(m.zs[v], m.zs[size_t(v + 3)]) << "the arm turns in the barrier's own plane";
}

}  // namespace

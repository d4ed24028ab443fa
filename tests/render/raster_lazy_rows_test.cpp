// The vertical projection while drawing: a vertex gets its row (or its
// mirror row) only when a face that uses it is drawn in that target, and a
// row found earlier in the frame is used as it is.
#include <gtest/gtest.h>

#include <array>

#include "image/ds_map.h"
#include "image/mem.h"
#include "raster_fixture.h"

namespace {

constexpr uint16_t CAM_Y = 1000;
constexpr uint16_t NONE = 0x8000;  // not projected

// Vertices 0..3 at distance 1024, unprojected in both targets: 0 and 2 at
// the camera's height (view row 56, mirror row 10), 1 and 3 half the
// distance below it (view row 56 + 38, mirror row (38 >> 1) + 10).
void vertices_set(const std::array<uint16_t, 4> &x) {
  for (int i = 0; i < 4; i++) {
    raster_vertex(i, x[i], int16_t(NONE), 1024, int16_t(NONE));
    ds_set_u16(uint16_t(ds::vtx_y + 2 * i), uint16_t(i % 2 ? CAM_Y - 512 : CAM_Y));
  }
}

}  // namespace

TEST_F(RasterTest, RowsAreProjectedOnlyForTheFacesDrawn) {
  raster_vertical_tables();
  ds_set_u16(ds::cam_y, CAM_Y);
  const std::array<uint16_t, 4> AHEAD = {0x1000, 0x1400, 0x1800, 0x1C00};
  const std::array<uint16_t, 4> BEHIND = {0x9000, 0x9400, 0x9800, 0x9C00};
  const std::array<uint16_t, 4> SIDE = {0x4000, 0x4400, 0x4800, 0x4C00};  // in neither window
  struct row {
    const char *what;
    int kind, v0, v1, v2, v3;
    std::array<uint16_t, 4> x;
    uint8_t mirror;
    int16_t preset_row1;  // vertex 1's view row before the face is drawn
    std::array<uint16_t, 4> sy, my;
  };
  const row rows[] = {
      {"a triangle ahead", 2, 0, 1, 2, 0, AHEAD, 1, int16_t(NONE), {56, 94, 56, NONE}, {NONE, NONE, NONE, NONE}},
      {"a row found before is kept", 2, 0, 1, 2, 0, AHEAD, 0, 70, {56, 70, 56, NONE}, {NONE, NONE, NONE, NONE}},
      {"a quadrilateral ahead", 3, 0, 1, 2, 3, AHEAD, 0, int16_t(NONE), {56, 94, 56, 94}, {NONE, NONE, NONE, NONE}},
      {"a line ahead", 1, 1, 2, 0, 0, AHEAD, 0, int16_t(NONE), {NONE, 94, 56, NONE}, {NONE, NONE, NONE, NONE}},
      {"a point ahead", 0, 3, 0, 0, 0, AHEAD, 0, int16_t(NONE), {NONE, NONE, NONE, 94}, {NONE, NONE, NONE, NONE}},
      {"a triangle behind, the mirror off", 2, 0, 1, 2, 0, BEHIND, 0, int16_t(NONE), {NONE, NONE, NONE, NONE},
       {NONE, NONE, NONE, NONE}},
      {"a triangle behind, the mirror on", 2, 0, 1, 2, 0, BEHIND, 1, int16_t(NONE), {NONE, NONE, NONE, NONE},
       {10, 29, 10, NONE}},
      {"a quadrilateral behind", 3, 0, 1, 2, 3, BEHIND, 1, int16_t(NONE), {NONE, NONE, NONE, NONE}, {10, 29, 10, 29}},
      {"a line behind", 1, 2, 3, 0, 0, BEHIND, 1, int16_t(NONE), {NONE, NONE, NONE, NONE}, {NONE, NONE, 10, 29}},
      {"a point behind", 0, 1, 0, 0, 0, BEHIND, 1, int16_t(NONE), {NONE, NONE, NONE, NONE}, {NONE, 29, NONE, NONE}},
      {"a triangle in neither window", 2, 0, 1, 2, 0, SIDE, 1, int16_t(NONE), {NONE, NONE, NONE, NONE},
       {NONE, NONE, NONE, NONE}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    vertices_set(r.x);
    ds_set_i16(uint16_t(ds::vtx_sy + 2), r.preset_row1);
    ds_set_u8(ds::mirror_on, r.mirror);
    raster_draw(raster_face(r.kind, r.v0, r.v1, r.v2, r.v3));
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(ds_u16(uint16_t(ds::vtx_sy + 2 * i)), r.sy[i]) << "view row of vertex " << i;
      EXPECT_EQ(ds_u16(uint16_t(ds::vtx_my + 2 * i)), r.my[i]) << "mirror row of vertex " << i;
    }
  }
}

// Building the visible world: the cells the camera sees from its cell and
// direction class, the wrap at the map's edges, the rebuild rule and the
// scenery objects placed with their cells.
#include <gtest/gtest.h>

#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_world.h"
#include "world_fixture.h"

namespace {

// Visibility records {dX, dZ, cell delta}: the camera's cell, one column to
// +X, one row to +Z (the row above), one column to -X, one row to -Z, then
// further cells ahead.
struct vis_record {
  uint8_t dx, dz;
  uint16_t delta;
};
const vis_record RECORDS[] = {
    {0, 0, 0},          {4, 0, 0x0001},     {0, 4, 0xFFE0},     {0xFC, 0, 0x001F},
    {0, 0xFC, 0x0020},  {4, 4, 0xFFE1},     {0, 8, 0xFFC0},     {4, 8, 0xFFC1},
    {0xFC, 4, 0xFFFF},  {0xFC, 8, 0xFFDF},
};

std::vector<uint16_t> visited;
int rebuilds;
void cell_seen(uint16_t cell) { visited.push_back(cell); }
void world_begun() { rebuilds++; }

class BuildTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (uint16_t r = 0; r < 10; r++) {
      uint16_t at = uint16_t(rseg::visibility_records + 4 * r);
      seg_wr8(RENDER_SEG, at, RECORDS[r].dx);
      seg_wr8(RENDER_SEG, uint16_t(at + 1), RECORDS[r].dz);
      rseg_set_u16(uint16_t(at + 2), RECORDS[r].delta);
    }
    // Each direction class has a row of its own: row c (class 10c) visits
    // records c, c + 1, ... (mod 10); class 0 visits records 0..9 in order.
    for (uint16_t c = 0; c < 8; c++)
      for (uint16_t k = 0; k < 10; k++)
        seg_wr8(RENDER_SEG, uint16_t(rseg::visibility_rows + 10 * c + k), uint8_t((c + k) % 10));
    // Every cell model is one point at the cell's centre.
    const test_model point = test_point_model(0, 0, 0);
    test_model_write(SCENE_SEG, 0x200, point);
    test_model_write(STAGE_SEG, 0x200, point);
    test_model_write(VEHICLE_SEG, 0x200, point);
    for (uint16_t e = 0; e < 192; e++) {
      test_dir_entry(SCENE_SEG, e, 0x200);
      test_dir_entry(STAGE_SEG, e, 0x200);
      test_dir_entry(VEHICLE_SEG, e, 0x200);
    }
    for (uint16_t c = 0; c < 512; c++) vtx_word_set(ds::cell_map, c, uint16_t(c % 64));
    ds_set_u16(ds::built_cell, 0xFFFF);
    ds_set_u8(ds::detail_level, 0);
    ds_set_u8(ds::menu_view, 0);
    ds_set_u16(ds::obj_count, 0);
    ds_set_u16(ds::obj_vehicle_count, 0);
    visited.clear();
    rebuilds = 0;
    race_routines.enh_world_cell = cell_seen;
    race_routines.enh_world_begin = world_begun;
  }

  // The camera in the middle of a cell, looking along `heading`.
  static void camera_in(uint16_t column, uint16_t row, uint16_t heading) {
    ds_set_u16(ds::cam_x, uint16_t(column * 1024 + 512));
    ds_set_u16(ds::cam_z, uint16_t((15 - row) * 1024 + 512));
    ds_set_u16(ds::cam_heading, heading);
  }
  static void cell_model(uint16_t column, uint16_t row, uint16_t word) {
    vtx_word_set(ds::cell_map, uint16_t(row * 32 + column), word);
  }
};

}  // namespace

TEST_F(BuildTest, CellsWrapAtTheMapsEdges) {
  struct row {
    const char *name;
    uint16_t column, row;
    std::vector<uint16_t> cells;  // the first five records' cells
  };
  const row rows[] = {
      {"inside the map", 10, 5, {5 * 32 + 10, 5 * 32 + 11, 4 * 32 + 10, 5 * 32 + 9, 6 * 32 + 10}},
      {"the right edge sees column 0", 31, 5, {5 * 32 + 31, 5 * 32 + 0, 4 * 32 + 31, 5 * 32 + 30, 6 * 32 + 31}},
      {"the left edge sees column 31", 0, 5, {5 * 32 + 0, 5 * 32 + 1, 4 * 32 + 0, 5 * 32 + 31, 6 * 32 + 0}},
      {"the top row sees the bottom row", 3, 0, {3, 4, 15 * 32 + 3, 2, 32 + 3}},
      {"the bottom row sees the top row", 3, 15, {15 * 32 + 3, 15 * 32 + 4, 14 * 32 + 3, 15 * 32 + 2, 3}},
  };
  ds_set_u8(ds::detail_level, 2);
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    visited.clear();
    ds_set_u16(ds::built_cell, 0xFFFF);
    camera_in(r.column, r.row, 0);
    world_build_visible();
    ASSERT_EQ(visited.size(), 10u);
    for (size_t k = 0; k < r.cells.size(); k++) {
      EXPECT_EQ(visited[k], r.cells[k]) << "record " << k;
      // Each cell's model stands at that cell's centre (vertex scale).
      uint16_t c = r.cells[k];
      EXPECT_EQ(vtx_word(ds::vtx_x, uint16_t(k)), uint16_t(((c % 32) * 1024 + 512) * 4)) << "record " << k;
      EXPECT_EQ(vtx_word(ds::vtx_z, uint16_t(k)), uint16_t(((15 - c / 32) * 1024 + 512) * 4)) << "record " << k;
    }
  }
}

TEST_F(BuildTest, CellWordGivesModelHeightAndQuarterTurn) {
  // Model 7: one point 5 above the cell's centre, 100 along X and 30 along Z.
  test_model_write(SCENE_SEG, 0x400, test_point_model(5, 100, 30));
  test_dir_entry(SCENE_SEG, 7, 0x400);
  struct row {
    uint16_t word;
    uint16_t y;
    int16_t dx, dz;  // the point turned
  };
  const row rows[] = {
      {0x0007, 0x0005, 100, 30},    {0x1207, 0x1205, 100, 30},    {0x4107, 0x0105, 30, -100},
      {0x8007, 0x0005, -100, -30},  {0xFF07, 0x3F05, -30, 100},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "cell word 0x" << std::hex << r.word);
    visited.clear();
    ds_set_u16(ds::built_cell, 0xFFFF);
    cell_model(10, 5, r.word);
    camera_in(10, 5, 0);
    // Left by an object placed before: a cell model is never tilted (tilt 2
    // would lower the point by 2 * 100 >> 2 = 50).
    ds_set_i8(ds::place_tilt, 2);
    world_build_visible();
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[0], 5 * 32 + 10);
    EXPECT_EQ(vtx_word(ds::vtx_y, 0), r.y);
    // The cell's centre (10 * 1024 + 512, (15 - 5) * 1024 + 512) x 4 = 0xA800.
    EXPECT_EQ(vtx_word(ds::vtx_x, 0), uint16_t(0xA800 + r.dx));
    EXPECT_EQ(vtx_word(ds::vtx_z, 0), uint16_t(0xA800 + r.dz));
    EXPECT_EQ(ds_i8(ds::place_tilt), 0);
  }
}

TEST_F(BuildTest, DirectionClassPicksTheRowOfCells) {
  // The camera in cell (10, 5) = 170; the records' cells:
  // 0: 170, 1: 171, 2: 138, 3: 169, 4: 202, 5: 139, 6: 106, 7: 107, 8: 137, 9: 105.
  struct row {
    uint8_t detail, model;
    uint16_t heading, view_dir;
    std::vector<uint16_t> cells;
  };
  const row rows[] = {
      // Eight classes of 45 degrees, the first centred on heading 0.
      {1, 0, 0x0000, 0, {170, 171, 138, 169, 202, 139}},
      {1, 0, 0x1000, 10, {171, 138, 169, 202, 139, 106}},
      {1, 0, 0x4000, 20, {138, 169, 202, 139, 106, 107}},
      {1, 0, 0x6000, 30, {169, 202, 139, 106, 107, 137}},
      {1, 0, 0x8000, 40, {202, 139, 106, 107, 137, 105}},
      {1, 0, 0xA000, 50, {139, 106, 107, 137, 105, 170}},
      {1, 0, 0xC000, 60, {106, 107, 137, 105, 170, 171}},
      {1, 0, 0xEFFF, 70, {107, 137, 105, 170, 171, 138}},
      {1, 0, 0xF000, 0, {170, 171, 138, 169, 202, 139}},
      // Detail 0 in a narrow cell: four classes of 90 degrees, rows 0, 20, 40, 60.
      {0, 0, 0x1FFF, 0, {170, 171, 138}},
      {0, 0, 0x2000, 20, {138, 169, 202}},
      {0, 0, 0x8000, 40, {202, 139, 106}},
      {0, 0, 0xDFFF, 60, {106, 107, 137}},
      {0, 0, 0xE000, 0, {170, 171, 138}},
      // Detail 0 in an open cell: the eight classes again.
      {0, 120, 0x6000, 30, {169, 202, 139, 106, 107, 137}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "detail " << int(r.detail) << " model " << int(r.model) << " heading 0x"
                                    << std::hex << r.heading);
    visited.clear();
    ds_set_u16(ds::built_cell, 0xFFFF);
    ds_set_u8(ds::detail_level, r.detail);
    cell_model(10, 5, r.model);
    camera_in(10, 5, r.heading);
    world_build_visible();
    EXPECT_EQ(visited, r.cells);
    EXPECT_EQ(ds_u16(ds::view_dir), r.view_dir);
  }
}

TEST_F(BuildTest, CellsVisitedByDetailAndView) {
  struct row {
    uint8_t menu, detail, model;
    size_t cells;
  };
  const row rows[] = {
      {1, 2, 0, 3},   {0, 2, 0, 10},  {0, 1, 0, 6},   {0, 0, 0, 3},  {0, 0, 119, 6},
      {0, 0, 118, 3}, {0, 0, 112, 6}, {0, 0, 115, 6}, {0, 0, 116, 3}, {0, 0, 111, 3},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "menu " << int(r.menu) << " detail " << int(r.detail) << " model "
                                    << int(r.model));
    visited.clear();
    ds_set_u16(ds::built_cell, 0xFFFF);
    ds_set_u8(ds::menu_view, r.menu);
    ds_set_u8(ds::detail_level, r.detail);
    cell_model(10, 5, r.model);
    camera_in(10, 5, 0);
    world_build_visible();
    EXPECT_EQ(visited.size(), r.cells);
    EXPECT_EQ(ds_u16(ds::vertex_count), r.cells);
    EXPECT_EQ(vtx_word(ds::static_counts, 0), r.cells);
    EXPECT_EQ(vtx_word(ds::static_counts, 1), r.cells);
  }
}

TEST_F(BuildTest, RebuildOnlyAcrossACellOrADirectionClass) {
  struct row {
    const char *name;
    uint8_t detail, model;
    uint16_t from, to;
    int column_step;
    bool rebuilt;
    uint16_t view_dir;
  };
  const row rows[] = {
      {"turning inside a class of 45 degrees", 1, 0, 0x0FFF, 0xF001, 0, false, 0},
      {"crossing 22.5 degrees", 1, 0, 0x0FFF, 0x1000, 0, true, 10},
      {"crossing -22.5 degrees", 1, 0, 0xF000, 0xEFFF, 0, true, 70},
      {"detail 0: turning inside a class of 90 degrees", 0, 0, 0x1000, 0x1FFF, 0, false, 0},
      {"detail 0: crossing 45 degrees", 0, 0, 0x1FFF, 0x2000, 0, true, 20},
      {"detail 0: crossing 135 degrees", 0, 0, 0x5FFF, 0x6000, 0, true, 40},
      {"detail 0 in an open cell: 45-degree classes", 0, 120, 0x0FFF, 0x1000, 0, true, 10},
      {"detail 0 in cell model 113: 45-degree classes", 0, 113, 0x0FFF, 0x1000, 0, true, 10},
      {"into the next cell", 1, 0, 0x0100, 0x0100, 1, true, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    ds_set_u8(ds::detail_level, r.detail);
    cell_model(10, 5, r.model);
    cell_model(11, 5, r.model);
    ds_set_u16(ds::built_cell, 0xFFFF);
    camera_in(10, 5, r.from);
    world_build_visible();
    rebuilds = 0;
    ds_set_u8(ds::faces_dirty, 0);
    ds_set_u8(ds::full_sort, 0);
    camera_in(uint16_t(10 + r.column_step), 5, r.to);
    world_build_visible();
    EXPECT_EQ(rebuilds, r.rebuilt ? 1 : 0);
    EXPECT_EQ(ds_u8(ds::faces_dirty), r.rebuilt ? 1 : 0);
    EXPECT_EQ(ds_u8(ds::full_sort), r.rebuilt ? 1 : 0);
    EXPECT_EQ(ds_u16(ds::view_dir), r.view_dir);
  }
}

TEST_F(BuildTest, WithoutARebuildTheCameraCellIsMarked) {
  for (int k = 0; k < 3; k++) ds_set_u8(uint16_t(ds::mark_models + k), uint8_t(40 + k));
  cell_model(10, 5, 41);
  camera_in(10, 5, 0);
  ds_set_u8(ds::cam_cell_mark, 9);
  world_build_visible();
  EXPECT_EQ(ds_u8(ds::cam_cell_mark), 9) << "not on the rebuild";
  world_build_visible();
  EXPECT_EQ(ds_u8(ds::cam_cell_mark), 1);
  cell_model(10, 5, 0x4000 | 39);  // no match: unchanged
  ds_set_u16(ds::built_cell, uint16_t(2 * (5 * 32 + 10)));
  world_build_visible();
  EXPECT_EQ(ds_u8(ds::cam_cell_mark), 1);
}

namespace {

// Objects around the camera cell (10, 5): X 0x2800..0x2BFF, Z 0x2800..0x2BFF.
struct object {
  uint16_t entry, type, x, z, y8, heading;
};

void object_set(const object &o) {
  vtx_word_set(ds::obj_type, o.entry, o.type);
  vtx_word_set(ds::obj_x, o.entry, o.x);
  vtx_word_set(ds::obj_z, o.entry, o.z);
  vtx_word_set(ds::obj_y8, o.entry, o.y8);
  vtx_word_set(ds::obj_heading, o.entry, o.heading);
  vtx_word_set(ds::obj_tilt, o.entry, 0);
}

}  // namespace

TEST_F(BuildTest, SceneryStandsWithItsCell) {
  ds_set_u8(ds::menu_view, 1);  // three cells: the camera's, +X, +Z
  const object objects[] = {
      {0, 0x1003, 0x2900, 0x2900, 0, 0},       // a vehicle: left to the object pass
      {1, 0x0003, 0x2900, 0x2900, 0, 0},       // the last vehicle entry, scenery by its type
      {2, 0x1003, 0x2900, 0x2900, 0, 0},       // a parked vehicle
      {3, 0x0004, 0x2A10, 0x2B00, 0x0800, 0x4000},  // scenery in the camera's cell
      {4, 0x0000, 0x2900, 0x2900, 0, 0},       // no model
      {5, 0x0006, 0x2D00, 0x2900, 0, 0},       // scenery in the +X cell
      {6, 0x0007, 0x3100, 0x2900, 0, 0},       // scenery two cells away: not visited
  };
  for (const auto &o : objects) object_set(o);
  ds_set_u16(ds::obj_count, 7);
  ds_set_u16(ds::obj_vehicle_count, 2);
  camera_in(10, 5, 0);
  world_build_visible();
  // Cell models and objects in visiting order: cell (10,5), its objects 3
  // then 1, cell (11,5) and its object 5, cell (10,4).
  EXPECT_EQ(ds_u16(ds::vertex_count), 6);
  EXPECT_EQ(vtx_word(ds::obj_vstart, 3), 1);
  EXPECT_EQ(vtx_word(ds::obj_vcount, 3), 1);
  EXPECT_EQ(vtx_word(ds::obj_fstart, 3), 1);
  EXPECT_EQ(vtx_word(ds::obj_fcount, 3), 1);
  EXPECT_EQ(vtx_word(ds::vtx_x, 1), 0x2A10 * 4);
  EXPECT_EQ(vtx_word(ds::vtx_z, 1), uint16_t(0x2B00 * 4));
  EXPECT_EQ(vtx_word(ds::vtx_y, 1), 0x0100);
  EXPECT_EQ(vtx_word(ds::obj_vstart, 1), 2);
  EXPECT_EQ(vtx_word(ds::obj_vstart, 5), 4);
  for (uint16_t e : {0, 2, 4, 6}) EXPECT_EQ(vtx_word(ds::obj_vcount, e), 0) << "entry " << e;
}

TEST_F(BuildTest, ObjectsTakeTheQuarterTurnsOfTheirHeadingAndTheirTilt) {
  // Object model 9: one point 40 high, 100 along X and 30 along Z, placed by
  // entry 3 at X 0x2A10, Z 0x2A20 (vertex scale 0xA840, 0xA880), height
  // 0x800 / 8 = 0x100.
  test_model_write(VEHICLE_SEG, 0x400, test_point_model(40, 100, 30));
  test_dir_entry(VEHICLE_SEG, 9, 0x400);
  ds_set_u8(ds::menu_view, 1);
  ds_set_u16(ds::obj_count, 4);
  ds_set_u16(ds::obj_vehicle_count, 1);
  for (uint16_t e = 0; e < 3; e++) vtx_word_set(ds::obj_type, e, 0);
  object_set({3, 9, 0x2A10, 0x2A20, 0x0800, 0});
  struct row {
    uint16_t heading, tilt;
    int16_t dx, dz, dy;  // the point turned and sheared
  };
  const row rows[] = {
      {0x0000, 0x0000, 100, 30, 40},
      {0x3FFF, 0x0000, 100, 30, 40},  // the fine angle is not used
      {0x4000, 0x0000, 30, -100, 40},
      {0x7FFF, 0x0000, 30, -100, 40},
      {0x8000, 0x0000, -100, -30, 40},
      {0xC0FF, 0x0000, -30, 100, 40},
      // Tilt code = the high byte: 2 lowers by (2 * 100) >> 2 = 50, -2 raises.
      {0x0000, 0x0200, 100, 30, -10},
      {0x0000, 0xFE00, 100, 30, 90},
      {0x0000, 0x00FF, 100, 30, 40},
      // Sheared by the model's own X (100 >> 0 = 100), then turned.
      {0x4000, 0x0100, 30, -100, -60},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "heading 0x" << r.heading << " tilt 0x" << r.tilt);
    vtx_word_set(ds::obj_heading, 3, r.heading);
    vtx_word_set(ds::obj_tilt, 3, r.tilt);
    ds_set_u16(ds::built_cell, 0xFFFF);
    camera_in(10, 5, 0);
    world_build_visible();
    ASSERT_EQ(vtx_word(ds::obj_vcount, 3), 1);
    uint16_t v = vtx_word(ds::obj_vstart, 3);
    EXPECT_EQ(vtx_word(ds::vtx_x, v), uint16_t(0xA840 + r.dx));
    EXPECT_EQ(vtx_word(ds::vtx_z, v), uint16_t(0xA880 + r.dz));
    EXPECT_EQ(vtx_word(ds::vtx_y, v), uint16_t(0x100 + r.dy));
  }
}

TEST_F(BuildTest, ObjectCountsOfTheLegMapAreKeptToTheTable) {
  ds_set_u8(ds::menu_view, 1);
  camera_in(10, 5, 0);
  struct row {
    const char *name;
    uint16_t count, vehicles;
    uint16_t vertices;
  };
  // Past the table, "entry 160" would read obj_x[0] as its type, obj_z[0]
  // as its X and obj_y8[0] as its Z: entry 0, scenery far from the camera,
  // makes that a scenery object of model 5 in the camera's cell. Only the
  // three cells' models may be placed.
  const object entry0 = {0, 0x0005, 0x0005, 0x2900, 0x2900, 0};
  const row rows[] = {
      {"no vehicles", 1, 0, 3},
      {"more vehicles than objects", 1, 9, 3},
      {"an object count beyond the table", 161, 1, 3},
      {"an object count far beyond the table", 0xFFFF, 1, 3},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    for (uint16_t e = 1; e < 160; e++) vtx_word_set(ds::obj_type, e, 0);
    object_set(entry0);
    ds_set_u16(ds::obj_count, r.count);
    ds_set_u16(ds::obj_vehicle_count, r.vehicles);
    ds_set_u16(ds::built_cell, 0xFFFF);
    world_build_visible();
    EXPECT_EQ(ds_u16(ds::vertex_count), r.vertices);
  }
}

// Placing models: the directories with their trim entries, the vertex
// transform (tilt, quarter turns, place offsets), face records and colours,
// the limits of the vertex, face and sprite tables.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_world.h"
#include "world_fixture.h"

namespace {

// These counts are already in the tables before each placement, so placed items must land at
// vertex 10, face 7 and sprite entry 9 rather than at 0.
constexpr uint16_t BASE_VERTICES = 10, BASE_FACES = 7, FIXED_SPRITES = 9;

// Four corners of a square, five faces of every kind and two sprites (the
// second optional).
test_model square() {
  test_model m;
  m.y = {0, 0, 10, 10};
  m.x = {-100, 100, 100, -100};
  m.z = {-100, -100, 100, 100};
  // Bits 11 and up of words 1 and 2 carry colour codes, which move to bytes 8 and 9; those words
  // keep only the rebased vertex. The last face's word 3, 0x7003, must come out as 0x7003 + 10.
  m.faces = {
      {face_w0(3, 0), uint16_t(1 << 11 | 1), uint16_t(2 << 11 | 2), 3},
      {face_w0(2, 0), uint16_t(16 << 11 | 1), uint16_t(3 << 11 | 2), 0},
      {face_w0(1, 0), uint16_t(4 << 11 | 2), uint16_t(5 << 11), 0},
      {face_w0(0, 3), uint16_t(17 << 11), uint16_t(18 << 11), 0},
      {face_w0(3, 0, true), 1, 2, 0x7003},
  };
  // Sprite 5 is always placed, while 0x52 is above 17 and so follows the mask.
  m.sprites = {{5, 10, 20, 3}, {0x52, uint16_t(-10), 0, 0}};
  return m;
}

// Course directory: 0 the square, 1 the square less 3 faces, 2 a point, 3 a
// trim larger than the point's one face. Stage directory: 0 a trim with
// nothing before it, 1 the square. Object directory: every entry the square.
void directories_write() {
  // The square at 0x40 ends at 0x40 + 84 = 0x94, where the point model goes. The 0x40 bytes before
  // it hold 32 two-byte directory entries.
  uint16_t a = 0x40;
  uint16_t b = test_model_write(SCENE_SEG, a, square());
  test_model_write(SCENE_SEG, b, test_point_model(0, 0, 0));
  test_dir_entry(SCENE_SEG, 0, a);
  test_dir_entry(SCENE_SEG, 1, 3);
  test_dir_entry(SCENE_SEG, 2, b);
  test_dir_entry(SCENE_SEG, 3, 3);
  // Stage models are numbered from 64. Model 64 reads this entry, a trim with no model before it,
  // and model 65 reads the square.
  test_dir_entry(STAGE_SEG, 0, 5);
  test_dir_entry(STAGE_SEG, 1, a);
  test_model_write(STAGE_SEG, a, square());
  test_model_write(VEHICLE_SEG, 0x40, square());
  for (uint16_t e = 0; e < 32; e++) test_dir_entry(VEHICLE_SEG, e, 0x40);
}

void placement_set(uint16_t x, uint16_t z, uint16_t y, uint8_t angle, int8_t tilt, uint16_t slot) {
  ds_set_u16(ds::place_x, x);
  ds_set_u16(ds::place_z, z);
  ds_set_u16(ds::place_y, y);
  ds_set_u8(ds::place_angle, angle);
  ds_set_i8(ds::place_tilt, tilt);
  ds_set_u16(ds::place_slot, slot);
}

void counts_set(uint16_t vertices, uint16_t faces, uint8_t sprites, uint16_t fixed) {
  ds_set_u16(ds::vertex_count, vertices);
  ds_set_u16(ds::face_count, faces);
  ds_set_u8(ds::world_sprite_count, sprites);
  ds_set_u16(ds::spr_fixed_count, fixed);
}

class ModelTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    directories_write();
    ds_set_u16(ds::sprite_mask, 0xFFFF);
    placement_set(0x1200, 0x0600, 0x300, 0, 0, 0);
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
  }
};

struct dir_case {
  const char *name;
  uint16_t model;
  uint16_t faces, vertices, trim, sprites;
};
// Each row gives what an entry adds and the face_trim it leaves. Model 1 keeps 5 − 3 = 2 of the
// square's faces but all 4 vertices and both sprites. Model 3's trim of 3 empties the point's
// single face.
const dir_case DIR_CASES[] = {
    {"a model", 0, 5, 4, 0, 2},
    {"a trim entry: the model before without its last 3 faces", 1, 2, 4, 3, 2},
    {"a model after a trim", 2, 1, 1, 0, 0},
    {"a trim larger than the face count: no face", 3, 0, 1, 3, 0},
    {"a trim at index 0 of a directory: an empty model", 64, 0, 0, 0, 0},
    {"a stage model", 65, 5, 4, 0, 2},
};

}  // namespace

TEST_F(ModelTest, DirectoryEntriesAndTrims) {
  for (const auto &c : DIR_CASES) {
    SCOPED_TRACE(c.name);
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
    model_place(c.model, 0);
    EXPECT_EQ(ds_u16(ds::face_count), BASE_FACES + c.faces);
    EXPECT_EQ(ds_u16(ds::vertex_count), BASE_VERTICES + c.vertices);
    EXPECT_EQ(ds_u16(ds::face_trim), c.trim);
    EXPECT_EQ(ds_u8(ds::world_sprite_count), c.sprites);
  }
  // The kept faces are the model's first ones.
  counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
  // Model 1 keeps the quadrilateral and triangle that open the square, with their first vertex
  // rebased to 10.
  model_place(1, 0);
  EXPECT_EQ(face_word(BASE_FACES, 0), face_w0(3, BASE_VERTICES));
  EXPECT_EQ(face_word(BASE_FACES + 1, 0), face_w0(2, BASE_VERTICES));
}

TEST_F(ModelTest, FaceRecordsGetGlobalVerticesAndDrawingColours) {
  seg_wr8(FACE_SEG, REMAP_OFF + 5, 9);  // colour code 5 is drawn as 9
  for (int k = 0; k < 16; k++) ds_set_u8(uint16_t(ds::vga_solid_colours + k), uint8_t(0xA0 + k));
  // Entry 1 + 16·2 serves face 0's codes 1 and 2; stored low byte first, it gives bytes 0x12 and
  // 0x34. Entry 4 + 16·9 serves face 2, whose second code 5 is remapped to 9.
  ds_set_u16(uint16_t(ds::pair_colours + 2 * (1 + 16 * 2)), 0x3412);
  ds_set_u16(uint16_t(ds::pair_colours + 2 * (4 + 16 * 9)), 0x7856);

  struct colours {
    uint8_t b8, b9;
  };
  // In mode 19, codes from 16 up take vga_solid_colours[code − 16], so face 3's 17 and 18 give
  // 0xA1 and 0xA2. Face 1 pairs solid 0xA0 with its plain code 3. In mode 13 the bytes are the
  // remapped codes, less 16 from 16 up.
  const colours vga[] = {{0x12, 0x34}, {0xA0, 3}, {0x56, 0x78}, {0xA1, 0xA2}};
  const colours ega[] = {{1, 2}, {0, 3}, {4, 9}, {1, 2}};
  for (uint16_t mode : {19, 13}) {
    SCOPED_TRACE(testing::Message() << "graphics mode " << mode);
    ds_set_u16(ds::gfx_mode_chosen, mode);
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
    model_place(0, 0);
    const uint16_t v = BASE_VERTICES;
    EXPECT_EQ(face_word(BASE_FACES, 0), face_w0(3, v));
    EXPECT_EQ(face_word(BASE_FACES, 1), v + 1);
    EXPECT_EQ(face_word(BASE_FACES, 2), v + 2);
    EXPECT_EQ(face_word(BASE_FACES, 3), v + 3);
    EXPECT_EQ(face_word(BASE_FACES + 4, 3), 0x7003 + v);
    for (uint16_t f = 0; f < 4; f++) {
      const colours &want = mode == 19 ? vga[f] : ega[f];
      EXPECT_EQ(face_byte(BASE_FACES + f, 8), want.b8) << "face " << f;
      EXPECT_EQ(face_byte(BASE_FACES + f, 9), want.b9) << "face " << f;
    }
  }
}

// Only the height moves with tilt, by an amount set by the tilt and the vertex's x; x and z get
// just the placement plus the model offsets.
TEST_F(ModelTest, TiltShearsHeightsByX) {
  struct row {
    int8_t tilt;
    int16_t x;
    int shift;  // added to the height
  };
  // Flipping the sign of either the tilt or x flips the shift (±50 for tilt 2 and x 100). The
  // large-x and extreme-tilt rows pin the results at the edges, including 0 at tilt 15 with x
  // 0x1000.
  const row rows[] = {
      {0, 100, 0},          {2, 100, -50},       {-2, 100, 50},        {2, -100, 50},
      {14, 0x3000, -1},     {15, 0x4000, 1},     {15, 0x1000, 0},      {-15, 0x4000, -1},
      {33, 100, -100},      {-128, 100, 200},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "tilt " << int(r.tilt) << " x " << r.x);
    test_model_write(SCENE_SEG, 0x800, test_point_model(40, r.x, 7));
    test_dir_entry(SCENE_SEG, 10, 0x800);
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
    placement_set(0x1200, 0x0600, 0x300, 0, r.tilt, 0);
    model_place(10, 0);
    EXPECT_EQ(int16_t(vtx_word(ds::vtx_y, BASE_VERTICES)), 0x300 + 40 + r.shift);
    // Heights add the placement directly, but x and z take the placement times four: 0x1200·4 =
    // 0x4800 and 0x0600·4 = 0x1800.
    EXPECT_EQ(vtx_word(ds::vtx_x, BASE_VERTICES), uint16_t(0x4800 + r.x));
    EXPECT_EQ(vtx_word(ds::vtx_z, BASE_VERTICES), uint16_t(0x1800 + 7));
  }
}

TEST_F(ModelTest, QuarterTurnsOfVerticesAndSprites) {
  struct row {
    uint8_t angle;
    int16_t vx, vz;  // the vertex (100, 30) turned
    int16_t sx, sz;  // the sprite (10, 20) turned
  };
  // Each quarter turn of 0x40 maps (x, z) to (z, −x). So (100, 30) goes to (30, −100), then (−100,
  // −30), then (−30, 100), and the sprite offsets turn the same way.
  const row rows[] = {
      {0x00, 100, 30, 10, 20}, {0x40, 30, -100, 20, -10}, {0x80, -100, -30, -10, -20}, {0xC0, -30, 100, -20, 10}};
  test_model m = test_point_model(0, 100, 30);
  m.sprites = {{5, 10, 20, 3}};
  test_model_write(SCENE_SEG, 0x800, m);
  test_dir_entry(SCENE_SEG, 10, 0x800);
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "angle " << int(r.angle));
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
    placement_set(0x1200, 0x0600, 0x300, r.angle, 0, 0);
    model_place(10, 0);
    EXPECT_EQ(vtx_word(ds::vtx_x, BASE_VERTICES), uint16_t(0x4800 + r.vx));
    EXPECT_EQ(vtx_word(ds::vtx_z, BASE_VERTICES), uint16_t(0x1800 + r.vz));
    EXPECT_EQ(vtx_word(ds::spr_id, FIXED_SPRITES), 5);
    // Sprites take the placement unscaled, unlike vertices: x is 0x1200 + dX, and y is 0x300 + 3 =
    // 0x303.
    EXPECT_EQ(vtx_word(ds::spr_x, FIXED_SPRITES), uint16_t(0x1200 + r.sx));
    EXPECT_EQ(vtx_word(ds::spr_z, FIXED_SPRITES), uint16_t(0x0600 + r.sz));
    EXPECT_EQ(vtx_word(ds::spr_y, FIXED_SPRITES), 0x303);
  }
}

TEST_F(ModelTest, VertexAndFaceLimits) {
  struct row {
    const char *name;
    uint16_t vertices, faces;
    uint16_t vertices_after, faces_after;
    uint16_t obj_vcount, obj_fcount;
  };
  // Object entry 0 is the square, with 4 vertices and 5 faces. 1579 + 4 = 1583 still fits, but
  // 1580 + 4 does not, and then no faces go in either. 1598 faces take only 2 more, capping at
  // 1600; with no face room the vertices are still placed.
  const row rows[] = {
      {"the last vertex that fits", 1579, 0, 1583, 5, 4, 5},
      {"one vertex too many: no faces either", 1580, 0, 1580, 0, 0, 0},
      {"vertex arrays full", 1584, 0, 1584, 0, 0, 0},
      {"faces beyond 1600 are dropped", 0, 1598, 4, 1600, 4, 2},
      {"face records full", 0, 1600, 4, 1600, 4, 0},
  };
  const uint16_t entry = 3;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    counts_set(r.vertices, r.faces, 0, FIXED_SPRITES);
    vtx_word_set(ds::obj_vcount, entry, 0xEEEE);
    vtx_word_set(ds::obj_fcount, entry, 0xEEEE);
    // With 1 as the second argument, the slot picks the object entry: 2·3 + 2 = 8 is entry 3,
    // whose start and counts are checked.
    placement_set(0x1200, 0x0600, 0x300, 0, 0, 2 * entry + 2);
    model_place(0, 1);
    EXPECT_EQ(ds_u16(ds::vertex_count), r.vertices_after);
    EXPECT_EQ(ds_u16(ds::face_count), r.faces_after);
    EXPECT_EQ(vtx_word(ds::obj_vcount, entry), r.obj_vcount);
    if (r.obj_vcount) {
      EXPECT_EQ(vtx_word(ds::obj_vstart, entry), r.vertices);
      EXPECT_EQ(vtx_word(ds::obj_fcount, entry), r.obj_fcount);
    }
  }
}

TEST_F(ModelTest, SpritesStayInsideTheSpriteTable) {
  struct row {
    const char *name;
    uint16_t fixed;
    uint8_t placed_before;
    uint16_t mask;
    uint8_t placed_after;
    uint16_t first_entry;
    uint16_t first_id, second_id;
  };
  // The first sprite goes to entry fixed + placed_before, e.g. 9 + 30 = 39. World sprites stop at
  // 240 and table entries at 320. A hidden optional sprite still takes its entry, written as 0,
  // and is counted.
  const row rows[] = {
      {"both sprites", 9, 0, 0xFFFF, 2, 9, 5, 0x52},
      {"the optional sprite skipped but its entry used", 9, 0, 0, 2, 9, 5, 0},
      {"after earlier sprites", 9, 30, 0xFFFF, 32, 39, 5, 0x52},
      {"room for one world sprite more", 9, 239, 0xFFFF, 240, 248, 5, 0xEEEE},
      {"world sprites full", 9, 240, 0xFFFF, 240, 249, 0xEEEE, 0xEEEE},
      {"room for one table entry more", 319, 0, 0xFFFF, 1, 319, 5, 0xEEEE},
      {"the table full", 320, 0, 0xFFFF, 0, 320, 0xEEEE, 0xEEEE},
      {"a fixed count beyond the table", 400, 0, 0xFFFF, 0, 320, 0xEEEE, 0xEEEE},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    // The 320 entries and the two words after them are filled with 0xEEEE, so any entry left
    // unwritten shows.
    for (uint16_t e = 0; e < 322; e++) vtx_word_set(ds::spr_id, e, 0xEEEE);
    counts_set(BASE_VERTICES, BASE_FACES, r.placed_before, r.fixed);
    ds_set_u16(ds::sprite_mask, r.mask);
    model_place(0, 0);
    EXPECT_EQ(ds_u8(ds::world_sprite_count), r.placed_after);
    if (r.first_entry < 320) {
      EXPECT_EQ(vtx_word(ds::spr_id, r.first_entry), r.first_id);
    }
    if (r.first_entry + 1 < 320) {
      EXPECT_EQ(vtx_word(ds::spr_id, r.first_entry + 1), r.second_id);
    }
    // The words past the table (spr_x[0] and on) are not written.
    EXPECT_EQ(vtx_word(ds::spr_id, 320), 0xEEEE);
    EXPECT_EQ(vtx_word(ds::spr_id, 321), 0xEEEE);
  }
}

TEST_F(ModelTest, OptionalSpritesFollowTheMaskTurnedByThePlace) {
  // Sprite numbers above 17 are optional: each takes the next bit of the
  // mask from bit 0. 17 is not optional, nor is a word whose low byte is 17.
  test_model m = test_point_model(0, 0, 0);
  // The optional numbers 0x12, 0x40, 0x41 and 0x42 take mask bits 0 to 3 in that order, and 0x0311
  // is placed whatever the mask.
  m.sprites = {{0x12, 0, 0, 0}, {0x0311, 0, 0, 0}, {0x40, 0, 0, 0}, {0x41, 0, 0, 0}, {0x42, 0, 0, 0}};
  test_model_write(SCENE_SEG, 0x800, m);
  test_dir_entry(SCENE_SEG, 10, 0x800);
  struct row {
    const char *name;
    uint16_t mask, x, z;
    bool shown[4];  // the four optional sprites
  };
  // The turn count is (x + z) >> 12. With x = z = 0x0800, 0x8001 turns once into 0x0003, bits 0
  // and 1. With 0x7000 + 0x8000 = 0xF000, 0x0002 turns fifteen times into 0x0001.
  const row rows[] = {
      {"not turned", 0x0005, 0x0000, 0x0800, {true, false, true, false}},
      {"each optional sprite takes the next bit", 0x0009, 0x0000, 0x0000, {true, false, false, true}},
      // (x + z) >> 12 = 1: the mask turned left by one.
      {"turned by one", 0x0005, 0x1200, 0x0600, {false, true, false, true}},
      {"turned by one, the top bit comes round", 0x8001, 0x0800, 0x0800, {true, true, false, false}},
      // 0xF000 + 0x3000 = 0x2000 in 16 bits: turned by two.
      {"turned by two, the top bits come round", 0x4000, 0xF000, 0x3000, {true, false, false, false}},
      {"turned by fifteen", 0x0002, 0x7000, 0x8000, {true, false, false, false}},
  };
  const uint16_t ids[4] = {0x12, 0x40, 0x41, 0x42};
  const uint16_t entries[4] = {0, 2, 3, 4};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    counts_set(BASE_VERTICES, BASE_FACES, 0, FIXED_SPRITES);
    placement_set(r.x, r.z, 0x300, 0, 0, 0);
    ds_set_u16(ds::sprite_mask, r.mask);
    model_place(10, 0);
    EXPECT_EQ(ds_u8(ds::world_sprite_count), 5);
    EXPECT_EQ(vtx_word(ds::spr_id, FIXED_SPRITES + 1), 0x0311);
    for (int k = 0; k < 4; k++)
      EXPECT_EQ(vtx_word(ds::spr_id, uint16_t(FIXED_SPRITES + entries[k])), r.shown[k] ? ids[k] : 0)
          << "optional sprite " << k;
    EXPECT_EQ(ds_u16(ds::sprite_mask), r.mask) << "the mask itself is kept";
  }
}

// The value noted is twice the entry, which is the slot less 2. Type 16 fills gate_objs in order,
// so entries 5 and 7 give 10 and 14. Type 15 sets lighthouse_obj, so entry 6 gives 12. Type 17
// sets neither.
TEST_F(ModelTest, GatesAndTheLighthouseAreNoted) {
  vtx_word_set(ds::gate_objs, 0, 0xFFFF);
  vtx_word_set(ds::gate_objs, 1, 0xFFFF);
  ds_set_u16(ds::lighthouse_obj, 0xFFFF);
  const struct {
    uint16_t entry, type;
  } objects[] = {{5, 16}, {6, 15}, {7, 16}, {8, 17}};
  for (const auto &o : objects) {
    vtx_word_set(ds::obj_type, o.entry, o.type);
    placement_set(0x1200, 0x0600, 0x300, 0, 0, uint16_t(2 * o.entry + 2));
    model_place(o.type, 1);
  }
  EXPECT_EQ(vtx_word(ds::gate_objs, 0), 10);
  EXPECT_EQ(vtx_word(ds::gate_objs, 1), 14);
  EXPECT_EQ(ds_u16(ds::lighthouse_obj), 12);
}

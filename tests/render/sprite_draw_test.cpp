// Sprites drawn in the frame's pass: the sample tree far, at its size and
// nearer than its size; clipped at both sides of the view and of the
// mirror; a sprite wider than the mirror; a face and a sprite of equal keys;
// the distance limits; and the overflowing projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_sprite.h"
#include "sprite_fixture.h"

namespace {

constexpr uint16_t TREE_ENTRY = 9;
constexpr int HORIZON = 56;
constexpr uint8_t MARK = 0xEE;

class SpriteDrawTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    sprites_prescale();
    render_sprite_install();
  }
};

// One world sprite (table entry 9) at (x, z) world units, height y; the
// list is rebuilt on the next pass.
void scene_sprite(uint16_t id, int16_t x, int16_t z, int16_t y = 0) {
  sprite_place(TREE_ENTRY, id, x, z, y);
  ds_set_u8(ds::world_sprite_count, 1);
  ds_set_u8(ds::faces_dirty, 1);
}

void draw_pass() { draw_faces_and_sprites(); }

// Pixel (x, y) of sprite n's picture as its file holds it, each row centred.
uint8_t picture_px(uint16_t n, int x, int y) {
  uint16_t rec = uint16_t(8 * n);
  int w = ds_u8(uint16_t(ds::sprite_file + rec)), h = ds_u8(uint16_t(ds::sprite_file + rec + 1));
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  uint16_t rows = ds_u16(uint16_t(ds::sprite_file + rec + 2)), sizes = ds_u16(uint16_t(ds::sprite_file + rec + 4));
  int rw = ds_u8(uint16_t(ds::sprite_file + sizes + 2 * y)) & 0x3F, pad = (w - rw) / 2;
  if (x < pad || x >= pad + rw) return 0;
  return ds_u8(uint16_t(ds::sprite_file + ds_u16(uint16_t(ds::sprite_file + rows + 2 * y)) + x - pad));
}

// Every pixel of a buffer is `want(x, y)`; the first one that differs is reported.
void expect_picture(uint8_t (*px)(int, int), int w, int h, const std::function<uint8_t(int, int)> &want) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) ASSERT_EQ(int(px(x, y)), int(want(x, y))) << "pixel (" << x << ", " << y << ")";
}

struct box {
  int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1, count = 0;
};
box view_box() {
  box b;
  for (int y = 0; y < VIEW_H; y++)
    for (int x = 0; x < VIEW_W; x++)
      if (view_px(x, y)) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        b.count++;
      }
  return b;
}

}  // namespace

// The tree (world size 1920 in vertex units) straight ahead: at three times
// its size a step-14 version, at one and a half times its size the full
// picture, at half its size the version of twice the size, whose top rows
// lie above the view.
TEST_F(SpriteDrawTest, TreeAtThreeDistances) {
  struct row {
    int16_t z;  // world units: the distance is 4 z
    uint8_t step, near;
    int w, h;
  } rows[] = {{1440, 13, 0, 15, 20}, {720, 23, 0, 24, 32}, {240, 45, 4, 48, 64}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.z);
    view_clear(0);
    scene_sprite(SPR_NO_TREE, 0, r.z);
    draw_pass();
    EXPECT_EQ(ds_u8(ds::sprite_step), r.step);
    EXPECT_EQ(ds_u8(ds::sprite_near), r.near);
    int left = 160 - r.w / 2, top = HORIZON + 1 - r.h;
    EXPECT_EQ(ds_i16(ds::top_row), std::min(96, top));
    box b = view_box();
    EXPECT_GE(b.x0, left);
    EXPECT_LE(b.x1, left + r.w - 1);
    EXPECT_GE(b.y0, std::max(top, 0));
    EXPECT_EQ(b.y1, HORIZON) << "the trunk stands on the horizon";
    ds_set_i16(ds::top_row, 96);
    // The full and the doubled picture pixel for pixel; the shrunk one mostly opaque.
    int scale = r.w / 24;
    if (scale == 0) {
      EXPECT_GT(b.count, 15 * 20 / 2);
    } else {
      expect_picture(view_px, VIEW_W, VIEW_H, [&](int x, int y) -> uint8_t {
        return x < left ? 0 : picture_px(SPR_NO_TREE, (x - left) / scale, (y - top) / scale);
      });
    }
  }
}

// The full-size tree (24 columns) with its centre near either edge of the
// view: the heading turns it there.
TEST_F(SpriteDrawTest, TreeClippedAtBothSidesOfTheView) {
  struct row {
    int centre;     // column of the sprite's centre
    int first_col;  // of the view
    int first_src;  // column of the picture drawn there
    int cols;
  } rows[] = {{5, 0, 7, 17}, {315, 303, 0, 17}, {-11, 0, 23, 1}, {-12, 0, 0, 0}, {331, 319, 0, 1}, {332, 0, 0, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.centre);
    view_clear(0);
    ds_set_u16(ds::cam_heading, uint16_t(0x1400 - 32 * r.centre));
    scene_sprite(SPR_NO_TREE, 0, 720);
    draw_pass();
    expect_picture(view_px, VIEW_W, VIEW_H, [&](int x, int y) -> uint8_t {
      if (x < r.first_col || x >= r.first_col + r.cols) return 0;
      return picture_px(SPR_NO_TREE, x - r.first_col + r.first_src, y - (HORIZON + 1 - 32));
    });
  }
}

// Behind the car in the mirror: the tree at 1440 is drawn from the version
// for twice its distance (the full picture), its top row halved.
TEST_F(SpriteDrawTest, TreeInTheMirrorClippedAtBothSides) {
  ds_set_u8(ds::mirror_on, 1);
  struct row {
    int centre, first_col, first_src, cols;
  } rows[] = {{44, 32, 0, 24}, {84, 72, 0, 16}, {4, 0, 8, 16}, {-11, 0, 23, 1}, {99, 87, 0, 1}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.centre);
    view_clear(0);
    mirror_clear(0);
    // Straight behind is screen x 0x9400 less the heading; 64 units a mirror column.
    ds_set_u16(ds::cam_heading, uint16_t(0x9400 - (0x8900 + (88 - r.centre) * 64)));
    scene_sprite(SPR_NO_TREE, 0, -360);
    draw_pass();
    EXPECT_EQ(view_count(), 0);
    // Top row ((0 - 32 + 1) >> 1) + 7 = -9: the mirror shows picture rows 9 .. 27.
    expect_picture(mirror_px, MIRROR_W, MIRROR_H, [&](int x, int y) -> uint8_t {
      if (x < r.first_col || x >= r.first_col + r.cols) return 0;
      return picture_px(SPR_NO_TREE, x - r.first_col + r.first_src, y + 9);
    });
  }
}

// A sprite twice as wide as the mirror whose left edge lies left of it is
// drawn across the mirror's 88 columns and no further.
TEST_F(SpriteDrawTest, SpriteWiderThanTheMirror) {
  sprite_file_write({test_sprite_solid(63, 40, 12)});
  ds_set_u8(uint16_t(ds::sprite_kind_attr + 1), uint8_t(31 << 3));
  sprite_steps_set({23, 47});
  sprites_prescale();
  ds_set_u8(ds::mirror_on, 1);
  mem_fill(uint32_t(MIRROR_SEG) * 16 + MIRROR_W * MIRROR_H, MARK, 0x1000);
  // 126 columns centred on mirror column 40: they begin 23 columns left of it.
  ds_set_u16(ds::cam_heading, uint16_t(0x9400 - (0x8900 + (88 - 40) * 64)));
  scene_sprite(1, 0, -100);
  draw_pass();
  EXPECT_EQ(version_w(version_of(1, 1)), 126);
  EXPECT_EQ(ds_u8(ds::sprite_near), 4) << "the enlarged version";
  expect_picture(mirror_px, MIRROR_W, MIRROR_H, [](int, int) -> uint8_t { return 12; });
  for (uint32_t i = 0; i < 0x1000; i++)
    ASSERT_EQ(seg_rd8(MIRROR_SEG, uint16_t(MIRROR_W * MIRROR_H + i)), MARK) << "byte " << i << " past the mirror";
}

// A face and a sprite of equal keys: the face first, the sprite over it.
TEST_F(SpriteDrawTest, FaceAndSpriteOfEqualKeys) {
  // A box face around the tree's place, in colour 5.
  raster_vertex(0, 140 * 32, 20);
  raster_vertex(1, 180 * 32, 20);
  raster_vertex(2, 180 * 32, 60);
  raster_vertex(3, 140 * 32, 60);
  mem_fill(uint32_t(FACE_SEG) * 16, 0, 0x10000);
  seg_wr16(FACE_SEG, 0, 0xC000);
  seg_wr16(FACE_SEG, 2, 1);
  seg_wr16(FACE_SEG, 4, 2);
  seg_wr16(FACE_SEG, 6, 0x7003);
  seg_wr16(FACE_SEG, 8, 0x0505);
  ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
  ds_set_u32(ds::face_order_ptr, far_make(FACE_SEG, 16000));
  ds_set_u32(ds::face_key_ptr, far_make(FACE_SEG, 19200));
  seg_wr16(FACE_SEG, 16000, 0);
  ds_set_u16(ds::face_count, 1);

  // The face alone, then the tree's key.
  draw_pass();
  std::vector<uint8_t> face(VIEW_W * VIEW_H);
  for (int y = 0; y < VIEW_H; y++)
    for (int x = 0; x < VIEW_W; x++) face[size_t(y * VIEW_W + x)] = view_px(x, y);
  ASSERT_EQ(face[size_t(40 * VIEW_W + 160)], 5);
  scene_sprite(SPR_NO_TREE, 0, 720);
  sprite_list_build();
  sprite_project();
  uint16_t key = list_key(TREE_ENTRY);
  int left = 160 - 12, top = HORIZON + 1 - 32;

  for (int delta : {0, 1, -1}) {
    SCOPED_TRACE(delta);
    view_clear(0);
    seg_wr16(FACE_SEG, 19200, uint16_t(key + delta));
    ds_set_u8(ds::faces_dirty, 1);
    draw_pass();
    bool sprite_on_top = delta >= 0;
    expect_picture(view_px, VIEW_W, VIEW_H, [&](int x, int y) -> uint8_t {
      uint8_t tree = picture_px(SPR_NO_TREE, x - left, y - top), under = face[size_t(y * VIEW_W + x)];
      if (sprite_on_top) return tree ? tree : under;
      return under ? under : tree;
    });
  }
}

// Dust (1) and the small sign (3) are drawn only closer than 2432, the
// stone (2) at any distance, sprites 6 and above only closer than far_dist,
// none at 16 or closer. Distances are 4 z less cam_z4.
TEST_F(SpriteDrawTest, DistanceLimits) {
  struct row {
    uint16_t number;
    int16_t z;
    uint16_t cam_z4;
    bool drawn;
  } rows[] = {{1, 608, 0, false}, {1, 608, 1, true},   {3, 608, 0, false}, {3, 608, 1, true},
              {2, 608, 0, true},  {2, 1200, 0, true},  {9, 1792, 0, false}, {9, 1792, 1, true},
              {2, 4, 0, false},   {2, 5, 3, true},     {9, 5, 3, true}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "sprite " << r.number << " at " << 4 * r.z - r.cam_z4);
    view_clear(0);
    ds_set_u16(ds::cam_z4, r.cam_z4);
    scene_sprite(r.number, 0, r.z);
    draw_pass();
    EXPECT_EQ(view_count() + mirror_count() > 0, r.drawn);
  }
}

TEST_F(SpriteDrawTest, ProjectionOverflowEndsWithTheDivideError) {
  // A zero cosine, and one so small that the distance needs more than 16 bits.
  for (uint16_t cosine : {0, 1}) {
    SCOPED_TRACE(cosine);
    EXPECT_EXIT(
        {
          rseg_set_u16(rseg::cosine, cosine);
          scene_sprite(SPR_NO_TREE, 0, 720);
          draw_pass();
          exit(0);
        },
        testing::ExitedWithCode(3), "integer divide by 0");
  }
}

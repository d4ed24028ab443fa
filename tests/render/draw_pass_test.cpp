// The frame's drawing pass: the faces far to near, merged with the sprite
// list (the sprites' own steps are stand-ins here), the blinking colours.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "raster_fixture.h"
#include "render/render_sprite.h"

namespace {

constexpr uint16_t ORDER = 16000, KEYS = 19200;
constexpr uint16_t NO_FACE = 0xFFFF;

class DrawPassTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    mem_fill(uint32_t(FACE_SEG) * 16, 0, 0x10000);
    ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
    ds_set_u32(ds::face_order_ptr, far_make(FACE_SEG, ORDER));
    ds_set_u32(ds::face_key_ptr, far_make(FACE_SEG, KEYS));
    ds_set_u16(ds::face_count, 0);
    ds_set_u16(ds::sprite_list_count, 0);
    ds_set_u16(ds::sprite_first, 0);
    ds_set_u16(ds::frame_count, 0);
    // One box of four vertices, columns 9..14 and rows 5..8.
    raster_vertex(0, 320, 5);
    raster_vertex(1, 448, 5);
    raster_vertex(2, 448, 8);
    raster_vertex(3, 320, 8);
    calls.clear();
    prepared = 0;
  }

  // Face k of the block: the box in `colour`, at position `pos` of the
  // order with depth key `key`.
  static void add_face(int k, int pos, uint16_t key, uint16_t colour) {
    uint16_t rec = uint16_t(10 * k);
    seg_wr16(FACE_SEG, rec, 0xC000);
    seg_wr16(FACE_SEG, uint16_t(rec + 2), 1);
    seg_wr16(FACE_SEG, uint16_t(rec + 4), 2);
    seg_wr16(FACE_SEG, uint16_t(rec + 6), 0x7003);
    seg_wr16(FACE_SEG, uint16_t(rec + 8), colour);
    seg_wr16(FACE_SEG, uint16_t(ORDER + 2 * pos), rec);
    seg_wr16(FACE_SEG, uint16_t(KEYS + 2 * pos), key);
  }

 public:
  // (sprite entry, face record drawn just before it)
  static std::vector<std::pair<int, uint16_t>> calls;
  static int prepared;
};

std::vector<std::pair<int, uint16_t>> DrawPassTest::calls;
int DrawPassTest::prepared;

}  // namespace

TEST_F(DrawPassTest, FacesAndSpritesMergedFarToNear) {
  race_routines.sprites_frame_prepare = [] {
    // The sprite steps still see that the scene was rebuilt.
    EXPECT_EQ(ds_u8(ds::faces_dirty), 1);
    DrawPassTest::prepared++;
  };
  race_routines.sprite_merge_draw = [](uint16_t k) {
    DrawPassTest::calls.push_back({k, ds_u16(ds::face_record)});
  };
  ds_set_u8(ds::faces_dirty, 1);
  ds_set_u16(ds::face_record, NO_FACE);
  ds_set_u8(ds::face_class, 0x28);  // each face drawn sets its own class (0x70)
  // Keys ascending: the face at the end of the order is the farthest.
  add_face(0, 0, 10, 0x0101);
  add_face(1, 1, 20, 0x0202);
  add_face(2, 2, 30, 0x0303);
  ds_set_u16(ds::face_count, 3);
  const uint16_t sprite_keys[3] = {35, 20, 5};
  for (int k = 0; k < 3; k++) ds_set_u16(uint16_t(ds::sprite_key + 2 * k), sprite_keys[k]);
  ds_set_u16(ds::sprite_list_count, 3);

  draw_faces_and_sprites();

  // Sprite 35 before every face; on the equal key 20 the face goes first.
  const std::vector<std::pair<int, uint16_t>> want = {{0, NO_FACE}, {1, 10}, {2, 0}};
  EXPECT_EQ(DrawPassTest::calls, want);
  EXPECT_EQ(DrawPassTest::prepared, 1);
  EXPECT_EQ(ds_u8(ds::faces_dirty), 0);
  // The nearest face is drawn last.
  EXPECT_EQ(view_px(10, 6), 1);
  EXPECT_EQ(ds_u8(ds::face_class), 0x70);
}

TEST_F(DrawPassTest, FirstSpriteAndNoSpritePass) {
  // Without the sprites' routines the faces are drawn all the same; the
  // merge takes the list from sprite_first.
  race_routines.sprite_merge_draw = [](uint16_t k) { DrawPassTest::calls.push_back({k, 0}); };
  add_face(0, 0, 10, 0x0404);
  ds_set_u16(ds::face_count, 1);
  ds_set_u16(ds::sprite_list_count, 3);
  ds_set_u16(ds::sprite_first, 1);
  draw_faces_and_sprites();
  const std::vector<std::pair<int, uint16_t>> want = {{1, 0}, {2, 0}};
  EXPECT_EQ(DrawPassTest::calls, want);
  expect_view_runs(4, {{5, 9, 14}, {6, 9, 14}, {7, 9, 14}, {8, 9, 14}});
}

TEST_F(DrawPassTest, BlinkingColourSwapsOnOddFrames) {
  add_face(0, 0, 10, 0x010F);
  ds_set_u16(ds::face_count, 1);
  for (uint16_t frame : {4, 5}) {
    SCOPED_TRACE(frame);
    ds_set_u16(ds::frame_count, frame);
    draw_faces_and_sprites();
    // Pixel (9, 5) takes the high byte, (10, 5) the low byte.
    EXPECT_EQ(view_px(9, 5), frame & 1 ? 0x0F : 0x01);
    EXPECT_EQ(view_px(10, 5), frame & 1 ? 0x01 : 0x0F);
  }
}

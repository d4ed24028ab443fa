// Pre-scaling of the stage's sprites into the block of versions: the sample
// tree at every step, full size and twice the size pixel for pixel, shared
// versions, the numbers without versions, versions too large for their
// bytes, the colours outside the 256-colour mode.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_sprite.h"
#include "sample/sample_course_things.h"
#include "sprite_fixture.h"

namespace {

class SpriteScaleTest : public SpriteTest {};

constexpr uint16_t BLOCK_END = 0xD000;

uint8_t version_px(uint16_t version, int row, int col) {
  uint16_t stored = uint16_t(version + 3 + seg_rd8(BLOCK_SEG, version));
  return seg_rd8(BLOCK_SEG, uint16_t(stored + row * version_w(version) + col));
}
uint8_t version_repeat(uint16_t version, int row) { return seg_rd8(BLOCK_SEG, uint16_t(version + 3 + row)); }

// Pixel (x, y) of the sample tree as its file holds it: each row centred.
uint8_t tree_px(int x, int y) {
  uint16_t rec = uint16_t(8 * SPR_NO_TREE);
  int w = ds_u8(uint16_t(ds::sprite_file + rec));
  uint16_t rows = ds_u16(uint16_t(ds::sprite_file + rec + 2)), sizes = ds_u16(uint16_t(ds::sprite_file + rec + 4));
  int rw = ds_u8(uint16_t(ds::sprite_file + sizes + 2 * y)) & 0x3F, pad = (w - rw) / 2;
  if (x < pad || x >= pad + rw) return 0;
  return ds_u8(uint16_t(ds::sprite_file + ds_u16(uint16_t(ds::sprite_file + rows + 2 * y)) + x - pad));
}

void attr_set(uint16_t n, uint8_t cls, uint8_t size = 8) { ds_set_u8(uint16_t(ds::sprite_kind_attr + n), uint8_t(size << 3 | cls)); }

}  // namespace

TEST_F(SpriteScaleTest, SampleTreeAtEveryStep) {
  sprites_prescale();
  EXPECT_EQ(seg_rd16(BLOCK_SEG, 0), 64);
  // The sample's steps 2, 5 .. 23 keep 3, 6 .. 24 of every 24 rows and
  // columns; 31, 39 and 47 repeat about 8, 16 and all 24 of them once more
  // (the column mask spreads its columns over 56: at step 39 15 of the
  // tree's 24 are marked; the row pattern's 24 rows come round again after
  // row 23, so step 31 repeats 8 + 2 of the 32 rows).
  struct row {
    uint16_t index;
    uint8_t w, h;
  } rows[] = {{0, 3, 4},   {1, 6, 8},   {2, 9, 12},  {3, 12, 16}, {4, 15, 20},  {5, 18, 24},
              {6, 21, 28}, {7, 24, 32}, {8, 32, 42}, {9, 39, 53}, {10, 48, 64}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.index);
    uint16_t v = version_of(SPR_NO_TREE, r.index);
    EXPECT_EQ(version_w(v), r.w);
    EXPECT_EQ(version_h(v), r.h);
    EXPECT_EQ(seg_rd8(BLOCK_SEG, v), 32) << "the source height";
    EXPECT_LE(v + 3u + 32 + r.w * r.h, BLOCK_END);
  }
}

TEST_F(SpriteScaleTest, FullSizeIsTheSourceAndTwiceTheSizeDoublesEveryPixel) {
  sprites_prescale();
  uint16_t full = version_of(SPR_NO_TREE, 7), twice = version_of(SPR_NO_TREE, 10);
  int opaque = 0;
  for (int y = 0; y < 32; y++) {
    EXPECT_EQ(version_repeat(full, y), 1);
    EXPECT_EQ(version_repeat(twice, y), 2);
    for (int x = 0; x < 24; x++) {
      ASSERT_EQ(version_px(full, y, x), tree_px(x, y)) << x << ", " << y;
      ASSERT_EQ(version_px(twice, y, 2 * x), tree_px(x, y));
      ASSERT_EQ(version_px(twice, y, 2 * x + 1), tree_px(x, y));
      opaque += tree_px(x, y) != 0;
    }
  }
  EXPECT_GT(opaque, 24 * 32 / 2) << "a tree, not an empty frame";
}

TEST_F(SpriteScaleTest, SharedVersions) {
  attr_set(31, 2);  // knocked over: uses the pictures of sprite 30, has none of its own
  sprites_prescale();
  // The stone (6 x 4) keeps one row at steps 5 and 8: stored once.
  EXPECT_EQ(version_of(2, 1), version_of(2, 2));
  EXPECT_NE(version_of(2, 2), version_of(2, 3));
  // The sun is of one size: every entry is its step-23 version.
  for (uint16_t i = 0; i < SAMPLE_SCALE_COUNT; i++) {
    EXPECT_EQ(version_of(4, i), version_of(4, 0));
    EXPECT_EQ(version_w(version_of(4, i)), 8);
    EXPECT_EQ(version_h(version_of(4, i)), 11);
  }
  // Nothing is made for sprite 31: its table word is the free offset after sprite 30.
  uint16_t after30 = version_of(30, SAMPLE_SCALE_COUNT - 1);
  EXPECT_GT(seg_rd16(BLOCK_SEG, 62), after30);
}

TEST_F(SpriteScaleTest, NumbersWithoutVersionsLeadToTheEmptyVersion) {
  // The block still holds a previous stage's versions.
  sprite_block_set(0x77);
  sprite_file_write({test_sprite_solid(4, 4, 9), test_sprite_solid(2, 6, 10)});
  attr_set(1, 0);
  attr_set(2, 0);
  sprites_prescale();
  EXPECT_EQ(version_w(version_of(1, 7)), 4);
  EXPECT_EQ(version_h(version_of(2, 7)), 6);
  for (uint16_t n = 3; n < 64; n++)
    for (uint16_t i = 0; i < SAMPLE_SCALE_COUNT; i++) {
      ASSERT_EQ(version_w(version_of(n, i)), 0) << n;
      ASSERT_EQ(version_h(version_of(n, i)), 0) << n;
    }
}

TEST_F(SpriteScaleTest, CountAboveTheSixtyFourNumbersIsCut) {
  std::vector<test_sprite> tiny(63, test_sprite_solid(1, 1, 5));
  sprite_file_write(tiny);
  for (uint16_t n = 1; n < 64; n++) attr_set(n, 1);
  ds_set_u16(ds::sprite_file_count, 200);
  sprites_prescale();
  for (uint16_t n = 1; n < 64; n++) ASSERT_EQ(version_w(version_of(n, 0)), 1) << n;
  // Word 64 (offset 128) is the empty version table's, as it was made.
  uint16_t empty = seg_rd16(BLOCK_SEG, 128);
  EXPECT_EQ(version_w(empty), 0);
  EXPECT_EQ(version_h(empty), 0);
}

TEST_F(SpriteScaleTest, VersionsTooLargeForTheirBytesAreNotStored) {
  // 140 wide: twice that does not fit the width byte.
  sprite_file_write({test_sprite_solid(140, 4, 9), test_sprite_solid(140, 4, 9)});
  attr_set(1, 0);
  attr_set(2, 0);
  sprite_steps_set({23, 47});
  ds_set_u16(uint16_t(ds::sprite_file + 8 * 2), 140 | 4 << 8);
  sprites_prescale();
  uint16_t full = version_of(1, 0);
  EXPECT_EQ(version_w(full), 140);
  EXPECT_EQ(version_of(1, 1), full) << "the entry repeats the last version";

  // A sprite whose every step is too large keeps the empty version.
  sprite_block_set();
  sprite_steps_set({47});
  sprites_prescale();
  EXPECT_EQ(version_w(version_of(1, 0)), 0);
  EXPECT_EQ(version_h(version_of(1, 0)), 0);
}

TEST_F(SpriteScaleTest, OutsideTheVgaModeColoursGoThroughTheFilesTable) {
  test_sprite s{3, 1, {0x12, 0x03, 0xA7}};
  for (int mode : {19, 13}) {
    SCOPED_TRACE(mode);
    sprite_file_write({s});
    attr_set(1, 1);
    ds_set_u16(ds::gfx_mode_chosen, uint16_t(mode));
    sprites_prescale();
    uint16_t v = version_of(1, 0);
    EXPECT_EQ(version_px(v, 0, 0), mode == 19 ? 0x12 : 0x02);
    EXPECT_EQ(version_px(v, 0, 1), 0x03);
    EXPECT_EQ(version_px(v, 0, 2), mode == 19 ? 0xA7 : 0x07);
  }
}

// The block of pre-scaled sprite versions: made by both loaders of the
// sample game's files; filling up at stage load, with the message and every
// number without versions led to an empty version.
#include <gtest/gtest.h>

#include <vector>

#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "game_fixture.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"
#include "render/render_sprite.h"

namespace {

constexpr uint16_t BLOCK_BYTES = 0xD000;

// Enter whenever a screen waits for a key.
class SpriteBlockFull : public GameStarted {
 protected:
  std::string keys() override { return "@key_wait=1,0:1C"; }
};

uint16_t block() { return ds_u16(ds::sprite_block_seg); }
uint16_t version_of(uint16_t n, uint16_t i) { return seg_rd16(block(), uint16_t(seg_rd16(block(), uint16_t(2 * n)) + 2 * i)); }

}  // namespace

TEST_F(SpriteBlockFull, MessageAndEmptyVersionsAfterTheLastThatFits) {
  test_sample_sprites_load();
  // Twenty enlarging steps: the sample's sprites need far more than the block.
  const uint8_t steps = 20;
  for (uint8_t i = 0; i < steps; i++) ds_set_u8(uint16_t(ds::sprite_scale_steps + i), uint8_t(28 + i));
  ds_set_u8(ds::sprite_scale_count, steps);
  uint32_t p = ds_u32(ds::sprite_buf_ptr);
  uint16_t seg = uint16_t(far_seg(p) + (far_off(p) >> 4) + 1);
  // The 16 bytes past the block: kept to be put back, marked meanwhile.
  std::vector<uint8_t> past(16);
  for (uint16_t i = 0; i < 16; i++) past[i] = seg_rd8(seg, uint16_t(BLOCK_BYTES + i)), seg_wr8(seg, uint16_t(BLOCK_BYTES + i), 0xEE);
  ds_set_u8(ds::msg_box_shown, 0);

  sprites_prescale();

  EXPECT_EQ(ds_u16(ds::sprite_block_seg), seg);
  EXPECT_EQ(ds_u8(ds::msg_box_shown), 1) << "message 26";
  for (uint16_t i = 0; i < 16; i++) EXPECT_EQ(seg_rd8(seg, uint16_t(BLOCK_BYTES + i)), 0xEE) << "byte " << i << " past the block";
  for (uint16_t i = 0; i < 16; i++) seg_wr8(seg, uint16_t(BLOCK_BYTES + i), past[i]);

  // Every version lies inside the block; the first number without a whole
  // set of versions is followed only by empty ones.
  uint16_t first_empty = 0;
  for (uint16_t n = 1; n < 64; n++) {
    bool empty = true;
    for (uint16_t i = 0; i < steps; i++) {
      uint16_t v = version_of(n, i);
      uint8_t h = seg_rd8(block(), v), w = seg_rd8(block(), uint16_t(v + 1)), a = seg_rd8(block(), uint16_t(v + 2));
      ASSERT_LE(uint32_t(v) + 3 + h + w * a, BLOCK_BYTES) << "sprite " << n << " version " << i;
      empty = empty && w == 0 && a == 0;
    }
    if (!empty) {
      EXPECT_EQ(first_empty, 0) << "sprite " << n << " has versions after an empty one";
    }
    if (empty && !first_empty && n > 8) first_empty = n;
  }
  EXPECT_GT(first_empty, 9) << "the first sprites fit";
  EXPECT_LT(first_empty, 32) << "the block ran full";
}

namespace {

// The scene behind the menus and a stage of the sample game, loaded as the
// game loads them.
class StageSprites : public RaceCar {
 public:
  static int loaded_seen;  // enh_sprites_loaded calls that found the versions made
};
int StageSprites::loaded_seen;

void block_clear() { mem_fill(uint32_t(ds_u16(ds::sprite_block_seg)) * 16, 0, BLOCK_BYTES); }
bool tree_versions_made() {
  uint16_t full = version_of(9, 7), twice = version_of(9, 10);
  auto byte = [](uint16_t v, uint16_t i) { return seg_rd8(block(), uint16_t(v + i)); };
  return byte(full, 1) == 24 && byte(full, 2) == 32 && byte(twice, 1) == 48 && byte(twice, 2) == 64;
}

}  // namespace

// Both loaders pre-scale the sprite file they read, then tell the enhanced view.
TEST_F(StageSprites, SceneAndStageLoadsPreScaleTheSampleSprites) {
  race_routines.enh_sprites_loaded = [] { StageSprites::loaded_seen += tree_versions_made() ? 1 : 0; };
  loaded_seen = 0;
  ds_set_u8(ds::scene_loaded, 0);
  shared_scene_load();
  EXPECT_TRUE(tree_versions_made()) << "the scene behind the menus";
  EXPECT_EQ(loaded_seen, 1);

  block_clear();
  course("SRIDGE2", 0);
  ds_set_u8(ds::menu_view, 0);
  stage_load_objects();
  EXPECT_TRUE(tree_versions_made()) << "the stage";
  EXPECT_EQ(loaded_seen, 2);
}

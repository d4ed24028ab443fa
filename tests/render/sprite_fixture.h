// The sprite tests' common set-up, on the rasteriser's (view and mirror
// buffers, the full window): the sample game's sprite file at DS:2500 with
// what its leg map says of the sprites, pre-scaled into a block of its own,
// and helpers to place a sprite in the table and the frame's list.
#pragma once

#include <cstdint>
#include <vector>

#include "raster_fixture.h"

constexpr uint16_t SPRITE_BLOCK_SEG = 0xA000;  // sprite_buf_ptr = A000:0000, the block one paragraph on
constexpr uint16_t BLOCK_SEG = SPRITE_BLOCK_SEG + 1;

// Sample sprite numbers the tests draw.
constexpr uint16_t SPR_NO_DUST = 1, SPR_NO_SIGN = 3, SPR_NO_TREE = 9, SPR_NO_CLOUD = 13;

class SpriteTest : public RasterTest {
 protected:
  void SetUp() override;
};

// A sprite file of our own at DS:2500: sprite n = index + 1, each row its
// full width, pixels row after row (0 transparent); the remap table maps
// value v to v & 15.
struct test_sprite {
  int w, h;
  std::vector<uint8_t> px;
};
test_sprite test_sprite_solid(int w, int h, uint8_t colour);
void sprite_file_write(const std::vector<test_sprite> &sprites);
// Scale steps of the versions (sprite_scale_steps, sprite_scale_count) and
// the version map: each wanted step to the last version whose step is at most it.
void sprite_steps_set(const std::vector<uint8_t> &steps);
// The block's first paragraph's far pointer, and the block cleared to `fill`.
void sprite_block_set(uint8_t fill = 0);
// A settled camera at the world origin looking along +Z at height 0 with the
// sample's level vertical tables.
void sprite_camera_set();
// Sprite-table entry e and list entry k: number `id` at world (x, z), height y.
void sprite_place(uint16_t e, uint16_t id, int16_t x, int16_t z, int16_t y);
void sprite_list_set(const std::vector<uint16_t> &entries);
uint16_t list_key(uint16_t k);
uint16_t list_entry(uint16_t k);
// Version table word i of sprite n in the block, and the version's width
// and height.
uint16_t version_of(uint16_t n, uint16_t index);
uint8_t version_w(uint16_t version);
uint8_t version_h(uint16_t version);
// Counts the view's (or the mirror's) pixels that differ from `background`.
int view_count(uint8_t background = 0);
int mirror_count(uint8_t background = 0);

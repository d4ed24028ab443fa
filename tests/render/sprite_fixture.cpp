/*
 * Sets up sprite-test state in the data segment and reads results back. SetUp runs the raster
 * set-up, loads the sample sprites, points the sprite buffer at a cleared block and settles the
 * camera. It then zeroes the sprite globals and the 320 sprite-table ids. sprite_file_write builds
 * a synthetic sprite file in four parts: an 8-byte header and one 8-byte record per sprite, then
 * per-row offset and width tables, then pixel rows, then a 256-byte remap table. The other helpers
 * write the sprite table and frame list, and read version records from the block segment.
 */
#include "sprite_fixture.h"

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"

void SpriteTest::SetUp() {
  RasterTest::SetUp();
  ds_set_u16(ds::gfx_mode_chosen, 19);
  test_sample_sprites_load();
  sprite_block_set();
  sprite_camera_set();
  ds_set_u8(ds::faces_dirty, 0);
  ds_set_u8(ds::chase_view, 0);
  ds_set_u16(ds::face_count, 0);
  ds_set_u16(ds::sprite_first, 0);
  ds_set_u16(ds::sprite_list_count, 0);
  ds_set_u16(ds::far_dist, 7168);
  ds_set_u16(ds::spr_fixed_count, 9);
  ds_set_u8(ds::world_sprite_count, 0);
  for (uint16_t e = 0; e < 320; e++) ds_set_u16(uint16_t(ds::spr_id + 2 * e), 0);
}

test_sprite test_sprite_solid(int w, int h, uint8_t colour) {
  return test_sprite{w, h, std::vector<uint8_t>(size_t(w * h), colour)};
}

void sprite_file_write(const std::vector<test_sprite> &sprites) {
  // The count includes the header as record 0, and record n sits at offset 8n, so the row tables
  // start at 8 * count. For example, two sprites give count 3 and tables at 24.
  uint16_t count = uint16_t(sprites.size() + 1);
  uint16_t at = uint16_t(8 * count);
  auto put8 = [](uint16_t off, uint8_t v) { ds_set_u8(uint16_t(ds::sprite_file + off), v); };
  auto put16 = [](uint16_t off, uint16_t v) { ds_set_u16(uint16_t(ds::sprite_file + off), v); };
  uint16_t tables = at;
  // All row tables come before any pixels, at 4 bytes per row. For heights 4 and 6, pixels start
  // at 24 + 16 + 24 = 64.
  for (const test_sprite &s : sprites) tables = uint16_t(tables + 4 * s.h);
  uint16_t pixels = tables;
  for (size_t i = 0; i < sprites.size(); i++) {
    const test_sprite &s = sprites[i];
    uint16_t n = uint16_t(i + 1);
    // Width goes in the low byte and height in the high byte.
    put16(uint16_t(8 * n), uint16_t(s.w | s.h << 8));
    put16(uint16_t(8 * n + 2), at);
    put16(uint16_t(8 * n + 4), uint16_t(at + 2 * s.h));
    for (int y = 0; y < s.h; y++) {
      put16(uint16_t(at + 2 * y), pixels);
      // Only the low 6 bits of the width are stored as the row width.
      put16(uint16_t(at + 2 * s.h + 2 * y), uint16_t(s.w & 0x3F));
      for (int x = 0; x < s.w; x++) put8(uint16_t(pixels + x), s.px[size_t(y * s.w + x)]);
      pixels = uint16_t(pixels + s.w);
    }
    at = uint16_t(at + 4 * s.h);
  }
  put16(0, 0);
  put16(2, tables);
  put16(4, pixels);
  put16(6, count);
  // The remap table follows the last pixel row; header word 4 holds its offset.
  for (int v = 0; v < 256; v++) put8(uint16_t(pixels + v), uint8_t(v & 15));
}

void sprite_steps_set(const std::vector<uint8_t> &steps) {
  for (size_t i = 0; i < steps.size(); i++) ds_set_u8(uint16_t(ds::sprite_scale_steps + i), steps[i]);
  ds_set_u8(ds::sprite_scale_count, uint8_t(steps.size()));
  // Each wanted step maps to the last index whose step is at most it, or 0 if none is. With steps
  // {23, 47}, want 30 gives 0 and want 47 gives 1.
  for (int want = 0; want < 49; want++) {
    uint8_t index = 0;
    for (size_t i = 0; i < steps.size(); i++)
      if (steps[i] <= want) index = uint8_t(i);
    ds_set_u8(uint16_t(ds::sprite_version_map + want), index);
  }
}

void sprite_block_set(uint8_t fill) {
  ds_set_u32(ds::sprite_buf_ptr, far_make(SPRITE_BLOCK_SEG, 0));
  mem_fill(uint32_t(SPRITE_BLOCK_SEG) * 16, fill, 0x10000);
}

void sprite_camera_set() {
  ds_set_u16(ds::cam_x4, 0);
  ds_set_u16(ds::cam_z4, 0);
  ds_set_u16(ds::cam_y, 0);
  ds_set_u16(ds::cam_heading, 0);
  ds_set_i8(ds::cam_roll, 0);
  ds_set_u16(ds::car_pitch, 0);
}

void sprite_place(uint16_t e, uint16_t id, int16_t x, int16_t z, int16_t y) {
  ds_set_u16(uint16_t(ds::spr_id + 2 * e), id);
  ds_set_i16(uint16_t(ds::spr_x + 2 * e), x);
  ds_set_i16(uint16_t(ds::spr_z + 2 * e), z);
  ds_set_i16(uint16_t(ds::spr_y + 2 * e), y);
}

void sprite_list_set(const std::vector<uint16_t> &entries) {
  // Entries are stored doubled, and list_entry halves them back.
  for (size_t k = 0; k < entries.size(); k++) ds_set_u16(uint16_t(ds::sprite_list + 2 * k), uint16_t(2 * entries[k]));
  ds_set_u16(ds::sprite_list_count, uint16_t(entries.size()));
}

uint16_t list_key(uint16_t k) { return ds_u16(uint16_t(ds::sprite_key + 2 * k)); }
uint16_t list_entry(uint16_t k) { return uint16_t(ds_u16(uint16_t(ds::sprite_list + 2 * k)) / 2); }

uint16_t version_of(uint16_t n, uint16_t index) {
  // Word n of the block is the offset of sprite n's version table; index picks a word within that
  // table.
  return seg_rd16(BLOCK_SEG, uint16_t(seg_rd16(BLOCK_SEG, uint16_t(2 * n)) + 2 * index));
}
uint8_t version_w(uint16_t version) { return seg_rd8(BLOCK_SEG, uint16_t(version + 1)); }
uint8_t version_h(uint16_t version) { return seg_rd8(BLOCK_SEG, uint16_t(version + 2)); }

int view_count(uint8_t background) {
  int n = 0;
  for (int y = 0; y < VIEW_H; y++)
    for (int x = 0; x < VIEW_W; x++) n += view_px(x, y) != background;
  return n;
}

int mirror_count(uint8_t background) {
  int n = 0;
  for (int y = 0; y < MIRROR_H; y++)
    for (int x = 0; x < MIRROR_W; x++) n += mirror_px(x, y) != background;
  return n;
}

/*
 * Builds the shared frame scene for the world tests in `mem` and gives them helpers to read and
 * write it. SetUp loads the sample image and resets the race routines. It then writes the
 * full-window view and the face block pointers, and picks graphics mode 19. Tests write models to
 * a segment in course-file layout with test_model_write and point directory entries at them. The
 * accessors read back vertex words, 10-byte face records, keys and order words.
 */
#include "world_fixture.h"

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"

namespace {

// The full window: its octant angles and centre column.
void full_view_set() {
  const uint16_t octant_angle[8] = {0x1400, 0x9400, 0x9400, 0x1400, 0x5400, 0x5400, 0xD400, 0xD400};
  for (int k = 0; k < 8; k++) ds_set_u16(uint16_t(ds::octant_angle + 2 * k), octant_angle[k]);
  ds_set_u16(ds::view_centre_col, FULL_VIEW_CENTRE);
  ds_set_u16(ds::view_horizon, uint16_t(TEST_HORIZON));
  ds_set_u16(ds::horizon_row, uint16_t(TEST_HORIZON));
  ds_set_u16(ds::top_row, 96);
}

void face_block_set() {
  // Face records start at offset 0 of FACE_SEG, and the order, key and remap arrays sit at their
  // fixed offsets in the same segment.
  ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
  ds_set_u32(ds::face_order_ptr, far_make(FACE_SEG, ORDER_OFF));
  ds_set_u32(ds::face_key_ptr, far_make(FACE_SEG, KEY_OFF));
  ds_set_u32(ds::colour_remap_ptr, far_make(FACE_SEG, REMAP_OFF));
  // An identity remap for codes 0..31, so each colour code is drawn as itself unless a test
  // overwrites its entry.
  for (int k = 0; k < 32; k++) seg_wr8(FACE_SEG, uint16_t(REMAP_OFF + k), uint8_t(k));
  ds_set_u32(ds::scene_buf_ptr, far_make(SCENE_SEG, 0));
  ds_set_u32(ds::stage_buf_ptr, far_make(STAGE_SEG, 0));
  ds_set_u32(ds::vehicle_models_ptr, far_make(VEHICLE_SEG, 0));
}

}  // namespace

test_model test_point_model(int16_t y, int16_t x, int16_t z) {
  test_model m;
  m.y = {y};
  m.x = {x};
  m.z = {z};
  m.faces = {{face_w0(0, 0), 0, 0, 0}};
  return m;
}

// Lays out a 4-byte header: face, vertex and sprite counts as single bytes, then a zero. After it
// come all y, then all x, then all z words, then four words per face and four per sprite. The
// vertex count comes from y alone. The model tests' square takes 4 + 24 + 40 + 16 = 84 bytes.
uint16_t test_model_write(uint16_t seg, uint16_t at, const test_model &m) {
  const uint16_t v = uint16_t(m.y.size());
  seg_wr8(seg, at, uint8_t(m.faces.size()));
  seg_wr8(seg, uint16_t(at + 1), uint8_t(v));
  seg_wr8(seg, uint16_t(at + 2), uint8_t(m.sprites.size()));
  seg_wr8(seg, uint16_t(at + 3), 0);
  uint16_t p = uint16_t(at + 4);
  for (const auto *arr : {&m.y, &m.x, &m.z})
    for (int16_t w : *arr) seg_wr16(seg, p, uint16_t(w)), p = uint16_t(p + 2);
  for (const auto &f : m.faces)
    for (uint16_t w : f) seg_wr16(seg, p, w), p = uint16_t(p + 2);
  for (const auto &s : m.sprites)
    for (uint16_t w : s) seg_wr16(seg, p, w), p = uint16_t(p + 2);
  return p;
}

void test_dir_entry(uint16_t seg, uint16_t index, uint16_t value) { seg_wr16(seg, uint16_t(2 * index), value); }

uint16_t vtx_word(uint16_t table, uint16_t i) { return ds_u16(uint16_t(table + 2 * i)); }
void vtx_word_set(uint16_t table, uint16_t i, uint16_t v) { ds_set_u16(uint16_t(table + 2 * i), v); }
// Word w of face i sits at 10·i + 2·w, so face 7's word 3 is at offset 76.
uint16_t face_word(uint16_t index, unsigned word) { return seg_rd16(FACE_SEG, uint16_t(10 * index + 2 * word)); }
uint8_t face_byte(uint16_t index, unsigned byte) { return seg_rd8(FACE_SEG, uint16_t(10 * index + byte)); }
uint16_t key_word(uint16_t i) { return seg_rd16(FACE_SEG, uint16_t(KEY_OFF + 2 * i)); }
uint16_t order_word(uint16_t i) { return seg_rd16(FACE_SEG, uint16_t(ORDER_OFF + 2 * i)); }
void key_order_set(uint16_t i, uint16_t key, uint16_t order) {
  seg_wr16(FACE_SEG, uint16_t(KEY_OFF + 2 * i), key);
  seg_wr16(FACE_SEG, uint16_t(ORDER_OFF + 2 * i), order);
}

void WorldTest::SetUp() {
  test_load_sample_image();
  race_routines_reset();
  full_view_set();
  face_block_set();
  ds_set_u16(ds::gfx_mode_chosen, 19);
}

void WorldTest::TearDown() { race_routines_reset(); }

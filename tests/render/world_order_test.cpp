// Face order: the depth keys of the faces and the two sorts, with the edge
// cases that ran the DOS program's scans past the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_world.h"
#include "world_fixture.h"

namespace {

constexpr uint16_t GUARD = 0;  // a key smaller than any: a scan that leaves the range swaps it in

struct sort_case {
  const char *name;
  std::vector<uint16_t> keys;
};

std::vector<uint16_t> ramp(int n, int from, int step) {
  std::vector<uint16_t> v;
  for (int i = 0; i < n; i++) v.push_back(uint16_t(from + i * step));
  return v;
}

std::vector<uint16_t> scrambled(int n) {
  std::vector<uint16_t> v;
  uint32_t s = 12345;
  for (int i = 0; i < n; i++) {
    s = s * 1103515245u + 12345u;
    v.push_back(uint16_t((s >> 16) % 50 + 1));  // many equal keys
  }
  return v;
}

const sort_case SORT_CASES[] = {
    {"ascending short", ramp(5, 10, 10)},
    {"ascending long", ramp(40, 10, 7)},
    {"descending long", ramp(40, 400, -9)},
    {"all equal short", std::vector<uint16_t>(6, 77)},
    {"all equal long", std::vector<uint16_t>(50, 77)},
    {"pivot smallest then equal", {3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    {"pivot largest", {900, 1, 5, 3, 7, 2, 8, 4, 6, 9, 11, 10, 12, 14, 13, 15, 17, 16, 18, 20, 19, 21, 22, 23}},
    {"two", {20, 10}},
    {"two equal", {20, 20}},
    {"one", {42}},
    {"scrambled", scrambled(300)},
};

// Keys at indices 1..n with a guard on each side; order words carry the
// position each key started at.
void range_fill(const std::vector<uint16_t> &keys) {
  key_order_set(0, GUARD, 0xAAAA);
  for (size_t i = 0; i < keys.size(); i++) key_order_set(uint16_t(i + 1), keys[i], uint16_t(0x8000 + i));
  key_order_set(uint16_t(keys.size() + 1), GUARD, 0xBBBB);
}

uint16_t first_key() { return uint16_t(KEY_OFF + 2); }
uint16_t last_key(size_t n) { return uint16_t(KEY_OFF + 2 * n); }

// The keys come out ascending, each order word still with its key, the guards untouched.
void expect_sorted(const std::vector<uint16_t> &keys) {
  const size_t n = keys.size();
  EXPECT_EQ(key_word(0), GUARD);
  EXPECT_EQ(order_word(0), 0xAAAA);
  EXPECT_EQ(key_word(uint16_t(n + 1)), GUARD);
  EXPECT_EQ(order_word(uint16_t(n + 1)), 0xBBBB);
  std::vector<bool> seen(n);
  for (size_t i = 1; i <= n; i++) {
    uint16_t at = order_word(uint16_t(i)) - 0x8000;
    ASSERT_LT(at, n) << "position " << i;
    EXPECT_FALSE(seen[at]) << "order word " << at << " twice";
    seen[at] = true;
    EXPECT_EQ(key_word(uint16_t(i)), keys[at]) << "position " << i;
    if (i > 1) {
      EXPECT_LE(key_word(uint16_t(i - 1)), key_word(uint16_t(i))) << "position " << i;
    }
  }
}

}  // namespace

TEST_F(WorldTest, QuicksortStaysInsideItsRange) {
  for (const auto &c : SORT_CASES) {
    SCOPED_TRACE(c.name);
    range_fill(c.keys);
    faces_quicksort(first_key(), last_key(c.keys.size()));
    expect_sorted(c.keys);
  }
}

TEST_F(WorldTest, BubbleSortStaysInsideItsRangeAndKeepsEqualKeysInOrder) {
  for (const auto &c : SORT_CASES) {
    SCOPED_TRACE(c.name);
    range_fill(c.keys);
    key_order_set(0, 0xFFFF, 0xAAAA);  // a larger key before the range must not be taken in
    faces_bubble_sort(first_key(), last_key(c.keys.size()));
    EXPECT_EQ(key_word(0), 0xFFFF);
    key_order_set(0, GUARD, 0xAAAA);
    expect_sorted(c.keys);
    for (size_t i = 2; i <= c.keys.size(); i++)
      if (key_word(uint16_t(i - 1)) == key_word(uint16_t(i))) {
        EXPECT_LT(order_word(uint16_t(i - 1)), order_word(uint16_t(i))) << "equal keys swapped at " << i;
      }
  }
}

namespace {

// Vertex keys and faces of every kind, with the key each face must get.
struct key_case {
  const char *name;
  std::array<uint16_t, 4> words;
  uint16_t key;
};
const uint16_t VERTEX_KEYS[] = {100, 200, 400, 1000, 0xFFF0, 0xFFF0};
const key_case KEY_CASES[] = {
    {"point", {face_w0(0, 2), 0, 0, 0}, 400},
    {"point with the maximum bit", {face_w0(0, 2, true), 0, 0, 0}, 400},
    {"line, average", {face_w0(1, 0), 1, 0, 0}, 150},
    {"line, maximum", {face_w0(1, 0, true), 1, 0, 0}, 200},
    {"triangle, 11/32 of the sum", {face_w0(2, 0), 1, 2, 0}, 242},
    {"triangle, maximum", {face_w0(2, 0, true), 1, 2, 0}, 400},
    {"quadrilateral, average", {face_w0(3, 0), 1, 2, 0x7803}, 425},
    {"quadrilateral, maximum", {face_w0(3, 0, true), 1, 2, 0x7803}, 1000},
    {"line, the pair's sum wraps", {face_w0(1, 4), 5, 0, 0}, 0x7FF0},
    {"triangle, the pair's sum wraps", {face_w0(2, 4), 5, 4, 0}, 0xAFF0},
    {"quadrilateral, both pairs wrap", {face_w0(3, 4), 5, 4, 5}, 0x7FF0},
};

void key_scene_set() {
  for (uint16_t v = 0; v < 6; v++) vtx_word_set(ds::vtx_key, v, VERTEX_KEYS[v]);
  uint16_t n = 0;
  for (const auto &c : KEY_CASES) {
    for (unsigned w = 0; w < 4; w++) seg_wr16(FACE_SEG, uint16_t(10 * n + 2 * w), c.words[w]);
    n++;
  }
  ds_set_u16(ds::face_count, n);
}

}  // namespace

TEST_F(WorldTest, FaceKeysByKind) {
  key_scene_set();
  ds_set_u8(ds::full_sort, 1);
  ds_set_u16(ds::view_age, 40);
  faces_sort_keys();
  EXPECT_EQ(ds_u8(ds::full_sort), 0);
  EXPECT_EQ(ds_u16(ds::view_age), 0);
  const uint16_t n = ds_u16(ds::face_count);
  for (uint16_t i = 0; i < n; i++) {
    uint16_t face = order_word(i) / 10;
    ASSERT_LT(face, n);
    EXPECT_EQ(key_word(i), KEY_CASES[face].key) << KEY_CASES[face].name;
    if (i) {
      EXPECT_LE(key_word(uint16_t(i - 1)), key_word(i));
    }
  }
}

namespace {

// Faces 0..3 (points) with keys 50, 50, 10, 50; the last frame's order was
// 3, 1, 0, 2, and the order entry after them holds 0xEEEE.
void last_frame_set(uint8_t full_sort, uint8_t faces_dirty) {
  for (uint16_t v = 0; v < 4; v++) vtx_word_set(ds::vtx_key, v, v == 2 ? 10 : 50);
  for (uint16_t f = 0; f < 4; f++) seg_wr16(FACE_SEG, uint16_t(10 * f), face_w0(0, f));
  const uint16_t last_order[] = {3, 1, 0, 2};
  for (uint16_t i = 0; i < 4; i++) key_order_set(i, 0, uint16_t(10 * last_order[i]));
  key_order_set(4, 0, 0xEEEE);
  ds_set_u16(ds::face_count, 4);
  ds_set_u8(ds::full_sort, full_sort);
  ds_set_u8(ds::faces_dirty, faces_dirty);
  ds_set_u16(ds::view_age, 40);
}

}  // namespace

TEST_F(WorldTest, NearlySortedFramesKeepTheLastOrder) {
  last_frame_set(0, 0);
  faces_sort_keys();
  // Face 2 moves to the front; the equal keys keep their order 3, 1, 0.
  const uint16_t want[] = {2, 3, 1, 0};
  for (uint16_t i = 0; i < 4; i++) EXPECT_EQ(order_word(i), 10 * want[i]) << i;
  EXPECT_EQ(ds_u16(ds::view_age), 40);
  EXPECT_EQ(order_word(4), 0xEEEE);
}

TEST_F(WorldTest, EitherRebuildFlagStartsTheOrderAfresh) {
  // The order starts again from 0, 1, 2, 3 and the quicksort runs: the
  // pivot (key 50 of face 0) scans to the end, stops j at face 2's key and
  // changes places with it: 2, 1, 0, 3.
  struct row {
    uint8_t full_sort, faces_dirty;
  };
  const row rows[] = {{0, 1}, {1, 0}, {1, 1}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "full_sort " << int(r.full_sort) << " faces_dirty " << int(r.faces_dirty));
    last_frame_set(r.full_sort, r.faces_dirty);
    faces_sort_keys();
    const uint16_t want[] = {2, 1, 0, 3};
    for (uint16_t i = 0; i < 4; i++) EXPECT_EQ(order_word(i), 10 * want[i]) << i;
    EXPECT_EQ(order_word(4), 40) << "every entry of the order is reset";
    EXPECT_EQ(ds_u16(ds::view_age), 0);
    EXPECT_EQ(ds_u8(ds::full_sort), 0);
    EXPECT_EQ(ds_u8(ds::faces_dirty), r.faces_dirty) << "left for the sprite pass to clear";
  }
}

TEST_F(WorldTest, FewerThanTwoFacesAreNotSorted) {
  for (uint16_t count : {0, 1}) {
    SCOPED_TRACE(count);
    vtx_word_set(ds::vtx_key, 0, 500);
    seg_wr16(FACE_SEG, 0, face_w0(0, 0));
    for (uint16_t i = 0; i < 4; i++) seg_wr16(FACE_SEG, uint16_t(KEY_OFF + 2 * i), 0xFFFF);
    ds_set_u16(ds::face_count, count);
    ds_set_u8(ds::full_sort, 1);
    faces_sort_keys();
    EXPECT_EQ(ds_u8(ds::full_sort), 0);
    EXPECT_EQ(order_word(0), 0);
    EXPECT_EQ(key_word(0), count ? 500 : 0xFFFF);
    for (uint16_t i = 1; i < 4; i++) EXPECT_EQ(key_word(i), 0xFFFF) << i;
    // The order array is rebuilt whole, and its last entry (the word before
    // the key array) is still face 1599's record.
    EXPECT_EQ(seg_rd16(FACE_SEG, uint16_t(KEY_OFF - 2)), 15990);
  }
}

TEST_F(WorldTest, OrderResetCoversEveryRecord) {
  face_order_reset();
  for (uint16_t i : {0, 1, 799, 1599}) EXPECT_EQ(order_word(i), 10 * i) << i;
}

// The frame's sprite list: which sprites are listed, the order far to near
// (the cockpit's own car kept first), the sorts' bounds, the animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_sprite.h"
#include "sprite_fixture.h"

namespace {

class SpriteListTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    render_sprite_install();
    calls.clear();
  }

 public:
  static std::string calls;
};
std::string SpriteListTest::calls;

void prepare() { race_call(race_routines.sprites_frame_prepare); }

uint16_t word(uint16_t table, uint16_t e) { return ds_u16(uint16_t(table + 2 * e)); }
void word_set(uint16_t table, uint16_t e, uint16_t v) { ds_set_u16(uint16_t(table + 2 * e), v); }

std::vector<uint16_t> listed() {
  std::vector<uint16_t> v;
  for (uint16_t k = 0; k < ds_u16(ds::sprite_list_count); k++) v.push_back(list_entry(k));
  return v;
}

}  // namespace

TEST_F(SpriteListTest, FixedSpritesWithinOneCellThenTheWorldsSprites) {
  ds_set_u16(ds::spr_fixed_count, 14);
  sprite_place(0, 0x11, 0x4010, 0x2010, 0);  // the player's car
  // Entries 9..13: map cells by the high byte & 0xFC, relative to the car's.
  const uint16_t x_high[5] = {0x44, 0x48, 0x3C, 0x38, 0x43};
  for (uint16_t i = 0; i < 5; i++) sprite_place(uint16_t(9 + i), 5, int16_t(x_high[i] << 8), 0x2000, 0);
  word_set(ds::spr_id, 13, 0x40);  // number 0: not listed
  ds_set_u8(ds::world_sprite_count, 3);
  sprite_place(14, 0x2000, 0, 0, 0);  // a non-zero word
  sprite_place(16, 9, 0, 0, 0);
  sprite_list_build();
  EXPECT_EQ(listed(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 16}));
}

TEST_F(SpriteListTest, ListAndFixedCountLimits) {
  // 200 world sprites: 152 entries at most.
  ds_set_u8(ds::world_sprite_count, 200);
  for (uint16_t e = 9; e < 209; e++) word_set(ds::spr_id, e, 9);
  sprite_list_build();
  EXPECT_EQ(ds_u16(ds::sprite_list_count), 152);
  EXPECT_EQ(list_entry(151), 151);

  // A fixed count beyond the table's 320 entries: the words past the table
  // (here all looking like near sprites) are not taken for entries.
  for (uint16_t e = 0; e < 320; e++) {
    word_set(ds::spr_id, e, 0);
    word_set(ds::spr_x, e, 0x4001);
    word_set(ds::spr_z, e, 0x4001);
    word_set(ds::spr_y, e, 0x4001);
  }
  ds_set_u16(ds::spr_fixed_count, 1000);
  ds_set_u8(ds::world_sprite_count, 40);
  sprite_list_build();
  EXPECT_EQ(ds_u16(ds::sprite_list_count), 9);
}

// Far to near; in the cockpit the player's car (entry 0, the nearest)
// keeps list position 0 and is never sorted.
TEST_F(SpriteListTest, CockpitKeepsTheCarFirst) {
  struct row {
    uint8_t chase, rebuilt;
    std::vector<uint16_t> order;
  } rows[] = {{0, 1, {0, 11, 9, 12, 10}}, {0, 0, {0, 11, 9, 12, 10}}, {1, 1, {11, 9, 12, 10, 0}},
              {1, 0, {11, 9, 12, 10, 0}}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "chase " << int(r.chase) << " rebuilt " << int(r.rebuilt));
    for (uint16_t e = 0; e < 9; e++) word_set(ds::spr_id, e, 0);
    sprite_place(0, 0x11, 0, 10, 0);
    const int16_t z[4] = {600, 100, 900, 300};
    for (uint16_t i = 0; i < 4; i++) sprite_place(uint16_t(9 + i), 9, 0, z[i], 0);
    sprite_list_set({0, 9, 10, 11, 12});
    ds_set_u8(ds::chase_view, r.chase);
    ds_set_u8(ds::faces_dirty, r.rebuilt);
    if (r.rebuilt) ds_set_u8(ds::world_sprite_count, 4);
    prepare();
    std::vector<uint16_t> got = listed();
    if (r.rebuilt) got.erase(std::remove_if(got.begin(), got.end(), [](uint16_t e) { return e >= 1 && e <= 8; }), got.end());
    EXPECT_EQ(got, r.order);
  }
}

TEST_F(SpriteListTest, PrepareCallsTheFarDriftAndTheContactsAfterTheAnimation) {
  race_routines.enh_drift_far_sprites = [] { SpriteListTest::calls += "drift "; };
  race_routines.sprite_collisions = [] {
    // The contacts see the sorted list and the animated sprites.
    SpriteListTest::calls += "contacts " + std::to_string(list_entry(1)) + " " + std::to_string(word(ds::spr_x, 9));
  };
  ds_set_u16(ds::drift_x, 5);
  sprite_place(9, 0x80 | 9, 0, 300, 0);
  sprite_place(10, 9, 0, 900, 0);
  sprite_list_set({0, 9, 10});
  prepare();
  EXPECT_EQ(calls, "drift contacts 10 5");
}

// The quicksort and the bubble sort stay inside their range whatever the
// keys: the entries around it hold keys that would draw unbounded scans on.
TEST_F(SpriteListTest, SortsStayInsideTheirRange) {
  struct row {
    const char *name;
    std::vector<uint16_t> keys;
  };
  std::vector<row> rows = {
      {"two", {1, 2}},
      {"all equal", std::vector<uint16_t>(30, 500)},
      {"pivot largest", {0xFFFF, 3, 9, 1, 0xFFFF, 7, 2, 2, 8, 4, 6, 5, 1, 3, 9, 0, 7, 7, 2, 1, 8, 3, 5}},
      {"pivot smallest", {0, 3, 9, 1, 0xFFFF, 7, 2, 2, 8, 4, 6, 5, 1, 3, 9, 0, 7, 7, 2, 1, 8, 3, 5}},
      {"ascending", {}},
      {"descending", {}},
      {"scattered", {}},
  };
  for (uint16_t i = 0; i < 40; i++) {
    rows[4].keys.push_back(uint16_t(i * 100));
    rows[5].keys.push_back(uint16_t(60000 - i * 100));
    rows[6].keys.push_back(uint16_t((i * 7919u) % 13 * 5000));
  }
  for (bool quick : {true, false})
    for (const row &r : rows) {
      SCOPED_TRACE(testing::Message() << r.name << (quick ? " quicksort" : " bubble sort"));
      const uint16_t n = uint16_t(r.keys.size()), before = 3, after = uint16_t(before + n);
      // Around the range: keys that pass every scan, and tags in the other arrays.
      const uint16_t outside[2][2] = {{0, 0}, {0xFFFF, 0xFFFF}};
      for (uint16_t j = 0; j < 2; j++) {
        word_set(ds::sprite_key, uint16_t(before - 1 - j), outside[0][j]);
        word_set(ds::sprite_key, uint16_t(after + j), outside[1][j]);
      }
      for (uint16_t k = 0; k < 152; k++) {
        if (k >= before && k < after) word_set(ds::sprite_key, k, r.keys[k - before]);
        uint16_t key = word(ds::sprite_key, k);
        word_set(ds::sprite_dist, k, uint16_t(key ^ 0x5A5A));
        word_set(ds::sprite_list, k, uint16_t(2 * k));
        word_set(ds::sprite_sx, k, uint16_t(k));
      }
      uint16_t first = uint16_t(ds::sprite_key + 2 * before), last = uint16_t(ds::sprite_key + 2 * (after - 1));
      if (quick) sprite_qsort(first, last);
      else sprite_bubble_sort(first, last);

      std::vector<uint16_t> want = r.keys, got;
      std::sort(want.begin(), want.end(), std::greater<uint16_t>());
      for (uint16_t k = before; k < after; k++) got.push_back(word(ds::sprite_key, k));
      EXPECT_EQ(got, want);
      for (uint16_t k = 0; k < 152; k++) {
        uint16_t key = word(ds::sprite_key, k);
        ASSERT_EQ(word(ds::sprite_dist, k), uint16_t(key ^ 0x5A5A)) << "entry " << k << " moved whole";
        ASSERT_EQ(word(ds::sprite_list, k), uint16_t(2 * word(ds::sprite_sx, k)));
        if (k < before || k >= after) {
          ASSERT_EQ(word(ds::sprite_sx, k), k) << "entry " << k << " outside the range";
        }
      }
    }
}

TEST_F(SpriteListTest, BubbleSortKeepsEqualKeysInOrder) {
  const uint16_t keys[4] = {5, 5, 7, 5};
  for (uint16_t k = 0; k < 4; k++) word_set(ds::sprite_key, k, keys[k]), word_set(ds::sprite_sx, k, k);
  sprite_bubble_sort(ds::sprite_key, uint16_t(ds::sprite_key + 6));
  std::vector<uint16_t> tags;
  for (uint16_t k = 0; k < 4; k++) tags.push_back(word(ds::sprite_sx, k));
  EXPECT_EQ(tags, (std::vector<uint16_t>{2, 0, 1, 3}));
}

// Drifting sprites move every frame, drawn or not (3000 is beyond the far
// distance); an animation step counts down and then becomes its successor;
// the crash's pieces fly while debris_step is 9 or more.
TEST_F(SpriteListTest, Animation) {
  ds_set_u16(ds::drift_x, uint16_t(-3));
  ds_set_u16(ds::drift_z, 2);
  word_set(ds::sprite_successor, 5, 0x0007);
  ds_set_u16(ds::eye_height, 40);
  word_set(ds::spr_y, 0, 500);
  for (uint16_t j = 0; j < 3; j++) {
    ds_set_i8(uint16_t(ds::debris_dx + j), int8_t(-4 + j));
    ds_set_i8(uint16_t(ds::debris_dz + j), int8_t(6 + j));
  }
  ds_set_u8(uint16_t(ds::debris_y + (20 - 12) * 3 + 1), 30);
  struct row {
    uint16_t id;
    uint8_t debris_step;
    int frames;
    uint16_t id_after;
    int16_t x_after, z_after, y_after;
  } rows[] = {
      {0x40 | 13, 0, 3, 0x40 | 13, 100, 3006, 0},
      {0x80 | 13, 0, 3, 0x80 | 13, 91, 3000, 0},
      {0xC0 | 13, 0, 1, 0xC0 | 13, 97, 3002, 0},
      {0xA200 | 5, 0, 1, 0xA100 | 5, 100, 3000, 0},
      {0xA200 | 5, 0, 2, 0xA000 | 7, 100, 3000, 0},
      {0xA240 | 5, 0, 2, 0xA040 | 7, 100, 3004, 0},
      {7, 12, 1, 7, 97, 3007, 30 + 500 - 40},
      {7, 8, 1, 7, 100, 3000, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.id << " frames " << r.frames);
    sprite_place(9, r.id, 100, 3000, 0);
    sprite_list_set({0, 9});
    ds_set_u8(ds::debris_step, r.debris_step);
    for (int f = 0; f < r.frames; f++) prepare();
    EXPECT_EQ(word(ds::spr_id, 9), r.id_after);
    EXPECT_EQ(int16_t(word(ds::spr_x, 9)), r.x_after);
    EXPECT_EQ(int16_t(word(ds::spr_z, 9)), r.z_after);
    EXPECT_EQ(int16_t(word(ds::spr_y, 9)), r.y_after);
  }
}

// The car's contacts: the frame's nearest faces (walls, signs, fences and
// breakable objects), the frame's nearest sprites, and the start of a crash
// with the search for the vehicle whose face was hit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "sim/sim_collide.h"

namespace {

// The face block: records at offset 0, the order and the key arrays after them.
constexpr uint16_t FACE_SEG = 0x4000, ORDER_OFF = 16000, KEY_OFF = 19200;
// SetUp copies these into car_half_height, near_hit_dist and sprite_hit_dist, and the rows place
// faces and keys against them. A wall's key of FACE_REACH still hits and FACE_REACH + 1 does not;
// a sprite's key must stay below SPRITE_REACH.
constexpr uint16_t CAR_Y = 1000, HALF_BAND = 32, FACE_REACH = 160, SPRITE_REACH = 96;
// SetUp puts CAR_X_BEFORE in car_pos_prev3, so a bounce shows as car_x set back to it.
constexpr int32_t CAR_X = 0x123456, CAR_X_BEFORE = 0x120000;  // now and two steps earlier
constexpr uint16_t NOT_SET = 0xFFFF;
constexpr uint16_t BODY_DAMAGE = 4;  // what random_damage does with a random word of 0 and no sound

// The DS tables are read as arrays of words, with element i at table + 2 * i.
uint16_t word_of(uint16_t table, uint16_t i) { return ds_u16(ds_elem(table, i, 2)); }
void word_set(uint16_t table, uint16_t i, uint16_t v) { ds_set_u16(ds_elem(table, i, 2), v); }

// Each face record takes 10 bytes. Only its first four words are written, so record k starts at
// byte 10 * k of FACE_SEG.
void face_put(uint16_t k, std::array<uint16_t, 4> w) {
  for (unsigned i = 0; i < 4; i++) seg_wr16(FACE_SEG, uint16_t(10 * k + 2 * i), w[i]);
}
uint16_t face_word(uint16_t k, unsigned i) { return seg_rd16(FACE_SEG, uint16_t(10 * k + 2 * i)); }
// The key and order arrays are filled in parallel at the same index. The order entry holds the
// face record's byte offset (10 * face), not the face number.
void order_put(uint16_t i, uint16_t key, uint16_t face) {
  seg_wr16(FACE_SEG, uint16_t(KEY_OFF + 2 * i), key);
  seg_wr16(FACE_SEG, uint16_t(ORDER_OFF + 2 * i), uint16_t(10 * face));
}

// A quadrilateral on vertices 4k .. 4k + 3 of class `cls`, its bottom edge at
// `low` and its top edge at `high`.
void quad_put(uint16_t k, uint16_t cls, int16_t low, int16_t high) {
  // The first word carries vertex 4k with 0xC000 set, and the class goes into the fourth word
  // above bit 11. For quad 3 of class 2 that word is 0x1000 | 15 = 0x100F. Vertices 4k and 4k + 1
  // get `low`, the other two get `high`.
  uint16_t v = uint16_t(4 * k);
  face_put(k, {uint16_t(0xC000 | v), uint16_t(v + 1), uint16_t(v + 2), uint16_t(cls << 11 | (v + 3))});
  for (uint16_t i = 0; i < 4; i++) word_set(ds::vtx_y, uint16_t(v + i), uint16_t(i < 2 ? low : high));
}

// The table-driven tests call SetUp again for each row, so every row starts from the same reloaded
// image and resting state.
class Collide : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    race_routines_reset();
    ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
    ds_set_u16(ds::face_order_ptr, ORDER_OFF);
    ds_set_u16(ds::face_key_ptr, KEY_OFF);
    // The contacts' inputs and the state they change, at rest.
    const std::pair<uint16_t, uint16_t> words[] = {
        {ds::face_count, 0},           {ds::vertex_count, 64},      {ds::near_hit_dist, FACE_REACH},
        {ds::car_half_height, HALF_BAND}, {ds::sprite_hit_dist, SPRITE_REACH}, {ds::ground_speed, 0},
        {ds::car_damage, 0},           {ds::near_hit, NOT_SET},     {ds::built_cell, 0x0202},
        {ds::pending_message, 0},      {ds::obj_count, 8},          {ds::obj_vehicle_count, 4},
        {ds::obj_moving_count, 4},
    };
    // The order here does not matter: each pair is an independent word write.
    for (const auto &[at, v] : words) ds_set_u16(at, v);
    // All these flags start cleared, so any nonzero value after a call was set by the contact
    // code.
    for (uint16_t at : {ds::chase_view, ds::sound_on, ds::crash_grace, ds::crash_pending, ds::wall_hit,
                        ds::shake_frames, ds::bump_frames, ds::replay_request})
      ds_set_u8(at, 0);
    ds_set_u32(ds::random_seed, 0);  // random_damage: body damage, silently
    // The car's height is sprite entry 0's spr_y. The vertical band a face must reach is CAR_Y ±
    // HALF_BAND, which is 968..1032.
    word_set(ds::spr_y, 0, CAR_Y);
    ds_set_i32(ds::car_x, CAR_X);
    ds_set_i32(ds::car_pos_prev3, CAR_X_BEFORE);
    // Clearing every object's face range means no object owns a face unless the test gives it one.
    for (uint16_t j = 0; j < 160; j++) {
      word_set(ds::obj_fstart, j, 0);
      word_set(ds::obj_fcount, j, 0);
    }
  }
  void TearDown() override { race_routines_reset(); }

  // A crash and a miss both leave car_x at CAR_X.
  bool bounced() { return ds_i32(ds::car_x) == CAR_X_BEFORE; }
};

// ---- faces -------------------------------------------------------------------------

// Face 3 is the one the car meets; it is first in the order (the nearest).
constexpr uint16_t HIT_FACE = 3;

struct wall_row {
  const char *what;
  uint16_t cls;
  int16_t low, high;  // the face's bottom and top
  uint16_t key, speed;
  // A single value is checked against both flags: 1 for a crash on a class 1 wall, 2 for a class 2
  // wall.
  uint8_t crash;  // crash_pending and wall_hit
  bool bounce;
};

TEST_F(Collide, WallFacesCrashOrBounceTheCar) {
  // The face spans 960..1010, which overlaps the band 968..1032. The kerb row's top at 948 falls
  // below the band, and the beam row's bottom at 1052 lies above it.
  const int16_t in_low = CAR_Y - 40, in_high = CAR_Y + 10;
  const wall_row rows[] = {
      {"a wall at 19 bounces the car back", 1, in_low, in_high, 100, 19, 0, true},
      {"a wall at 20 is a crash", 1, in_low, in_high, 100, 20, 1, false},
      {"a hard wall at walking pace is a crash", 2, in_low, in_high, 100, 0, 2, false},
      {"a hard wall at speed", 2, in_low, in_high, 100, 90, 2, false},
      {"a tall face reaches across the band", 2, 0, CAR_Y + 500, 100, 50, 2, false},
      {"a kerb below the car's band", 2, 0, CAR_Y - HALF_BAND - 20, 100, 50, 0, false},
      {"a beam above the car's band", 1, CAR_Y + HALF_BAND + 20, CAR_Y + 200, 100, 50, 0, false},
      {"a wall at the reach's limit", 1, in_low, in_high, FACE_REACH, 50, 1, false},
      {"a wall beyond the reach", 1, in_low, in_high, FACE_REACH + 1, 50, 0, false},
      {"an ordinary face", 0, in_low, in_high, 100, 50, 0, false},
      {"a class the contacts do not know", 3, in_low, in_high, 100, 50, 0, false},
  };
  for (const wall_row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // Five class 0 faces surround face 3, which the next line gives the row's class.
    for (uint16_t k = 0; k < 6; k++) quad_put(k, 0, in_low, in_high);
    quad_put(HIT_FACE, r.cls, r.low, r.high);
    ds_set_u16(ds::face_count, 6);
    order_put(0, r.key, HIT_FACE);
    // Position 3 takes face 0 in place of face 3, so each face appears once. The keys rise from
    // r.key, so the row's face is the nearest.
    for (uint16_t i = 1; i < 6; i++) order_put(i, uint16_t(r.key + i), uint16_t(i == HIT_FACE ? 0 : i));
    ds_set_u16(ds::ground_speed, r.speed);
    // Class 1 bounces below speed 20 and crashes from 20 up. Class 2 crashes at any speed, even 0.
    near_face_hits();
    EXPECT_EQ(ds_u8(ds::crash_pending), r.crash);
    EXPECT_EQ(ds_u8(ds::wall_hit), r.crash);
    EXPECT_EQ(ds_u16(ds::near_hit), r.crash ? HIT_FACE : NOT_SET);
    EXPECT_EQ(bounced(), r.bounce);
    // A bounce shakes the view for 4 frames; a crash leaves the shake to crash_start.
    EXPECT_EQ(ds_u8(ds::shake_frames), r.bounce ? 4 : 0);
  }
}

// After a bounce the walk goes on to the faces behind; a crash ends it.
TEST_F(Collide, ABounceWalksOnACrashEndsTheWalk) {
  const int16_t low = CAR_Y - 40, high = CAR_Y + 10;
  // Face 0 (class 1) bounces at speed 5. Face 1 (class 2) then crashes, and face 2 is never
  // reached, so near_hit ends at 1, not 2.
  quad_put(0, 1, low, high);
  quad_put(1, 2, low, high);
  quad_put(2, 2, low, high);
  ds_set_u16(ds::face_count, 3);
  order_put(0, 10, 0);
  order_put(1, 20, 1);
  order_put(2, 30, 2);
  ds_set_u16(ds::ground_speed, 5);
  near_face_hits();
  EXPECT_TRUE(bounced());
  EXPECT_EQ(ds_u16(ds::near_hit), 1) << "the hard wall behind the bounce, the first one";
}

// The walk keeps within the frame's faces even when every key is near.
TEST_F(Collide, TheWalkEndsWithTheFramesFaces) {
  for (uint16_t k = 0; k < 3; k++) quad_put(k, 0, 0, 0);
  // The order lists four entries but face_count is 3. The hard wall at key 0 in the fourth entry
  // would crash the car if the walk read past the count.
  quad_put(3, 2, CAR_Y, CAR_Y);  // a hard wall just past the frame's faces
  ds_set_u16(ds::face_count, 3);
  // Every key is 0, well within the reach.
  for (uint16_t i = 0; i < 4; i++) order_put(i, 0, i);
  near_face_hits();
  EXPECT_EQ(ds_u8(ds::crash_pending), 0);
}

struct knock_row {
  const char *what;
  uint16_t cls;
  uint16_t type;         // of the object that owns the face
  uint16_t owner;        // its entry (0 = no object owns the face)
  uint16_t type_after;   // of that object
  bool knocked;          // shake, bump, rebuild and damage
};

TEST_F(Collide, FencesFallAndBreakableObjectsBreak) {
  const knock_row rows[] = {
      {"a fence part falls: model 9", 24, 0x0012, 5, 9, true},
      {"a rail part falls: model 11", 25, 0x0013, 5, 11, true},
      {"a breakable object shows its broken form", 27, 0x0014, 5, 0x0015, true},
      {"the broken form stays broken", 27, 0x0015, 5, 0x0015, true},
      {"model 57 comes loose: a held moving object", 27, 57, 5, 0x3039, true},
      {"the owner is the last object in use", 24, 0x0012, 7, 9, true},
      {"the owner is object 1", 25, 0x0012, 1, 11, true},
      {"entry 0 is no owner", 24, 0x0012, 0, 0x0012, false},
      {"an entry beyond the objects in use is no owner", 24, 0x0012, 8, 0x0012, false},
  };
  for (const knock_row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    for (uint16_t k = 0; k < 6; k++) quad_put(k, 0, 0, 0);
    quad_put(HIT_FACE, r.cls, CAR_Y, CAR_Y);
    ds_set_u16(ds::face_count, 6);
    order_put(0, 50, HIT_FACE);
    // Key 50 stays within the shortened reach of 60.
    ds_set_u16(ds::near_hit_dist, 60);
    // Objects 1..7 own faces 0..2 or 4..5 of the frame, besides the owner.
    for (uint16_t j = 0; j < 10; j++) {
      word_set(ds::obj_type, j, r.type);
      word_set(ds::obj_fstart, j, j < 4 ? 0 : 4);
      word_set(ds::obj_fcount, j, j < 4 ? 3 : 2);
      word_set(ds::veh_step, j, 0x0102);
      word_set(ds::veh_lane, j, 0x0304);
    }
    // Written after the loop, so the owner's range 2..4 is the only one holding face 3. For owner
    // 0 or 8 the row expects no knock.
    word_set(ds::obj_fstart, r.owner, 2);
    word_set(ds::obj_fcount, r.owner, 3);
    near_face_hits();
    for (uint16_t j = 0; j < 10; j++)
      EXPECT_EQ(word_of(ds::obj_type, j), j == r.owner ? r.type_after : r.type) << "object " << j;
    // A loose object has veh_step and veh_lane cleared; other knocks keep them.
    bool loose = r.type_after == 0x3039;
    EXPECT_EQ(word_of(ds::veh_step, r.owner), loose ? 0 : 0x0102);
    EXPECT_EQ(word_of(ds::veh_lane, r.owner), loose ? 0 : 0x0304);
    // built_cell becomes 0xFFFF on a knock.
    EXPECT_EQ(ds_u16(ds::built_cell), r.knocked ? 0xFFFF : 0x0202);
    EXPECT_EQ(ds_u8(ds::shake_frames), r.knocked ? 5 : 0);
    EXPECT_EQ(ds_u8(ds::bump_frames), r.knocked ? 5 : 0);
    EXPECT_EQ(ds_u16(ds::car_damage), r.knocked ? BODY_DAMAGE : 0);
    EXPECT_EQ(ds_u8(ds::crash_pending), 0);
  }
}

// A number plate folds down flat: the words of the sign's faces change.
TEST_F(Collide, ANumberPlateFoldsDown) {
  // In this test face 3 is class 26, and only face 2 is changed.
  for (uint16_t k = 0; k < 6; k++) quad_put(k, 0, 0, 0);
  quad_put(HIT_FACE, 26, CAR_Y, CAR_Y);
  ds_set_u16(ds::face_count, 6);
  order_put(0, 50, HIT_FACE);
  uint16_t before = face_word(2, 0);
  near_face_hits();
  // quad_put left face 2's first word at 0xC008; it becomes 0x0008 | 0x1800 = 0x1808.
  EXPECT_EQ(face_word(2, 0), uint16_t((before & 0x07FF) | 0x1800)) << "the word before the plate's";
  EXPECT_EQ(ds_u8(ds::shake_frames), 5);
  // The plate bumps for 3 frames where a fence knock bumps for 5.
  EXPECT_EQ(ds_u8(ds::bump_frames), 3);
  EXPECT_EQ(ds_u8(ds::crash_pending), 0);
}

// ---- sprites -----------------------------------------------------------------------

constexpr uint16_t SPRITE_ENTRY = 40;

struct sprite_row {
  const char *what;
  uint16_t id, key, speed;
  uint8_t gate_angle;
  uint16_t id_after;
  uint8_t crash;
  bool bounce;
  uint8_t bump, shake;
  uint16_t damage, message;
};

TEST_F(Collide, SpriteContactsByClass) {
  // The rows cover each id class from 0x2000 up. Ids below 0x2000 have no contact.
  const sprite_row rows[] = {
      {"a small thing is knocked over", 0x2000 | 17, 50, 60, 0, 31, 0, false, 1, 5, 0, 0},
      {"a small thing that damages", 0x4000 | 20, 50, 60, 0, 0x4000 | 21, 0, false, 1, 5, BODY_DAMAGE, 0},
      {"a tree at 19: a bounce", 0x6000 | 9, 50, 19, 0, 0x6000 | 9, 0, true, 0, 4, 0, 0},
      {"a tree at 20: a crash", 0x6000 | 9, 50, 20, 0, 0x6000 | 9, 1, false, 0, 0, 0, 0},
      {"the gate arm at angle 47 is passed under", 0x6000 | 16, 50, 40, 47, 0x6000 | 16, 0, false, 0, 0, 0, 0},
      {"the gate arm at angle 48 is a crash", 0x6000 | 16, 50, 40, 48, 0x6000 | 16, 1, false, 0, 0, 0, 0},
      {"the gate arm at walking pace bounces", 0x6000 | 16, 50, 10, 48, 0x6000 | 16, 0, true, 0, 4, 0, 0},
      {"message 13 picked up", 0xA000 | 3, 50, 60, 0, 0, 0, false, 0, 0, 0, 13},
      {"message 24 picked up", 0xC000 | 3, 50, 60, 0, 0, 0, false, 0, 0, 0, 24},
      {"a noisy thing vanishes", 0xE000 | 14, 50, 60, 0, 0, 0, false, 0, 0, 0, 0},
      {"below 0x2000: no contact", 0x1FFF, 50, 60, 0, 0x1FFF, 0, false, 0, 0, 0, 0},
      {"beyond the reach", 0x6000 | 9, SPRITE_REACH, 60, 0, 0x6000 | 9, 0, false, 0, 0, 0, 0},
      {"just within the reach", 0xA000 | 3, SPRITE_REACH - 1, 60, 0, 0, 0, false, 0, 0, 0, 13},
  };
  for (const sprite_row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // The car first, then the sprite: the nearest at the end of the list.
    word_set(ds::sprite_list, 0, 0);
    word_set(ds::sprite_key, 0, 0xFFFF);
    word_set(ds::spr_id, 0, 0);
    word_set(ds::sprite_list, 1, 2 * SPRITE_ENTRY);
    word_set(ds::sprite_key, 1, r.key);
    word_set(ds::spr_id, SPRITE_ENTRY, r.id);
    ds_set_u16(ds::sprite_list_count, 2);
    ds_set_u16(ds::ground_speed, r.speed);
    ds_set_u8(ds::gate_angle, r.gate_angle);
    sprite_collisions();
    EXPECT_EQ(word_of(ds::spr_id, SPRITE_ENTRY), r.id_after);
    EXPECT_EQ(ds_u8(ds::crash_pending), r.crash);
    EXPECT_EQ(bounced(), r.bounce);
    EXPECT_EQ(ds_u8(ds::bump_frames), r.bump);
    EXPECT_EQ(ds_u8(ds::shake_frames), r.shake);
    EXPECT_EQ(ds_u16(ds::car_damage), r.damage);
    EXPECT_EQ(ds_u16(ds::pending_message), r.message);
  }
}

// A splash leaves a drop on the windscreen, wet or dry by bit 3 of the
// second random word.
TEST_F(Collide, ASplashHitsTheWindscreen) {
  for (uint16_t second : {0x0008, 0x0000}) {
    SetUp();
    // drop_next moves from 10 to 11. The drop is written at screen_drops + 11, over the 77 put
    // there.
    ds_set_u16(ds::random_seed, uint16_t(2 * (40 * 320 + 100)));
    // With bit 3 set in random_seed2 the drop is 192; clear, it is 0.
    ds_set_u16(ds::random_seed2, second);
    ds_set_u8(ds::drop_next, 10);
    ds_set_u8(uint16_t(ds::screen_drops + 11), 77);
    word_set(ds::sprite_list, 0, 2 * SPRITE_ENTRY);
    word_set(ds::sprite_key, 0, 20);
    word_set(ds::spr_id, SPRITE_ENTRY, 0x8000 | 14);
    ds_set_u16(ds::sprite_list_count, 1);
    sprite_collisions();
    // The splash sprite's id is cleared once it has hit.
    EXPECT_EQ(word_of(ds::spr_id, SPRITE_ENTRY), 0);
    EXPECT_EQ(ds_u8(ds::drop_next), 11);
    EXPECT_EQ(ds_u8(uint16_t(ds::screen_drops + 11)), second ? 192 : 0);
  }
}

// The list is walked from its nearest end: a solid sprite ends the test
// before the ones behind it, small things do not.
TEST_F(Collide, TheSpriteWalkFromTheNearestEnd) {
  struct row {
    const char *what;
    uint16_t nearest_id;
    uint16_t message;
  } rows[] = {
      {"behind a small thing the walk goes on", 0x2000 | 17, 13},
      {"behind a tree it ends", 0x6000 | 9, 0},
      {"behind a sprite of no class it goes on", 12, 13},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // Entry 1 (key 30) is walked before entry 0 (key 60), which holds the message sprite. The
    // message is picked up only when the sprite at entry 1 lets the walk go on.
    word_set(ds::sprite_list, 0, 2 * 41);
    word_set(ds::sprite_key, 0, 60);
    word_set(ds::spr_id, 41, 0xA000 | 3);
    word_set(ds::sprite_list, 1, 2 * 42);
    word_set(ds::sprite_key, 1, 30);
    word_set(ds::spr_id, 42, r.nearest_id);
    ds_set_u16(ds::sprite_list_count, 2);
    ds_set_u16(ds::ground_speed, 60);
    sprite_collisions();
    EXPECT_EQ(ds_u16(ds::pending_message), r.message);
  }
}

TEST_F(Collide, NoSpriteContactsInTheChaseView) {
  word_set(ds::sprite_list, 0, 2 * SPRITE_ENTRY);
  word_set(ds::sprite_key, 0, 20);
  word_set(ds::spr_id, SPRITE_ENTRY, 0x6000 | 9);
  ds_set_u16(ds::sprite_list_count, 1);
  ds_set_u16(ds::ground_speed, 60);
  // In the chase view the sprite walk makes no contact, so even a tree at speed 60 leaves no crash
  // and keeps its id.
  ds_set_u8(ds::chase_view, 1);
  sprite_collisions();
  EXPECT_EQ(ds_u8(ds::crash_pending), 0);
  EXPECT_EQ(word_of(ds::spr_id, SPRITE_ENTRY), 0x6000 | 9);
}

// ---- the crash ---------------------------------------------------------------------

struct crash_row {
  const char *what;
  uint16_t near_hit;
  uint16_t owner;  // the entry whose faces 5..9 are
  uint16_t crash_object;
};

// crash_object comes out as twice the owner's entry when near_hit falls in faces 5..9: owner 2
// gives 4, owner 3 gives 6. Entry 0 is not searched, and an owner at or beyond obj_moving_count
// (4) is not found.
TEST_F(Collide, CrashStartFindsTheVehicleHit) {
  const crash_row rows[] = {
      {"a vehicle's face", 7, 2, 4},
      {"its first face", 5, 3, 6},
      {"past its last face", 10, 2, 0},
      {"entry 0 is not searched", 7, 0, 0},
      {"an object beyond the moving ones", 7, 4, 0},
      {"no face hit (a sprite or a fall)", 0xFFFF, 2, 0},
  };
  for (const crash_row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    word_set(ds::obj_fstart, r.owner, 5);
    word_set(ds::obj_fcount, r.owner, 5);
    ds_set_u16(ds::near_hit, r.near_hit);
    // 0x55 proves crash_object is rewritten, with 0 when no vehicle is found.
    ds_set_u16(ds::crash_object, 0x55);
    ds_set_u8(ds::drv_active, 1);  // the music plays
    crash_start();
    EXPECT_EQ(ds_u8(ds::replay_request), 1);
    EXPECT_EQ(ds_u16(ds::crash_object), r.crash_object);
    EXPECT_EQ(ds_u8(ds::shake_frames), 16);
    // Only bit 0 of drv_active is checked; it is cleared.
    EXPECT_EQ(ds_u8(ds::drv_active) & 1, 0) << "the music stops";
  }
}

TEST_F(Collide, NoNewCrashWhileOneRuns) {
  word_set(ds::obj_fstart, 2, 5);
  word_set(ds::obj_fcount, 2, 5);
  ds_set_u16(ds::near_hit, 7);
  ds_set_u16(ds::crash_object, 0);
  // replay_request already set means a crash is running. crash_start then leaves crash_object, the
  // shake and the music as they were.
  ds_set_u8(ds::replay_request, 1);
  ds_set_u8(ds::shake_frames, 3);
  ds_set_u8(ds::drv_active, 1);
  crash_start();
  EXPECT_EQ(ds_u16(ds::crash_object), 0);
  EXPECT_EQ(ds_u8(ds::shake_frames), 3);
  EXPECT_EQ(ds_u8(ds::drv_active), 1);
}

}  // namespace

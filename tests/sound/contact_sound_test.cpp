// The effects the car's contacts ask the driver for: a small thing knocked,
// a noisy thing touched, a fence or a breakable object knocked down, and the
// object that comes loose.
#include "image/ds_map.h"
#include "image/mem.h"
#include "sim/sim_collide.h"
#include "sound_fixture.h"

namespace {

constexpr uint16_t FACE_SEG = 0x4000, ORDER_OFF = 16000, KEY_OFF = 19200;
constexpr uint16_t SPRITE_ENTRY = 40;

class ContactSound : public SoundTest {
 protected:
  bool sounds(uint8_t n) {
    uint8_t v = ds_u8(uint16_t(ds::sfx_voice + n));
    return v != 0xFF && ds_u8(uint16_t(ds::voice_sfx + v)) == n;
  }
  void contacts_at_rest() {
    ds_set_u8(ds::chase_view, 0);
    ds_set_u32(ds::random_seed, 0xFC00);  // no random damage, and so no effect of its own
    ds_set_u16(ds::sprite_list_count, 0);
    ds_set_u16(ds::face_count, 0);
  }
  // The nearest sprite of the frame, with this id.
  void sprite_near(uint16_t id) {
    ds_set_u16(ds::sprite_hit_dist, 96);
    ds_set_u16(ds::sprite_list, 2 * SPRITE_ENTRY);
    ds_set_u16(ds::sprite_key, 20);
    ds_set_u16(ds_elem(ds::spr_id, SPRITE_ENTRY, 2), id);
    ds_set_u16(ds::sprite_list_count, 1);
  }
  // The nearest face of the frame, of class `cls`, owned by object 1 of type `type`.
  void face_near(uint16_t cls, uint16_t type) {
    ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
    ds_set_u16(ds::face_order_ptr, ORDER_OFF);
    ds_set_u16(ds::face_key_ptr, KEY_OFF);
    for (uint16_t w = 0; w < 4; w++) seg_wr16(FACE_SEG, uint16_t(2 * w), w == 3 ? uint16_t(cls << 11) : 0);
    seg_wr16(FACE_SEG, ORDER_OFF, 0);
    seg_wr16(FACE_SEG, KEY_OFF, 0);
    ds_set_u16(ds::face_count, 1);
    ds_set_u16(ds::near_hit_dist, 160);
    ds_set_u16(ds::obj_count, 2);
    ds_set_u16(ds_elem(ds::obj_type, 1, 2), type);
    ds_set_u16(ds_elem(ds::obj_fstart, 1, 2), 0);
    ds_set_u16(ds_elem(ds::obj_fcount, 1, 2), 1);
  }
};

struct contact_row {
  const char *what;
  uint16_t sprite_id;  // 0: a face contact
  uint16_t face_class, type;
  uint8_t effect;
};

TEST_F(ContactSound, EachContactPlaysItsEffect) {
  const contact_row rows[] = {
      {"a small thing knocked over", 0x2000 | 17, 0, 0, 3},
      {"a noisy thing", 0xE000 | 14, 0, 0, 13},
      {"a fence part falls", 0, 24, 0x0012, 5},
      {"a rail part falls", 0, 25, 0x0013, 5},
      {"a breakable object breaks", 0, 27, 0x0014, 5},
      {"model 57 comes loose", 0, 27, 57, 18},
  };
  for (const contact_row &r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    start(4);
    contacts_at_rest();
    if (r.sprite_id) {
      sprite_near(r.sprite_id);
      sprite_collisions();
    } else {
      face_near(r.face_class, r.type);
      near_face_hits();
    }
    EXPECT_TRUE(sounds(r.effect));
    TearDown();
  }
}

}  // namespace

// The frame's drawing pass: faces and sprites far to near.
//
// The sprites' own steps (the frame's sprite list, its projection, sorting
// and animation, the sprite contacts, and drawing one listed sprite) are
// reached through the race's routine table; the faces are drawn here.
#include "render/render_sprite.h"

#include <algorithm>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_raster.h"

namespace {

constexpr unsigned FACE_LIMIT = 1600;
constexpr unsigned SPRITE_LIST_LIMIT = 152;
constexpr uint16_t BLINK_COLOUR = 0x010F;
constexpr uint16_t BLINK_COLOUR_ODD = 0x0F01;

uint16_t vertex_of(uint16_t word) { return uint16_t((word & 0x7FF) * 2); }

// One face record of the face block: its class and colours, then its kind.
void face_draw(uint16_t seg, uint16_t record) {
  ds_set_u16(ds::face_record, record);
  uint16_t word0 = seg_rd16(seg, record), word1 = seg_rd16(seg, uint16_t(record + 2));
  ds_set_u8(ds::face_class, uint8_t(seg_rd8(seg, uint16_t(record + 7)) & 0xF8));
  uint16_t colour = seg_rd16(seg, uint16_t(record + 8));
  // The blinking faces swap their colours on odd frames.
  if (colour == BLINK_COLOUR && (ds_u16(ds::frame_count) & 1)) colour = BLINK_COLOUR_ODD;
  ds_set_u16(ds::span_colour, colour);
  draw_face_dispatch(vertex_of(word0), vertex_of(word1), word0 & 0xC0FF,
                     far_make(seg, uint16_t(record + 2)));
}

}  // namespace

void draw_faces_and_sprites() {
  race_call(race_routines.sprites_frame_prepare);
  ds_set_u8(ds::faces_dirty, 0);

  // Merge the faces (the largest key last in the key array) with the sprite
  // list (sorted by key, largest first); on equal keys the face goes first
  // and the sprite is drawn over it.
  uint16_t seg = far_seg(ds_u32(ds::face_buf_ptr));
  uint16_t order = ds_u16(ds::face_order_ptr), keys = ds_u16(ds::face_key_ptr);
  unsigned b = std::min<unsigned>(ds_u16(ds::face_count), FACE_LIMIT);
  unsigned k = ds_u16(ds::sprite_first);
  unsigned sprites = std::min<unsigned>(ds_u16(ds::sprite_list_count), SPRITE_LIST_LIMIT);
  while (b > 0 || k < sprites) {
    if (b > 0 && (k >= sprites || seg_rd16(seg, uint16_t(keys + 2 * (b - 1))) >=
                                      ds_u16(uint16_t(ds::sprite_key + 2 * k)))) {
      face_draw(seg, seg_rd16(seg, uint16_t(order + 2 * (b - 1))));
      b--;
    } else {
      race_call(race_routines.sprite_merge_draw, uint16_t(k));
      k++;
    }
  }
}

void render_sprite_install() { race_routines.draw_faces_and_sprites = draw_faces_and_sprites; }

// Sprites and the frame's drawing pass: faces and sprites far to near.
//
// Each frame the listed sprites are projected with the vertices' angular
// projection, sorted far to near, animated, and merged with the ordered
// faces into one painter's pass. A sprite is drawn from its pre-scaled
// version for the distance, rows repeated to reach the exact height, into
// the view buffer or, when it lies behind, into the rear-view mirror.
#include "render/render_sprite.h"

#include <algorithm>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_mirror.h"
#include "render/render_raster.h"
#include "render/render_world.h"

namespace {

constexpr unsigned FACE_LIMIT = 1600;
constexpr uint16_t SPRITE_LIST_LIMIT = 152;
constexpr uint16_t SPRITE_ENTRIES = 320;
constexpr uint16_t FIXED_LISTED = 9;        // list entries 0..8 are always the fixed sprites 0..8
constexpr uint16_t LIST_ARRAY_BYTES = 304;  // the four list arrays lie 304 bytes apart
constexpr uint16_t SMALL_RANGE = 40;        // a range of at most 21 keys is bubble-sorted
constexpr uint16_t EMPTY_KEY = 0xFFFF;
constexpr uint16_t BLINK_COLOUR = 0x010F;
constexpr uint16_t BLINK_COLOUR_ODD = 0x0F01;

constexpr uint16_t NUMBER_BITS = 0x3F;
constexpr uint16_t DRIFT_Z_BIT = 0x40;
constexpr uint16_t DRIFT_X_BIT = 0x80;
constexpr uint16_t KEPT_BITS = 0xE0C0;  // drift bits and bits 13-15 survive an animation step
constexpr uint16_t FIRST_NEAR_CHECKED = 6;  // numbers 6 and above are drawn only closer than far_dist
constexpr uint16_t LAST_PROJ_FIXED = 8;     // numbers above 8 take at least sprite_proj_word as distance
constexpr uint16_t FIRST_DEBRIS = 6, LAST_DEBRIS = 8;
constexpr uint8_t DEBRIS_FLYING = 9;
constexpr uint8_t DEBRIS_FIRST_STEP = 20;
constexpr uint16_t NEAR_DRAW_DIST = 2432;  // numbers 1 and 3 (dust, small sign) only closer
constexpr uint16_t MIN_DRAW_DIST = 16;

constexpr uint8_t MIRROR_SIDE = 0x80;
constexpr int MIRROR_COLS = 88;
constexpr int MIRROR_LAST_ROW = 18;
constexpr int MIRROR_TOP = 7;
constexpr uint16_t COLUMN_CIRCLE = 0x1FF;  // 512 columns, 320..511 left of the view
constexpr int VIEW_PITCH = 320;

// ---- the list arrays --------------------------------------------------------------

uint16_t list_word(uint16_t array, uint16_t k) { return ds_u16(ds_elem(array, k, 2)); }
void list_word_set(uint16_t array, uint16_t k, uint16_t v) { ds_set_u16(ds_elem(array, k, 2), v); }
uint16_t table_word(uint16_t table, uint16_t e) { return ds_u16(ds_elem(table, e, 2)); }
void table_word_set(uint16_t table, uint16_t e, uint16_t v) { ds_set_u16(ds_elem(table, e, 2), v); }

uint16_t list_count() { return std::min(ds_u16(ds::sprite_list_count), SPRITE_LIST_LIMIT); }
uint16_t entry_of(uint16_t k) { return uint16_t(list_word(ds::sprite_list, k) >> 1); }
uint16_t id_of(uint16_t k) { return table_word(ds::spr_id, entry_of(k)); }
uint16_t abs16(uint16_t v) { return int16_t(v) < 0 ? uint16_t(0 - v) : v; }

// ---- the list ----------------------------------------------------------------------

void list_add(uint16_t *n, uint16_t e) {
  if (*n >= SPRITE_LIST_LIMIT) return;
  list_word_set(ds::sprite_list, *n, uint16_t(2 * e));
  ++*n;
}

// Within one map cell of the player's car, by the high bytes' map cells.
bool near_player(uint16_t table, uint16_t e) {
  uint8_t cell = table_word(table, e) >> 8 & 0xFC, own = table_word(table, 0) >> 8 & 0xFC;
  return uint8_t(cell - own + 4) <= 8;
}

// ---- sorting ----------------------------------------------------------------------

uint16_t key_at(uint32_t off) { return ds_u16(uint16_t(off)); }

// Exchanges two list entries, given by the offsets of their keys.
void sprite_swap(uint16_t a, uint16_t b) {
  for (uint16_t array = 0; array < 4 * LIST_ARRAY_BYTES; array = uint16_t(array + LIST_ARRAY_BYTES)) {
    uint16_t va = ds_u16(uint16_t(a + array)), vb = ds_u16(uint16_t(b + array));
    ds_set_u16(uint16_t(a + array), vb);
    ds_set_u16(uint16_t(b + array), va);
  }
}

// Partitions [first, last] around key[first], larger keys before it; returns
// the pivot's place.
uint16_t sprite_partition(uint16_t first, uint16_t last) {
  uint16_t pivot = key_at(first);
  uint32_t i = uint32_t(first) + 2, j = last;
  for (;;) {
    // The DOS program's scans had no bound: with the pivot the largest or the
    // smallest key they ran off the range's ends. Here they stop at them.
    while (i <= last && key_at(i) >= pivot) i += 2;
    while (j > first && key_at(j) <= pivot) j -= 2;
    if (i >= j) break;
    sprite_swap(uint16_t(i), uint16_t(j));
  }
  if (j != first) sprite_swap(first, uint16_t(j));
  return uint16_t(j);
}

void sprite_sort_part(uint16_t first, uint16_t last) {
  if (last - first <= SMALL_RANGE) sprite_bubble_sort(first, last);
  else sprite_qsort(first, last);
}

// The sort of step 3 over the list from entry `from`.
void sprites_sort(uint16_t from) {
  uint16_t count = list_count();
  if (count < from + 2u) return;
  uint16_t first = ds_elem(ds::sprite_key, from, 2), last = ds_elem(ds::sprite_key, uint16_t(count - 1), 2);
  if (ds_u8(ds::faces_dirty)) sprite_qsort(first, last);
  else sprite_bubble_sort(first, last);
}

// ---- animation -------------------------------------------------------------------

void table_add(uint16_t table, uint16_t e, uint16_t v) {
  table_word_set(table, e, uint16_t(table_word(table, e) + v));
}

// The crash's pieces (numbers 6, 7, 8) fly while debris_step is 9 or more.
void debris_fly(uint16_t e, uint16_t number) {
  uint8_t step = ds_u8(ds::debris_step);
  if (step < DEBRIS_FLYING) return;
  uint16_t j = uint16_t(number - FIRST_DEBRIS);
  table_add(ds::spr_x, e, uint16_t(int16_t(ds_i8(uint16_t(ds::debris_dx + j)))));
  table_add(ds::spr_z, e, uint16_t(int16_t(ds_i8(uint16_t(ds::debris_dz + j)))));
  uint16_t y = ds_u8(uint16_t(ds::debris_y + uint16_t(DEBRIS_FIRST_STEP - step) * 3 + j));
  table_word_set(ds::spr_y, e, uint16_t(y + table_word(ds::spr_y, 0) - ds_u16(ds::eye_height)));
}

void sprite_animate_one(uint16_t e) {
  uint16_t flags = table_word(ds::spr_id, e);
  uint16_t t = (flags >> 8) & 0x1F;
  if (flags & DRIFT_Z_BIT) table_add(ds::spr_z, e, ds_u16(ds::drift_z));
  if (flags & DRIFT_X_BIT) table_add(ds::spr_x, e, ds_u16(ds::drift_x));
  if ((flags & (DRIFT_Z_BIT | DRIFT_X_BIT)) && t == 0) return;
  if (t != 0) {
    uint16_t id = uint16_t(flags - 0x100);
    if (t == 1) id = uint16_t((flags & KEPT_BITS) | table_word(ds::sprite_successor, flags & NUMBER_BITS));
    table_word_set(ds::spr_id, e, id);
    return;
  }
  uint16_t number = flags & NUMBER_BITS;
  if (number >= FIRST_DEBRIS && number <= LAST_DEBRIS) debris_fly(e, number);
}

// ---- drawing -----------------------------------------------------------------------

uint16_t block() { return ds_u16(ds::sprite_block_seg); }
bool in_mirror() { return ds_u8(ds::sprite_side) & MIRROR_SIDE; }

// Whether list entry k (number n, at sprite_dist) is drawn this frame.
bool sprite_in_range(uint16_t n, uint16_t dist) {
  if (dist <= MIN_DRAW_DIST) return false;
  if (n < FIRST_NEAR_CHECKED) return (n != 1 && n != 3) || dist < NEAR_DRAW_DIST;
  return dist < ds_u16(ds::far_dist);
}

// The sprite whose pictures number n uses: n, or n - 1 / n - 2 by its
// attribute's bits 1-2.
uint16_t image_sprite(uint16_t n) {
  uint8_t cls = ds_u8(uint16_t(ds::sprite_kind_attr + n)) & 7;
  if ((cls & 6) == 0) return n;
  return uint16_t(n - (cls == 2 ? 1 : 2));
}

// Horizontal clip on a view V columns wide: the first column, the source
// columns skipped and the columns drawn; false when nothing is drawn.
bool clip_columns(uint16_t m, uint8_t w, uint16_t v, uint16_t *left, uint16_t *skip, uint16_t *cols) {
  uint16_t l = uint16_t(m - (w >> 1));
  if (l < v) {
    *left = l;
    *skip = 0;
    *cols = std::min<uint16_t>(w, uint16_t(v - l));
    return true;
  }
  // Left of the view on the circle of 512 columns.
  int p = int(l & COLUMN_CIRCLE) - 512;
  int drawn = w + p;
  if (drawn <= 0) return false;
  // The DOS program did not limit this width: a sprite wider than the view
  // wrote past the right edge (about 170 bytes past the mirror).
  *left = 0;
  *skip = uint16_t(-p);
  *cols = uint16_t(std::min(drawn, int(v)));
  return true;
}

// The rows of a version into a buffer `pitch` bytes a row, rows top ..
// last_row, from column `left`: each screen row copies the current source
// row (pixel 0 leaves the buffer), whose repeat count then runs down.
void version_rows(uint16_t version, int top, int last_row, uint16_t buf, int pitch, uint16_t left,
                  uint16_t skip, uint16_t cols) {
  uint16_t seg = block();
  uint8_t w = seg_rd8(seg, uint16_t(version + 1)), a = seg_rd8(seg, uint16_t(version + 2));
  uint16_t counts = uint16_t(version + 3);
  uint16_t src = uint16_t(counts + seg_rd8(seg, version));
  uint8_t repeat = seg_rd8(seg, counts);
  for (int r = top; r < top + a && r <= last_row; r++) {
    if (r >= 0) {
      uint16_t at = uint16_t(r * pitch + left);
      for (uint16_t c = 0; c < cols; c++) {
        uint8_t v = seg_rd8(seg, uint16_t(src + skip + c));
        if (v) seg_wr8(buf, uint16_t(at + c), v);
      }
    }
    if (--repeat == 0) {
      src = uint16_t(src + w);
      repeat = seg_rd8(seg, ++counts);
    }
  }
}

}  // namespace

// ---- the frame's drawing pass -----------------------------------------------------

namespace {

// Steps 1 to 4 of the pass: the list, its projection, order and animation.
void sprites_frame_prepare() {
  if (ds_u8(ds::faces_dirty)) sprite_list_build();
  sprite_project();
  // In the cockpit the player's car (entry 0) stays first.
  sprites_sort(ds_u8(ds::chase_view) ? 0 : 1);
  sprite_animate();
  race_call(race_routines.enh_drift_far_sprites);
  race_call(race_routines.sprite_collisions);
}

// List entry k at its turn among the faces.
void sprite_merge_draw(uint16_t k) {
  uint16_t n = id_of(k) & NUMBER_BITS;
  if (n == 0) return;
  uint8_t hb = uint8_t(list_word(ds::sprite_sx, k) >> 8);
  ds_set_u8(ds::sprite_side, uint8_t(hb + 8));
  bool main = uint8_t(hb + 8) < 64;
  bool mirror = ds_u8(ds::mirror_on) && uint8_t(hb + 124) < 32;
  uint16_t dist = list_word(ds::sprite_dist, k);
  if (!(main || mirror) || !sprite_in_range(n, dist)) return;
  sprite_pick_scale(uint16_t(2 * k), dist);
  sprite_draw(k);
}

// One face record of the face block: its class and colours, then its kind.
void face_draw(uint16_t seg, uint16_t record) {
  ds_set_u16(ds::face_record, record);
  uint16_t word0 = seg_rd16(seg, record), word1 = seg_rd16(seg, uint16_t(record + 2));
  ds_set_u8(ds::face_class, uint8_t(seg_rd8(seg, uint16_t(record + 7)) & 0xF8));
  uint16_t colour = seg_rd16(seg, uint16_t(record + 8));
  // The blinking faces swap their colours on odd frames.
  if (colour == BLINK_COLOUR && (ds_u16(ds::frame_count) & 1)) colour = BLINK_COLOUR_ODD;
  ds_set_u16(ds::span_colour, colour);
  draw_face_dispatch(uint16_t((word0 & 0x7FF) * 2), uint16_t((word1 & 0x7FF) * 2), word0 & 0xC0FF,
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
  unsigned sprites = list_count();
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

// ---- the list ----------------------------------------------------------------------

void sprite_list_build() {
  uint16_t n = 0;
  for (uint16_t e = 0; e < FIXED_LISTED; e++) list_add(&n, e);
  // The fixed count is taken for at most the table's 320 entries, as the
  // world builder takes it.
  uint16_t fixed = std::min(ds_u16(ds::spr_fixed_count), SPRITE_ENTRIES);
  for (uint16_t e = FIXED_LISTED; e < fixed; e++)
    if ((table_word(ds::spr_id, e) & NUMBER_BITS) && near_player(ds::spr_x, e) && near_player(ds::spr_z, e))
      list_add(&n, e);
  uint16_t end = std::min<uint16_t>(uint16_t(fixed + ds_u8(ds::world_sprite_count)), SPRITE_ENTRIES);
  for (uint16_t e = fixed; e < end; e++)
    if (table_word(ds::spr_id, e)) list_add(&n, e);
  ds_set_u16(ds::sprite_list_count, n);
}

void sprite_project() {
  uint16_t cam_x4 = ds_u16(ds::cam_x4), cam_z4 = ds_u16(ds::cam_z4);
  uint16_t cam_y = ds_u16(ds::cam_y), heading = ds_u16(ds::cam_heading);
  for (uint16_t k = 0; k < list_count(); k++) {
    uint16_t e = entry_of(k);
    uint8_t number = uint8_t(table_word(ds::spr_id, e));
    if (number == 0) {
      list_word_set(ds::sprite_key, k, EMPTY_KEY);
      continue;
    }
    uint16_t dx = uint16_t(4 * table_word(ds::spr_x, e) - cam_x4);
    uint16_t dz = uint16_t(4 * table_word(ds::spr_z, e) - cam_z4);
    xz_projection p = project_xz(dx, dz, heading);
    list_word_set(ds::sprite_sx, k, p.sx);
    // The DOS program's division faulted on a zero cosine or a distance
    // beyond 16 bits: the run ends with the divide-error message.
    if (p.cosine == 0) div_error();
    uint32_t d = (uint32_t(p.larger) << 16) / p.cosine;
    if (d > 0xFFFF) div_error();
    uint16_t dist = uint16_t(d);
    list_word_set(ds::sprite_key, k, uint16_t(dist + abs16(uint16_t(table_word(ds::spr_y, e) - cam_y))));
    if (number > LAST_PROJ_FIXED) dist = std::max(dist, ds_u16(ds::sprite_proj_word));
    list_word_set(ds::sprite_dist, k, dist);
  }
}

void sprite_qsort(uint16_t first, uint16_t last) {
  if (first >= last) return;
  uint16_t j = sprite_partition(first, last);
  if (j > first) sprite_sort_part(first, uint16_t(j - 2));
  if (j < last) sprite_sort_part(uint16_t(j + 2), last);
}

void sprite_bubble_sort(uint16_t first, uint16_t last) {
  uint16_t end = last;
  for (;;) {
    uint16_t last_swap = 0;
    for (uint32_t x = uint32_t(first) + 2; x <= end; x += 2) {
      if (key_at(x) > key_at(x - 2)) {
        sprite_swap(uint16_t(x - 2), uint16_t(x));
        last_swap = uint16_t(x);
      }
    }
    if (last_swap <= first + 2) return;
    end = uint16_t(last_swap - 2);
  }
}

void sprite_animate() {
  for (uint16_t k = list_count(); k-- > 0;) sprite_animate_one(entry_of(k));
}

// ---- drawing one sprite -------------------------------------------------------------

void sprite_pick_scale(uint16_t list_offset, uint16_t d) {
  uint16_t n = id_of(uint16_t(list_offset >> 1)) & NUMBER_BITS;
  uint16_t size = uint16_t(ds_u8(uint16_t(ds::sprite_kind_attr + n)) << 3) & 0x7C0;
  if (in_mirror()) d = uint16_t(d << 1);
  ds_set_u8(ds::sprite_near, 0);
  uint16_t step;
  if (size == d) {
    step = rseg_u16(uint16_t(rseg::arctan + 2 * 511)) >> 8;
  } else if (size < d) {
    uint32_t q = (uint32_t(size) << 16) / d / 128;
    step = rseg_u16(uint16_t(rseg::arctan + 2 * q)) >> 8;
  } else {
    ds_set_u8(ds::sprite_near, 4);
    uint32_t q = (uint32_t(d) << 16) / size / 128;
    step = uint16_t(0x4000 - rseg_u16(uint16_t(rseg::arctan + 2 * q))) >> 8;
  }
  ds_set_u8(ds::sprite_step, uint8_t(step));
}

int16_t sprite_row_angle(uint16_t list_offset) {
  uint16_t k = uint16_t(list_offset >> 1);
  uint16_t dy = uint16_t(table_word(ds::spr_y, entry_of(k)) - ds_u16(ds::cam_y));
  return elevation_of(dy, list_word(ds::sprite_dist, k));
}

void sprite_draw(uint16_t k) {
  uint16_t n = id_of(k) & NUMBER_BITS;
  uint8_t wanted = std::min(ds_u8(ds::sprite_scale_sel), ds_u8(ds::sprite_step));
  uint8_t index = ds_u8(uint16_t(ds::sprite_version_map + wanted));
  uint16_t table = seg_rd16(block(), uint16_t(2 * image_sprite(n)));
  uint16_t version = seg_rd16(block(), uint16_t(table + 2 * index));
  if (seg_rd8(block(), uint16_t(version + 1)) == 0 || seg_rd8(block(), uint16_t(version + 2)) == 0) return;

  uint16_t sx = list_word(ds::sprite_sx, k);
  if (in_mirror()) {
    int16_t off = int16_t(int16_t(uint16_t(sx - ds_u16(ds::mirror_x_base))) >> 6);
    sprite_blit_mirror(k, version, uint16_t(MIRROR_COLS - off));
  } else {
    sprite_blit_main(k, version, uint16_t(sx >> 5) & COLUMN_CIRCLE);
  }
}

void sprite_blit_main(uint16_t k, uint16_t version, uint16_t m) {
  uint16_t left, skip, cols;
  uint8_t w = seg_rd8(block(), uint16_t(version + 1)), a = seg_rd8(block(), uint16_t(version + 2));
  if (!clip_columns(m, w, rseg_u16(rseg::sprite_clip_width[0]), &left, &skip, &cols)) return;
  int16_t h = sprite_row_angle(uint16_t(2 * k));
  int16_t s = roll_shear(list_word(ds::sprite_sx, k));
  int16_t top = int16_t(uint16_t(ds_u16(ds::horizon_row) + 1 - a + h + s));
  if (top < ds_i16(ds::top_row)) ds_set_i16(ds::top_row, top);
  if (top >= ds_i16(ds::view_rows)) return;
  sprite_rows_main(version, top, left, skip, cols);
}

void sprite_blit_mirror(uint16_t k, uint16_t version, uint16_t m) {
  uint16_t left, skip, cols;
  uint8_t w = seg_rd8(block(), uint16_t(version + 1)), a = seg_rd8(block(), uint16_t(version + 2));
  if (!clip_columns(m, w, MIRROR_COLS, &left, &skip, &cols)) return;
  int16_t h = sprite_row_angle(uint16_t(2 * k));
  // The roll tilts the sprite's row the other way for a positive roll code.
  int16_t d = mirror_roll_term(list_word(ds::sprite_sx, k));
  if (ds_i8(ds::cam_roll) > 0) d = int16_t(-d);
  uint16_t e = uint16_t(h - ds_u16(ds::car_pitch) - a + 1 - d);
  int16_t top = int16_t((int16_t(e) >> 1) + MIRROR_TOP);
  if (top > MIRROR_LAST_ROW) return;
  sprite_rows_mirror(version, top, left, skip, cols);
}

void sprite_rows_main(uint16_t version, int top, uint16_t left, uint16_t skip, uint16_t cols) {
  // Rows stop where the view's bytes end.
  int last_row = (int(ds_u16(ds::view_bytes)) - 1) / VIEW_PITCH;
  version_rows(version, top, last_row, ds_u16(ds::view_buf_seg), VIEW_PITCH, left, skip, cols);
}

void sprite_rows_mirror(uint16_t version, int top, uint16_t left, uint16_t skip, uint16_t cols) {
  version_rows(version, top, MIRROR_LAST_ROW, ds_u16(ds::mirror_buf_seg), MIRROR_COLS, left, skip, cols);
}

void render_sprite_install() {
  race_routines.draw_faces_and_sprites = draw_faces_and_sprites;
  race_routines.sprites_frame_prepare = sprites_frame_prepare;
  race_routines.sprite_merge_draw = sprite_merge_draw;
  race_routines.sprites_prescale = sprites_prescale;
}

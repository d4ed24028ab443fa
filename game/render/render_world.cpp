// World building, projection and face order.
//
// The frame's scene lives in the data segment as the DOS program kept it:
// eight vertex arrays of 1600 words 3200 bytes apart (DS:2502..), the face
// block with its order and key arrays in one segment, the object table and
// the sprite table. The static part (the cells in view and the scenery
// objects standing in them) is rebuilt only when the camera changes cell or
// direction class; projection and the face order run every frame.
#include "render/render_world.h"

#include <algorithm>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_math.h"

namespace {

constexpr uint16_t MAX_FACES = 1600;
constexpr uint16_t MAX_VERTICES = 1584;  // entries 1584..1599 belong to the cockpit overlays
constexpr uint16_t MAX_OBJECTS = 160;
constexpr uint16_t SPRITE_ENTRIES = 320;
constexpr uint16_t MAX_WORLD_SPRITES = 240;
constexpr uint16_t FACE_BYTES = 10;
constexpr uint16_t ORDER_TO_KEY = 3200;   // the key array lies 3200 bytes after the order array
constexpr uint16_t SMALL_RANGE = 40;      // a range of at most 21 keys is bubble-sorted
constexpr uint16_t NOT_PROJECTED = 0x8000;
constexpr uint16_t MAX_TRIM = 16;         // directory entries 0..16 are trims, not offsets
constexpr uint8_t LAST_SOLID_SPRITE = 17; // sprite records whose first byte is above are optional

// ---- small helpers -----------------------------------------------------------

uint16_t word_at(uint16_t table, uint16_t i) { return ds_u16(ds_elem(table, i, 2)); }
void word_set(uint16_t table, uint16_t i, uint16_t v) { ds_set_u16(ds_elem(table, i, 2), v); }
uint8_t rseg_u8(uint16_t off) { return seg_rd8(RENDER_SEG, off); }

uint16_t abs16(uint16_t v) { return int16_t(v) < 0 ? uint16_t(0 - v) : v; }
uint16_t rotl16(uint16_t v, unsigned n) {
  n &= 15;
  return n ? uint16_t((v << n) | (v >> (16 - n))) : v;
}
uint16_t rotr16(uint16_t v) { return uint16_t((v >> 1) | (v << 15)); }

// Object ranges, addressed by place_slot (2 x entry + 2).
void obj_range_set(uint16_t table, uint16_t slot, uint16_t v) {
  ds_set_u16(uint16_t(table + slot - 2), v);
}

// ---- world building ----------------------------------------------------------

uint16_t camera_cell() {
  uint16_t column = uint16_t(ds_u16(ds::cam_x) >> 8) >> 2;
  uint16_t row = uint16_t(15 - (uint16_t(ds_u16(ds::cam_z) >> 8) >> 2));
  return uint16_t(row * 32 + column);
}

// Cell models that see farther: the open ones above 118 and 112..115.
bool wide_view_model(uint8_t m) { return m > 118 || (m >= 112 && m <= 115); }

// The row of the visibility table for the camera's heading: eight classes of
// 45 degrees (0, 10, ..., 70) or, at detail 0 in a narrow cell, four of 90
// degrees (0, 20, 40, 60).
uint16_t direction_class(uint16_t heading, uint8_t m) {
  if (ds_u8(ds::detail_level) != 0 || wide_view_model(m)) {
    uint16_t d = uint16_t(uint16_t(heading + 0x1000) >> 10) & 0x38;
    return uint16_t(d + d / 4);
  }
  uint16_t d = uint16_t(uint16_t(heading + 0x2000) >> 10) & 0x30;
  return uint16_t(d | d / 4);
}

int cells_to_visit(uint8_t m) {
  if (ds_u8(ds::menu_view)) return 3;
  uint8_t detail = ds_u8(ds::detail_level);
  if (detail >= 2) return 10;
  if (detail == 1) return 6;
  return wide_view_model(m) ? 6 : 3;
}

void cell_mark_update(uint8_t m) {
  for (uint8_t i = 0; i < 3; i++)
    if (m == ds_u8(uint16_t(ds::mark_models + i))) {
      ds_set_u8(ds::cam_cell_mark, i);
      return;
    }
}

// The cell `delta` away: the column wraps inside the row, the row inside the map.
uint16_t cell_offset(uint16_t cell, uint16_t delta) {
  return uint16_t(((delta & ~0x1Fu) + (((delta + cell) & 0x1F) | (cell & ~0x1Fu))) & 0x1FF);
}

// The scenery objects that stand in the cell (cx, cz) (high bytes of their
// position, & 0x7C and & 0x3C); the vehicles at the start of the table are
// left to the object pass, except the last, which the walk still looks at.
void cell_objects_place(uint8_t cx, uint8_t cz) {
  int lowest = std::max(int(obj_vehicles_in_use()) - 1, 0);
  for (int j = int(obj_entries_in_use()) - 1; j >= lowest; j--) {
    uint16_t e = uint16_t(j);
    uint16_t x = word_at(ds::obj_x, e), z = word_at(ds::obj_z, e), type = word_at(ds::obj_type, e);
    if (((x >> 8) & 0x7C) != cx || ((z >> 8) & 0x3C) != cz) continue;
    if ((type & 0x3000) != 0 || (type & 0x3F) == 0) continue;
    ds_set_u16(ds::place_x, x);
    ds_set_u16(ds::place_z, z);
    ds_set_u16(ds::place_y, uint16_t(word_at(ds::obj_y8, e) >> 3));
    ds_set_u8(ds::place_angle, uint8_t(word_at(ds::obj_heading, e) >> 8) & 0xC0);
    ds_set_u8(ds::place_tilt, uint8_t(word_at(ds::obj_tilt, e) >> 8));
    ds_set_u16(ds::place_slot, uint16_t(2 * e + 2));
    model_place(type, 1);
  }
}

void cell_visit(uint16_t cam_cell, uint16_t record) {
  uint16_t at = uint16_t(rseg::visibility_records + 4 * record);
  uint8_t dx = rseg_u8(at), dz = rseg_u8(uint16_t(at + 1));
  uint16_t n = cell_offset(cam_cell, rseg_u16(uint16_t(at + 2)));

  ds_set_u16(ds::place_slot, 0);
  race_call(race_routines.enh_world_cell, n);
  uint16_t w = word_at(ds::cell_map, n);
  ds_set_u8(ds::place_tilt, 0);
  ds_set_u16(ds::place_y, w & 0x3F00);
  ds_set_u8(ds::place_angle, uint8_t(w >> 8) & 0xC0);

  uint8_t cz = uint8_t(((ds_u16(ds::cam_z) >> 8) & 0x3C) + dz) & 0x3C;
  uint8_t cx = uint8_t(((ds_u16(ds::cam_x) >> 8) & 0x7C) + dx) & 0x7C;
  ds_set_u16(ds::place_z, uint16_t((cz + 2) << 8));
  ds_set_u16(ds::place_x, uint16_t((cx + 2) << 8));
  model_place(w & 0xFF, 0);
  cell_objects_place(cx, cz);
}

// ---- models ------------------------------------------------------------------

}  // namespace

// The model of a number: object models from the vehicle-model directory,
// cell models 0..63 from the course's, 64 and above from the stage's. A cell
// entry of 0..16 stands for the entry before it less that many faces; at
// index 0 (nothing before it) it is an empty model.
model_lookup model_look_up(uint16_t model, int is_object) {
  model_lookup found = {0, 0, 0};
  uint16_t entry;
  if (is_object) {
    found.directory = ds_u32(ds::vehicle_models_ptr);
    entry = model & 0xFF;
  } else if (model < 64) {
    found.directory = ds_u32(ds::scene_buf_ptr);
    entry = model;
  } else {
    found.directory = ds_u32(ds::stage_buf_ptr);
    entry = uint16_t(model - 64);
  }
  uint16_t off = far_rd16(far_add(found.directory, uint16_t(2 * entry)));
  if (!is_object && off <= MAX_TRIM) {
    if (entry == 0) return found;
    found.trim = off;
    off = far_rd16(far_add(found.directory, uint16_t(2 * (entry - 1))));
  }
  found.model = far_add(found.directory, off);
  return found;
}

namespace {

// The model of a number with its trim in face_trim. Returns 0 for none.
uint32_t model_find(uint16_t model, int is_object) {
  model_lookup found = model_look_up(model, is_object);
  ds_set_u16(ds::face_trim, found.trim);
  return found.model;
}

// Height shear by X (the tilt code) and the rotation by place_angle.
void vertex_place(int16_t *y, int16_t *x, int16_t *z) {
  vertex_turn(y, x, z, ds_i8(ds::place_tilt), ds_u8(ds::place_angle));
}

// The sprite records of a model into the sprite table from entry
// spr_fixed_count + world_sprite_count on: at most 240 world sprites, and
// never past the table's 320 entries.
void model_sprites_place(uint32_t rec, uint8_t count) {
  uint16_t base = ds_u8(ds::world_sprite_count);
  if (count == 0 || base >= MAX_WORLD_SPRITES) return;
  uint16_t first = uint16_t(std::min(ds_u16(ds::spr_fixed_count), SPRITE_ENTRIES) + base);
  uint16_t room = first < SPRITE_ENTRIES ? uint16_t(SPRITE_ENTRIES - first) : 0;
  uint16_t placed = std::min({uint16_t(count), uint16_t(MAX_WORLD_SPRITES - base), room});
  ds_set_u8(ds::world_sprite_count, uint8_t(base + placed));

  uint16_t px = ds_u16(ds::place_x), pz = ds_u16(ds::place_z), py = ds_u16(ds::place_y);
  uint8_t quarter = ds_u8(ds::place_angle) & 0xC0;
  uint16_t mask = rotl16(ds_u16(ds::sprite_mask), (uint16_t(pz + px) >> 12) & 0xF);
  for (uint16_t i = 0; i < placed; i++, rec = far_add(rec, 8)) {
    uint16_t e = uint16_t(first + i);
    uint16_t id = far_rd16(rec);
    if ((id & 0xFF) > LAST_SOLID_SPRITE) {
      bool shown = mask & 1;
      mask = rotr16(mask);
      if (!shown) {
        word_set(ds::spr_id, e, 0);
        continue;
      }
    }
    uint16_t dx = far_rd16(far_add(rec, 2)), dz = far_rd16(far_add(rec, 4));
    uint16_t x, z;
    switch (quarter) {
      case 0x00: x = uint16_t(px + dx), z = uint16_t(pz + dz); break;
      case 0x40: x = uint16_t(px + dz), z = uint16_t(pz - dx); break;
      case 0x80: x = uint16_t(px - dx), z = uint16_t(pz - dz); break;
      default:   x = uint16_t(px - dz), z = uint16_t(pz + dx); break;
    }
    word_set(ds::spr_id, e, id);
    word_set(ds::spr_x, e, x);
    word_set(ds::spr_z, e, z);
    word_set(ds::spr_y, e, uint16_t(py + far_rd16(far_add(rec, 6))));
  }
}

// One model face into face record `index`: vertex indices made global, the
// colour codes turned into the two drawing colours.
void face_emit(uint32_t src, uint16_t index) {
  uint16_t base = ds_u16(ds::work_a);
  uint16_t w0 = uint16_t(far_rd16(src) + base);
  uint16_t w1 = uint16_t(far_rd16(far_add(src, 2)) + base);
  uint16_t w2 = uint16_t(far_rd16(far_add(src, 4)) + base);
  uint16_t w3 = uint16_t(far_rd16(far_add(src, 6)) + base);
  uint32_t rec = far_add(ds_u32(ds::face_buf_ptr), uint16_t(FACE_BYTES * index));
  far_wr16(rec, w0);
  far_wr16(far_add(rec, 2), w1 & 0x7FF);
  far_wr16(far_add(rec, 4), w2 & 0x7FF);
  far_wr16(far_add(rec, 6), w3);

  far_wr16(far_add(rec, 8), face_colours(w1, w2));
}

// Objects that later passes move: the crossing gates and the lighthouse.
void special_object_note(uint16_t slot) {
  uint16_t type = ds_u16(uint16_t(ds::obj_type + slot - 2));
  if (type == 16) {
    uint16_t at = word_at(ds::gate_objs, 0) == 0xFFFF ? 0 : 1;
    word_set(ds::gate_objs, at, uint16_t(slot - 2));
  } else if (type == 15) {
    ds_set_u16(ds::lighthouse_obj, uint16_t(slot - 2));
  }
}

// ---- projection ----------------------------------------------------------------

uint16_t arctan_at(uint16_t q, uint16_t table_offset) {
  return rseg_u16(uint16_t(rseg::arctan + 2 * q + table_offset));
}

// Screen x, distance and depth key of vertex i.
void vertex_project(uint16_t i, uint16_t cam_x4, uint16_t cam_z4, uint16_t cam_y, uint16_t heading) {
  uint16_t dx = uint16_t(word_at(ds::vtx_x, i) - cam_x4), dz = uint16_t(word_at(ds::vtx_z, i) - cam_z4);
  xz_projection p = project_xz(dx, dz, heading);
  word_set(ds::vtx_sx, i, p.sx);
  uint16_t dist = p.cosine == 0 ? 0xFFFF
                                : uint16_t(std::min<uint32_t>((uint32_t(p.larger) << 16) / p.cosine, 0xFFFF));
  word_set(ds::vtx_dist, i, dist);
  word_set(ds::vtx_key, i, uint16_t(dist + abs16(uint16_t(word_at(ds::vtx_y, i) - cam_y))));
  word_set(ds::vtx_sy, i, NOT_PROJECTED);
  word_set(ds::vtx_my, i, NOT_PROJECTED);
}

// ---- face order ------------------------------------------------------------------

uint16_t key_seg() { return far_seg(ds_u32(ds::face_key_ptr)); }
uint16_t key_at(uint16_t seg, uint16_t off) { return seg_rd16(seg, off); }
uint16_t vertex_key(uint16_t word) { return word_at(ds::vtx_key, word & 0x7FF); }

// Depth key of a face: its point's key, the largest of its vertices' keys, or
// about their average.
uint16_t face_key(uint32_t rec) {
  uint16_t w0 = far_rd16(rec);
  uint16_t k0 = vertex_key(w0);
  if (w0 <= 0x3FFF) return k0;
  unsigned kind = w0 >> 14;
  uint16_t k1 = vertex_key(far_rd16(far_add(rec, 2)));
  uint16_t k2 = kind >= 2 ? vertex_key(far_rd16(far_add(rec, 4))) : 0;
  uint16_t k3 = kind == 3 ? vertex_key(far_rd16(far_add(rec, 6))) : 0;
  if (w0 & 0x2000) return std::max({k0, k1, k2, k3});
  uint16_t s01 = uint16_t(k0 + k1);
  if (kind == 1) return uint16_t(s01 >> 1);
  if (kind == 2) {
    uint32_t r = (uint32_t(s01) + k2) >> 1;
    return uint16_t(r - (r >> 2) - (r >> 4));
  }
  return uint16_t((uint32_t(s01) + uint16_t(k2 + k3)) >> 2);
}

// One pass of the bubble sort over key offsets first + 2 .. end; returns the
// offset of its last exchange (0 when none).
uint16_t bubble_pass(uint16_t seg, uint16_t first, uint16_t end) {
  uint16_t last_swap = 0;
  for (uint32_t x = uint32_t(first) + 2; x <= end; x += 2) {
    uint16_t at = uint16_t(x);
    if (key_at(seg, at) < key_at(seg, uint16_t(at - 2))) {
      face_swap(seg, uint16_t(at - 2), at);
      last_swap = at;
    }
  }
  return last_swap;
}

// Partitions [first, last] around key[first]; returns the pivot's place.
uint16_t quick_partition(uint16_t seg, uint16_t first, uint16_t last) {
  uint16_t p = key_at(seg, first);
  uint32_t i = uint32_t(first) + 2, j = last;
  for (;;) {
    // The DOS program's scans had no bound: i ran past `last`, j below `first` (the pivot's
    // own key never stops it), swapping keys outside the range. Here both stop at its ends.
    while (i <= last && key_at(seg, uint16_t(i)) <= p) i += 2;
    while (j > first && key_at(seg, uint16_t(j)) >= p) j -= 2;
    if (i >= j) break;
    face_swap(seg, uint16_t(i), uint16_t(j));
  }
  if (j != first) face_swap(seg, first, uint16_t(j));
  return uint16_t(j);
}

// Sorts a part of at least one key: small parts by the bubble sort.
void sort_part(uint16_t first, uint16_t last) {
  if (last - first <= SMALL_RANGE) faces_bubble_sort(first, last);
  else faces_quicksort(first, last);
}

}  // namespace

// ---- models ----------------------------------------------------------------------

void vertex_turn(int16_t *y, int16_t *x, int16_t *z, int8_t tilt, uint8_t angle) {
  int t = tilt;
  if (t != 0) {
    unsigned s = unsigned(t < 0 ? -t : t) & 0x1F;
    int16_t x2 = int16_t(uint16_t(*x) << 1);
    int16_t shear = s <= 14 ? int16_t(x2 >> s) : int16_t((*x & 0x4000) ? -1 : 0);
    *y = int16_t(t < 0 ? uint16_t(*y + shear) : uint16_t(*y - shear));
  }
  rotate_by_angle(x, z, angle);
}

uint16_t face_colours(uint16_t w1, uint16_t w2) {
  uint32_t remap = ds_u32(ds::colour_remap_ptr);
  uint8_t a = far_rd8(far_add(remap, w1 >> 11)), b = far_rd8(far_add(remap, w2 >> 11));
  if (ds_u16(ds::gfx_mode_chosen) != 19) {
    a &= 0x0F;
    b &= 0x0F;
  } else {
    bool solid = a >= 16 || b >= 16;
    if (b >= 16) b = ds_u8(uint16_t(ds::vga_solid_colours + (b & 0x0F)));
    if (a >= 16) a = ds_u8(uint16_t(ds::vga_solid_colours + (a & 0x0F)));
    if (!solid) {
      uint16_t pair = word_at(ds::pair_colours, uint16_t(a + 16 * b));
      a = uint8_t(pair);
      b = uint8_t(pair >> 8);
    }
  }
  return uint16_t(a | b << 8);
}

// ---- world building ------------------------------------------------------------

void world_build_visible() {
  uint16_t cell = camera_cell();
  uint8_t m = uint8_t(word_at(ds::cell_map, cell));
  uint16_t d = direction_class(ds_u16(ds::cam_heading), m);
  if (ds_u16(ds::built_cell) == uint16_t(2 * cell) && ds_u16(ds::view_dir) == d) {
    cell_mark_update(m);
    return;
  }

  ds_set_u16(ds::built_cell, uint16_t(2 * cell));
  word_set(ds::gate_objs, 0, 0xFFFF);
  word_set(ds::gate_objs, 1, 0xFFFF);
  ds_set_u16(ds::lighthouse_obj, 0xFFFF);
  ds_set_u8(ds::faces_dirty, 1);
  ds_set_u16(ds::view_dir, d);
  ds_set_u8(ds::full_sort, 1);
  obj_ranges_clear();
  race_call(race_routines.enh_world_begin);
  ds_set_u8(ds::world_sprite_count, 0);
  ds_set_u16(ds::face_count, 0);
  ds_set_u16(ds::vertex_count, 0);

  int n = cells_to_visit(m);
  for (int k = 0; k < n; k++) cell_visit(cell, rseg_u8(uint16_t(rseg::visibility_rows + d + k)));

  word_set(ds::static_counts, 0, ds_u16(ds::face_count));
  word_set(ds::static_counts, 1, ds_u16(ds::vertex_count));
}

void model_place(uint16_t model, int is_object) {
  ds_set_u16(ds::face_trim, 0);
  uint32_t m = model_find(model, is_object);
  if (!m) return;
  ds_set_u16(ds::model_ptr, far_off(m));
  uint8_t faces = far_rd8(m), vertices = far_rd8(far_add(m, 1)), sprites = far_rd8(far_add(m, 2));
  if (faces != 0) {
    ds_set_u8(ds::emit_overflow, 0);
    ds_set_u8(ds::place_count, vertices);
    uint32_t face_src = model_emit_vertices(far_add(m, 4), vertices);
    if (!ds_u8(ds::emit_overflow)) model_emit_faces(face_src, faces);
  }
  model_sprites_place(far_add(m, uint16_t(4 + 6 * vertices + 8 * faces)), sprites);
}

uint32_t model_emit_vertices(uint32_t source, uint16_t count) {
  uint16_t b = ds_u16(ds::vertex_count);
  uint16_t slot = ds_u16(ds::place_slot);
  uint16_t px4 = uint16_t(ds_u16(ds::place_x) << 2), pz4 = uint16_t(ds_u16(ds::place_z) << 2);
  ds_set_u16(ds::work_a, b);
  ds_set_u16(ds::place_x4, px4);
  ds_set_u16(ds::place_z4, pz4);
  uint32_t end = far_add(source, uint16_t(6 * count));

  if (b >= MAX_VERTICES || uint32_t(b) + count > MAX_VERTICES - 1u) {
    ds_set_u8(ds::emit_overflow, 1);
    if (slot) {
      obj_range_set(ds::obj_vstart, slot, 0);
      obj_range_set(ds::obj_vcount, slot, 0);
    }
    return end;
  }
  ds_set_u16(ds::vertex_count, uint16_t(b + count));
  if (slot) {
    obj_range_set(ds::obj_vstart, slot, b);
    obj_range_set(ds::obj_vcount, slot, count);
  }

  // place_count vertices are transformed; the rest of the range is reserved.
  uint16_t stride = uint16_t(2 * count), py = ds_u16(ds::place_y);
  uint16_t todo = std::min<uint16_t>(ds_u8(ds::place_count), count);
  for (uint16_t j = 0; j < todo; j++) {
    int16_t y, x, z;
    vertex_rotate(far_add(source, uint16_t(2 * j)), stride, &y, &x, &z);
    word_set(ds::vtx_y, uint16_t(b + j), uint16_t(y + py));
    word_set(ds::vtx_x, uint16_t(b + j), uint16_t(x + px4));
    word_set(ds::vtx_z, uint16_t(b + j), uint16_t(z + pz4));
  }
  return end;
}

uint32_t model_emit_faces(uint32_t source, uint16_t count) {
  uint32_t end = far_add(source, uint16_t(8 * count));
  uint16_t slot = ds_u16(ds::place_slot);
  uint16_t first = ds_u16(ds::face_count);
  if (first >= MAX_FACES) {
    if (slot) {
      obj_range_set(ds::obj_fstart, slot, 0);
      obj_range_set(ds::obj_fcount, slot, 0);
    }
    return end;
  }
  // A trim larger than the model leaves no face (the DOS program's count went negative).
  uint16_t trim = ds_u16(ds::face_trim);
  uint16_t n = count > trim ? uint16_t(count - trim) : 0;
  if (first + n >= MAX_FACES) n = uint16_t(MAX_FACES - first);
  ds_set_u16(ds::face_count, uint16_t(first + n));
  if (slot) {
    obj_range_set(ds::obj_fstart, slot, first);
    obj_range_set(ds::obj_fcount, slot, n);
    special_object_note(slot);
  }
  for (uint16_t k = 0; k < n; k++) face_emit(far_add(source, uint16_t(8 * k)), uint16_t(first + k));
  return end;
}

void vertex_rotate(uint32_t source, uint16_t stride, int16_t *out_y, int16_t *out_x, int16_t *out_z) {
  int16_t y = int16_t(far_rd16(source));
  int16_t x = int16_t(far_rd16(far_add(source, stride)));
  int16_t z = int16_t(far_rd16(far_add(source, uint16_t(2 * stride))));
  vertex_place(&y, &x, &z);
  *out_y = y;
  *out_x = x;
  *out_z = z;
}

// ---- projection ------------------------------------------------------------------

xz_projection project_xz(uint16_t dx, uint16_t dz, uint16_t heading) {
  uint16_t ax = abs16(dx), az = abs16(dz);
  uint16_t k = int16_t(dx) >= 0 ? (int16_t(dz) >= 0 ? 0 : 1) : (int16_t(dz) < 0 ? 2 : 3);
  if (ax > az) k += 4;
  uint16_t larger = std::max(ax, az), smaller = std::min(ax, az);
  uint16_t q = ax == az ? 511 : uint16_t(((uint32_t(smaller) << 16) / larger) >> 7);

  uint16_t raw = arctan_at(q, 0);
  uint16_t angle = arctan_at(q, word_at(ds::octant_tab_offset, k));
  xz_projection p;
  p.sx = uint16_t(word_at(ds::octant_angle, k) - heading + angle);
  p.cosine = rseg_u16(uint16_t(rseg::cosine + (raw >> 4)) & 0x3FFF);
  p.larger = larger;
  return p;
}

int16_t elevation_of(uint16_t dy, uint16_t dist) {
  uint16_t ady = abs16(dy);
  bool above = int16_t(dy) >= 0, steep = ady >= dist;
  uint16_t k = uint16_t((above ? 1 : 0) + (steep ? 4 : 0));

  // The row entry of the ratio; |dy| = D would read one word past the row.
  uint16_t s = std::min(ady, dist), l = std::max(ady, dist);
  uint32_t j = (s >> 7) < l ? 2 * ((uint32_t(s) << 9) / l) : 1022;
  j = std::min<uint32_t>(j, 1022);

  uint16_t row = uint16_t(rseg::vert_table_a + j + word_at(ds::octant_tab_offset, k));
  return int16_t(uint16_t(word_at(ds::vert_row_base, k) + rseg_u16(row)));
}

int16_t roll_shear(uint16_t sx) {
  int r = ds_i8(ds::cam_roll);
  if (r == 0) return 0;
  int16_t e = int16_t(uint16_t(sx - ds_u16(ds::view_centre_col)));
  unsigned shift = unsigned(r < 0 ? -r : r) & 0x1F;
  int16_t t = int16_t(e >> std::min(shift, 15u));
  return r < 0 ? t : int16_t(-t);
}

void vertices_project() {
  uint16_t n = ds_u16(ds::vertex_count);
  uint16_t cam_x4 = ds_u16(ds::cam_x4), cam_z4 = ds_u16(ds::cam_z4);
  uint16_t cam_y = ds_u16(ds::cam_y), heading = ds_u16(ds::cam_heading);
  for (uint16_t i = 0; i < n; i++) vertex_project(i, cam_x4, cam_z4, cam_y, heading);
}

void vertex_project_y(uint16_t v) {
  uint16_t dy = uint16_t(ds_u16(uint16_t(ds::vtx_y + v)) - ds_u16(ds::cam_y));
  uint16_t y = uint16_t(ds_u16(ds::horizon_row) + elevation_of(dy, ds_u16(uint16_t(ds::vtx_dist + v))));

  y = uint16_t(y + roll_shear(ds_u16(uint16_t(ds::vtx_sx + v))));
  ds_set_u16(uint16_t(ds::vtx_sy + v), y);
  if (int16_t(y) < ds_i16(ds::top_row)) ds_set_u16(ds::top_row, y);
}

// ---- face order ------------------------------------------------------------------

void face_order_reset() {
  uint32_t order = ds_u32(ds::face_order_ptr);
  uint16_t rec = far_off(ds_u32(ds::face_buf_ptr));
  for (uint16_t i = 0; i < MAX_FACES; i++)
    far_wr16(far_add(order, uint16_t(2 * i)), uint16_t(rec + FACE_BYTES * i));
}

void faces_sort_keys() {
  bool rebuilt = ds_u8(ds::full_sort) || ds_u8(ds::faces_dirty);
  if (rebuilt) {
    face_order_reset();
    ds_set_u16(ds::view_age, 0);
  }
  uint32_t order = ds_u32(ds::face_order_ptr), keys = ds_u32(ds::face_key_ptr);
  uint16_t seg = far_seg(ds_u32(ds::face_buf_ptr));
  uint16_t count = std::min(ds_u16(ds::face_count), MAX_FACES);
  for (uint16_t i = 0; i < count; i++) {
    uint32_t rec = far_make(seg, far_rd16(far_add(order, uint16_t(2 * i))));
    far_wr16(far_add(keys, uint16_t(2 * i)), face_key(rec));
  }

  // The DOS program sorted any count: with no face its range ended before it began, with one
  // the quicksort scanned past it. Fewer than two faces are left as they are.
  if (count < 2) {
    if (rebuilt) ds_set_u8(ds::full_sort, 0);
    return;
  }
  uint16_t first = far_off(keys), last = uint16_t(first + 2 * count - 2);
  if (rebuilt) {
    faces_quicksort(first, last);
    ds_set_u8(ds::full_sort, 0);
  } else {
    faces_bubble_sort(first, last);
  }
}

void faces_bubble_sort(uint16_t first, uint16_t last) {
  uint16_t seg = key_seg();
  uint16_t end = last;
  for (;;) {
    uint16_t last_swap = bubble_pass(seg, first, end);
    // The DOS program stopped at a pass with no exchange beyond first + 4, leaving the first two
    // keys unordered (3, 2, 1 gave 2, 1, 3); this goes on until none beyond first + 2.
    if (last_swap <= first + 2) return;
    end = uint16_t(last_swap - 2);
  }
}

void faces_quicksort(uint16_t first, uint16_t last) {
  uint16_t seg = key_seg();
  while (first < last) {
    uint16_t j = quick_partition(seg, first, last);
    if (j > first) sort_part(first, uint16_t(j - 2));
    if (j + 2u > last) return;
    first = uint16_t(j + 2);
    if (last - first <= SMALL_RANGE) {
      faces_bubble_sort(first, last);
      return;
    }
  }
}

void face_swap(uint16_t segment, uint16_t offset_a, uint16_t offset_b) {
  uint16_t ka = seg_rd16(segment, offset_a), kb = seg_rd16(segment, offset_b);
  seg_wr16(segment, offset_a, kb);
  seg_wr16(segment, offset_b, ka);
  uint16_t oa = uint16_t(offset_a - ORDER_TO_KEY), ob = uint16_t(offset_b - ORDER_TO_KEY);
  uint16_t fa = seg_rd16(segment, oa), fb = seg_rd16(segment, ob);
  seg_wr16(segment, oa, fb);
  seg_wr16(segment, ob, fa);
}

uint16_t obj_entries_in_use() { return std::min(ds_u16(ds::obj_count), MAX_OBJECTS); }
uint16_t obj_vehicles_in_use() { return std::min(ds_u16(ds::obj_vehicle_count), obj_entries_in_use()); }
uint16_t obj_moving_in_use() { return std::min(ds_u16(ds::obj_moving_count), obj_vehicles_in_use()); }

void obj_ranges_clear() {
  for (uint16_t e = 0; e < MAX_OBJECTS; e++) {
    word_set(ds::obj_vcount, e, 0);
    word_set(ds::obj_fcount, e, 0);
  }
}

void render_world_install() {
  race_routines.world_build_visible = world_build_visible;
  race_routines.vertices_project = vertices_project;
  race_routines.faces_sort_keys = faces_sort_keys;
}

// Objects and vehicles in the frame's scene.
//
// Parked vehicles are emitted after the static scene and kept in place from
// frame to frame while their vertex range has not moved; moving vehicles
// (their loop belongs to objects_update) are transformed again, in full
// after a turn, else only their animated pair of vertices with the rest moved
// by the frame's step. The run-time colours walk the faces of every drawn
// object once per frame, after the face order is known.
#include "render/render_object.h"

#include "enhanced/enhanced.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_math.h"
#include "render/render_world.h"
#include "sound/api.h"

namespace {

constexpr uint16_t MAX_FACES = 1600;
constexpr uint16_t FACE_BYTES = 10;
constexpr uint16_t NEAR_MODEL_LIMIT = 512;  // farther (|dx| + |dz|) the distant model is used
constexpr uint16_t MODEL_HEADER = 8;
constexpr uint8_t LIGHTNING_TYPE = 0x1F;    // obj_type high byte of the lightning object
constexpr uint16_t LIGHTNING_MASK = 0x5D9;
constexpr uint8_t SFX_LIGHTNING = 9, SFX_PLATE = 4;
constexpr uint8_t LONG_PHASE = 90, SHORT_PHASE = 9;
constexpr uint16_t GATE_ARM_FACE = 2;       // the arm is the gate's third face

// Drawing colours of the 16-colour set.
constexpr uint8_t BLACK = 0, RED_DARK = 4, GREY = 8, GREEN = 10, RED = 12, YELLOW = 14, WHITE = 15;

uint16_t entry_word(uint16_t table, uint16_t p) { return ds_u16(uint16_t(table + p)); }
void entry_set(uint16_t table, uint16_t p, uint16_t v) { ds_set_u16(uint16_t(table + p), v); }
uint16_t vtx(uint16_t table, uint16_t i) { return ds_u16(uint16_t(table + 2 * i)); }
void vtx_set(uint16_t table, uint16_t i, uint16_t v) { ds_set_u16(uint16_t(table + 2 * i), v); }
uint16_t abs16(uint16_t v) { return int16_t(v) < 0 ? uint16_t(0 - v) : v; }

void obj_ranges_zero(uint16_t p) {
  entry_set(ds::obj_vstart, p, 0);
  entry_set(ds::obj_vcount, p, 0);
  entry_set(ds::obj_fstart, p, 0);
  entry_set(ds::obj_fcount, p, 0);
}

// The difference of two coordinates as a signed value of `bits` bits.
int32_t signed_bits(uint16_t a, uint16_t b, unsigned bits) {
  unsigned shift = 32 - bits;
  return int32_t(uint32_t(uint16_t(a - b)) << shift) >> shift;
}

// A vehicle model's counts and vertex arrays, near or distant.
struct model_pick {
  uint16_t faces, vertices;
  uint32_t arrays;  // far address of Y[0]
};

model_pick model_choose(uint32_t model, uint16_t distance) {
  bool distant = distance > NEAR_MODEL_LIMIT && (!enh_enabled() || enh_far_lod_enabled());
  if (distant)
    return {far_rd8(far_add(model, 4)), far_rd8(far_add(model, 5)),
            far_add(model, uint16_t(MODEL_HEADER + far_rd16(far_add(model, 6))))};
  return {far_rd8(model), far_rd8(far_add(model, 1)), far_add(model, MODEL_HEADER)};
}

uint32_t model_faces(const model_pick &m) { return far_add(m.arrays, uint16_t(6 * m.vertices)); }

// The placement state of a vehicle: its own heading byte (all eight bits),
// its tilt and its slot.
void vehicle_placement_set(uint16_t p) {
  ds_set_u16(ds::place_x, entry_word(ds::obj_x, p));
  ds_set_u16(ds::place_z, entry_word(ds::obj_z, p));
  ds_set_u16(ds::place_y, uint16_t(entry_word(ds::obj_y8, p) >> 3));
  ds_set_u8(ds::place_angle, uint8_t(entry_word(ds::obj_heading, p) >> 8));
  ds_set_u8(ds::place_tilt, uint8_t(entry_word(ds::obj_tilt, p) >> 8));
  ds_set_u16(ds::place_slot, uint16_t(p + 2));
}

// The lightning object shows now and then in heavy rain, with a flash and
// its thunder.
bool lightning_shows(uint16_t p) {
  if (ds_u16(ds::rain_level) < 6) return false;
  if ((uint16_t(p * 512 + ds_u16(ds::random_seed)) & LIGHTNING_MASK) != 0) return false;
  ds_set_u8(ds::flash_frames, 2);
  sfx_play_ax(SFX_LIGHTNING);
  return true;
}

// ---- run-time colours --------------------------------------------------------

uint32_t face_record(uint16_t k) {
  return far_add(ds_u32(ds::face_buf_ptr), uint16_t(FACE_BYTES * k));
}

void face_colours_set(uint32_t rec, uint8_t colour) {
  far_wr8(far_add(rec, 8), colour);
  far_wr8(far_add(rec, 9), colour);
}

// The traffic-light lamp n (0..5) in the current phase: the lamps of two
// approaches, green, yellow and red each.
uint8_t light_lamp_colour(uint8_t n, uint8_t phase) {
  switch (n) {
    case 0: return phase == 0 ? GREEN : BLACK;
    case 1: return phase == 1 ? YELLOW : BLACK;
    case 2: return phase >= 2 ? RED : BLACK;
    case 3: return phase == 2 ? GREEN : BLACK;
    case 4: return phase == 3 ? YELLOW : BLACK;
    default: return phase <= 1 ? RED : BLACK;
  }
}

uint8_t next_lamp_colour() {
  uint8_t n = ds_u8(ds::light_lamp);
  ds_set_u8(ds::light_lamp, uint8_t(n >= 5 ? 0 : n + 1));
  return light_lamp_colour(n, ds_u8(ds::light_phase));
}

// The light bar of a police car in pursuit cycles 3, 6, 9, 12, 15, 9 ...
uint8_t strobe_next() {
  uint16_t c = uint16_t(ds_u16(ds::strobe_colour) + 3);
  if (c > 15) c = 9;
  ds_set_u16(ds::strobe_colour, c);
  return uint8_t(c);
}

// A lamp seen only from one side of the object: which side the face's first
// vertex is seen from, against the object's heading.
bool lamp_from_behind(uint16_t p, uint32_t rec) {
  uint16_t first = far_rd16(rec) & 0x7FF;
  uint16_t a = uint16_t((entry_word(ds::obj_heading, p) & 0xFF00) - ds_u16(ds::cam_heading) + 0x4000 -
                        vtx(ds::vtx_sx, first));
  uint8_t b = uint8_t(ds_u16(ds::view_width16) + (a >> 8));
  return b & 0x80;
}

// The animated pair of a vehicle model (vertices 0 and 1) takes its place of
// this frame from the model's animation table: the step moves with
// wiper_tick while it rains or snows, else the first step stays.
void model_pair_animate(uint16_t p) {
  uint32_t m = obj_model_ptr(p);
  uint8_t f = far_rd8(m), v = far_rd8(far_add(m, 1)), a = far_rd8(far_add(m, 2)), b = far_rd8(far_add(m, 3));
  uint16_t w = uint16_t(2 * v);
  if (uint8_t(ds_u16(ds::rain_level)) != 0 || uint8_t(ds_u16(ds::snow_level)) != 0)
    w = uint16_t(w + 4 * (ds_u8(ds::wiper_tick) & 7));
  uint16_t table = uint16_t(MODEL_HEADER + 8 * uint8_t(f + a + b) + 3 * w);
  for (uint16_t i = 0; i < 3; i++) {
    uint32_t src = far_add(m, uint16_t(table + 4 * i));
    uint32_t dst = far_add(m, uint16_t(MODEL_HEADER + 2 * v * i));
    far_wr16(dst, far_rd16(src));
    far_wr16(far_add(dst, 2), far_rd16(far_add(src, 2)));
  }
}

// One face of object p by its colour class; false ends the object's pass.
bool face_recolour(uint16_t p, uint32_t rec) {
  uint16_t w3 = far_rd16(far_add(rec, 6));
  if (w3 > 0x6FFF) return false;
  uint8_t cls = uint8_t(w3 >> 8) & 0xF8;
  uint16_t type = entry_word(ds::obj_type, p);
  switch (cls) {
    case 104:
      model_pair_animate(p);
      return false;
    case 96: {
      bool lit = ds_u8(ds::gate_angle) != 0 && ((ds_u16(ds::frame_count) ^ far_off(rec)) & 2);
      face_colours_set(rec, lit ? RED : GREY);
      return true;
    }
    case 88: face_colours_set(rec, next_lamp_colour()); return true;
    case 80:
      if (type & 0x4000) face_colours_set(rec, strobe_next());
      return true;
    case 72: face_colours_set(rec, (type & 0x8000) ? RED : RED_DARK); return true;
    case 64: face_colours_set(rec, (ds_u8(ds::colour_tick) & 7) == 0 ? WHITE : BLACK); return true;
    case 56: face_colours_set(rec, (ds_u8(ds::random_seed) & 4) ? WHITE : BLACK); return true;
    case 32: face_colours_set(rec, lamp_from_behind(p, rec) ? RED_DARK : WHITE); return true;
    case 40: face_colours_set(rec, lamp_from_behind(p, rec) ? WHITE : BLACK); return true;
    case 48: face_colours_set(rec, lamp_from_behind(p, rec) ? YELLOW : BLACK); return true;
    default: return false;  // below 32
  }
}

void light_timer_step() {
  uint8_t t = ds_u8(ds::light_timer);
  ds_set_u8(ds::light_timer, uint8_t(t - 1));
  if (t != 1) return;
  uint8_t phase = ds_u8(ds::light_phase);
  ds_set_u8(ds::light_phase, uint8_t((phase + 1) & 3));
  ds_set_u8(ds::light_timer, (phase & 1) ? LONG_PHASE : SHORT_PHASE);
}

// ---- the sign knocked down ---------------------------------------------------

// The first vertex of the face word at offset `at` of the face segment.
uint16_t word_vertex(uint16_t seg, uint16_t at) { return seg_rd16(seg, at) & 0x7FF; }

void word_flags_clear(uint16_t seg, uint16_t at) { seg_wr16(seg, at, uint16_t(seg_rd16(seg, at) & ~0x1800u)); }
void word_flags_set(uint16_t seg, uint16_t at) { seg_wr16(seg, at, uint16_t((seg_rd16(seg, at) & 0x7FF) | 0x1800)); }

// The vertex laid down at height h: what it loses in height goes to its Z.
void vertex_lay_down(uint16_t v, uint16_t h) {
  uint16_t old = vtx(ds::vtx_y, v);
  vtx_set(ds::vtx_y, v, h);
  vtx_set(ds::vtx_z, v, uint16_t(vtx(ds::vtx_z, v) + old - h));
}

// The five words the fold rewrites (P - 8 .. P + 8) lie among the frame's
// face records, and the three vertices it moves were emitted this frame.
bool plate_fold_fits(uint16_t seg, int32_t p) {
  int32_t base = far_off(ds_u32(ds::face_buf_ptr));
  int32_t end = base + int32_t(FACE_BYTES) * (ds_u16(ds::face_count) < MAX_FACES ? ds_u16(ds::face_count) : MAX_FACES);
  if (p - 8 < base || p + 10 > end) return false;
  uint16_t n = ds_u16(ds::vertex_count);
  for (int32_t at : {p - 8, p + 2, p + 4})
    if (word_vertex(seg, uint16_t(at)) >= n) return false;
  return true;
}

}  // namespace

// ---- models and emission -------------------------------------------------------

uint32_t obj_model_ptr(uint16_t p) {
  uint16_t t = entry_word(ds::obj_type, p) & 0x3F;
  if (t & 0x3C) {
    uint32_t dir = ds_u32(ds::vehicle_models_ptr);
    return far_add(dir, far_rd16(far_add(dir, uint16_t(2 * t))));
  }
  if (t == 2) return ds_far(ds::rival1_data);
  if (t == 3) return ds_far(ds::rival2_data);
  return ds_u32(ds::object_models_ptr);
}

bool obj_in_range(uint16_t p, uint16_t *distance) {
  int32_t dx = signed_bits(entry_word(ds::obj_x, p), ds_u16(ds::cam_x), 15);
  int32_t dz = signed_bits(entry_word(ds::obj_z, p), ds_u16(ds::cam_z), 14);
  uint16_t near = ds_u16(ds::near_dist), mid = ds_u16(ds::mid_dist);
  if (mid < uint16_t(near + dx) || mid < uint16_t(near + dz)) return false;
  *distance = uint16_t(abs16(uint16_t(dx)) + abs16(uint16_t(dz)));
  return true;
}

void parked_vehicles_emit() {
  uint16_t remembered = ds_u16(ds::face_count);
  ds_set_u16(ds::face_count, ds_u16(ds::static_counts));
  ds_set_u16(ds::vertex_count, ds_u16(uint16_t(ds::static_counts + 2)));

  if (!ds_u8(ds::menu_view)) {
    uint16_t segment = far_seg(ds_u32(ds::vehicle_models_ptr));
    for (int e = int(obj_vehicles_in_use()) - 1; e >= 0; e--) {
      uint16_t p = uint16_t(2 * e);
      if (e == 0 && !ds_u8(ds::chase_view)) break;
      uint16_t type = entry_word(ds::obj_type, p);
      if ((type & 0x3000) != 0x1000) continue;
      uint16_t distance = 0;
      if (!obj_in_range(p, &distance) || (uint8_t(type >> 8) == LIGHTNING_TYPE && !lightning_shows(p))) {
        obj_ranges_zero(p);
        continue;
      }
      obj_emit_vehicle(p, distance, segment);
    }
  }

  ds_set_u16(ds::parked_counts, ds_u16(ds::face_count));
  ds_set_u16(uint16_t(ds::parked_counts + 2), ds_u16(ds::vertex_count));
  ds_set_u16(ds::face_count, remembered);
}

void obj_emit_vehicle(uint16_t p, uint16_t distance, uint16_t model_segment) {
  uint32_t dir = far_make(model_segment, far_off(ds_u32(ds::vehicle_models_ptr)));
  uint16_t t = entry_word(ds::obj_type, p) & 0x3F;
  uint32_t model = far_add(dir, far_rd16(far_add(dir, uint16_t(2 * t))));
  model_pick m = model_choose(model, distance);

  uint16_t vertices = ds_u16(ds::vertex_count), faces = ds_u16(ds::face_count);
  if (vertices == entry_word(ds::obj_vstart, p) && faces == entry_word(ds::obj_fstart, p) &&
      entry_word(ds::obj_vcount, p) == m.vertices) {
    ds_set_u16(ds::vertex_count, uint16_t(vertices + m.vertices));
    ds_set_u16(ds::face_count, uint16_t(faces + entry_word(ds::obj_fcount, p)));
    return;
  }

  vehicle_placement_set(p);
  ds_set_u8(ds::emit_overflow, 0);
  ds_set_u8(ds::place_count, uint8_t(m.vertices));
  model_emit_vertices(m.arrays, m.vertices);
  if (ds_u8(ds::emit_overflow)) {
    entry_set(ds::obj_fstart, p, 0);
    entry_set(ds::obj_fcount, p, 0);
    return;
  }
  ds_set_u16(ds::face_trim, 0);
  model_emit_faces(model_faces(m), m.faces);
}

uint16_t obj_emit_vehicle_moving(uint16_t p, uint16_t distance, uint32_t *faces_out) {
  vehicle_placement_set(p);
  model_pick m = model_choose(obj_model_ptr(p), distance);
  ds_set_u8(ds::emit_overflow, 0);

  uint16_t b = ds_u16(ds::vertex_count);
  bool in_place = entry_word(ds::obj_vstart, p) == b && entry_word(ds::obj_vcount, p) == m.vertices &&
                  ds_u8(ds::veh_turned) == 0;
  ds_set_u8(ds::place_count, uint8_t(in_place ? 2 : m.vertices));
  model_emit_vertices(m.arrays, m.vertices);
  if (in_place && !ds_u8(ds::emit_overflow)) {
    // The rest of the body moves by the frame's step. Its height moves by
    // what the placement height (obj_y8 / 8) moved: the DOS program shifted
    // veh_dy8 right unsigned, which threw a descending vehicle's body 8191
    // units up.
    uint16_t dx4 = uint16_t(4 * ds_u16(ds::veh_dx)), dz4 = uint16_t(4 * ds_u16(ds::veh_dz));
    uint16_t y8 = entry_word(ds::obj_y8, p);
    uint16_t dy = uint16_t((y8 >> 3) - (uint16_t(y8 - ds_u16(ds::veh_dy8)) >> 3));
    for (uint16_t k = 2; k < m.vertices; k++) {
      uint16_t i = uint16_t(b + k);
      vtx_set(ds::vtx_x, i, uint16_t(vtx(ds::vtx_x, i) + dx4));
      vtx_set(ds::vtx_z, i, uint16_t(vtx(ds::vtx_z, i) + dz4));
      vtx_set(ds::vtx_y, i, uint16_t(vtx(ds::vtx_y, i) + dy));
    }
  }
  *faces_out = model_faces(m);
  return m.faces;
}

// ---- run-time colours ------------------------------------------------------------

void obj_runtime_colours_all() {
  ds_set_u8(ds::colour_tick, uint8_t(ds_u8(ds::colour_tick) + 1));
  ds_set_u8(ds::light_lamp, 0);
  if (!ds_u8(ds::chase_view)) light_timer_step();
  ds_set_u8(ds::wiper_tick, uint8_t(ds_u8(ds::wiper_tick) + 1));
  for (int e = int(obj_entries_in_use()) - 1; e >= 0; e--) {
    uint16_t p = uint16_t(2 * e);
    if (entry_word(ds::obj_fcount, p) != 0) obj_face_runtime_colours(p);
  }
}

void obj_face_runtime_colours(uint16_t p) {
  uint32_t first = entry_word(ds::obj_fstart, p), count = entry_word(ds::obj_fcount, p);
  for (uint32_t k = first; k < first + count && k < MAX_FACES; k++)
    if (!face_recolour(p, face_record(uint16_t(k)))) return;
}

// ---- animated parts --------------------------------------------------------------

void lighthouse_rotate() {
  uint16_t p = ds_u16(ds::lighthouse_obj);
  uint8_t length = ds_u8(ds::beam_length);
  if (p == 0xFFFF || length == 0) return;
  // The DOS program took the beam's vertex from whatever face record
  // obj_fstart named, also when the object had no face this frame.
  if (entry_word(ds::obj_fcount, p) < 1) return;
  polar(uint16_t(ds_u16(ds::frame_count) * 512), int16_t(length * 16));
  uint16_t v = far_rd16(face_record(entry_word(ds::obj_fstart, p))) & 0x7FF;
  uint16_t x = uint16_t(ds_u16(ds::work_b) + 4 * entry_word(ds::obj_x, p));
  uint16_t z = uint16_t(ds_u16(ds::work_c) + 4 * entry_word(ds::obj_z, p));
  for (uint16_t i = v; i <= v + 1; i++) {
    vtx_set(ds::vtx_x, i, x);
    vtx_set(ds::vtx_z, i, z);
  }
}

void crossing_gate_arm_place(uint16_t p) {
  uint8_t length = ds_u8(ds::gate_arm_length);
  if (length == 0) return;
  // The arm is the third face: a gate drawn with fewer faces has none to move.
  if (entry_word(ds::obj_fcount, p) <= GATE_ARM_FACE) return;
  uint8_t angle = ds_u8(ds::gate_angle);
  polar(int8_t(uint8_t(angle - 16)) < 0 ? 0x1000 : uint16_t(angle * 256), int16_t(length));
  uint16_t v = far_rd16(face_record(uint16_t(entry_word(ds::obj_fstart, p) + GATE_ARM_FACE))) & 0x7FF;

  uint16_t y = uint16_t(ds_u16(ds::work_c) + vtx(ds::vtx_y, uint16_t(v + 3)));
  vtx_set(ds::vtx_y, v, y);
  vtx_set(ds::vtx_y, uint16_t(v + 1), uint16_t(y + 8));
  uint16_t heading = entry_word(ds::obj_heading, p);
  uint16_t r = ds_u16(ds::work_b), e = 8;
  if (int16_t(heading) < 0) {
    r = uint16_t(0 - r);
    e = uint16_t(0 - e);
  }
  if (heading & 0x4000) {
    uint16_t z = uint16_t(4 * entry_word(ds::obj_z, p) + r);
    vtx_set(ds::vtx_z, v, z);
    vtx_set(ds::vtx_z, uint16_t(v + 1), uint16_t(z - e));
  } else {
    uint16_t x = uint16_t(4 * entry_word(ds::obj_x, p) - r);
    vtx_set(ds::vtx_x, v, x);
    vtx_set(ds::vtx_x, uint16_t(v + 1), uint16_t(x + e));
  }
}

void plate_fold_down(uint32_t face_far) {
  uint16_t seg = far_seg(face_far), off = far_off(face_far);
  int32_t p = (seg_rd16(seg, uint16_t(off + 2)) >> 8) == 6 ? int32_t(off) + 2 : int32_t(off) - 8;
  // The DOS program rewrote these words and vertices wherever they lay: a
  // face at the start or the end of the frame's faces reached outside them.
  if (!plate_fold_fits(seg, p)) return;
  sfx_play_ax(SFX_PLATE);
  ds_set_u8(ds::shake_frames, 5);
  ds_set_u8(ds::bump_frames, 3);

  uint16_t at = uint16_t(p);
  word_flags_clear(seg, uint16_t(at - 8));
  uint16_t g = vtx(ds::vtx_y, word_vertex(seg, uint16_t(at - 8)));
  word_flags_set(seg, uint16_t(at - 2));
  word_flags_clear(seg, uint16_t(at + 2));
  vertex_lay_down(word_vertex(seg, uint16_t(at + 2)), uint16_t(g + 6));
  vertex_lay_down(word_vertex(seg, uint16_t(at + 4)), uint16_t(g + 7));
  word_flags_set(seg, uint16_t(at + 8));
}

void render_object_install() { race_routines.obj_runtime_colours_all = obj_runtime_colours_all; }

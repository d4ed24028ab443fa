// Far scenery: what lies beyond the cells the game built, up to
// enh_draw_dist cells away, added to each captured frame record.
//
// The cells are visited nearest first; each gets its cell model (with its
// scenery sprites) and the scenery objects standing in it. Then come the
// parked and moving vehicles the game left out and the course sprites beyond
// its reach. The far faces are sorted farthest first for the painter.
//
// Drifting course sprites (clouds, birds, the plane) keep moving while the
// game does not look at them; that drift lives here, per sprite-table entry,
// so the game's own table is never changed by the view.
#include "enhanced/enh_far.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enhanced/enh_frame.h"
#include "enhanced/enhanced.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_object.h"
#include "render/render_world.h"

namespace {

constexpr int MAP_COLUMNS = 32, MAP_ROWS = 16, MAP_CELLS = MAP_COLUMNS * MAP_ROWS;
constexpr int32_t CELL = 1024;                   // world units a cell
constexpr int32_t MAP_X = 0x8000, MAP_Z = 0x4000;  // x and z wrap here
constexpr int32_t REACH_PER_CELL = 4096;         // vertex units a cell
constexpr double CELL_SLACK = 0.75;              // cells beyond the distance a corner may lie
constexpr int NEAR_MODEL_LIMIT = 512;            // farther (|dx| + |dz|) the distant model is used
constexpr uint16_t VEHICLE_HEADER = 8;           // vehicle models: two headers, then the arrays
constexpr uint16_t CELL_HEADER = 4;              // cell models: faces, vertices, sprites, then the arrays
constexpr uint8_t LAST_SOLID_SPRITE = 17;        // sprite records whose first byte is above are optional
constexpr uint8_t LIGHTNING_TYPE = 0x1F;         // obj_type high byte of the lightning object
constexpr int FIRST_COURSE_SPRITE = 9;           // entries 0..8: the car, its shadows, the sky discs
constexpr int SPRITE_ENTRIES = 320;
constexpr uint16_t DRIFT_Z = 0x40, DRIFT_X = 0x80;  // spr_id bits: drifting in z, in x
constexpr uint16_t PLANE_KIND = 2;               // drifts at a fifth of the step
constexpr int PLANE_SLOWDOWN = 5;
constexpr uint16_t FAR_SLOT = 0xFFFF;            // a far sprite of a model, in no table entry

uint8_t game_cell[MAP_CELLS];  // the cells the game built since its last rebuild

// The drift the view adds to the course sprites the game does not list: per
// entry, the offset in world units, the fraction of the plane's slow step,
// and the sprite number it belongs to (a new course's sprite starts afresh).
int32_t drift_dx[SPRITE_ENTRIES], drift_dz[SPRITE_ENTRIES];
int32_t plane_acc[SPRITE_ENTRIES][2];
uint16_t drift_id[SPRITE_ENTRIES];

// Work tables of a build.
EnhFarFace tmp[ENH_FAR_FACES];
int32_t idx[ENH_FAR_FACES];
float keys[ENH_FAR_FACES];
float vertex_depth[ENH_FAR_VERTICES];
uint8_t listed[SPRITE_ENTRIES];

EnhFrame *F;       // the record being filled
int32_t F_reach;   // vertex units from the camera any far vertex may lie
int64_t reach_d2;  // the distance limit, squared (world units)

uint16_t word_at(uint16_t table, int i) { return ds_u16(ds_elem(table, uint32_t(i), 2)); }

// A coordinate difference wrapped to the map: x into -16384..16383, z into -8192..8191.
int32_t wrap_x(int32_t d) { return int32_t(uint32_t(d) << 17) >> 17; }
int32_t wrap_z(int32_t d) { return int32_t(uint32_t(d) << 18) >> 18; }

bool within_distance(int32_t dx, int32_t dz) { return int64_t(dx) * dx + int64_t(dz) * dz <= reach_d2; }

uint16_t rotl16(uint16_t v, unsigned n) {
  n &= 15;
  return n ? uint16_t((v << n) | (v >> (16 - n))) : v;
}
uint16_t rotr16(uint16_t v) { return uint16_t((v >> 1) | (v << 15)); }

// Where a model stands: world position (unwrapped, near the camera), height,
// turn and tilt bytes.
struct Placement {
  int32_t x, z;
  uint16_t y;
  uint8_t turn, tilt;
};

// ---- sprites -------------------------------------------------------------------

void add_sprite(uint16_t slot, uint16_t id, int32_t x, int32_t y, int32_t z) {
  if (F->sprite_total >= ENH_SPRITES) return;
  int64_t fx = 4 * (int64_t(x) - F->cam_x), fz = 4 * (int64_t(z) - F->cam_z);
  if (std::llabs(fx) > F_reach || std::llabs(fz) > F_reach) return;
  EnhSprite &s = F->sprites[F->sprite_total++];
  s.slot = slot;
  s.id = id;
  s.x = x;
  s.y = y;
  s.z = z;
}

// The sprite records of a cell or object model, turned with it; optional
// ones by the course's sprite mask.
void model_sprites_add(uint32_t rec, uint8_t count, const Placement &at) {
  uint16_t map_x = uint16_t(at.x & (MAP_X - 1)), map_z = uint16_t(at.z & (MAP_Z - 1));
  uint16_t mask = rotl16(ds_u16(ds::sprite_mask), (uint16_t(map_x + map_z) >> 12) & 0xF);
  for (uint8_t i = 0; i < count; i++, rec = far_add(rec, 8)) {
    uint16_t id = far_rd16(rec);
    if ((id & 0xFF) > LAST_SOLID_SPRITE) {
      bool shown = mask & 1;
      mask = rotr16(mask);
      if (!shown) continue;
    }
    if (id == 0) continue;
    int32_t dx = int16_t(far_rd16(far_add(rec, 2))), dz = int16_t(far_rd16(far_add(rec, 4)));
    int32_t x, z;
    switch (at.turn & 0xC0) {
      case 0x00: x = dx, z = dz; break;
      case 0x40: x = dz, z = -dx; break;
      case 0x80: x = -dx, z = -dz; break;
      default: x = -dz, z = dx; break;
    }
    add_sprite(FAR_SLOT, id, at.x + x, int16_t(uint16_t(at.y + far_rd16(far_add(rec, 6)))), at.z + z);
  }
}

// ---- models ----------------------------------------------------------------------

// Appends a model's vertices and faces (the arrays at `data`: heights, x,
// z, then the faces); false when it does not fit or reaches too far. The
// model's first far vertex goes to *first.
bool emit(uint32_t data, int faces, int vertices, const Placement &at, int32_t *first) {
  if (faces <= 0 || vertices <= 0) return false;
  if (F->far_vertex_count + vertices > ENH_FAR_VERTICES || F->far_face_count + faces > ENH_FAR_FACES)
    return false;
  int32_t base = F->far_vertex_count;
  int32_t px = 4 * (at.x - int32_t(F->cam_x)), pz = 4 * (at.z - int32_t(F->cam_z));
  uint16_t stride = uint16_t(2 * vertices);
  for (int j = 0; j < vertices; j++) {
    uint32_t src = far_add(data, uint16_t(2 * j));
    int16_t y = int16_t(far_rd16(src));
    int16_t x = int16_t(far_rd16(far_add(src, stride)));
    int16_t z = int16_t(far_rd16(far_add(src, uint16_t(2 * stride))));
    vertex_turn(&y, &x, &z, int8_t(at.tilt), at.turn);
    int32_t fx = px + x, fz = pz + z;
    if (std::abs(fx) > F_reach || std::abs(fz) > F_reach) return false;  // the whole model is dropped
    F->far_x[base + j] = fx;
    F->far_z[base + j] = fz;
    F->far_y[base + j] = int16_t(uint16_t(at.y + uint16_t(y)));
  }
  F->far_vertex_count = base + vertices;

  uint32_t rec = far_add(data, uint16_t(3 * stride));
  int32_t global = F->vertex_count + base;
  for (int k = 0; k < faces; k++, rec = far_add(rec, 8)) {
    uint16_t w[4] = {far_rd16(rec), far_rd16(far_add(rec, 2)), far_rd16(far_add(rec, 4)),
                     far_rd16(far_add(rec, 6))};
    int corners = (w[0] >> 14) + 1;
    bool inside = true;
    for (int c = 0; c < corners; c++) inside = inside && (w[c] & 0x7FF) < vertices;
    if (!inside) continue;
    EnhFarFace &f = F->far_faces[F->far_face_count++];
    f.flags = uint32_t(w[0] & 0xF800) | uint32_t(w[3] & 0xF800) << 16;
    f.colour = face_colours(w[1], w[2]);
    for (int c = 0; c < 4; c++) f.v[c] = uint32_t(global + (w[c < corners ? c : 0] & 0x7FF));
  }
  *first = base;
  return true;
}

// A cell model (is_object 0) or a scenery object's model: sprites, then the
// faces and vertices. Trims are read as the world builder reads them.
void place(uint16_t model, int is_object, const Placement &at) {
  model_lookup found = model_look_up(model, is_object);
  if (!found.model) return;
  uint32_t m = found.model;
  uint8_t faces = far_rd8(m), vertices = far_rd8(far_add(m, 1)), sprites = far_rd8(far_add(m, 2));
  uint32_t data = far_add(m, CELL_HEADER);
  model_sprites_add(far_add(data, uint16_t(6 * vertices + 8 * faces)), sprites, at);
  int kept = faces > found.trim ? faces - found.trim : 0;
  int32_t first;
  emit(data, kept, vertices, at, &first);
}

// A vehicle's model at the distance's level of detail; false when nothing
// was emitted.
bool vehicle_emit(uint32_t model, const Placement &at, int distance, int32_t *first, int *count) {
  int vertices = 0;
  uint16_t offset = 0;
  int faces = model_header(model, distance, &vertices, &offset);
  *count = vertices;
  return emit(far_add(model, offset), faces, vertices, at, first);
}

// ---- the passes ------------------------------------------------------------------

struct Candidate {
  int cell;
  int32_t base_x, base_z;  // cell centre near the camera (world units)
  int64_t d2;
};

Candidate candidates[MAP_CELLS];

int candidates_find() {
  int n = 0;
  double limit = enh_draw_dist + CELL_SLACK;
  for (int row = 0; row < MAP_ROWS; row++)
    for (int col = 0; col < MAP_COLUMNS; col++) {
      int cell = row * MAP_COLUMNS + col;
      if (game_cell[cell]) continue;
      int32_t cx = col * 4 * 256 + CELL / 2, cz = (0x3C - 4 * row) * 256 + CELL / 2;
      int32_t dx = wrap_x(cx - F->cam_x), dz = wrap_z(cz - F->cam_z);
      if (!within_distance(dx, dz)) continue;
      if (std::abs(dx) / double(CELL) > limit || std::abs(dz) / double(CELL) > limit) continue;
      candidates[n++] = {cell, F->cam_x + dx, F->cam_z + dz, int64_t(dx) * dx + int64_t(dz) * dz};
    }
  std::stable_sort(candidates, candidates + n,
                   [](const Candidate &a, const Candidate &b) { return a.d2 < b.d2; });
  return n;
}

// The scenery objects standing in a cell, at the cell's copy of the map.
void cell_objects_add(const Candidate &c) {
  int col = c.cell % MAP_COLUMNS, row = c.cell / MAP_COLUMNS;
  int32_t shift_x = c.base_x - ((c.base_x % MAP_X + MAP_X) % MAP_X);
  int32_t shift_z = c.base_z - ((c.base_z % MAP_Z + MAP_Z) % MAP_Z);
  int lowest = std::max(int(obj_vehicles_in_use()) - 1, 0);
  for (int e = int(obj_entries_in_use()) - 1; e >= lowest; e--) {
    uint16_t x = word_at(ds::obj_x, e), z = word_at(ds::obj_z, e), type = word_at(ds::obj_type, e);
    if (((x >> 8) & 0x7C) != col * 4 || ((z >> 8) & 0x3C) != 0x3C - 4 * row) continue;
    if ((type & 0x3F) == 0 || (type & 0x3000) != 0) continue;
    Placement at{shift_x + (x & (MAP_X - 1)), shift_z + (z & (MAP_Z - 1)), uint16_t(word_at(ds::obj_y8, e) >> 3),
                 uint8_t(uint8_t(word_at(ds::obj_heading, e) >> 8) & 0xC0), uint8_t(word_at(ds::obj_tilt, e) >> 8)};
    place(type, 1, at);
  }
}

void cells_add() {
  int n = candidates_find();
  for (int i = 0; i < n; i++) {
    const Candidate &c = candidates[i];
    uint16_t w = word_at(ds::cell_map, c.cell);
    place(w & 0xFF, 0, {c.base_x, c.base_z, uint16_t(w & 0x3F00), uint8_t((w >> 8) & 0xC0), 0});
    cell_objects_add(c);
  }
}

// An object's placement from the camera by the wrapped offset, and its
// distance |dx| + |dz|; false beyond the distance limit.
bool object_placement(uint16_t x, uint16_t z, uint16_t y8, uint16_t heading, uint16_t tilt, Placement *at,
                      int *distance) {
  int32_t dx = wrap_x(int32_t(x) - F->cam_x), dz = wrap_z(int32_t(z) - F->cam_z);
  if (!within_distance(dx, dz)) return false;
  *at = {F->cam_x + dx, F->cam_z + dz, uint16_t(y8 >> 3), uint8_t(heading >> 8), uint8_t(tilt >> 8)};
  *distance = std::abs(dx) + std::abs(dz);
  return true;
}

// Parked vehicles the game did not emit (beyond its own distance).
void parked_add() {
  for (int e = 1; e < int(obj_vehicles_in_use()); e++) {
    uint16_t type = word_at(ds::obj_type, e);
    if ((type & 0x3000) != 0x1000 || (type & 0x3C) == 0 || (type >> 8) == LIGHTNING_TYPE) continue;
    if (word_at(ds::obj_vcount, e) != 0) continue;
    Placement at;
    int distance, first, count;
    if (!object_placement(word_at(ds::obj_x, e), word_at(ds::obj_z, e), word_at(ds::obj_y8, e),
                          word_at(ds::obj_heading, e), word_at(ds::obj_tilt, e), &at, &distance))
      continue;
    vehicle_emit(obj_model_ptr(uint16_t(2 * e)), at, distance, &first, &count);
  }
}

// Moving objects of the frame record without vertices of their own, so
// the composition can move them between frames about their base point.
void moving_add() {
  for (int i = 1; i < F->object_count; i++) {
    EnhObject &o = F->objects[i];
    if (!(o.type & 0x2000) || o.vcount != 0) continue;
    Placement at;
    int distance, first, count;
    if (!object_placement(o.x, o.z, o.y8, o.heading, word_at(ds::obj_tilt, i), &at, &distance)) continue;
    if (!vehicle_emit(obj_model_ptr(uint16_t(2 * i)), at, distance, &first, &count)) continue;
    o.far_vstart = first;
    o.far_vcount = count;
    o.far_base_x = 4 * (at.x - int32_t(F->cam_x));
    o.far_base_z = 4 * (at.z - int32_t(F->cam_z));
  }
}

// The position of course sprite e with the view's own drift.
void course_sprite_at(int e, int32_t *dx, int32_t *dz) {
  bool ours = drift_id[e] == word_at(ds::spr_id, e);
  *dx = wrap_x(int16_t(word_at(ds::spr_x, e)) + (ours ? drift_dx[e] : 0) - F->cam_x);
  *dz = wrap_z(int16_t(word_at(ds::spr_z, e)) + (ours ? drift_dz[e] : 0) - F->cam_z);
}

int course_sprite_end() { return std::min<int>(ds_u16(ds::spr_fixed_count), SPRITE_ENTRIES); }

void course_sprites_add() {
  std::memset(listed, 0, sizeof listed);
  for (int i = 0; i < F->sprite_count; i++)
    if (F->sprites[i].slot < SPRITE_ENTRIES) listed[F->sprites[i].slot] = 1;
  for (int e = FIRST_COURSE_SPRITE; e < course_sprite_end(); e++) {
    uint16_t id = word_at(ds::spr_id, e);
    if (id == 0 || listed[e]) continue;
    int32_t dx, dz;
    course_sprite_at(e, &dx, &dz);
    if (!within_distance(dx, dz)) continue;
    add_sprite(uint16_t(e), id, F->cam_x + dx, int16_t(word_at(ds::spr_y, e)), F->cam_z + dz);
  }
}

// Far faces farthest first; ties keep the lower index first.
void faces_sort() {
  int nv = F->far_vertex_count, nf = F->far_face_count;
  for (int v = 0; v < nv; v++)
    vertex_depth[v] = float(std::abs(int32_t(F->far_y[v]) - F->cam_y) +
                            std::sqrt(double(F->far_x[v]) * F->far_x[v] + double(F->far_z[v]) * F->far_z[v]));
  for (int k = 0; k < nf; k++) {
    const EnhFarFace &f = F->far_faces[k];
    float d[4];
    for (int c = 0; c < 4; c++) d[c] = vertex_depth[f.v[c] - uint32_t(F->vertex_count)];
    int corners = int((f.flags >> 14) & 3) + 1;
    float key;
    if (f.flags & 0x2000) key = *std::max_element(d, d + corners);
    else if (corners == 1) key = d[0];
    else if (corners == 2) key = (d[0] + d[1]) / 2;
    else if (corners == 3) key = (d[0] + d[1] + d[2]) * 11 / 32;
    else key = (d[0] + d[1] + d[2] + d[3]) / 4;
    keys[k] = key;
    idx[k] = k;
  }
  std::sort(idx, idx + nf, [](int32_t a, int32_t b) { return keys[a] > keys[b] || (keys[a] == keys[b] && a < b); });
  for (int k = 0; k < nf; k++) tmp[k] = F->far_faces[idx[k]];
  std::copy(tmp, tmp + nf, F->far_faces);
}

// ---- drift -------------------------------------------------------------------------

void drift_forget(int e) {
  drift_dx[e] = drift_dz[e] = 0;
  plane_acc[e][0] = plane_acc[e][1] = 0;
  drift_id[e] = word_at(ds::spr_id, e);
}

// A fifth of the step, the remainder carried to the next frame.
int32_t slow_step(int32_t step, int32_t *acc) {
  *acc += step;
  int32_t moved = *acc / PLANE_SLOWDOWN;
  *acc -= moved * PLANE_SLOWDOWN;
  return moved;
}

}  // namespace

int model_header(uint32_t model, int distance, int *vertex_count, uint16_t *data_offset) {
  if (far_lod && distance > NEAR_MODEL_LIMIT) {
    *vertex_count = far_rd8(far_add(model, 5));
    *data_offset = uint16_t(VEHICLE_HEADER + far_rd16(far_add(model, 6)));
    return far_rd8(far_add(model, 4));
  }
  *vertex_count = far_rd8(far_add(model, 1));
  *data_offset = VEHICLE_HEADER;
  return far_rd8(model);
}

void enh_far_build(EnhFrame *frame) {
  F = frame;
  F->far_vertex_count = 0;
  F->far_face_count = 0;
  F->sprite_total = F->sprite_count;
  for (EnhObject &o : F->objects) o.far_vstart = o.far_vcount = 0, o.far_base_x = o.far_base_z = 0;
  if (enh_draw_dist <= 0 || F->menu) return;
  F_reach = (enh_draw_dist + 1) * REACH_PER_CELL;
  int64_t d = int64_t(enh_draw_dist) * CELL;
  reach_d2 = d * d;
  cells_add();
  parked_add();
  moving_add();
  course_sprites_add();
  faces_sort();
}

void enh_world_begin() { std::memset(game_cell, 0, sizeof game_cell); }

void enh_world_cell(uint16_t cell) { game_cell[cell & (MAP_CELLS - 1)] = 1; }

void enh_drift_far_sprites() {
  if (!enh_enabled() || enh_draw_dist <= 0 || ds_u8(ds::menu_view)) return;
  std::memset(listed, 0, sizeof listed);
  int n = std::min<int>(ds_u16(ds::sprite_list_count), ENH_GAME_SPRITES);
  for (int i = 0; i < n; i++) {
    uint16_t slot = uint16_t(word_at(ds::sprite_list, i) / 2);
    if (slot < SPRITE_ENTRIES) listed[slot] = 1;
  }
  int32_t step_x = ds_i16(ds::drift_x), step_z = ds_i16(ds::drift_z);
  int64_t far = int64_t(enh_draw_dist + 1) * CELL;
  for (int e = FIRST_COURSE_SPRITE; e < std::min<int>(ds_u16(ds::spr_fixed_count), SPRITE_ENTRIES); e++) {
    uint16_t id = word_at(ds::spr_id, e);
    if (!(id & (DRIFT_Z | DRIFT_X))) continue;
    if (listed[e] || drift_id[e] != id) {  // the game has it where it is
      drift_forget(e);
      continue;
    }
    int32_t dx = wrap_x(int16_t(word_at(ds::spr_x, e)) + drift_dx[e] - ds_u16(ds::cam_x));
    int32_t dz = wrap_z(int16_t(word_at(ds::spr_z, e)) + drift_dz[e] - ds_u16(ds::cam_z));
    if (int64_t(dx) * dx + int64_t(dz) * dz > far * far) continue;
    bool plane = (id & 0x3F) == PLANE_KIND;
    if (id & DRIFT_Z) drift_dz[e] = wrap_z(drift_dz[e] + (plane ? slow_step(step_z, &plane_acc[e][1]) : step_z));
    if (id & DRIFT_X) drift_dx[e] = wrap_x(drift_dx[e] + (plane ? slow_step(step_x, &plane_acc[e][0]) : step_x));
  }
}

void enh_far_drift_clear() {
  std::memset(drift_dx, 0, sizeof drift_dx);
  std::memset(drift_dz, 0, sizeof drift_dz);
  std::memset(plane_acc, 0, sizeof plane_acc);
  std::memset(drift_id, 0, sizeof drift_id);
}

void enh_far_install() {
  race_routines.enh_world_begin = enh_world_begin;
  race_routines.enh_world_cell = enh_world_cell;
  race_routines.enh_drift_far_sprites = enh_drift_far_sprites;
}

// The enhanced view: its settings, the capture of each drawn game frame, the
// overlay recorder, the presentation record, and the composition of a window
// frame (camera between the last two game frames, scene, raster, paste).
#include "enhanced/enhanced.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enhanced/enh_compose.h"
#include "enhanced/enh_far.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_scene.h"
#include "enhanced/enh_sprite.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "sim/sim_physics.h"

// Render scale factor; enh_init clamps it to 1..8 and enh_res_scale returns it.
int enh_scale = 4;
int enh_aa = 2;
// Percent of one game frame by which the camera lags; view_compute turns it into f = delay/100 and
// subtracts it from the frame phase, so at 100 the camera runs one frame behind the latest
// capture.
int enh_motion_delay = 100;
int enh_haze = 70;
int enh_draw_dist = 7;
int enh_fog_start = 10;
int enh_lights = 1;
int enh_beam_night = 100;
int enh_beam_day = 35;
int enh_beam_soft = 3;
// Counts only while the view is enabled, through enh_far_lod_enabled.
int far_lod = 0;

namespace {

// Gates every entry below: when false the recorder, capture, stop and presentation calls return at
// once.
bool enabled = true;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The two frame records, filled in place.
EnhFrame snaps[2];

}  // namespace

// The two records swap roles in enh_frame_drawn, so the older one is overwritten in place and
// neither is copied.
EnhFrame *enh_cur = &snaps[0];
EnhFrame *enh_prev = &snaps[1];
EnhView enh_view;
EnhPresent enh_present;

void enh_init(bool on, int scale, int aa, int motion_delay, int haze, int draw_distance) {
  enabled = on;
  enh_scale = clamp(scale, 1, 8);
  // Antialiasing is then lowered until scale times aa is at most 16 or aa reaches 1; for example
  // scale 8, aa 4 gives 32, then 24, then stops at aa 2 with 16.
  enh_aa = clamp(aa, 1, 4);
  while (enh_aa > 1 && enh_scale * enh_aa > 16) enh_aa--;
  enh_motion_delay = clamp(motion_delay, 0, 100);
  enh_haze = clamp(haze, 0, 100);
  enh_draw_dist = clamp(draw_distance, 0, 8);
}

// Look settings, each clamped to its range; lights and far_lod end up as 0 or 1.
void enh_init_look(int fog_start, int lights, int beam_night, int beam_day, int beam_soft,
                   int far_lod_on) {
  enh_fog_start = clamp(fog_start, 0, 90);
  enh_lights = clamp(lights, 0, 1);
  enh_beam_night = clamp(beam_night, 0, 100);
  enh_beam_day = clamp(beam_day, 0, 100);
  enh_beam_soft = clamp(beam_soft, 0, 10);
  far_lod = clamp(far_lod_on, 0, 1);
}

bool enh_enabled() { return enabled; }
bool enh_far_lod_enabled() { return enabled && far_lod != 0; }
int enh_res_scale() { return enh_scale; }

// ---- the overlay recorder -------------------------------------------------------

namespace {

// The overlay drawn between enh_ov_begin and a capture: primitives in drawing order, changed
// pixels, and ref, the view buffer as last read, so each pixel pass records only bytes changed
// since the previous read.
struct OverlayRecorder {
  int32_t prims, pixels;
  EnhOvPrim prim[ENH_OV_PRIMS];
  int32_t pixel[ENH_OV_PIXELS];
  uint8_t ref[ENH_VIEW_BYTES];
};
OverlayRecorder ov;

// Copies ENH_VIEW_BYTES from offset 0 of the segment whose number is stored at ds::view_buf_seg.
void view_buffer_read(uint8_t *dst) {
  mem_read_block(seg_lin(ds_u16(ds::view_buf_seg), 0), dst, ENH_VIEW_BYTES);
}

// The projected position of a vertex given by its byte offset into the
// vertex arrays: x in pixels, y in rows.
void ov_point(uint16_t offset, float *x, float *y) {
  // Masking to an even offset below 0x1000 keeps the index inside the 16-bit arrays; sx is stored
  // in 1/32 pixels, hence the divide.
  uint16_t at = uint16_t(offset & 0xFFE);
  *x = float(ds_u16(uint16_t(ds::vtx_sx + at))) / 32.0f;
  *y = float(ds_i16(uint16_t(ds::vtx_sy + at)));
}

EnhOvPrim *ov_prim_add(int type) {
  // A full list drops further primitives; callers test for null.
  if (ov.prims >= ENH_OV_PRIMS) return nullptr;
  EnhOvPrim *p = &ov.prim[ov.prims++];
  // Zeroed so fields a type does not use read as 0.
  memset(p, 0, sizeof *p);
  p->type = type;
  return p;
}

}  // namespace

// Starts a frame's recording: empties both lists and takes the reference snapshot that later pixel
// passes compare against.
void enh_ov_begin() {
  if (!enabled) return;
  ov.prims = 0;
  ov.pixels = 0;
  view_buffer_read(ov.ref);
}

void enh_ov_pixels() {
  if (!enabled) return;
  // Static because it is view-sized; this makes the function non-reentrant.
  static uint8_t now[ENH_VIEW_BYTES];
  view_buffer_read(now);
  int first = ov.pixels;
  for (int i = 0; i < ENH_VIEW_BYTES; i++) {
    if (now[i] == ov.ref[i]) continue;
    // Packs the byte offset above the colour byte, e.g. offset 0x123 with colour 0x4A gives
    // 0x1234A; once the array is full ref is still updated, so those changes are lost rather than
    // reported later.
    if (ov.pixels < ENH_OV_PIXELS) ov.pixel[ov.pixels++] = int32_t(uint32_t(i) << 8 | now[i]);
    ov.ref[i] = now[i];
  }
  if (ov.pixels == first) return;
  // The run names pixels first..first+count-1; if the primitive list is full the pixels stay
  // stored but nothing refers to them.
  if (EnhOvPrim *p = ov_prim_add(ENH_OV_PIXEL_RUN)) {
    p->first = first;
    p->count = ov.pixels - first;
  }
}

// Resynchronises the reference without recording, so whatever was drawn since is not treated as
// overlay.
void enh_ov_skip() {
  if (!enabled) return;
  view_buffer_read(ov.ref);
}

// The first four arguments are unused; corners is a DS offset of four 16-bit vertex numbers, and
// doubling each number gives the byte offset ov_point expects.
void enh_ov_quad(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t corners, uint16_t colour,
                 int flag) {
  if (!enabled) return;
  EnhOvPrim *p = ov_prim_add(ENH_OV_QUAD);
  if (!p) return;
  for (int k = 0; k < 4; k++) {
    uint16_t number = ds_u16(uint16_t(corners + 2 * k));
    ov_point(uint16_t(number * 2), &p->x[k], &p->y[k]);
  }
  p->colour = colour;
  p->flag = uint8_t(flag);
}

// Here a and b are already byte offsets into the vertex arrays.
void enh_ov_line(uint16_t a, uint16_t b, uint16_t, uint16_t colour) {
  if (!enabled) return;
  EnhOvPrim *p = ov_prim_add(ENH_OV_LINE);
  if (!p) return;
  ov_point(a, &p->x[0], &p->y[0]);
  ov_point(b, &p->x[1], &p->y[1]);
  p->colour = colour;
}

// ---- capture ----------------------------------------------------------------------

namespace {

// pair_ok says enh_prev and enh_cur may be interpolated and pair_ok_prev is its value before the
// last capture; have_p2, cam_p2 and t_p2 hold the camera and time of the frame before enh_prev,
// for view_compute's history estimate.
bool pair_ok, pair_ok_prev;
bool have_p2;
double cam_p2[ENH_CAM_TERMS];
uint64_t t_p2;

// Signed difference modulo 65536: a = 0x0010, b = 0xFFF0 gives 0x0020, i.e. 32.
int16_t diff16(uint16_t a, uint16_t b) { return int16_t(uint16_t(a - b)); }
int abs16(uint16_t a, uint16_t b) { return std::abs(int(diff16(a, b))); }

// The cockpit's heading: the simulation's unrounded heading when it rounds to
// the camera's (the game frame keeps only its high bits).
uint16_t capture_heading(bool chase) {
  uint16_t heading = ds_u16(ds::cam_heading);
  if (chase) return heading;
  double fine = sim_view_heading_get();
  if (!std::isfinite(fine)) return heading;
  // Floors and wraps into 0..65535; for example -1.5 floors to -2, fmod gives -2, and adding 65536
  // gives 65534.
  double wrapped = std::fmod(std::floor(fine), 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  uint16_t whole = uint16_t(wrapped);
  // The fine value is accepted only when its bits above the low six equal the game's; game 0x1240
  // with fine 0x127F masks to 0x1240 and is used, otherwise the game's heading stands.
  return uint16_t(whole & ~0x3F) == heading ? whole : heading;
}

void capture_scene(EnhFrame *f) {
  // Counts are clamped to the array sizes, but the loops below fill every slot regardless of the
  // counts.
  f->vertex_count = ds_u16(ds::vertex_count) < ENH_VERTICES ? ds_u16(ds::vertex_count) : ENH_VERTICES;
  f->face_count = ds_u16(ds::face_count) < ENH_FACES ? ds_u16(ds::face_count) : ENH_FACES;
  // Vertices below this count are never treated as belonging to an object in capture_objects.
  f->parked_vertices = ds_u16(uint16_t(ds::parked_counts + 2));
  for (int i = 0; i < ENH_VERTICES; i++) {
    f->vx[i] = ds_i16(ds_elem(ds::vtx_x, uint32_t(i), 2));
    f->vy[i] = ds_i16(ds_elem(ds::vtx_y, uint32_t(i), 2));
    f->vz[i] = ds_i16(ds_elem(ds::vtx_z, uint32_t(i), 2));
  }
  uint32_t block = ds_u32(ds::face_buf_ptr), order = ds_u32(ds::face_order_ptr);
  // Each face is five words, ten bytes apart in the far block.
  for (int i = 0; i < ENH_FACES; i++)
    for (int w = 0; w < 5; w++) f->faces[i][w] = far_rd16(far_add(block, uint16_t(10 * i + 2 * w)));
  for (int j = 0; j < ENH_FACES; j++) {
    uint16_t at = far_rd16(far_add(order, uint16_t(2 * j)));
    // Order entries are far offsets into the face block: with block offset 0x100, entry 0x11E
    // gives 0x1E / 10 = face 3; indices past face_count fall back to j.
    uint16_t index = uint16_t(uint16_t(at - far_off(block)) / 10);
    f->face_order[j] = index >= f->face_count ? uint16_t(j) : index;
  }
}

void capture_objects(EnhFrame *f) {
  uint16_t count = ds_u16(ds::obj_count);
  f->object_count = count < ENH_OBJECTS ? count : ENH_OBJECTS;
  for (int i = 0; i < ENH_OBJECTS; i++) {
    EnhObject &o = f->objects[i];
    uint32_t n = uint32_t(i);
    o.x = ds_u16(ds_elem(ds::obj_x, n, 2));
    o.z = ds_u16(ds_elem(ds::obj_z, n, 2));
    o.y8 = ds_u16(ds_elem(ds::obj_y8, n, 2));
    o.heading = ds_u16(ds_elem(ds::obj_heading, n, 2));
    o.type = ds_u16(ds_elem(ds::obj_type, n, 2));
    uint16_t vstart = ds_u16(ds_elem(ds::obj_vstart, n, 2));
    uint16_t vcount = ds_u16(ds_elem(ds::obj_vcount, n, 2));
    // raw keeps the unfiltered run even when the checks below zero vstart and vcount.
    o.raw = uint32_t(vcount) << 16 | vstart;
    // Vertices move with the object only if its type has one of the top three bits, its run is
    // non-empty, starts at or after the parked vertices and ends within vertex_count, and, for
    // object 0, only in chase view.
    bool own = (o.type & 0xE000) != 0 && vcount != 0 && vstart >= f->parked_vertices &&
               int(vstart) + int(vcount) <= f->vertex_count && (i != 0 || f->chase);
    o.vstart = own ? vstart : 0;
    o.vcount = own ? vcount : 0;
    // Zeroed here; enh_far_build, called after capture, is the step that may fill them.
    o.far_vstart = o.far_vcount = 0;
    o.far_base_x = o.far_base_z = 0;
  }
}

void capture_sprites(EnhFrame *f) {
  uint16_t count = ds_u16(ds::sprite_list_count);
  f->sprite_count = count < ENH_GAME_SPRITES ? count : ENH_GAME_SPRITES;
  for (int k = 0; k < f->sprite_count; k++) {
    EnhSprite &s = f->sprites[k];
    // The list holds byte offsets, so halving gives the slot index into the sprite arrays.
    s.slot = uint16_t(ds_u16(ds_elem(ds::sprite_list, uint32_t(k), 2)) / 2);
    s.id = ds_u16(ds_elem(ds::spr_id, s.slot, 2));
    s.x = ds_i16(ds_elem(ds::spr_x, s.slot, 2));
    s.y = ds_i16(ds_elem(ds::spr_y, s.slot, 2));
    s.z = ds_i16(ds_elem(ds::spr_z, s.slot, 2));
  }
  // move_sprites copies entries from sprite_count up to sprite_total but never matches them
  // against the previous frame.
  f->sprite_total = f->sprite_count;
  f->spr_fixed_count = ds_u16(ds::spr_fixed_count);
  f->built_cell = ds_u16(ds::built_cell);
  f->view_dir = ds_u16(ds::view_dir);
  f->sprite_proj_word = ds_u16(ds::sprite_proj_word);
  f->far_dist = ds_u16(ds::far_dist);
  for (int i = 0; i < ENH_KIND_ATTRS; i++)
    f->sprite_kind_attr[i] = ds_u8(uint16_t(ds::sprite_kind_attr + i));
  f->sprite_scale_sel = ds_u8(ds::sprite_scale_sel);
}

void capture(EnhFrame *f) {
  f->valid = 1;
  f->time_ns = host_tick_ns();
  f->frame = ds_u16(ds::frame_count);
  f->view_last_col = ds_u16(ds::view_last_col);
  f->view_width16 = ds_u8(ds::view_width16);
  f->view_rows = ds_u16(ds::view_rows);
  f->mirror_x_base = ds_u16(ds::mirror_x_base);
  // The mirror counts only when enabled and the outside layout is off.
  f->mirror = ds_u8(ds::mirror_on) && !ds_u8(ds::outside_layout);
  f->chase = ds_u8(ds::chase_view) != 0;
  f->menu = ds_u8(ds::menu_view) != 0;
  f->night = ds_u8(ds::debug_night) != 0;
  f->cam_x = ds_u16(ds::cam_x);
  f->cam_z = ds_u16(ds::cam_z);
  f->cam_x4 = ds_u16(ds::cam_x4);
  f->cam_z4 = ds_u16(ds::cam_z4);
  f->heading = capture_heading(f->chase);
  f->cam_y = ds_i16(ds::cam_y);
  f->horizon_row = ds_i16(ds::horizon_row);
  f->pitch = ds_i16(ds::car_pitch);
  f->roll = ds_i8(ds::cam_roll);
  f->sky_colour = ds_u16(ds::sky_colour);
  f->ground_colour = ds_u16(ds::ground_colour);
  f->sky_index = uint8_t(f->sky_colour);
  // Gradient only with a nonzero detail level, no flash frames and the VGA mode chosen.
  f->sky_gradient = ds_u8(ds::detail_level) != 0 && ds_u8(ds::flash_frames) == 0 &&
                    ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA;
  capture_scene(f);
  capture_objects(f);
  for (int i = 0; i < 4; i++) {
    f->point_sizes[i] = ds_u8(uint16_t(ds::point_sizes + i));
    f->line_widths[i] = ds_u8(uint16_t(ds::line_widths + i));
  }
  capture_sprites(f);
  f->far_vertex_count = f->far_face_count = 0;

  // Moves the recording into the frame and empties the recorder; the copy sizes stay within the
  // arrays because ov_prim_add and enh_ov_pixels cap both counts.
  f->ov_prim_count = ov.prims;
  f->ov_pixel_count = ov.pixels;
  memcpy(f->ov_prims, ov.prim, sizeof(EnhOvPrim) * size_t(ov.prims));
  memcpy(f->ov_pixels, ov.pixel, sizeof(int32_t) * size_t(ov.pixels));
  ov.prims = ov.pixels = 0;
  // The finished game view at capture time; enh_view_presented copies it into present.captured.
  view_buffer_read(f->view_copy);
}

// Interpolation needs the same view mode and size, wrapped moves of at most 6143 in x4 and z4, 511
// in height and 8191 in heading (about an eighth of a turn), and strictly increasing times; any
// failure leaves the camera on the current frame.
bool pair_holds(const EnhFrame *p, const EnhFrame *c) {
  return p->valid && p->chase == c->chase && p->menu == c->menu &&
         p->view_last_col == c->view_last_col && p->view_rows == c->view_rows &&
         abs16(c->cam_x4, p->cam_x4) <= 6143 && abs16(c->cam_z4, p->cam_z4) <= 6143 &&
         std::abs(int(c->cam_y) - int(p->cam_y)) <= 511 && abs16(c->heading, p->heading) <= 8191 &&
         p->time_ns < c->time_ns;
}

}  // namespace

// Eight terms, the first three modulo 65536; roll r becomes -sign(r)·2^-|r| and 2^-(|r|+1), so r =
// 3 gives -0.125 and 0.0625, r = -2 gives 0.25 and 0.125.
void enh_camera_vector(const EnhFrame *f, double out[ENH_CAM_TERMS]) {
  out[0] = f->cam_x4;
  out[1] = f->cam_z4;
  out[2] = f->heading;
  out[3] = f->cam_y;
  out[4] = f->horizon_row;
  out[5] = f->pitch;
  int k = f->roll < 0 ? -int(f->roll) : int(f->roll);
  out[6] = f->roll == 0 ? 0.0 : std::ldexp(f->roll > 0 ? -1.0 : 1.0, -k);
  out[7] = f->roll == 0 ? 0.0 : std::ldexp(1.0, -(k + 1));
}

// Brings a difference into [-32768, 32768): 65000 gives floor(0.99 + 0.5) = 1 and so -536.
double enh_wrap_diff(double d) { return d - 65536.0 * std::floor(d / 65536.0 + 0.5); }

// The history camera must be saved from enh_prev before the swap, since the capture then
// overwrites that record; far data is built before the pair test reads the new record.
void enh_frame_drawn() {
  if (!enabled) return;
  have_p2 = enh_prev->valid != 0;
  if (have_p2) {
    enh_camera_vector(enh_prev, cam_p2);
    t_p2 = enh_prev->time_ns;
  }
  pair_ok_prev = pair_ok;
  EnhFrame *older = enh_prev;
  enh_prev = enh_cur;
  enh_cur = older;
  capture(enh_cur);
  enh_far_build(enh_cur);
  enh_pair_update();
}

void enh_pair_update() { pair_ok = pair_holds(enh_prev, enh_cur); }

bool enh_pair_ok() { return pair_ok; }

// Clearing valid on both records makes pair_holds fail until two fresh captures exist.
void enh_stop() {
  if (!enabled) return;
  enh_present.shown = 0;
  pair_ok = false;
  pair_ok_prev = false;
  enh_cur->valid = 0;
  enh_prev->valid = 0;
}

// ---- presentation -------------------------------------------------------------------

void enh_view_presented() {
  if (!enabled || !enh_cur->valid) return;
  EnhPresent &p = enh_present;
  // Half the view width: view_last_col 0x27E0 shifts to 319, plus one is 320, halved to 160,
  // giving width 320 and x0 centred on column 160.
  int h = ((ds_u16(ds::view_last_col) >> 5) + 1) >> 1;
  uint16_t top = ds_u16(ds::view_top_row);
  bool menu = ds_u8(ds::menu_view) != 0;
  // Rows short of 96, halved; in menus the view is pushed down by this so it sits centred, and the
  // message box limit of row 21 moves up by the same amount.
  int k = (96 - int(ds_u16(ds::view_rows))) >> 1;
  // top packs the column in its high byte and the row in its low byte.
  p.x0 = (top >> 8) - h + 160;
  p.y0 = (top & 0xFF) + (menu ? k : 0);
  p.width = 2 * h;
  p.rows = ds_u16(ds::view_rows);
  p.first_row = !ds_u8(ds::msg_box_shown) ? 0 : menu ? 21 - k : 21;
  p.cut = !ds_u8(ds::outside_layout);
  p.mirror_ok = enh_cur->mirror && !ds_u8(ds::mirror_clobbered);
  view_buffer_read(p.view);
  memcpy(p.captured, enh_cur->view_copy, sizeof p.captured);
  mem_read_block(seg_lin(ds_u16(ds::mirror_buf_seg), 0), p.mirror, ENH_MIRROR_BYTES);
  p.shown = 1;
}

// ---- the camera of a window frame ------------------------------------------------------

namespace {

// Duration of 8192 cycles of the 1193182 Hz timer clock, about 6.87 ms; host_frame_ticks counts
// these units.
constexpr double TICK_NS = 8192.0 / 1193182.0 * 1e9;
// Time constant of the row and pitch smoothing.
constexpr double SMOOTH_MS = 60.0;

// -1 means not yet read from the environment.
int compare_mode = -1;
double blend_span = -1;

struct Smoothing {
  bool have;
  uint64_t last_ns;
  double row, pitch;
};
Smoothing smooth;

double period(double p, double t) { return p > 2 * t || p <= 0 ? t : p; }

// Rotates the vertex about (cx, cz) using wrapped offsets, then shifts x and z by four times the
// object move and y by dy unscaled.
void move_vertex(EnhView *v, int i, double cx, double cz, double angle, double dx, double dz,
                 double dy) {
  double rx = enh_wrap_diff(v->X[i] - cx), rz = enh_wrap_diff(v->Z[i] - cz);
  double c = std::cos(angle), s = std::sin(angle);
  v->X[i] = float(cx + rx * c + rz * s + 4 * dx);
  v->Z[i] = float(cz + rz * c - rx * s + 4 * dz);
  v->Y[i] = float(v->Y[i] + dy);
}

void move_objects(const EnhFrame *cur, const EnhFrame *prev, EnhView *v, double g, bool pair,
                  double far_dx, double far_dz) {
  for (int i = 0; i < ENH_OBJECTS; i++) {
    const EnhObject &o = cur->objects[i];
    double dx = 0, dz = 0, h = 0, dy = 0;
    // Only objects present in both frames whose previous type has bit 0x2000 are moved.
    if (pair && i < cur->object_count && i < prev->object_count &&
        (prev->objects[i].type & 0x2000) != 0) {
      const EnhObject &p = prev->objects[i];
      int ddx = diff16(o.x, p.x), ddz = diff16(o.z, p.z);
      // The OR of both magnitudes is at most 511 exactly when each is.
      if ((std::abs(ddx) | std::abs(ddz)) <= 511) {
        dx = ddx * g;
        dz = ddz * g;
        h = diff16(o.heading, p.heading) * g;
        // y8 is in eighths; when extrapolating ahead (g > 0) a downward move is dropped.
        dy = diff16(o.y8, p.y8) * g / 8;
        if (g > 0 && dy < 0) dy = 0;
      }
    }
    v->obj_heading[i] = o.heading + h;
    if (i >= cur->object_count) continue;
    // Uses the low byte of the heading plus the interpolated change, in radians: heading 0x1234
    // with h = 0 gives 52 · 2π / 65536.
    double angle = (o.heading + h - (o.heading & 0xFF00)) * 2 * M_PI / 65536.0;
    if (o.vcount) {
      // Object position scaled by four and wrapped to 16 bits, matching the vertex coordinates.
      double cx = uint16_t(4 * o.x), cz = uint16_t(4 * o.z);
      for (int k = o.vstart; k < o.vstart + o.vcount; k++) move_vertex(v, k, cx, cz, angle, dx, dz, dy);
    }
    if (o.far_vcount > 0) {
      double bx = o.far_base_x + far_dx, bz = o.far_base_z + far_dz;
      int first = ENH_VERTICES + o.far_vstart;
      int end = first + o.far_vcount;
      // Clamped so a run never reads past the far vertices captured this frame.
      if (end > ENH_VERTICES + cur->far_vertex_count) end = ENH_VERTICES + cur->far_vertex_count;
      for (int k = first; k < end; k++) {
        double rx = v->X[k] - bx, rz = v->Z[k] - bz;
        double c = std::cos(angle), s = std::sin(angle);
        v->X[k] = float(bx + rx * c + rz * s + 4 * dx);
        v->Z[k] = float(bz + rz * c - rx * s + 4 * dz);
        v->Y[k] = float(v->Y[k] + dy);
      }
    }
  }
}

// Slots above 8 need an id byte with either top bit set or equal to 6, 7 or 8; fixed slots then
// always follow the pair, others only when built_cell and view_dir are unchanged.
bool sprite_takes_part(const EnhFrame *cur, const EnhFrame *prev, const EnhSprite &s, bool pair) {
  uint8_t low = uint8_t(s.id);
  if (s.slot > 8 && !(low & 0xC0) && low != 6 && low != 7 && low != 8) return false;
  if (!pair) return false;
  if (s.slot < cur->spr_fixed_count) return true;
  return cur->built_cell == prev->built_cell && cur->view_dir == prev->view_dir;
}

void move_sprites(const EnhFrame *cur, const EnhFrame *prev, EnhView *v, double g, bool pair) {
  // Slot to index in the previous list, -1 when absent; rebuilt on each call.
  static int16_t prev_index[ENH_SPRITE_SLOTS];
  for (int16_t &e : prev_index) e = -1;
  for (int k = 0; k < prev->sprite_count; k++)
    if (prev->sprites[k].slot < ENH_SPRITE_SLOTS) prev_index[prev->sprites[k].slot] = int16_t(k);
  for (int k = 0; k < cur->sprite_total; k++) {
    const EnhSprite &s = cur->sprites[k];
    v->spr_x[k] = float(s.x);
    v->spr_y[k] = float(s.y);
    v->spr_z[k] = float(s.z);
    if (k >= cur->sprite_count || s.slot >= ENH_SPRITE_SLOTS) continue;
    if (!sprite_takes_part(cur, prev, s, pair)) continue;
    int m = prev_index[s.slot];
    if (m < 0 || uint8_t(prev->sprites[m].id) != uint8_t(s.id)) continue;
    const EnhSprite &p = prev->sprites[m];
    int32_t dx = s.x - p.x, dy = s.y - p.y, dz = s.z - p.z;
    // A move beyond 1023 on any axis is treated as a jump and left unblended.
    if ((std::abs(dx) | std::abs(dy) | std::abs(dz)) > 1023) continue;
    v->spr_x[k] = float(s.x + dx * g);
    v->spr_y[k] = float(s.y + dy * g);
    v->spr_z[k] = float(s.z + dz * g);
  }
}

// Exponential approach: dt = 60 ms covers 1 - e^-1, about 63 percent of the gap; without step the
// value jumps to the target.
double smooth_to(double value, double target, double dt_ms, bool step) {
  return step ? value + (target - value) * (1 - std::exp(-dt_ms / SMOOTH_MS)) : target;
}

}  // namespace

// Read once and cached: '1' or '2' as the first character selects that mode, anything else 0;
// enh_settings_reread forces a new read.
int enh_compare_mode() {
  if (compare_mode < 0) {
    const char *s = getenv("HCD_ENH_COMPARE");
    compare_mode = s && (s[0] == '1' || s[0] == '2') ? s[0] - '0' : 0;
  }
  return compare_mode;
}

// Defaults to 1.0; values below 0.05 and non-finite ones become 0.05.
double enh_blend_span() {
  if (blend_span < 0) {
    const char *s = getenv("HCD_ENH_BLEND");
    double v = s && *s ? atof(s) : 1.0;
    blend_span = std::isfinite(v) && v >= 0.05 ? v : 0.05;
  }
  return blend_span;
}

void enh_settings_reread() {
  compare_mode = -1;
  blend_span = -1;
  smooth.have = false;
}

// q is the time since the current capture in frame periods, clamped to 0..1.5, and g = q - f; with
// delay 100 and q = 0.5, g = -0.5 lands halfway between the two frames, while compare mode pins
// the camera to the current frame.
void view_compute(uint64_t now) {
  const EnhFrame *cur = enh_cur, *prev = enh_prev;
  EnhView *v = &enh_view;
  bool compare = enh_compare_mode() != 0;
  double t = host_frame_ticks() * TICK_NS;
  double q = 0;
  if (pair_ok) {
    double p = period(double(cur->time_ns) - double(prev->time_ns), t);
    q = (double(now) - double(cur->time_ns)) / p;
    if (q < 0) q = 0;
    if (q > 1.5) q = 1.5;
  }
  double f = enh_motion_delay / 100.0;
  double g = q - f;
  if (compare) {
    q = f;
    g = 0;
  }
  double s[ENH_CAM_TERMS], p[ENH_CAM_TERMS], d[ENH_CAM_TERMS], n[ENH_CAM_TERMS], u[ENH_CAM_TERMS];
  enh_camera_vector(cur, s);
  enh_camera_vector(prev, p);
  for (int i = 0; i < ENH_CAM_TERMS; i++) d[i] = i < 3 ? enh_wrap_diff(s[i] - p[i]) : s[i] - p[i];
  // A second estimate extrapolates from enh_prev along its step from the frame before, with phase
  // capped at 2.5 and also lagged by f.
  bool history = pair_ok && pair_ok_prev && have_p2 && !compare;
  if (history) {
    double p2 = period(double(prev->time_ns) - double(t_p2), t);
    double l = (double(now) - double(prev->time_ns)) / p2;
    if (l > 2.5) l = 2.5;
    l -= f;
    for (int i = 0; i < ENH_CAM_TERMS; i++) {
      double step = i < 3 ? enh_wrap_diff(p[i] - cam_p2[i]) : p[i] - cam_p2[i];
      u[i] = p[i] + step * l;
    }
  }
  for (int i = 0; i < ENH_CAM_TERMS; i++) n[i] = pair_ok ? s[i] + d[i] * g : s[i];
  double o = q / enh_blend_span();
  if (o > 1) o = 1;
  // Smoothstep from the history estimate to the pair estimate: q = 0.25 with span 1 gives 0.156, q
  // at or past the span gives the pair estimate alone.
  o = (3 - 2 * o) * o * o;
  double b[ENH_CAM_TERMS];
  for (int i = 0; i < ENH_CAM_TERMS; i++)
    b[i] = history ? u[i] + (i < 3 ? enh_wrap_diff(n[i] - u[i]) : n[i] - u[i]) * o : n[i];

  v->x4 = b[0];
  v->z4 = b[1];
  v->heading = b[2];
  v->y = b[3];
  if (!compare) {
    // Height never falls below the current height pulled back along the last step by a negative g.
    double low = s[3] + (g < 0 ? g : 0) * d[3];
    if (low > v->y) v->y = low;
    if (!cur->menu) {
      // Outside menus the camera stays at least 20 above the highest ground within 84 above it;
      // the -1e9 no-ground result never wins.
      double ground = enh_ground_height(cur, v->x4, v->z4, v->y, 84) + 20;
      if (ground > v->y) v->y = ground;
    }
  }
  double dt = smooth.have ? (double(now) - double(smooth.last_ns)) / 1e6 : 0;
  // Smoothing advances only for gaps of 0 to 200 ms with a valid pair; otherwise row and pitch
  // snap to the target.
  bool step = !compare && smooth.have && pair_ok && dt > 0 && dt <= 200;
  v->row = smooth_to(smooth.row, b[4], dt, step);
  v->pitch = smooth_to(smooth.pitch, b[5], dt, step);
  smooth.have = true;
  smooth.last_ns = now;
  smooth.row = v->row;
  smooth.pitch = v->pitch;
  v->shear = b[6];
  v->half = b[7];
  v->roll = cur->roll;

  // Reloaded from the capture each call so object and sprite moves never accumulate.
  for (int i = 0; i < ENH_VERTICES; i++) {
    v->X[i] = float(cur->vx[i]);
    v->Y[i] = float(cur->vy[i]);
    v->Z[i] = float(cur->vz[i]);
  }
  // The current camera x4 shifted by whole 65536 turns to lie within 32768 of the view's x4: view
  // 65530 with camera 2 gives 65538.
  double far_dx = v->x4 - enh_wrap_diff(v->x4 - cur->cam_x4);
  double far_dz = v->z4 - enh_wrap_diff(v->z4 - cur->cam_z4);
  for (int i = 0; i < cur->far_vertex_count && i < ENH_FAR_VERTICES; i++) {
    v->X[ENH_VERTICES + i] = float(cur->far_x[i] + far_dx);
    v->Y[ENH_VERTICES + i] = float(cur->far_y[i]);
    v->Z[ENH_VERTICES + i] = float(cur->far_z[i] + far_dz);
  }
  move_objects(cur, prev, v, g, pair_ok, far_dx, far_dz);
  move_sprites(cur, prev, v, g, pair_ok);
}

// The enhanced view's entries of the race's routine table.
void enh_install() {
  // Hooks the recorder, capture, stop and sprite-load calls into the race's routine table.
  race_routines.enh_ov_begin = enh_ov_begin;
  race_routines.enh_ov_pixels = enh_ov_pixels;
  race_routines.enh_ov_skip = enh_ov_skip;
  race_routines.enh_ov_quad = enh_ov_quad;
  race_routines.enh_ov_line = enh_ov_line;
  race_routines.enh_frame_drawn = enh_frame_drawn;
  race_routines.enh_stop = enh_stop;
  race_routines.enh_sprites_loaded = enh_sprites_loaded;
}

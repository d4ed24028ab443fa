// The classic 3D view.
#include "render/render.h"

#include <bit>

#include "flow/flow_random.h"
#include "gfx/gfx.h"
#include "gfx/view.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_math.h"
#include "render/render_world.h"
#include "sim/sim_controls.h"
#include "sim/sim_physics.h"
#include "sound/api.h"

namespace {

// The first whole paragraph at or after a far pointer.
uint16_t paragraph_after(uint16_t far_var) {
  uint16_t off = ds_u16(far_var), seg = ds_u16(uint16_t(far_var + 2));
  return uint16_t(seg + (off >> 4) + 1);
}

uint16_t table_u16(uint16_t base, uint16_t n) { return ds_u16(uint16_t(base + 2 * n)); }

constexpr uint8_t SURFACE_WATER = 14;
constexpr uint16_t VIDEO_ADAPTER_NO_SHAKE = 0x13;
constexpr uint16_t CRASH_FALL = 0x0101;  // a fall on surface 14, with the water roll

}  // namespace

void frame_buffers_init() {
  ds_set_u16(ds::view_buf_seg, paragraph_after(ds::work_block_ptr));
  ds_set_u16(ds::mirror_buf_seg, paragraph_after(ds::mirror_block_ptr));
}

void screen_shake_step() {
  uint8_t n = ds_u8(ds::shake_frames);
  if (n == 0) return;
  n = uint8_t(n - 1);
  ds_set_u8(ds::shake_frames, n);
  if (ds_u16(ds::video_adapter) == VIDEO_ADAPTER_NO_SHAKE) return;
  uint16_t pair = uint16_t(rseg::shake_pairs + 2 * n);
  uint8_t rows = seg_rd8(RENDER_SEG, pair), x = seg_rd8(RENDER_SEG, uint16_t(pair + 1));
  gfx_set_display_offset(x, rows);
}

// ---- frame update ----------------------------------------------------------------------

namespace {

// The camera of the frame: the cockpit, or the chase camera whose yaw
// follows the car with a dead zone of 16.
void camera_choose() {
  uint16_t heading;
  int16_t pitch;
  uint16_t height;
  int8_t roll;
  if (!ds_u8(ds::chase_view)) {
    heading = ds_u16(ds::car_heading_view);
    pitch = ds_i8(ds::car_pitch);
    height = ds_u16(ds::spr_y);
    roll = ds_i8(ds::car_roll);
  } else {
    uint8_t yaw = ds_u8(ds::chase_cam_yaw);
    if (!ds_u8(ds::chase_cam_manual)) {
      int8_t d = int8_t(uint8_t(ds_u16(ds::car_heading_view) >> 8) - yaw);
      if (d < -16) yaw = uint8_t(yaw - 2);
      else if (d > 16) yaw = uint8_t(yaw + 2);
      ds_set_u8(ds::chase_cam_yaw, yaw);
    }
    heading = uint16_t(yaw << 8);
    pitch = ds_i16(ds::chase_cam_pitch);
    height = ds_u16(ds::chase_cam_y);
    roll = ds_i8(ds::chase_cam_roll);
  }
  ds_set_u16(ds::cam_y, height);
  ds_set_i8(ds::cam_roll, roll);
  ds_set_u16(ds::horizon_row, uint16_t(pitch + ds_i16(ds::view_horizon)));
  ds_set_u16(ds::cam_heading, heading);
}

// A step that keeps its magnitude and takes the sign asked for.
uint16_t with_sign(uint16_t v, bool negative) {
  uint16_t magnitude = int16_t(v) < 0 ? uint16_t(0 - v) : v;
  return negative ? uint16_t(0 - magnitude) : magnitude;
}

// Drifting sprites always cross the view the same way on screen.
void drift_signs() {
  uint16_t heading = ds_u16(ds::cam_heading);
  ds_set_u16(ds::drift_z, with_sign(ds_u16(ds::drift_z), heading >= 0x8000));
  ds_set_u16(ds::drift_x, with_sign(ds_u16(ds::drift_x), int16_t(heading - 0x4000) < 0));
}

}  // namespace

void frame_update() {
  ds_set_u16(ds::frame_count, uint16_t(ds_u16(ds::frame_count) + 1));
  ds_set_u8(ds::crash_pending, 0);
  ds_set_u16(ds::near_hit, 0xFFFF);
  screen_shake_step();
  auto_shift();
  engine_sound();
  if (!ds_u8(ds::menu_view)) race_call(race_routines.race_clock_hud);
  ds_set_u8(ds::update_count, uint8_t(ds_u8(ds::update_count) + 1));
  if (!ds_u8(ds::sim_freeze)) {
    if (!ds_u8(ds::chase_view)) car_physics();
    race_call(race_routines.replay_update);
  }
  race_call(race_routines.camera_pos_update);
  camera_choose();
  drift_signs();
  set_work_page(1);
  race_call(race_routines.world_build_visible);
  ds_set_u16(ds::top_row, 96);
  race_call(race_routines.objects_update);
  race_call(race_routines.crossing_gate_update);
  race_call(race_routines.vertices_project);
  race_call(race_routines.faces_sort_keys);
  if (!ds_u8(ds::chase_view)) race_call(race_routines.near_face_hits);
  race_call(race_routines.sky_ground_draw);
  race_call(race_routines.obj_runtime_colours_all);
  race_call(race_routines.police_update);
}

// ---- frame draw ------------------------------------------------------------------------

namespace {

// The wheels at or below the road plane over water.
void water_contact() {
  int16_t wheels = int16_t(ds_u16(ds::spr_y) - ds_u16(ds::eye_height));
  if (ds_i16(ds::ground_y) >= wheels) ds_set_u8(ds::crash_pending, 1);
}

// A pending crash starts unless the debug keys or the grace frames hold it
// off. `grace_step` says whether a grace frame is used up now; the debug
// keys keep the grace at `debug_grace`.
void crash_or_grace(bool fall, bool grace_step, uint8_t debug_grace) {
  if (ds_u8(ds::debug_keys)) {
    ds_set_u8(ds::crash_grace, debug_grace);
    ds_set_u8(ds::crash_pending, 0);
  } else if (ds_u8(ds::crash_grace)) {
    if (grace_step) ds_set_u8(ds::crash_grace, uint8_t(ds_u8(ds::crash_grace) - 1));
    ds_set_u8(ds::crash_pending, 0);
  } else if (ds_u8(ds::crash_pending)) {
    if (fall) ds_set_u16(ds::crash_kind, CRASH_FALL);
    else ds_set_u8(ds::crash_kind, 0);
    race_call(race_routines.crash_start);
  }
}

void crash_decide() {
  bool chase = ds_u8(ds::chase_view) != 0;
  if (ds_u8(ds::surface) == SURFACE_WATER) {
    water_contact();
    if (!chase) {
      crash_or_grace(true, true, 1);
      return;
    }
  }
  if (chase) {
    if (!ds_u8(ds::sim_freeze))
      ds_set_u16(ds::chase_cam_y, uint16_t(ds_u16(ds::chase_cam_rise) + ds_u16(ds::ground_y)));
    return;
  }
  // Other surfaces: the grace frames count only while gear_changed is set.
  bool gear_changed = ds_u8(ds::gear_changed) != 0;
  crash_or_grace(false, gear_changed, gear_changed ? 1 : 2);
}

}  // namespace

void frame_draw() {
  set_work_page(1);
  race_call(race_routines.draw_faces_and_sprites);
  if (!ds_u8(ds::sim_freeze)) {
    ground_slope_update();
    crash_decide();
    race_call(race_routines.enh_ov_begin);
    race_call(race_routines.cockpit_overlays);
    if (ds_u8(ds::replay_request)) race_call(race_routines.replay_start);
    race_call(race_routines.mirror_frame_draw);
    race_call(race_routines.enh_ov_pixels);
  }
  set_work_page(0);
  race_call(race_routines.enh_frame_drawn);
}

// ---- the view modes ----------------------------------------------------------------------

namespace {

struct view_mode {
  uint16_t width_px;
  uint16_t horizon, rows;
  uint16_t mirror_x_base;
};
const view_mode VIEW_MENU = {256, 56, 86, 0x8500};
const view_mode VIEW_SMALL = {240, 40, 64, 0x8400};
const view_mode VIEW_FULL = {320, 56, 96, 0x8900};

// The base angle of each octant of a direction; octant_angle adds half the
// view's width.
constexpr uint16_t OCTANT_QUARTERS[8] = {0, 0x8000, 0x8000, 0, 0x4000, 0x4000, 0xC000, 0xC000};

// What each of the 24 clip operands holds, in the order of view_patch_sites.
enum patch_value : uint8_t { P_W, P_W_MINUS_8000, P_W_PLUS_7FE0, P_LAST_COL, P_WIDTH_PX };
constexpr patch_value PATCH_VALUES[24] = {
    P_W,        P_W_MINUS_8000, P_LAST_COL, P_W,        P_LAST_COL,     P_LAST_COL,
    P_W_PLUS_7FE0, P_LAST_COL,  P_LAST_COL, P_LAST_COL, P_W,            P_W,
    P_WIDTH_PX, P_WIDTH_PX,     P_W,        P_W_MINUS_8000, P_LAST_COL, P_W,
    P_LAST_COL, P_W,            P_W_MINUS_8000, P_LAST_COL, P_W,        P_LAST_COL,
};

uint16_t patch_value_of(patch_value kind, uint16_t w, uint16_t width_px) {
  switch (kind) {
    case P_W: return w;
    case P_W_MINUS_8000: return uint16_t(w - 0x8000);
    case P_W_PLUS_7FE0: return uint16_t(w + 0x7FE0);
    case P_LAST_COL: return uint16_t(w - 32);
    case P_WIDTH_PX: return width_px;
  }
  return 0;
}

}  // namespace

void view_setup() {
  const view_mode &m = ds_u8(ds::menu_view)     ? VIEW_MENU
                       : ds_u8(ds::window_size) ? VIEW_SMALL
                                                : VIEW_FULL;
  uint16_t w = uint16_t(m.width_px * 32);
  ds_set_u16(ds::view_horizon, m.horizon);
  ds_set_u16(ds::view_rows, m.rows);
  ds_set_u16(ds::view_bytes, uint16_t(m.rows * 320));
  ds_set_u16(ds::view_last_col, uint16_t(w - 32));
  ds_set_u16(ds::view_centre_col, uint16_t(w / 2));
  ds_set_u8(ds::view_width16, uint8_t(m.width_px / 16));
  ds_set_u16(ds::mirror_x_base, m.mirror_x_base);
  for (uint16_t k = 0; k < 8; k++)
    ds_set_u16(uint16_t(ds::octant_angle + 2 * k), uint16_t(OCTANT_QUARTERS[k] + w / 2));
  for (uint16_t i = 0; i < 24; i++)
    rseg_set_u16(table_u16(ds::view_patch_sites, i), patch_value_of(PATCH_VALUES[i], w, m.width_px));
}

// ---- the leg's reset, colours, detail ------------------------------------------------------

namespace {

constexpr int VIEW_ROW_BYTES = 320, MIRROR_ROW_BYTES = 88;
constexpr uint16_t VIEW_ROWS_MAX = 96, MIRROR_ROWS_MAX = 19;
// The word whose high byte is police_boost.
constexpr uint16_t POLICE_BOOST_WORD = uint16_t(ds::police_boost - 1);

// A random mask of optional scenery sprites: 10 to 12 bits set, one of them
// among the low seven.
uint16_t sprite_mask_draw() {
  for (;;) {
    uint16_t v = uint16_t(hcd_random());
    int bits = std::popcount(v);
    if (bits >= 10 && bits <= 12 && (v & 0x7F)) return v;
  }
}

void clear_bytes(uint16_t first, uint16_t n) {
  for (uint16_t i = 0; i < n; i++) ds_set_u8(uint16_t(first + i), 0);
}

}  // namespace

void leg_state_reset() {
  uint16_t mask = sprite_mask_draw();
  ds_set_u16(ds::sprite_mask, mask);
  ds_set_u16(ds::sprite_mask_base, mask);
  for (uint16_t r = 0; r < VIEW_ROWS_MAX; r++)
    ds_set_u16(uint16_t(ds::view_row_offsets + 2 * r), uint16_t(r * VIEW_ROW_BYTES));
  for (uint16_t r = 0; r < MIRROR_ROWS_MAX; r++)
    ds_set_u16(uint16_t(ds::mirror_row_offsets + 2 * r), uint16_t(r * MIRROR_ROW_BYTES));
  race_call(race_routines.life_reset);

  ds_set_u16(POLICE_BOOST_WORD, 0);
  ds_set_u8(ds::cam_cell_mark, 0);
  clear_bytes(uint16_t(ds::race_clock + 1), 2);  // seconds and minutes
  clear_bytes(ds::tickets, 8);
  ds_set_u8(ds::headlights_on, 0);
  ds_set_u8(ds::wipers_on, 0);
  ds_set_u8(ds::drop_next, 0);
  ds_set_u8(ds::police_cooldown, 0);
  ds_set_u16(ds::police_turn_car, 0);
  clear_bytes(ds::rival_route_pos, 8);
  ds_set_u16(ds::rain_level, 0);
  ds_set_u16(ds::snow_level, 0);
  ds_set_u16(ds::wind_level, 0);

  ds_set_u16(ds::cam_x, ds_u16(ds::spr_x));
  ds_set_u16(ds::cam_z, ds_u16(ds::spr_z));
}

namespace {

constexpr int COLOUR_CODES = 32;
constexpr uint8_t SNOW_DAY = 7, SNOW_NIGHT = 15;

bool snowy_code(int k) { return k == 2 || k == 3 || k == 10; }

// The colour that model colour code k is drawn in.
uint8_t colour_for_code(int k, bool night, bool rain, bool snow) {
  if (!night) {
    if (k == 8) return 0;
    if (k == 7) return 8;
    if (snow && snowy_code(k)) return SNOW_DAY;
    return uint8_t(k);
  }
  if (rain) return k == 8 ? 0 : uint8_t(k);
  if (snow && snowy_code(k)) return SNOW_NIGHT;
  return uint8_t(k);
}

}  // namespace

void build_colour_remap() {
  uint32_t remap = ds_u32(ds::colour_remap_ptr);
  bool night = ds_u8(ds::debug_night) != 0;
  bool rain = ds_u16(ds::rain_level) != 0, snow = ds_u16(ds::snow_level) != 0;
  for (int k = 0; k < COLOUR_CODES; k++)
    far_wr8(far_add(remap, uint16_t(k)), colour_for_code(k, night, rain, snow));
}

namespace {

constexpr uint16_t OBJ_ENTRIES = 160;
constexpr uint16_t FIRST_THINNED = 3;  // entries 0..2 are the player and the rivals

struct detail_distances {
  uint16_t near_d, mid_d, far_d;
};
const detail_distances DETAIL_DISTANCES[3] = {{768, 1536, 3072}, {1088, 2176, 4352}, {1792, 3584, 7168}};

// A vehicle switched off: its type word keeps only the model bits, unless
// those name a model that must stay (18, 19, 20).
void vehicle_reduce(uint16_t entry) {
  uint16_t at = uint16_t(ds::obj_type + 2 * entry);
  uint16_t model = ds_u16(at) & 0x3F;
  if (model >= 18 && model <= 20) return;
  ds_set_u16(at, model);
}

// Thins the moving vehicles from the last one down: `alone` entries left
// alone first, then in every group of four the first `reduced` reduced and
// the rest left alone. The walk stays within entries 3..min(count, 160) - 1.
void traffic_thin(uint16_t count, int alone, int reduced) {
  int last = (count < OBJ_ENTRIES ? int(count) : int(OBJ_ENTRIES)) - 1;
  int i = last - alone;
  for (;;) {
    for (int r = 0; r < reduced; r++, i--) {
      if (i < int(FIRST_THINNED)) return;
      vehicle_reduce(uint16_t(i));
    }
    if (i + 1 <= 4) return;
    i -= 4 - reduced;
  }
}

}  // namespace

void detail_apply() {
  uint8_t level = ds_u8(ds::detail_level);
  if (level > 2) level = 2;
  uint16_t base = ds_u16(ds::sprite_mask_base);
  ds_set_u16(ds::sprite_mask, level == 2 ? base : level == 1 ? uint16_t(base & 0x5555) : 0);
  ds_set_u16(ds::near_dist, DETAIL_DISTANCES[level].near_d);
  ds_set_u16(ds::mid_dist, DETAIL_DISTANCES[level].mid_d);
  ds_set_u16(ds::far_dist, DETAIL_DISTANCES[level].far_d);

  uint8_t skill = ds_u8(ds::skill);
  if (skill > 5) return;
  if (skill <= 2) traffic_thin(obj_moving_in_use(), 2, 2);
  else traffic_thin(obj_moving_in_use(), 3, 1);
}

// Traffic and rivals: the moving vehicles along the lane lists of the map
// cells, their contacts, the crossing gates and the rivals' times.
//
// A vehicle drives from waypoint to waypoint of the lane list of its cell:
// veh_lane holds the waypoint's index and the frames left to reach it, and
// veh_step and the low byte of obj_tilt the step of each frame. On reaching
// a waypoint the record there decides what comes next: a cell exit leads into
// the neighbouring cell's lane list, a control record (traffic light, stop
// sign, crossing) may hold the vehicle, a branch sends it one way or the
// other by its kind (a rival by its route), and then the next waypoint is
// aimed at.
#include "sim/sim_traffic.h"

#include <algorithm>

#include "image/race_routines.h"
#include "render/render_math.h"
#include "render/render_object.h"
#include "render/render_world.h"
#include "sim/sim_traffic_internal.h"
#include "sound/api.h"

using namespace traffic;

namespace {

constexpr uint16_t LANE_RECORD = 8;
constexpr uint16_t CELL = 1024;
constexpr uint8_t FAST_CELL_MODEL = 115;  // rivals drive faster on cell models above
constexpr uint8_t HOLD_WAIT = 30;         // frames a held rival waits before it may move
constexpr uint8_t GATE_SFX = 7, GATE_DOWN_SFX = 8;
constexpr uint16_t GATE_REACH = 576, GATE_NEAR = 96;
constexpr uint8_t POLICE_BOOST = 40;
constexpr int16_t BOOST_SIDE = 64;

// ---- small helpers -------------------------------------------------------------------

bool rivals_on() { return ds_u8(ds::rivals_on) != 0; }
// Entries 1 and 2 are the rivals when they race.
bool rival_entry(uint16_t p) { return (p == 2 || p == 4) && rivals_on(); }
uint16_t rival_slot(uint16_t p) { return uint16_t(p / 2 - 1); }
uint8_t random_low() { return ds_u8(ds::random_seed); }

void type_set(uint16_t p, uint16_t v) { entry_set(ds::obj_type, p, v); }
int8_t step_x(uint16_t p) { return int8_t(entry_word(ds::veh_step, p)); }
int8_t step_z(uint16_t p) { return int8_t(entry_word(ds::veh_step, p) >> 8); }
void steps_set(uint16_t p, int8_t sx, int8_t sz) { entry_set(ds::veh_step, p, uint16_t(uint8_t(sx) | uint8_t(sz) << 8)); }
int8_t height_step(uint16_t p) { return int8_t(entry_word(ds::obj_tilt, p)); }
void height_step_set(uint16_t p, int8_t h) {
  entry_set(ds::obj_tilt, p, uint16_t((entry_word(ds::obj_tilt, p) & 0xFF00) | uint8_t(h)));
}

// An unsigned division as the DOS program's divide instruction did it: a
// zero divisor or a quotient beyond 16 bits ends the program.
uint16_t divide_checked(uint32_t num, uint32_t den) {
  if (den == 0) div_error();
  uint32_t q = num / den;
  if (q > 0xFFFF) div_error();
  return uint16_t(q);
}

uint8_t counter_down(uint16_t at) {
  uint8_t v = ds_u8(at);
  if (v) ds_set_u8(at, uint8_t(v - 1));
  return v;
}

uint32_t lane_record(uint32_t list, uint16_t index) { return far_add(list, uint16_t(LANE_RECORD * index)); }

// ---- the next waypoint -------------------------------------------------------------------

// Turning back: the vehicle waits, then drives its way back.
void turn_back(uint16_t p) {
  uint16_t lane = entry_word(ds::veh_lane, p);
  entry_set(ds::veh_lane, p, uint16_t(ds_u8(ds::uturn_wait) << 8 | (lane & 0x3F)));
  steps_set(p, int8_t(-step_x(p)), int8_t(-step_z(p)));
  height_step_set(p, int8_t(-height_step(p)));
  entry_set(ds::obj_heading, p, uint16_t(entry_word(ds::obj_heading, p) ^ 0x8080));  // both bytes turn by 128
}

// Which way a vehicle takes at branches: 1 the low branch, 2 the high one,
// 0 straight on where it may (3 drawn at random keeps the initial value).
uint8_t lane_choice_for(uint8_t kind) {
  uint8_t initial = ds_u8(ds::menu_view), r = random_low();
  if (kind == 3) return 1;
  if (kind == 4) return 2;
  if (kind == 5) return r & 1;
  if (kind == 6) return uint8_t(r * 2) & 2;
  if (kind < 7 || (r & 3) == 3) return initial;
  return r & 3;
}

// The vehicle's speed at this waypoint (world units a frame), and its
// lane_choice and veh_kind.
int16_t vehicle_speed(uint16_t p, uint8_t kind) {
  uint16_t base = ds_u16(ds_elem(ds::speed_class, (type_of(p) >> 6) & 3, 2));
  ds_set_u8(ds::veh_kind, kind & 7);
  if (kind == 8) {
    ds_set_u8(ds::lane_choice, lane_choice_for(7));
    return int16_t(base / 2);
  }
  if (rival_entry(p)) {
    // The DOS program read the cell map's byte at veh_cell, not its word.
    if (ds_u8(uint16_t(ds::cell_map + entry_word(ds::veh_cell, p))) > FAST_CELL_MODEL) base = uint16_t(base + base / 4);
    if (ds_u8(uint16_t(ds::rival_boost + rival_slot(p)))) base = uint16_t(base + base / 4);
  }
  int16_t speed = int16_t(uint16_t(uint32_t(ds_u16(ds::skill) / 4 + 6) * base) / 16);
  if (ds_u16(ds::rain_level)) speed = int16_t(speed - 2);
  if (ds_u16(ds::snow_level)) speed = int16_t(speed - 4);
  ds_set_u8(ds::lane_choice, lane_choice_for(kind));
  return speed;
}

// The lane list record that a vehicle leaving its cell across `side` (world
// side, 0 north) enters by; false when the neighbour has none.
bool cell_enter(uint16_t p, uint16_t side, uint8_t old_quarter) {
  static const int16_t STEP[4] = {-32, 1, 32, -1};
  uint16_t cell = uint16_t((entry_word(ds::veh_cell, p) + STEP[side]) & 0x1FF);
  uint32_t list = lane_list_for_cell(cell);
  uint8_t quarter = ds_u8(ds::place_angle) >> 6, n = ds_u8(ds::lane_count);
  uint16_t from = uint16_t((side + 2) & 3);  // the new cell's side the vehicle comes in by
  uint8_t code = uint8_t(0xC0 + ((from - quarter) & 3));
  uint8_t old_code = uint8_t(0xC0 + ((from - old_quarter) & 3));
  int found = -1;
  for (uint8_t want : {code, old_code})
    for (uint16_t i = 0; i < n && found < 0; i++)
      if (far_rd16(lane_record(list, i)) == want) found = i;
  for (int pass = 0; pass < 2 && found < 0; pass++)
    for (uint16_t i = 0; i < n && found < 0; i++) {
      uint8_t lo = far_rd8(lane_record(list, i));
      if ((lo & 0xC0) == 0xC0 && (pass == 1 || (lo & 3) == (code & 3))) found = i;
    }
  if (found < 0) return false;
  entry_set(ds::veh_cell, p, cell);
  entry_set(ds::veh_lane, p, uint16_t(found));
  return true;
}

// The axis a vehicle comes along to a traffic light: 0 or 2, compared with
// the light's phase.
uint8_t light_axis(int8_t sx, int8_t sz) {
  if (sx == 0) return 2;
  if (sx < 0) return sz <= 0 ? 0 : 2;
  return sz < 0 ? 2 : 0;
}

// Frames a control waypoint holds the vehicle (0: it drives on). A crossing
// holds every vehicle while the gate is down; lights and stop signs hold a
// vehicle that arrives driving (a vehicle that waited goes on).
uint16_t control_wait(uint16_t p, uint16_t b) {
  int8_t sx = step_x(p), sz = step_z(p);
  bool driving = entry_word(ds::veh_step, p) != 0 && !(type_of(p) & T_PURSUIT);
  if ((b & 0x4040) == 0x4040) return ds_u8(ds::gate_angle) > 15 ? 5 : 0;
  if (!driving) return 0;
  if (b & 0x4000) {
    uint8_t phase = ds_u8(ds::light_phase);
    if (light_axis(sx, sz) != (phase & 2)) return 0;
    return uint16_t(ds_u8(ds::light_timer) + ((phase & 1) ? 4 : 13));
  }
  int v = (sx <= 0 ? 8 : 0) + (sz <= 0 ? -16 : 0) - ds_u8(ds::colour_tick);
  return uint16_t(16 + (v & 31));
}

// A rival at a branch reads the next turn of its route; false when the route
// has ended: the rival has finished.
bool rival_route_step(uint16_t p) {
  uint8_t r = uint8_t(model_of(p) - 2);
  uint16_t pos_at = uint16_t(ds::rival_route_pos + r);
  uint8_t pos = ds_u8(pos_at);
  // A route has ten codes: a rival past the tenth has finished too (the DOS
  // program read on into the next table).
  uint8_t code = pos < 10 ? ds_u8(uint16_t((r ? ds::rival_route_b : ds::rival_route_a) + pos)) : 0;
  ds_set_u8(pos_at, uint8_t(pos + 1));
  if (code != 0) {
    type_set(p, uint16_t((type_of(p) & ~0x0700u) | uint16_t((code & 7) << 8)));
    return true;
  }
  uint16_t time = r ? ds::rival2_time : ds::rival1_time;
  ds_copy(time, ds::race_clock, 3);
  clock_add_tenths(time, -int32_t(TICKET_TENTHS) * ds_u8(ds::tickets));
  type_set(p, 0);
  ranges_zero(p);
  return false;
}

int8_t offset6(uint8_t v) { return int8_t(uint8_t(v << 2)) >> 2; }

// The index step at a branch record b: 1 straight on, else a branch's offset
// (veh_branching set).
int8_t branch_step(uint16_t b) {
  int8_t lo = offset6(uint8_t(b & 0x3F)), hi = offset6(uint8_t((b >> 8) & 0x3F));
  bool may_go_straight = !(b & 0x8000), kind6 = ds_u8(ds::veh_kind) == 6;
  uint8_t choice = ds_u8(ds::lane_choice);
  int8_t taken;
  if (choice == 1) {
    if (lo != 0) taken = lo;
    else if (may_go_straight) return 1;
    else taken = kind6 && hi == 0 ? lo : hi;
  } else if (choice == 0 || (choice == 2 && hi == 0)) {
    if (may_go_straight) return 1;
    if (!kind6) taken = lo != 0 ? lo : hi;
    else taken = hi != 0 ? hi : lo;
  } else {
    taken = hi;
  }
  ds_set_u8(ds::veh_branching, 1);
  return taken;
}

// The tilt code of a climb of h (height steps / 4) over s (world units a frame).
int8_t tilt_code(int8_t h, uint16_t s) {
  uint16_t r = divide_checked(16u * uint16_t(h < 0 ? -h : h), s);
  int8_t code = r > 23 ? 3 : r > 11 ? 4 : r > 5 ? 5 : r > 2 ? 6 : r > 0 ? 7 : 0;
  return h > 0 ? int8_t(-code) : code;  // climbing: the front up
}

// The target of waypoint `index` of the lane list (of the vehicle's cell):
// its X and Z offsets turned with the cell, inside the cell.
void waypoint_target(uint16_t p, uint32_t list, uint16_t index, uint16_t *tx, uint16_t *tz, uint16_t *ty8) {
  uint32_t rec = lane_record(list, index);
  int16_t x = int16_t(far_rd16(far_add(rec, 4))), z = int16_t(far_rd16(far_add(rec, 6)));
  int16_t ox, oz;
  switch (ds_u8(ds::place_angle) >> 6) {
    case 0: ox = x, oz = z; break;
    case 1: ox = z, oz = int16_t(-x); break;
    case 2: ox = int16_t(-x), oz = int16_t(-z); break;
    default: ox = int16_t(-z), oz = x; break;
  }
  uint16_t cell = entry_word(ds::veh_cell, p) & 0x1FF;
  *tx = uint16_t((cell & 31) * CELL + (uint16_t(ox) & (CELL - 1)));
  *tz = uint16_t((15 - (cell >> 5)) * CELL + (uint16_t(oz) & (CELL - 1)));
  uint16_t base = ds_u16(ds_elem(ds::cell_map, cell, 2)) & 0x3F00;
  *ty8 = uint16_t((base + far_rd16(far_add(rec, 2))) * 8);
}

// A pursuing vehicle that hit something passes it: for 40 frames it aims to
// the side of its waypoint.
void pursuit_side_step(uint16_t p, uint16_t *tx, uint16_t *tz) {
  uint16_t type = type_of(p);
  if (!(type & T_PURSUIT)) return;
  uint16_t boost = rival_entry(p) ? uint16_t(ds::rival_boost + rival_slot(p)) : ds::police_boost;
  if (type & T_HIT) {
    type_set(p, uint16_t(type & ~T_HIT));
    ds_set_u8(boost, POLICE_BOOST);
  }
  if (!ds_u8(boost)) return;
  int32_t dx = wrap_dx(*tx, entry_word(ds::obj_x, p)), dz = wrap_dz(*tz, entry_word(ds::obj_z, p));
  polar(uint16_t(atan2_xz(int16_t(dx), int16_t(dz), nullptr, nullptr) + 0x4000), BOOST_SIDE);
  *tx = uint16_t(*tx + ds_u16(ds::work_b));
  *tz = uint16_t(*tz + ds_u16(ds::work_c));
}

// Aims the vehicle at waypoint `index`: heading, steps, frames to go, the
// height step and the tilt.
void waypoint_aim(uint16_t p, uint32_t list, uint16_t index, int16_t speed) {
  uint16_t tx, tz, ty8;
  waypoint_target(p, list, index, &tx, &tz, &ty8);
  pursuit_side_step(p, &tx, &tz);
  int32_t dx = wrap_dx(tx, entry_word(ds::obj_x, p)), dz = wrap_dz(tz, entry_word(ds::obj_z, p));
  uint16_t small = 0, large = 0;
  uint16_t angle = atan2_xz(int16_t(dx), int16_t(dz), &small, &large);
  uint16_t heading = entry_word(ds::obj_heading, p);
  entry_set(ds::obj_heading, p, uint16_t((heading & 0xFF00) | uint8_t((angle >> 8) - 64)));

  uint16_t step = uint16_t(ds_u8(ds::veh_branching) ? speed / 2 : speed);
  if (large == 0) div_error();
  // Equal distances on X and Z share the step evenly; the DOS program's 16.16
  // ratio overflowed there.
  uint16_t ratio = small == large ? 0xFFFF : divide_checked(uint32_t(small) << 16, large);
  uint16_t minor = uint16_t((uint32_t(step) * ratio) >> 16);
  if (small == large) minor = step;
  uint16_t frames = divide_checked(large, step);
  bool x_major = uint32_t(abs32(dx)) >= uint32_t(abs32(dz));
  int8_t sx = int8_t(x_major ? step : minor), sz = int8_t(x_major ? minor : step);
  if (dx < 0) sx = int8_t(-sx);
  if (dz < 0) sz = int8_t(-sz);
  steps_set(p, sx, sz);
  entry_set(ds::veh_lane, p, uint16_t((frames & 0x3FF) << 6 | (index & 0x3F)));

  // The height step (a quarter of the change of obj_y8 a frame); a target
  // nearer than one step is reached in the next frame, its height at once.
  int32_t dy8 = int16_t(uint16_t(ty8 - entry_word(ds::obj_y8, p)));
  int32_t h = dy8 / 4 / (frames ? frames : 1);
  int8_t hs = int8_t(std::clamp<int32_t>(h, -128, 127));
  height_step_set(p, hs);
  int8_t tilt = tilt_code(hs, uint16_t(abs32(sx) + abs32(sz)));
  uint16_t tilt_word = entry_word(ds::obj_tilt, p);
  if (int8_t(tilt_word >> 8) != tilt) ds_set_u8(ds::veh_turned, 1);
  entry_set(ds::obj_tilt, p, uint16_t(uint8_t(tilt) << 8 | (tilt_word & 0xFF)));
}

// ---- one vehicle's frame -------------------------------------------------------------

// The vehicle counts its frames to the waypoint; on reaching it the next is
// chosen. A target nearer than one step left 0 frames: the next count reaches
// it (the DOS program's count borrowed into a trip of 1023 frames).
void lane_count_down(uint16_t p) {
  uint16_t lane = entry_word(ds::veh_lane, p);
  if ((lane >> 6) > 1) {
    entry_set(ds::veh_lane, p, uint16_t(lane - FRAME_UNIT));
    return;
  }
  entry_set(ds::veh_lane, p, lane & 0x3F);
  waypoint_next(p);
}

bool lane_may_count(uint16_t p) {
  uint16_t type = type_of(p);
  if (type & T_HELD) {
    if (!rival_entry(p) || ds_u8(uint16_t(ds::rival_hold + rival_slot(p))) == 0) return false;
  }
  if ((type & T_SLOWED) && entry_word(ds::veh_step, p) != 0) return ds_u8(ds::colour_tick) & 1;
  return true;
}

// A rival held at the start waits; after 30 frames it may move for a while.
bool rival_held(uint16_t p) {
  if (!(type_of(p) & T_HELD) || !rival_entry(p)) return false;
  uint16_t r = rival_slot(p);
  if (ds_u8(uint16_t(ds::rival_hold + r)) != 0) return false;
  uint16_t count_at = uint16_t(ds::rival_wait_count + r);
  uint8_t count = uint8_t(ds_u8(count_at) + 1);
  if (count >= HOLD_WAIT) {
    count = 0;
    ds_set_u8(uint16_t(ds::rival_hold + r), uint8_t(16 * (r + 1) + 30));
  }
  ds_set_u8(count_at, count);
  return true;
}

void vehicle_move(uint16_t p) {
  int16_t sx = step_x(p), sz = step_z(p), hy = int16_t(4 * height_step(p));
  if (type_of(p) & T_SLOWED) {
    sx = int16_t(sx >> 1);
    sz = int16_t(sz >> 1);
    hy = int16_t(hy * 2);
  }
  entry_set(ds::obj_x, p, uint16_t(entry_word(ds::obj_x, p) + sx) & 0x7FFF);
  entry_set(ds::obj_z, p, uint16_t(entry_word(ds::obj_z, p) + sz) & 0x3FFF);
  entry_set(ds::obj_y8, p, uint16_t(entry_word(ds::obj_y8, p) + hy));
  ds_set_i16(ds::veh_dx, sx);
  ds_set_i16(ds::veh_dz, sz);
  ds_set_i16(ds::veh_dy8, hy);
}

// The vehicle into the frame's scene: its vertices, and its faces emitted
// again unless they stand where they stood.
void vehicle_draw(uint16_t p) {
  uint16_t distance = 0;
  if (!obj_in_range(p, &distance)) {
    ranges_zero(p);
    return;
  }
  uint16_t vstart = entry_word(ds::obj_vstart, p), vcount = entry_word(ds::obj_vcount, p);
  ds_set_u16(ds::veh_prev_range, vstart);
  ds_set_u16(uint16_t(ds::veh_prev_range + 2), vcount);
  uint32_t faces = 0;
  uint16_t n = obj_emit_vehicle_moving(p, distance, &faces);
  if (ds_u8(ds::emit_overflow)) {
    entry_set(ds::obj_fstart, p, 0);
    entry_set(ds::obj_fcount, p, 0);
    return;
  }
  uint16_t count = ds_u16(ds::face_count);
  if (entry_word(ds::obj_fstart, p) == count && entry_word(ds::obj_vstart, p) == vstart &&
      entry_word(ds::obj_vcount, p) == vcount && entry_word(ds::obj_fcount, p) == n && n != 0) {
    ds_set_u16(ds::face_count, uint16_t(count + n));
    return;
  }
  ds_set_u16(ds::face_trim, 0);
  model_emit_faces(faces, n);
}

void vehicle_frame(uint16_t p, bool may_move) {
  ds_set_u16(ds::veh_dx, 0);
  ds_set_u16(ds::veh_dz, 0);
  ds_set_u16(ds::veh_dy8, 0);
  ds_set_u8(ds::veh_turned, 0);
  ds_set_u8(ds::veh_branching, 0);
  if (may_move) {
    if (heading_turn(p)) ds_set_u8(ds::veh_turned, 1);
    if (type_of(p) & T_KIND) {
      if (lane_may_count(p)) lane_count_down(p);
      if (type_of(p) == 0) return;  // a rival that finished
    } else {
      height_step_set(p, 0);
    }
    if (!rival_held(p)) vehicle_move(p);
  }
  vehicle_draw(p);
}

// ---- contacts ------------------------------------------------------------------------------

enum contact { NO_CONTACT, NEAR_CONTACT, CLOSE_CONTACT, HARD_CONTACT };

// How near two vehicles are, from their offset (within the hit radius r on
// both axes): a hard contact within r / 5, a close one within r / 2.
contact contact_grade(int32_t dx, int32_t dz, uint16_t r) {
  int32_t d = std::max(abs32(dx), abs32(dz));
  if (d < r / 5) return HARD_CONTACT;
  if (d < r / 2) return CLOSE_CONTACT;
  return NEAR_CONTACT;
}

bool within_angle(uint16_t a, uint16_t b) { return abs32(int16_t(uint16_t(a - b))) <= 2048; }

void type_or(uint16_t p, uint16_t bits) { type_set(p, uint16_t(type_of(p) | bits)); }

// Last frame's contacts: a hard one leaves the vehicle slowed with its
// collision bit; the others are looked for again.
void contacts_age(uint16_t moving) {
  for (uint16_t e = 1; e < moving; e++) {
    uint16_t p = uint16_t(2 * e), type = type_of(p);
    if (!(type & T_MOVING) || entry_word(ds::obj_fcount, p) == 0) continue;
    if ((type & (T_SLOWED | T_HELD)) == (T_SLOWED | T_HELD)) type_set(p, uint16_t((type | T_HIT) & ~T_HELD));
    else type_set(p, uint16_t(type & ~(T_SLOWED | T_HELD)));
  }
}

// m and t (below m in the table) in contact; false ends the search for m.
bool contact_apply(uint16_t m, uint16_t t, int32_t dx, int32_t dz, contact grade) {
  if (grade == HARD_CONTACT) {
    if (t == 0) {
      ds_set_u8(ds::crash_pending, 1);
      return false;
    }
    type_or(m, T_SLOWED | T_HELD);
    type_or(t, T_SLOWED | T_HELD);
    return true;
  }
  uint16_t bits = uint16_t(T_SLOWED | (grade == CLOSE_CONTACT ? T_HELD : 0));
  uint16_t bearing = atan2_xz(int16_t(dx), int16_t(dz), nullptr, nullptr);
  if (within_angle(bearing, travel_direction(heading_shown(m)))) type_or(m, bits);
  else if (t != 0 && within_angle(travel_direction(heading_shown(t)), uint16_t(bearing + 0x8000))) type_or(t, bits);
  return true;
}

// ---- the crossing gates -----------------------------------------------------------------

// The nearest drawn train car to the gate (|dx| + |dz| to the gate's place).
uint16_t train_distance(uint16_t gate) {
  uint16_t gx = uint16_t(entry_word(ds::obj_x, gate) + 256) & ~0x1FFu;
  uint16_t gz = uint16_t(entry_word(ds::obj_z, gate) + 256) & ~0x1FFu;
  uint32_t best = 0xFFFF;
  for (uint16_t e = 1; e < obj_moving_in_use(); e++) {
    uint16_t p = uint16_t(2 * e);
    if (!(type_of(p) & T_MOVING) || !is_train(model_of(p)) || entry_word(ds::obj_fcount, p) == 0) continue;
    uint32_t d = uint32_t(abs32(wrap_dx(entry_word(ds::obj_x, p), gx)) + abs32(wrap_dz(entry_word(ds::obj_z, p), gz)));
    best = std::min(best, d);
  }
  return uint16_t(best);
}

void gate_angle_step(uint16_t distance) {
  uint8_t a = ds_u8(ds::gate_angle);
  if (distance <= GATE_REACH) {
    bool near = distance <= GATE_NEAR;
    if (a == 0) a = near ? 4 : 1;
    else if (a < 60) a = uint8_t(a + (near ? 4 : 1));
    else if (a < 64) a = uint8_t(a + 1);
    sfx_play_ax(GATE_SFX);
    if (a == 62) sfx_play_ax(GATE_DOWN_SFX);
  } else if (a != 0) {
    a = uint8_t((a - 1) & 0xFE);
    sfx_play_ax(GATE_SFX);
  }
  ds_set_u8(ds::gate_angle, a);
}

// ---- the rivals' times --------------------------------------------------------------------

// The time a rival still on its way would need from where it is: the
// distance to the player at its best speed.
void rival_estimate(uint16_t r, uint16_t time) {
  uint16_t e = uint16_t(2 * (r + 1));
  uint16_t best = uint16_t(uint32_t(ds_u16(ds::skill) / 2 + 4) * ds_u16(ds_elem(ds::speed_class, 3, 2)));
  uint16_t unit = uint16_t(best / 16);
  uint32_t d = uint32_t(abs32(int16_t(uint16_t(entry_word(ds::obj_x, e) - ds_u16(ds::obj_x)))) +
                        abs32(int16_t(uint16_t(entry_word(ds::obj_z, e) - ds_u16(ds::obj_z)))));
  int32_t extra_min = 0, extra_s = 0, extra_t;
  if (d <= unit) {
    extra_t = 1;
  } else {
    uint32_t t = uint32_t(divide_checked(d, unit)) + 1;
    if (t < 1792) {
      uint32_t sevenths = t / 7;
      extra_s = uint8_t(2 * sevenths);
      extra_t = int32_t(t % 7);
      if (sevenths >= 128) extra_min = 4;
    } else {
      extra_s = 14, extra_min = 8, extra_t = unit & 7;
    }
  }
  ds_copy(time, ds::race_clock, 3);
  int32_t tickets = int32_t(ds_u8(uint16_t(ds::rival_tickets + r))) - ds_u8(ds::tickets);
  clock_add_tenths(time, (extra_min * 60 + extra_s) * 10 + extra_t + int32_t(TICKET_TENTHS) * tickets);
}

// The rival's leg time into its result record, minutes first, and the leg's
// distance (whole units, sixtieths).
void rival_record_write(uint16_t r, uint16_t time) {
  uint16_t rec = r ? ds::rival2_record : ds::rival1_record;
  ds_set_u8(rec, ds_u8(uint16_t(time + 2)));
  ds_set_u8(uint16_t(rec + 1), ds_u8(uint16_t(time + 1)));
  ds_set_u8(uint16_t(rec + 2), ds_u8(time));
  uint16_t distance = ds_u16(ds_elem(ds::rival_leg_distance, r, 2));
  ds_set_u8(uint16_t(rec + 8), uint8_t(distance >> 8));
  ds_set_u8(uint16_t(rec + 9), uint8_t(distance));
}

}  // namespace

// ---- the steps --------------------------------------------------------------------------------

namespace traffic {

bool heading_turn(uint16_t p) {
  uint16_t h = entry_word(ds::obj_heading, p);
  uint8_t shown = uint8_t(h >> 8), aim = uint8_t(h);
  int8_t d = int8_t(uint8_t(aim - shown));
  uint8_t next = d >= -4 && d <= 3 ? aim : uint8_t(shown + (d < 0 ? -8 : 8));
  if (next == shown) return false;
  entry_set(ds::obj_heading, p, uint16_t(next << 8 | aim));
  return true;
}

void waypoint_next(uint16_t p) {
  uint8_t kind = uint8_t((type_of(p) >> 8) & 0xF);
  if (kind == 1 || kind == 9) {
    turn_back(p);
    return;
  }
  int16_t speed = vehicle_speed(p, kind);
  uint32_t list = lane_list_for_cell(entry_word(ds::veh_cell, p));
  uint16_t index = entry_word(ds::veh_lane, p) & 0x3F;
  uint16_t b = far_rd16(lane_record(list, index));
  if ((b & 0xC0) == 0x80 && p != 0 && ds_u16(ds::police_turn_car) == p) {
    ds_set_u16(ds::police_turn_car, 0);
    b ^= 0x40;  // no exit: on into the lane back
  }

  if ((b & 0xC0) == 0x80) {
    ds_set_u8(ds::lane_exit_code, uint8_t(b));
    uint8_t quarter = ds_u8(ds::place_angle) >> 6;
    if (!cell_enter(p, uint16_t((quarter + b) & 3), quarter)) {
      turn_back(p);
      return;
    }
    list = lane_list_for_cell(entry_word(ds::veh_cell, p));
    index = entry_word(ds::veh_lane, p) & 0x3F;
  } else if (b & 0x80) {
    index++;
  } else if (b & 0x4040) {
    uint16_t wait = control_wait(p, b);
    if (wait) {
      entry_set(ds::veh_lane, p, uint16_t(entry_word(ds::veh_lane, p) + (wait << 6)));
      type_or(p, T_SLOWED);
      steps_set(p, 0, 0);
      height_step_set(p, 0);
      return;
    }
    type_set(p, uint16_t(type_of(p) & ~T_SLOWED));
    index++;
  } else if (b & 0xBF3F) {
    uint8_t model = model_of(p);
    if (model == 2 || model == 3) {
      if (!rival_route_step(p)) return;
      vehicle_speed(p, uint8_t((type_of(p) >> 8) & 0xF));  // the route's turn decides this branch
    }
    index = uint16_t(index + branch_step(b));
  } else {
    index++;
  }
  waypoint_aim(p, list, uint16_t(index & 0x3F), speed);
}

void vehicle_contacts() {
  uint16_t moving = obj_moving_in_use();
  contacts_age(moving);
  uint16_t radius = ds_u16(ds::veh_hit_radius);
  for (uint16_t em = uint16_t(moving > 0 ? moving - 1 : 0); em >= 1; em--) {
    uint16_t m = uint16_t(2 * em);
    if (!(type_of(m) & T_MOVING) || is_train(model_of(m))) continue;
    for (int et = em - 1; et >= 0; et--) {
      uint16_t t = uint16_t(2 * et);
      if (t != 0 && (entry_word(ds::obj_fcount, t) == 0 || type_of(t) == 0)) continue;
      int32_t dx = wrap_dx(entry_word(ds::obj_x, t), entry_word(ds::obj_x, m));
      int32_t dz = wrap_dz(entry_word(ds::obj_z, t), entry_word(ds::obj_z, m));
      int32_t dy = int16_t(uint16_t(entry_word(ds::obj_y8, t) - entry_word(ds::obj_y8, m))) / 8;
      if (abs32(dx) > radius || abs32(dz) > radius || abs32(dy) > radius) continue;
      if (!contact_apply(m, t, dx, dz, contact_grade(dx, dz, radius))) break;
    }
  }
}

void clock_add_tenths(uint16_t at, int32_t tenths) {
  int32_t t = (int32_t(ds_u8(uint16_t(at + 2))) * 60 + ds_u8(uint16_t(at + 1))) * 10 + ds_u8(at) + tenths;
  if (t < 0) t = 0;
  int32_t minutes = std::min<int32_t>(t / 600, 255);
  ds_set_u8(at, uint8_t(t % 10));
  ds_set_u8(uint16_t(at + 1), uint8_t(t / 10 % 60));
  ds_set_u8(uint16_t(at + 2), uint8_t(minutes));
}

}  // namespace traffic

uint32_t lane_list_for_cell(uint16_t cell) {
  uint16_t w = ds_u16(ds_elem(ds::cell_map, cell & 0x1FF, 2));
  uint32_t buf = ds_u32(ds::lane_buf_ptr);
  uint16_t off = far_rd16(far_add(buf, uint16_t(2 * (w & 0xFF))));
  uint8_t count = far_rd8(far_add(buf, off));
  ds_set_u8(ds::place_angle, uint8_t(w >> 8));
  ds_set_u8(ds::lane_count, count & 0x7F);
  ds_set_u8(ds::lane_count_byte, count);
  return far_add(buf, uint16_t(off + 1));
}

void objects_update() {
  parked_vehicles_emit();
  for (uint16_t r = 0; r < 2; r++) {
    counter_down(uint16_t(ds::rival_hold + r));
    counter_down(uint16_t(ds::rival_boost + r));
  }
  counter_down(ds::police_boost);
  uint16_t last_frame_faces = ds_u16(ds::face_count);
  ds_set_u16(ds::face_count, ds_u16(ds::parked_counts));

  bool menu = ds_u8(ds::menu_view) != 0, chase = ds_u8(ds::chase_view) != 0;
  bool may_move = !ds_u8(ds::replay_on) && (menu || (!chase && ds_u8(ds::gear_changed)));
  uint16_t moving = obj_moving_in_use();
  for (int e = menu ? 0 : int(moving) - 1; e >= 0; e--) {
    uint16_t p = uint16_t(2 * e);
    // Entries that are not moving, and the player's car in the cockpit, are not drawn.
    if (!(type_of(p) & T_MOVING) || (e == 0 && !menu && !chase)) ranges_zero(p);
    else vehicle_frame(p, may_move);
  }
  if (may_move && !menu) vehicle_contacts();

  if (ds_u16(ds::face_count) != last_frame_faces) ds_set_u8(ds::full_sort, 1);
  lighthouse_rotate();
}

void crossing_gate_update() {
  uint16_t first = ds_u16(ds::gate_objs);
  if (first == 0xFFFF) {
    ds_set_u8(ds::gate_angle, 0);
    ds_set_u16(ds::gate_train_dist, 0xFFFF);
    return;
  }
  uint16_t distance = train_distance(first);
  ds_set_u16(ds::gate_train_dist, distance);
  gate_angle_step(distance);
  for (uint16_t i = 0; i < 2; i++) {
    uint16_t gate = ds_u16(ds_elem(ds::gate_objs, i, 2));
    if (gate != 0xFFFF) crossing_gate_arm_place(gate);
  }
}

void opponent_times_finalize() {
  if (!rivals_on()) return;
  for (uint16_t r = 0; r < 2; r++) {
    uint16_t time = r ? ds::rival2_time : ds::rival1_time;
    if (ds_u8(time) == 0 && ds_u8(uint16_t(time + 1)) == 0 && ds_u8(uint16_t(time + 2)) == 0) rival_estimate(r, time);
    rival_record_write(r, time);
  }
}

void sim_traffic_install() {
  race_routines.objects_update = objects_update;
  race_routines.crossing_gate_update = crossing_gate_update;
  race_routines.police_update = police_update;
  race_routines.police_pursuit_clear = police_pursuit_clear;
  race_routines.opponent_times_finalize = opponent_times_finalize;
}

// The car physics: integer arithmetic on the data segment in the DOS
// program's widths, with double precision for the steering and the yaw.
#include "sim/sim_physics.h"

#include <cmath>
#include <cstdlib>

#include "flow/flow_screens.h"
#include "host/host.h"
#include "render/render_math.h"
#include "sim/sim_controls.h"
#include "sound/api.h"

namespace {

constexpr uint8_t GEAR_REVERSE = 0, GEAR_NEUTRAL = 1;
constexpr uint8_t GEAR_TOP = 7;
constexpr double PI = 3.14159265358979323846;
// One timer tick: 8192 counts of the 1193182 Hz timer, about 6.87 ms.
constexpr double TICK_SECONDS = 8192.0 / 1193182.0;

// Damage bits.
constexpr uint16_t DMG_PULL_RIGHT = 1, DMG_PULL_LEFT = 2, DMG_BODY = 4, DMG_BRAKE_A = 8;
// Bits 8..15 are the broken-gear bits, 0x100 << gear.
constexpr uint16_t DMG_BRAKE_B = 16, DMG_ENGINE = 32, DMG_SILENT = 0x4000;

// Surfaces.
constexpr uint8_t SURF_WATER = 14, SURF_ROUGH = 15, SURF_GRAVEL = 17, SURF_MUD = 18;
constexpr uint8_t SURF_NONE = 255;

// Kept while its integer part equals car_heading, so that yaw smaller than a unit accumulates.
double sim_fine_heading = 0;  // car_heading with its fraction
double sim_view_heading = 0;  // copy of it for the enhanced view
// Eased toward yaw_target each step and zeroed when the car stops.
double yaw_rate = 0;          // heading units per step
// below_floor uses it to tell a drop in the ground from a real fall.
int32_t floor_prev = 0;       // floor height of the previous step, position units

bool flag(uint16_t var) { return ds_u8(var) != 0; }
uint8_t gear() {
  uint8_t g = ds_u8(ds::gear_pos);
  return g > GEAR_TOP ? GEAR_TOP : g;
}
bool reversing() { return ds_i32(ds::car_speed) < 0; }
uint16_t gspeed() { return ds_u16(ds::ground_speed); }
uint16_t seed() { return ds_u16(ds::random_seed); }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }
// Negation goes through unsigned so that the minimum value wraps instead of overflowing.
int32_t abs32(int32_t v) { return v < 0 ? int32_t(-uint32_t(v)) : v; }
// These keep the low 32 or 16 bits, wrapping like fixed-width arithmetic.
int32_t trunc32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
int16_t trunc16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// A signed division the DOS program did with its divide instruction: a zero
// divisor or a quotient that does not fit `bits` ends through div_error.
int32_t div_checked(int64_t num, int64_t den, int bits) {
  if (den == 0) div_error();
  // Truncates toward zero. Example: 70000 / 1 with 16 bits exceeds the limit 32768 and ends
  // through div_error.
  int64_t q = num / den;
  int64_t limit = int64_t(1) << (bits - 1);
  if (q >= limit || q < -limit) div_error();
  return int32_t(q);
}

void set_damage(uint16_t bits) { ds_set_u16(ds::car_damage, uint16_t(ds_u16(ds::car_damage) | bits)); }

// Damage is skipped below skill 3 or while crash_grace is set.
bool damage_guarded() { return ds_u16(ds::skill) < 3 || flag(ds::crash_grace); }
bool audible() { return ds_u8(ds::sound_on) == 1 && !flag(ds::chase_view) && !flag(ds::sfx_off); }

// The broken-gear bit of the gear in (effect 11), kept silent when heard.
void break_gear() {
  sfx_play(11);
  if (!audible()) set_damage(uint16_t(0x100 << gear()));
}

uint16_t sensitivity() {
  uint8_t s = ds_u8(ds::steer_sensitivity);
  // Clamped to 1..9 for the yaw scaling.
  return s < 1 ? 1 : s > 9 ? 9 : s;
}

// ---- the step, in order -------------------------------------------------------------

void history_and_inertia() {
  // Three 12-byte position snapshots shift back one step; bounce_back restores the oldest.
  ds_copy(ds::car_pos_prev3, ds::car_pos_prev2, 12);
  ds_copy(ds::car_pos_prev2, ds::car_pos_prev, 12);
  ds_copy(ds::car_pos_prev, ds::car_x, 12);
  int32_t rpm = ds_u16(ds::engine_rpm), prev = ds_u16(ds::engine_rpm_prev);
  // A quarter of the old inertia plus six times the rpm drop. Example: 100, 3000 to 2900 gives 25
  // + 600 = 625.
  ds_set_i32(ds::rpm_inertia, trunc32(int64_t(ds_i32(ds::rpm_inertia) / 4) + 6 * (prev - rpm)));
  ds_set_u16(ds::engine_rpm_prev, uint16_t(rpm));
}

// Every other frame on a road surface the oldest of the three saved road
// positions gives way to the car's present one.
void road_memory() {
  uint8_t s = ds_u8(ds::surface);
  // Surfaces 16, 17, 19 and 20 count as road; off the road the counters below are left alone.
  if (!flag(ds::on_ground) || !(s == 16 || s == 17 || s == 19 || s == 20)) return;
  if ((ds_u16(ds::frame_count) & 1) == 0) {
    // Three 8-byte slots (x, z, y, heading) shift back and the newest goes in slot 0.
    ds_copy(uint16_t(ds::road_pos_hist + 16), uint16_t(ds::road_pos_hist + 8), 8);
    ds_copy(uint16_t(ds::road_pos_hist + 8), ds::road_pos_hist, 8);
    ds_set_u16(ds::road_pos_hist, ds_u16(ds::spr_x));
    ds_set_u16(uint16_t(ds::road_pos_hist + 2), ds_u16(ds::spr_z));
    ds_set_u16(uint16_t(ds::road_pos_hist + 4), ds_u16(ds::spr_y));
    ds_set_u16(uint16_t(ds::road_pos_hist + 6), ds_u16(ds::car_heading_view));
  }
  // Every on-road step clears the off-road counter and the return-to-road offer.
  ds_set_u8(ds::return_road_ok, 0);
  ds_set_u16(ds::offroad_frames, 0);
}

void wind_step() {
  int32_t w = ds_i16(ds::wind_level);
  if (w == 0) {
    ds_set_i16(ds::wind_force, 0);
    return;
  }
  // A random step of up to 0x9C, its sign from seed bit 14, then clamped.
  int32_t r = ds_u16(ds::random_seed) & 0x9C;
  if (seed() & 0x4000) r = -r;
  int32_t f = ds_i16(ds::wind_force) + r;
  if (f > 1024 * w) f = 1024 * w;
  if (f < 512 * w) f = 512 * w;
  ds_set_i16(ds::wind_force, trunc16(f));
}

void fine_heading_sync() {
  uint16_t h = ds_u16(ds::car_heading);
  // Reloads only when other code moved car_heading away from the kept value.
  if (std::floor(sim_fine_heading) != h) sim_fine_heading = h;
}

// The step's motion along travel_heading (reversed when the speed is negative).
void motion(int32_t h) {
  // A replay request stops all motion and puts the car at height h.
  if (flag(ds::replay_request)) {
    ds_set_i32(ds::car_vel_y, 0);
    ds_set_i32(ds::car_vel_x, 0);
    ds_set_i32(ds::car_vel_z, 0);
    ds_set_u16(ds::ground_speed, 0);
    ds_set_u16(ds::ground_speed_fine, 0);
    ds_set_i32(ds::car_y, h);
    return;
  }
  // Heading units run 65536 per turn; 0 moves along +z and 0x4000 along +x.
  double s = double(uint32_t(abs32(ds_i32(ds::car_speed))) / 16);
  uint16_t a = ds_u16(ds::travel_heading);
  if (reversing()) a = uint16_t(a + 0x8000);
  double rad = a * 2 * PI / 65536;
  int16_t dx = trunc16(int64_t(std::trunc(s * std::sin(rad))));
  int16_t dz = trunc16(int64_t(std::trunc(s * std::cos(rad))));
  // Halved. Example: speed 16000 gives s 1000; at heading 0, dz is 1000 and vz is 500.
  int32_t vx = dx * 6 / 12, vz = dz * 6 / 12;
  ds_set_i32(ds::car_vel_x, vx);
  ds_set_i32(ds::car_vel_z, vz);
  ds_set_i32(ds::car_x, trunc32(int64_t(ds_i32(ds::car_x)) + vx));
  ds_set_i32(ds::car_z, trunc32(int64_t(ds_i32(ds::car_z)) + vz));
  ds_set_i32(ds::car_y, trunc32(int64_t(h) + ds_i32(ds::car_vel_y)));
  uint16_t adx = uint16_t(std::abs(int32_t(dx))), adz = uint16_t(std::abs(int32_t(dz)));
  // An octagonal length estimate. Example: dx 300, dz 400 gives 1500, so ground speed 3 and fine
  // 125.
  uint16_t e = uint16_t(adx + adz + 2 * (adx > adz ? adx : adz));
  ds_set_u16(ds::ground_speed, uint16_t(e / 384));
  ds_set_u16(ds::ground_speed_fine, uint16_t(e / 12));
}

// The car's entry in the object and sprite tables.
void world_handles() {
  int32_t x = ds_i32(ds::car_x), z = ds_i32(ds::car_z), y = ds_i32(ds::car_y);
  // The low 7 bits of the position, doubled, are the fraction inside an object unit.
  ds_set_u8(ds::car_frac, uint8_t((x & 0x7F) * 2));
  ds_set_u8(uint16_t(ds::car_frac + 1), uint8_t((z & 0x7F) * 2));
  // Object units are position >> 7, with x kept to 15 bits and z to 14 bits.
  uint16_t ox = uint16_t(x >> 7) & 0x7FFF, oz = uint16_t(z >> 7) & 0x3FFF, oy = uint16_t(y >> 7);
  ds_set_u16(ds::obj_x, ox);
  ds_set_u16(ds::spr_x, ox);
  ds_set_u16(ds::obj_z, oz);
  ds_set_u16(ds::spr_z, oz);
  ds_set_u16(ds::spr_y, uint16_t(ds_u16(ds::eye_height) + oy));
  ds_set_u16(ds::obj_y8, uint16_t(oy * 8));
  uint16_t hv = uint16_t(ds_u16(ds::car_heading_view) + 0xC000);
  // The heading is turned a quarter turn and its high byte is copied into the low byte; for
  // example, 0x1234 gives 0x1212.
  ds_set_u16(ds::obj_heading, uint16_t((hv & 0xFF00) + (hv >> 8)));
  // Set here and cleared again by flying when the car is airborne.
  ds_set_u8(ds::on_ground, 1);
}

void pitch_add(int16_t base) {
  int16_t p = int16_t(ds_u16(ds::car_pitch) + uint16_t(base) + ds_u16(ds::pitch_rate));
  ds_set_i16(ds::car_pitch, p);
}

// The body follows the ground's slope: roll and the pitch step.
void follow_slope() {
  ds_set_i8(ds::car_roll, ds_i8(ds::slope_roll));
  int16_t slope = ds_i16(ds::slope_pitch), base = slope;
  // An undamaged body scales the slope by word 91 over word 92; a damaged one takes the slope as
  // it is.
  if (!(ds_u16(ds::car_damage) & DMG_BODY))
    base = int16_t(div_checked(trunc16(int32_t(slope) * car_word(91)), car_word(92), 16));
  ds_set_i16(ds::pitch_rate_base, base);
}

void flying() {
  int16_t g = ds_i16(ds::gravity);
  ds_set_u8(ds::on_ground, 0);
  // Falls 1.5 times gravity per step. The nose dips forward by 3, or back when reversing.
  int16_t fall = int16_t(trunc16(3 * int32_t(g)) / 2);
  ds_set_i32(ds::car_vel_y, trunc32(int64_t(ds_i32(ds::car_vel_y)) - fall));
  int16_t base = reversing() ? 3 : -3;
  ds_set_i16(ds::pitch_rate_base, base);
  ds_set_i16(ds::car_pitch, int16_t(ds_u16(ds::car_pitch) + uint16_t(base)));
}

// Below the floor: a landing or a climb, a crash landing when too hard.
void below_floor(int32_t floor, int32_t old_floor) {
  follow_slope();
  int32_t y = ds_i32(ds::car_y), vy = ds_i32(ds::car_vel_y);
  int32_t r = ds_i16(ds::landing_scale) / 16;
  int32_t skill = ds_i16(ds::skill);
  int64_t lift = 0;
  // When falling, a drop in the ground since the last step, up to the fall speed, does not count
  // as impact.
  if (vy < 0) {
    int64_t drop = int64_t(old_floor) - floor;
    lift = drop < 0 ? 0 : drop;
    if (lift > -int64_t(vy)) lift = -int64_t(vy);
  }
  // n measures the impact. With r = landing_scale/16 there is a sound from 5r, damage from
  // (18-skill)r and a crash from (36-2*skill)r. Example: r 10 and skill 2 give 50, 160 and 320.
  int64_t n = int64_t(floor) - y - vy - lift;
  if (n >= trunc16(5 * r)) sfx_play(19);
  int32_t depth = trunc32(int64_t(floor) - y);
  if (n < trunc16((36 - 2 * skill) * r)) {
    if (n >= trunc16((18 - skill) * r)) landing_damage();
    // A falling car bounces up at an eighth of its fall speed; otherwise an eighth of the depth is
    // added.
    if (vy < 0) ds_set_i32(ds::car_vel_y, trunc32(-int64_t(vy) / 8));
    else ds_set_i32(ds::car_vel_y, trunc32(int64_t(vy) + depth / 8));
  } else {
    // A crash landing stops horizontal motion and lowers the sprite's eye by 16.
    ds_set_i32(ds::car_vel_y, depth / 8);
    ds_set_u8(ds::crash_pending, 1);
    ds_set_i32(ds::car_vel_x, 0);
    ds_set_i32(ds::car_vel_z, 0);
    ds_set_u16(ds::spr_y, uint16_t(ds_u16(ds::eye_height) - 16 + uint16_t(y >> 7)));
  }
  // The car ends one unit above the floor.
  ds_set_i32(ds::car_y, trunc32(int64_t(floor) + 1));
  pitch_add(ds_i16(ds::pitch_rate_base));
}

void ground_contact() {
  // ground_y is in object units; times 128 gives position units.
  int32_t floor = int32_t(ds_i16(ds::ground_y)) * 128;
  int32_t old_floor = floor_prev;  // the previous step's floor, before it is replaced
  floor_prev = floor;
  int32_t y = ds_i32(ds::car_y), vy = ds_i32(ds::car_vel_y);
  int32_t g = ds_i16(ds::gravity);
  if (y > floor) {
    // Within four gravity steps above the floor and barely moving, the car snaps down instead of
    // flying.
    if (int64_t(y) - floor <= 4 * g && vy >= 0 && vy <= g) {
      ds_set_i32(ds::car_vel_y, 0);
      ds_set_i32(ds::car_y, floor);
      follow_slope();
      pitch_add(ds_i16(ds::pitch_rate_base));
    } else {
      flying();
    }
  } else if (y == floor) {
    if (vy == 0) follow_slope();
    pitch_add(ds_i16(ds::pitch_rate_base));
  } else {
    below_floor(floor, old_floor);
  }
}

// ---- forces ---------------------------------------------------------------------------

void surface_grip() {
  // Example: rain 2 and snow 1 give 125 - 6 - 6 = 113.
  int32_t grip = 125 - 3 * ds_i16(ds::rain_level) - 6 * ds_i16(ds::snow_level);
  bool moving = ds_i32(ds::car_speed) != 0;
  bool calm = ds_u8(ds::shake_frames) == 0;
  uint8_t base_shake = (ds_u16(ds::car_damage) & DMG_BODY) ? 3 : 1;
  switch (ds_u8(ds::surface)) {
    case SURF_WATER: grip = 0; break;
    case SURF_ROUGH:
    case SURF_NONE:
      grip = grip * 3 / 4;
      if (moving && calm && (seed() & 0x60) == 0)
        ds_set_u8(ds::shake_frames, uint8_t(base_shake + ((seed() >> 2) & 7)));
      break;
    case SURF_GRAVEL:
      if ((ds_u16(ds::frame_count) & 1) == 0 && moving) sfx_play(17);
      grip = (grip & 0x3FFF) * 4 / 5;
      if (moving && calm && (seed() & 0x70) == 0) ds_set_u8(ds::shake_frames, base_shake);
      break;
    case SURF_MUD:
      if ((ds_u16(ds::frame_count) & 1) == 0 && moving) sfx_play(17);
      grip = grip * 4 / 5;
      if (moving && calm) ds_set_u8(ds::shake_frames, 4);
      break;
    default: break;
  }
  ds_set_u16(ds::grip, uint16_t(grip));
}

// Engine force, engine drag and the resistances of the step.
void forces() {
  int64_t rpm = ds_u16(ds::engine_rpm);
  int64_t force = 0;
  // The engine pushes only below the top-speed word 93.
  if (gspeed() < uint16_t(car_word(93))) {
    int64_t drive = int64_t(car_word(83)) * ds_u8(ds::throttle) + car_word(82);
    int32_t product = int32_t(uint32_t(drive) * uint32_t(rpm + 512));  // a 32-bit product, wrapping
    // A product of throttle and rpm, less rpm squared over 30, plus the rpm inertia.
    force = (int64_t(product) >> 10) - uint16_t(rpm * rpm) / 30 + ds_i32(ds::rpm_inertia);
    uint16_t damage = ds_u16(ds::car_damage);
    if (damage & DMG_ENGINE) force /= 4;
    // Each damage quarters the force: a damaged engine, and the broken bit of the present gear.
    if (damage & (0x100 << gear())) force /= 4;
  }
  ds_set_i32(ds::engine_force, trunc32(force));
  ds_set_i32(ds::engine_drag, div_checked((car_word(60) + rpm) * rpm, car_word(63), 32));

  int64_t res = div_checked(gspeed(), car_word(66), 32);
  // The wind's angle relative to the car is cut to multiples of 64; its components are then read
  // from work_c and work_b.
  polar(uint16_t((ds_u16(ds::car_heading) - ds_u16(ds::wind_dir)) & 0xFFC0), ds_i16(ds::wind_force));
  res += div_checked(trunc16(int32_t(ds_i16(ds::work_c)) * 12), car_word(90), 16);
  ds_set_i16(ds::crosswind_yaw, 0);
  if (ds_i32(ds::car_speed) != 0) {
    ds_set_i16(ds::crosswind_yaw, int16_t(div_checked(ds_i16(ds::work_b), car_word(90), 16) / 16));
    if (flag(ds::slide_yaw) || flag(ds::slide_wheelspin))
      res += 728 - (ds_u16(ds::snow_level) == 0 ? 40 : 0) + (ds_u16(ds::rain_level) != 0 ? 20 : 0);
    else res += 48;
    if (flag(ds::on_ground)) {
      uint16_t damage = ds_u16(ds::car_damage);
      int circuits = ((damage & DMG_BRAKE_A) ? 1 : 0) + ((damage & DMG_BRAKE_B) ? 1 : 0);
      // Brake force is 4 times with both circuits intact, 2 with one damaged and 1 with both
      // damaged, times brake_bits (1 or 5).
      int factor = circuits == 0 ? 4 : circuits == 1 ? 2 : 1;
      res += int64_t(car_word(78)) * ds_u8(ds::brake_bits) * factor;
      uint16_t gs = gspeed();
      switch (ds_u8(ds::surface)) {
        case SURF_GRAVEL: res += uint16_t(gs * 30); break;
        case SURF_WATER: res += int64_t((gs * 5) & 0x7FF) * 32; break;
        case SURF_ROUGH:
        case SURF_NONE: res += int64_t((gs * 5) & 0xFFF) * 16; break;
        case SURF_MUD: res += uint16_t(gs * 55); break;
        default: break;
      }
    }
  }
  ds_set_i32(ds::resistance, trunc32(res));
}

// Letting go of the accelerator lowers the throttle to just above the level
// that holds the present speed.
void throttle_settle() {
  // Lowers the throttle one step at a time while the force exceeds resistance and drag, then adds
  // 2 back (staying at 30 or below) and stops. It also ends when the throttle reaches 0, and
  // forces is recomputed on each pass.
  while (ds_u8(ds::throttle) != 0 && flag(ds::throttle_settle)) {
    int16_t d = trunc16(int64_t(ds_i32(ds::engine_force)) -
                        (int64_t(ds_i32(ds::resistance)) + ds_i32(ds::engine_drag)));
    uint8_t t = ds_u8(ds::throttle);
    if (d < 1) {
      if (t <= 28) ds_set_u8(ds::throttle, uint8_t(t + 2));
      ds_set_u8(ds::throttle_settle, 0);
    } else {
      ds_set_u8(ds::throttle, uint8_t(t - 1));
    }
    forces();
  }
  ds_set_u8(ds::throttle_settle, 0);
}

void rpm_add(int64_t delta) { ds_set_u16(ds::engine_rpm, uint16_t(ds_u16(ds::engine_rpm) + uint16_t(delta))); }

// The engine revs against its inertia when nothing holds it (neutral, or
// wheels in the air).
void free_revving(int64_t fe, int64_t drag, int64_t divisor) {
  // Reached only in neutral or in the air, where the rpm is not taken from the wheel speed.
  if (fe != 0) rpm_add(div_checked(fe - drag, divisor, 16));
}

// The net force of the step and what the tyres pass on; returns the skid mark.
bool net_force_and_speed() {
  int64_t fe = ds_i32(ds::engine_force), drag = ds_i32(ds::engine_drag);
  int64_t w86 = car_word(86);
  bool ground = flag(ds::on_ground);
  uint8_t g = gear();
  int32_t speed = ds_i32(ds::car_speed);
  int64_t net;
  if (!ground) {
    net = -int64_t(ds_i32(ds::resistance));
    // Reverse at rest gets speed -1 so that reversing() treats it as backwards.
    if (g == GEAR_REVERSE && speed == 0) ds_set_i32(ds::car_speed, speed = -1);
    free_revving(fe, drag, g == GEAR_NEUTRAL ? w86 : 2 * w86);
    ds_set_u8(ds::slide_wheelspin, 0);
  } else {
    uint16_t gs = gspeed();
    if (gs != 0) {
      int64_t climb = int64_t(ds_i32(ds::car_y)) - ds_i32(ds::y_at_start);
      int64_t res = ds_i32(ds::resistance) +
                    int64_t(div_checked(climb * ds_i16(ds::gravity), int64_t(car_word(67)) * gs, 32));
      ds_set_i32(ds::resistance, trunc32(res));
    }
    int64_t rs = ds_i32(ds::resistance);
    if (g == GEAR_REVERSE) {
      if (speed == 0) ds_set_i32(ds::car_speed, speed = -1);
      // With the car rolling against the chosen direction, the engine and drag both brake it.
      net = speed > 0 ? -(rs + drag + fe) : fe - (drag + rs);
    } else if (g == GEAR_NEUTRAL) {
      net = -rs;
      free_revving(fe, drag, w86);
    } else {
      net = speed < 0 ? -(rs + drag + fe) : fe - (drag + rs);
    }
  }

  // Drift: only the part along the car's axis drives it.
  uint16_t travel = ds_u16(ds::travel_heading), heading = ds_u16(ds::car_heading);
  polar(uint16_t(travel - heading), 257);
  // Scales the net force by the component along the car's axis that polar leaves in work_c.
  net = (net * ds_i16(ds::work_c)) >> 8;
  if ((uint16_t(travel + 0x2000 - heading) & 0x7F00) > 0x4000) {
    net -= ds_u16(ds::snow_level) ? 200 : 240;
    if (ds_u16(ds::rain_level)) net += 20;
  }

  // Traction.
  int64_t t = abs64(net), passed = t;
  bool skid = false;
  if (ground) {
    int64_t grip = ds_u16(ds::grip), gravity = ds_i16(ds::gravity);
    int64_t a = trunc32(int64_t(car_word(61)) * gravity * grip / 1200);
    int64_t b = trunc32(grip * gravity * car_word(62) / 1200);
    if (t <= a) {
      if (t <= b) ds_set_u8(ds::slide_wheelspin, 0);
      // Forces between the two grip limits mark a skid. Once sliding, only the lower limit passes;
      // above the upper limit, wheelspin starts.
      skid = t >= b;
      if (flag(ds::slide_yaw) || flag(ds::slide_wheelspin)) passed = b;
    } else {
      ds_set_u8(ds::slide_wheelspin, 1);
      skid = true;
      passed = b;
    }
  }

  // Pitch under acceleration and braking.
  int64_t target = passed >> 9;
  if (g == GEAR_REVERSE ? net > 0 : net < 0) target = -target;
  int16_t rate = ds_i16(ds::pitch_rate);
  ds_set_i16(ds::pitch_target, trunc16(target));
  ds_set_i16(ds::pitch_rate, int16_t(rate + (trunc16(target) - rate) / 2));

  // Speed.
  int64_t delta = int64_t(car_word(79)) * passed / 4;
  ds_set_i16(ds::net_force, trunc16(delta));
  speed = ds_i32(ds::car_speed);
  int64_t s = speed;
  if (net >= 0) {
    s = speed < 0 ? s - delta : s + delta;
  } else if (speed > 0) {
    s = delta >= s ? 0 : s - delta;
  } else if (speed < 0) {
    s = delta >= -s ? 0 : s + delta;
  }
  ds_set_i32(ds::car_speed, trunc32(s));
  return skid;
}

// ---- steering and yaw ----------------------------------------------------------------

double wheel_k() {
  bool direct = flag(ds::mouse_steering) || (ds_u16(ds::joystick_on) && flag(ds::joystick_analog));
  if (direct) return (ds_u8(ds::wheel_pos) - 16) / 16.0;
  return steer_pos_get();
}

double yaw_target(int t, int y) {
  double k = wheel_k();
  // Example: k 0.5 gives 32 * 0.5 * 1.125 = 18; full lock gives 64.
  double q = 32 * k * (1 + std::pow(std::fabs(k), 3));
  if (car_word(89) == 0 || car_word(77) == 0) div_error();
  double yaw = ds_i16(ds::crosswind_yaw) + q + ds_u8(ds::brake_bits) * q * car_word(88) / car_word(89);
  uint16_t damage = ds_u16(ds::car_damage);
  if (damage & DMG_PULL_RIGHT) yaw += 4;
  else if (damage & DMG_PULL_LEFT) yaw -= 4;
  // Scales by the frame's real ticks y against the host's nominal t, so a long frame turns
  // further.
  double x = std::trunc(((t + 17.0) * y / t) * car_word(76) + 0.5);
  uint16_t x7 = uint16_t(uint32_t(int64_t(x) * 7));
  double target = x7 * yaw * 80 / (double(car_word(77)) * 696) * (3 * sensitivity() + 16) / 36;
  uint16_t gs = gspeed();
  // Below ground speed 12 the turn fades linearly to nothing at standstill.
  if (gs < 12) target *= gs / 12.0;
  return target;
}

// The direction of motion follows the heading as far as the tyres grip.
bool travel_follows() {
  uint16_t heading = ds_u16(ds::car_heading), travel = ds_u16(ds::travel_heading);
  int16_t delta = int16_t(uint16_t(heading - travel));
  uint16_t m = uint16_t(std::abs(int32_t(delta)));
  // Beyond the first limit the car slides; the second limit caps how far the travel direction
  // follows.
  if (m > grip_yaw_limit(61)) ds_set_u8(ds::slide_yaw, 1);
  uint16_t l2 = grip_yaw_limit(62);
  uint16_t step = m;
  bool skid = false;
  // 0x7FFF means no limit at this speed.
  if (m <= l2 || l2 == 0x7FFF) {
    ds_set_u8(ds::slide_yaw, 0);
    skid = m >= l2;
  } else {
    skid = true;
    if (flag(ds::slide_yaw)) step = l2;
  }
  ds_set_u16(ds::travel_heading, uint16_t(delta < 0 ? travel - step : travel + step));
  return skid;
}

bool steering_and_yaw() {
  steer_frame();
  uint16_t gs = gspeed();
  // The speedo shows ground speed / 4 capped at 31, and 0 when reversing.
  uint16_t speedo = reversing() ? 0 : uint16_t(gs / 4);
  ds_set_u8(ds::speedo_val, uint8_t(speedo > 31 ? 31 : speedo));
  int t = host_frame_ticks();
  int y = ds_u8(ds::frame_ticks_delta);
  if (y > 2 * t) y = 2 * t;
  if (y < 1) y = 1;
  double target = yaw_target(t, y);
  // Eases toward the target with a 0.1 s time constant in real time.
  yaw_rate += (target - yaw_rate) * (1 - std::exp(-(y * TICK_SECONDS) / 0.1));
  if (ds_i32(ds::car_speed) == 0) {
    yaw_rate = 0;
    return false;
  }
  if (!flag(ds::on_ground)) return false;
  fine_heading_sync();
  sim_fine_heading += reversing() ? -yaw_rate : yaw_rate;
  // Wraps into 0..65535.
  sim_fine_heading -= 65536 * std::floor(sim_fine_heading / 65536);
  ds_set_u16(ds::car_heading, uint16_t(std::floor(sim_fine_heading)));
  return travel_follows();
}

// ---- the rest of the step ----------------------------------------------------------

void skid_sound(bool skid) {
  if (flag(ds::slide_yaw) || flag(ds::slide_wheelspin) || (flag(ds::on_ground) && skid)) {
    uint8_t s = ds_u8(ds::surface);
    if (s == SURF_WATER || s == SURF_ROUGH || s == SURF_NONE) sfx_play(16);
    else if (s == SURF_GRAVEL || s == SURF_MUD) sfx_play(17);
    else sfx_play(15);
  } else if (flag(ds::skid_playing)) {
    // These two codes end the skid sound that skid_playing marks.
    sfx_play(0x8F);
    sfx_play(0x90);
    ds_set_u8(ds::skid_playing, 0);
  }
}

void off_road() {
  // The counter runs modulo 512, so the off-road message comes again every 512 frames.
  uint16_t n = uint16_t((ds_u16(ds::offroad_frames) + 1) & 0x1FF);
  ds_set_u16(ds::offroad_frames, n);
  if (n == 64) {
    message_box(12);
    ds_set_u8(ds::return_road_ok, 1);
  }
}

void overrev() {
  int32_t rpm = ds_u16(ds::engine_rpm), red = car_word(81);
  if (rpm <= red) {
    ds_set_i16(ds::overrev_count, 0);
    return;
  }
  // The count grows by 1, 2 or 4 with distance above the red line, word 81; past 15 it deals
  // damage and restarts.
  int16_t add = rpm > red + 60 ? 4 : rpm > red + 30 ? 2 : 1;
  int16_t count = int16_t(ds_i16(ds::overrev_count) + add);
  if (count > 15) {
    count = 0;
    ds_set_i16(ds::overrev_count, count);
    overrev_damage();
    return;
  }
  ds_set_i16(ds::overrev_count, count);
}

}  // namespace

void car_physics() {
  history_and_inertia();
  road_memory();
  wind_step();
  ds_set_u16(ds::car_heading_view, ds_u16(ds::car_heading) & 0xFFC0);
  fine_heading_sync();
  sim_view_heading = sim_fine_heading;

  int32_t h = ds_i32(ds::car_y);
  // net_force_and_speed measures the climb from this height.
  ds_set_i32(ds::y_at_start, h);
  if (ds_u8(ds::bump_frames)) {
    ds_set_u8(ds::bump_frames, uint8_t(ds_u8(ds::bump_frames) - 1));
    // A bump shifts only the start height, by -192 to +480.
    h = trunc32(int64_t(h) - 192 + (seed() & 0x1C) * 24);
  }
  // Motion needs the height first, then the world handles, then the ground contact, because each
  // reads the previous one's results.
  motion(h);
  world_handles();
  ground_contact();

  ds_set_u16(ds::obj_tilt, uint16_t(pitch_shear(uint8_t(ds_u16(ds::car_pitch))) * 256));
  ds_set_u16(ds::speed_sq, uint16_t(gspeed() * gspeed()));
  ds_set_u16(ds::speed_sq_high, 0);

  if (flag(ds::on_ground)) {
    uint8_t g = gear();
    if (g != GEAR_NEUTRAL)
      ds_set_u16(ds::engine_rpm, uint16_t(div_checked(int64_t(gspeed()) * car_word(68 + g), car_word(80), 16)));
    surface_grip();
  }
  forces();
  // Settling must follow forces, since it compares this step's engine force with resistance and
  // drag.
  throttle_settle();
  bool skid = net_force_and_speed();
  skid = steering_and_yaw() || skid;

  uint16_t gauge = ds_u16(ds::engine_rpm) >> 5, top = ds_u16(ds::rpm_gauge_max);
  ds_set_u8(ds::rpm_gauge, uint8_t(gauge > top ? top : gauge));
  skid_sound(skid);
  off_road();
  overrev();
}

void overrev_damage() {
  if (damage_guarded()) return;
  uint8_t phase = uint8_t((ds_u8(ds::overrev_phase) + 1) & 3);
  ds_set_u8(ds::overrev_phase, phase);
  // Only every fourth call does harm: in gear, 3 times in 4 it breaks the gear, otherwise the
  // engine.
  if (phase != 0) return;
  if (gear() != GEAR_NEUTRAL && (ds_u8(uint16_t(ds::random_seed + 3)) & 3) != 0) {
    break_gear();
  } else {
    sfx_play(10);
    set_damage(DMG_ENGINE);
  }
}

void landing_damage() {
  if (damage_guarded()) return;
  // A random byte above 7 picks random damage; otherwise a gear in use breaks.
  if (ds_u8(uint16_t(ds::random_seed + 1)) > 7) random_damage();
  else if (gear() != GEAR_NEUTRAL) break_gear();
}

void random_damage() {
  uint16_t r = seed();
  uint16_t b = (r >> 2) & 1;
  if ((r & 0x9400) == 0) {
    sfx_play(12);
    set_damage(audible() ? DMG_SILENT : uint16_t(DMG_BODY << b));
  } else if ((r & 0x7C00) == 0) {
    message_box(46);
    set_damage(uint16_t(1 << b));
  }
}

void bounce_back() {
  ds_set_u8(ds::shake_frames, 4);
  // Restores the position from three steps back and shakes the car for 4 frames.
  ds_copy(ds::car_x, ds::car_pos_prev3, 12);
}

uint16_t grip_yaw_limit(int word) {
  uint32_t g = (uint16_t(uint32_t(uint16_t(car_word(word))) * uint16_t(car_word(59))) / 4u) *
               uint32_t(ds_u16(ds::grip));
  // Guards the multiply by word 87 below.
  if (g > 0xF9FFFF) div_error();
  g = (g / 250) * uint16_t(car_word(87));
  uint16_t gs = gspeed();
  // 0x7FFF when the quotient would not fit 16 bits, which is always the case at standstill.
  if ((g >> 16) >= gs) return 0x7FFF;
  return uint16_t((g / gs) / 2);
}

int16_t pitch_shear(uint8_t pitch) {
  int8_t s = int8_t(pitch);
  uint8_t size = s < 0 ? uint8_t(-int(s)) : uint8_t(s);
  // 32 entries indexed by |pitch| / 4; the result has the opposite sign to the pitch. Example:
  // pitch 16 reads entry 4 and negates it.
  int16_t t = ds_u8(uint16_t(ds::tilt_table + ((size / 4) & 31)));
  return s < 0 ? t : int16_t(-t);
}

double sim_view_heading_get() { return sim_view_heading; }

void sim_physics_reset() {
  sim_fine_heading = ds_u16(ds::car_heading);
  sim_view_heading = sim_fine_heading;
  yaw_rate = 0;
  // Matching floor_prev to the present floor keeps the first step from seeing a false drop.
  floor_prev = int32_t(ds_i16(ds::ground_y)) * 128;
}

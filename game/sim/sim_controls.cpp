// The driving controls and key commands. All state lives in the data
// segment except the keyboard steering model's wheel position and hold time.
#include "sim/sim_controls.h"

#include <cmath>

#include "dos/joy_mouse.h"
#include "dos/text.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sim/sim_physics.h"
#include "sound/api.h"

namespace {

// Driving bits.
constexpr uint8_t BIT_ACCEL = 1, BIT_BRAKE = 2, BIT_LEFT = 4, BIT_RIGHT = 8;
constexpr uint8_t BIT_SHIFT = 16, BIT_HANDBRAKE = 32;
constexpr uint8_t GEAR_REVERSE = 0, GEAR_NEUTRAL = 1, GEAR_FIRST = 2;
constexpr uint8_t GEAR_TOP = 7;  // the lever table has positions 0..7
// wheel_pos runs 0..31 with 16 as straight ahead; the mouse, the proportional joystick and the
// keyboard model all write it on this scale.
constexpr uint8_t WHEEL_CENTRE = 16;

// The keyboard steering model.
double steer_pos = 0;   // -1..+1
// Feeds the ramp-up in steer_frame; it restarts from 0 whenever neither key, or both keys, are
// held.
double steer_held = 0;  // seconds the current steering key has been held

// Any nonzero byte counts as set; toggle always writes 0 or 1, so a flag holding another nonzero
// value becomes 0.
bool flag(uint16_t var) { return ds_u8(var) != 0; }
void toggle(uint16_t var) { ds_set_u8(var, ds_u8(var) ? 0 : 1); }
bool chase() { return flag(ds::chase_view); }
bool mouse_mode() { return flag(ds::mouse_steering); }
// Both the joystick_on word and the analog flag must be set.
bool joystick_proportional() { return ds_u16(ds::joystick_on) != 0 && flag(ds::joystick_analog); }

// The low byte of a car word; the gear code uses words 84 and 85 as throttle values after a
// change.
uint8_t car_byte(int n) { return uint8_t(car_word(n)); }
// gear_max kept within the lever table.
uint8_t gear_top() {
  // The clamp keeps lever_at inside the eight entries of the lever table, whatever gear_max holds.
  uint8_t g = ds_u8(ds::gear_max);
  return g > GEAR_TOP ? GEAR_TOP : g;
}
uint8_t lever_at(uint8_t pos) { return ds_u8(uint16_t(ds::lever_table + (pos > GEAR_TOP ? GEAR_TOP : pos))); }

// Every change that moves the lever.
void gear_set(uint8_t pos) {
  ds_set_u8(ds::gear_pos, pos);
  ds_set_u8(ds::lever_anim, 0);
  ds_set_u8(ds::lever_target, lever_at(pos));
}

// The throttle falls by 2 and stops at 0 instead of wrapping; for example, 1 goes to 0.
void throttle_down() {
  uint8_t t = ds_u8(ds::throttle);
  ds_set_u8(ds::throttle, t >= 2 ? uint8_t(t - 2) : 0);
}

// ---- polling -----------------------------------------------------------------------

uint8_t combined_bits() {
  uint8_t joy = ds_u8(ds::joy_drive_bits);
  // The joystick's brake also means handbrake. Example: joystick 2 and keyboard 1 give 2|1|32 =
  // 35.
  uint8_t bits = uint8_t(joy | ds_u8(ds::kbd_drive_bits) | ((joy & BIT_BRAKE) ? BIT_HANDBRAKE : 0));
  // Only the six driving bits pass on.
  return bits & 0x3F;
}

void mouse_read() {
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;
  mouse_get(&x, &y, &buttons);
  ds_set_u16(ds::game_mouse_x, uint16_t(x));
  ds_set_u16(ds::game_mouse_y, uint16_t(y));
  ds_set_u16(ds::mouse_buttons, buttons);
}

// The mouse steers with its x and drives with its buttons or its y.
uint8_t mouse_steer(uint8_t bits) {
  // The divisor is 59 minus the answer read by key_mouse_toggle; a zero divisor ends through
  // div_error.
  int32_t divisor = ds_u8(ds::mouse_divisor);
  if (divisor == 0) div_error();
  // x is taken relative to 160, the centre key_mouse_toggle puts the mouse at. Example: x 240 with
  // divisor 10 gives 8, so wheel 24.
  int32_t q = int32_t(int16_t(ds_u16(ds::game_mouse_x) - 160)) / divisor;
  if (q > 255 || q < -255) div_error();
  int32_t wheel = WHEEL_CENTRE + q;
  // Clamped to the wheel's 0..31 range.
  ds_set_u8(ds::wheel_pos, uint8_t(wheel < 0 ? 0 : wheel > 31 ? 31 : wheel));

  // Only shift and handbrake survive from the keyboard and joystick; the pedals come from the
  // mouse alone.
  bits &= BIT_SHIFT | BIT_HANDBRAKE;
  uint16_t buttons = ds_u16(ds::mouse_buttons);
  // The left button is tested first, so pressing both buttons brakes.
  if (buttons & 1) return bits | BIT_BRAKE;
  if (buttons & 2) return bits | BIT_ACCEL;
  // Example: divisor 10, y 10 gives (10 - 100) / 15 = -6, which accelerates. Quotients from -5 to
  // 5 are a dead zone with no pedal.
  int32_t v = int32_t(int16_t(ds_u16(ds::game_mouse_y) - 100)) / (divisor + 5);
  if (v <= -6) return bits | BIT_ACCEL;
  if (v >= 6) return bits | BIT_BRAKE;
  return bits;
}

// The joystick's x against its calibration: 0..31, 16 at the centre. A
// calibration without span on a side (minimum = centre = maximum) reads as
// the centre.
uint8_t joystick_wheel() {
  // Each side of the centre scales on its own span, so an off-centre calibration still reaches
  // both ends of the wheel.
  uint16_t x = ds_u16(ds::joy_x), centre = ds_u16(ds::joy_x_centre);
  uint16_t lo = ds_u16(ds::joy_x_min), hi = ds_u16(ds::joy_x_max);
  bool right = x >= centre;
  uint16_t span = right ? uint16_t(hi - centre) : uint16_t(centre - lo);
  if (span == 0) return WHEEL_CENTRE;
  // Example: centre 100, maximum 200, x 150 gives 50 * 15 / 100 = 7, so wheel 23. At the maximum,
  // q is 15 and the wheel is 31; at the minimum, the wheel is 0.
  uint32_t q = uint32_t(uint16_t(right ? x - centre : centre - x)) * 15u / span;
  if (q > 0xFFFF) div_error();
  return right ? uint8_t(WHEEL_CENTRE + q) : uint8_t(15 - q);
}

// The pedals and steering keys move the chase camera.
void chase_camera_control(uint8_t bits) {
  // In the chase view the steering keys never count as held for the car.
  ds_set_u8(ds::steer_key_held, 0);
  // Only the pedals and steering keys choose an action. A combination not listed still marks the
  // camera as manual and changes nothing else.
  uint8_t d = bits & 15;
  if (d == 0) return;
  // The range moves in steps of 8; clearing the low three bits keeps it on that grid.
  uint8_t range = ds_u8(ds::chase_cam_range) & 0xF8;
  ds_set_u8(ds::chase_cam_manual, 1);
  int16_t pitch = ds_i16(ds::chase_cam_pitch);
  uint16_t rise = ds_u16(ds::chase_cam_rise);
  switch (d) {
    case BIT_ACCEL:
      // The accelerator brings the camera in, down to 16. The brake moves it out while the sum
      // does not wrap to 0, so the range stops at 248.
      if (range > 16) range = uint8_t(range - 8);
      break;
    case BIT_BRAKE:
      if (uint8_t(range + 8) != 0) range = uint8_t(range + 8);
      break;
    // The yaw is a byte angle and wraps.
    case BIT_LEFT: ds_set_u8(ds::chase_cam_yaw, uint8_t(ds_u8(ds::chase_cam_yaw) + 4)); break;
    case BIT_RIGHT: ds_set_u8(ds::chase_cam_yaw, uint8_t(ds_u8(ds::chase_cam_yaw) - 4)); break;
    case BIT_ACCEL | BIT_RIGHT:
      // From the 0 that chase_view_begin sets, the pitch moves in steps of 8 between -24 and 48.
      if (pitch <= 47) ds_set_i16(ds::chase_cam_pitch, int16_t(pitch + 8));
      break;
    case BIT_BRAKE | BIT_RIGHT:
      if (pitch >= -23) ds_set_i16(ds::chase_cam_pitch, int16_t(pitch - 8));
      break;
    case BIT_ACCEL | BIT_LEFT:
      // The rise moves in steps of 4; it goes up only while at most 319 and down only while above
      // 46.
      if (rise <= 319) ds_set_u16(ds::chase_cam_rise, uint16_t(rise + 4));
      break;
    case BIT_BRAKE | BIT_LEFT:
      if (rise > 46) ds_set_u16(ds::chase_cam_rise, uint16_t(rise - 4));
      break;
    default: break;
  }
  // Written back even when unchanged, which also drops the low three bits.
  ds_set_u8(ds::chase_cam_range, range);
}

// The accelerator: the throttle rises, and the automatic gearbox engages
// first gear from neutral.
void accelerate() {
  uint8_t t = ds_u8(ds::throttle);
  // The throttle rises by 2 while it is at most 29, so it tops out at 31.
  if (t <= 29) ds_set_u8(ds::throttle, uint8_t(t + 2));
  // Only the automatic gearbox engages a gear here, only from neutral, and never in the chase
  // view.
  if (!flag(ds::auto_gearbox) || ds_u8(ds::gear_pos) != GEAR_NEUTRAL || chase()) return;
  ds_set_u8(ds::gear_changed, 1);
  if (gear_top() > GEAR_NEUTRAL) {
    gear_set(GEAR_FIRST);
    // Engaging first gives twice the low byte of car word 84, while shift_up gives it once.
    ds_set_u8(ds::throttle, uint8_t(2 * car_byte(84)));
  }
}

void steering_keys(uint8_t bits) {
  if (bits & (BIT_LEFT | BIT_RIGHT)) {
    ds_set_u8(ds::steer_key_held, 1);
    // The proportional joystick sets the wheel only while a steering bit is set; otherwise the
    // wheel is left to other code.
    if (joystick_proportional()) ds_set_u8(ds::wheel_pos, joystick_wheel());
  } else {
    ds_set_u8(ds::steer_key_held, 0);
    // On release, the proportional joystick's wheel recentres unless the mouse is steering.
    if (joystick_proportional() && !mouse_mode()) ds_set_u8(ds::wheel_pos, WHEEL_CENTRE);
  }
}

// ---- gears -----------------------------------------------------------------------------

// The last gear of a gate of a gated lever.
bool gate_last_gear(uint8_t pos, uint8_t gate) {
  // Gears start at 2, and each gate holds `gate` gears. Example: with gate 2, the last gears are
  // 3, 5, and 7 or above.
  return pos == gate + 1 || pos == 2 * gate + 1 || pos >= 3 * gate + 1;
}

void shift_up() {
  if (chase()) return;
  ds_set_u8(ds::gear_changed, 1);
  uint8_t pos = ds_u8(ds::gear_pos);
  // At gear_top nothing moves, but gear_changed has already been set.
  if (pos >= gear_top()) return;
  gear_set(uint8_t(pos + 1));
  ds_set_u8(ds::throttle, car_byte(84));
}

// A gated lever's own change inside a gate: down unless the gear is the
// first of its gate.
void manual_down_rule() {
  uint8_t pos = ds_u8(ds::gear_pos), gate = ds_u8(ds::gate_size);
  // The first gear of each gate (2, gate+2, 2*gate+2) does not drop. Example: with gate 2, there
  // is no change down from 2, 4 or 6. A gate of 1 never drops here.
  if (pos == GEAR_FIRST || gate == 1 || pos == gate + 2 || pos == 2 * gate + 2) return;
  gear_down();
}

// ---- key commands --------------------------------------------------------------------

// The debug keys' step of rain or snow: one level up, 0 after 8.
void debug_weather_step(uint16_t level_var) {
  uint16_t level = ds_u16(level_var);
  // Levels cycle 0..8; any value above 8 also goes to 0.
  level = level >= 8 ? 0 : uint16_t(level + 1);
  ds_set_u16(level_var, level);
  // weather_on is only ever set here, never cleared.
  if (level != 0) ds_set_u8(ds::weather_on, 1);
  // Rebuilt so the new level shows at once.
  build_colour_remap();
}

void set_sky(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t sky[4] = {a, b, c, d};
  for (int i = 0; i < 4; i++) ds_set_u8(uint16_t(ds::sky_colours + i), sky[i]);
}

// The ground contact of the car, kept while the chase view runs.
void chase_save_ground() {
  // chase_restore_ground puts these back when the chase view ends, whatever the camera did to them
  // in between.
  ds_set_u16(ds::chase_saved_ground_y, ds_u16(ds::ground_y));
  ds_set_u16(ds::chase_saved_slope_pitch, ds_u16(ds::slope_pitch));
  ds_set_u8(ds::chase_saved_slope_roll, ds_u8(ds::slope_roll));
  ds_set_u8(ds::chase_saved_surface, ds_u8(ds::surface));
}
void chase_restore_ground() {
  ds_set_u16(ds::ground_y, ds_u16(ds::chase_saved_ground_y));
  ds_set_u16(ds::slope_pitch, ds_u16(ds::chase_saved_slope_pitch));
  ds_set_u8(ds::slope_roll, ds_u8(ds::chase_saved_slope_roll));
  ds_set_u8(ds::surface, ds_u8(ds::chase_saved_surface));
}

void chase_view_begin() {
  sfx_play_ax(0);
  // A word write, so the byte above the range is zeroed along with it.
  ds_set_u16(ds::chase_cam_range, 64);  // with chase_cam_roll above it
  // The camera starts behind the car, facing its heading: the high byte of cam_heading as a byte
  // angle.
  ds_set_u8(ds::chase_cam_yaw, uint8_t(ds_u16(ds::cam_heading) >> 8));
  ds_set_u8(ds::faces_dirty, 1);
  ds_set_i16(ds::chase_cam_pitch, 0);
  ds_set_u16(ds::chase_cam_y, ds_u16(ds::spr_y));
  ds_set_u8(ds::chase_cam_manual, 1);
  ds_set_u16(ds::chase_cam_rise, ds_u16(ds::eye_height));
  chase_save_ground();
}

// The offset must have been registered by sim_register_codeptrs before any key is dispatched.
void call_key_command(uint16_t offset) { codeptr_lookup_as<void()>(CODESEG_KEYS, offset)(); }

}  // namespace

// ---- polling -----------------------------------------------------------------------------

void controls_poll() {
  // Read first, so that mouse_steer below sees this poll's position and buttons.
  if (mouse_mode()) mouse_read();
  // Cleared every poll; it stays set only while a brake is held, and forces and yaw_target
  // multiply by it.
  ds_set_u8(ds::brake_bits, 0);
  uint8_t bits = combined_bits();
  // In the chase view the controls move the camera, and the car gets no throttle, gear or steering
  // input.
  if (chase()) {
    chase_camera_control(bits);
    return;
  }
  // Each poll moves the word by 8; the accelerator wins if both pedals are held.
  if (ds_u8(ds::debug_cam)) {  // the debug camera: the pedals move its word
    int16_t w = ds_i16(ds::debug_cam_word);
    if (bits & BIT_ACCEL) w = int16_t(w + 8);
    else if (bits & BIT_BRAKE) w = int16_t(w - 8);
    ds_set_i16(ds::debug_cam_word, w);
    return;
  }
  if (mouse_mode()) bits = mouse_steer(bits);

  uint8_t before = ds_u8(ds::drive_bits);
  ds_set_u8(ds::drive_bits, bits);
  // Lifting the accelerator after it was held without the brake asks the physics to settle the
  // throttle.
  if ((before & (BIT_ACCEL | BIT_BRAKE)) == BIT_ACCEL && !(bits & BIT_ACCEL))
    ds_set_u8(ds::throttle_settle, 1);
  // With nothing pressed, the throttle and gear stay as they are.
  if (bits == 0) {
    ds_set_u8(ds::steer_key_held, 0);
    if (!mouse_mode() && joystick_proportional()) ds_set_u8(ds::wheel_pos, WHEEL_CENTRE);
    return;
  }

  // A plain brake writes 1. The handbrake writes 5 and also sets 4 even without the brake pedal,
  // so the brake force in forces scales by it.
  uint8_t brake = 1;
  if (bits & BIT_HANDBRAKE) {
    throttle_down();
    ds_set_u8(ds::brake_bits, 4);
    brake = 5;
  }
  // A gate change waits until the lever has reached its target, so that holding shift does not
  // jump several gates while the lever animates.
  if ((bits & BIT_SHIFT) && ds_u8(ds::lever_pos) == ds_u8(ds::lever_target)) {
    if (bits & BIT_ACCEL) gear_up_gate();
    else if (bits & BIT_BRAKE) gear_down_gate();
  }
  // The accelerator wins when both pedals are held.
  if (bits & BIT_ACCEL) {
    accelerate();
  } else if (bits & BIT_BRAKE) {
    throttle_down();
    ds_set_u8(ds::brake_bits, brake);
  }
  steering_keys(bits);
}

void controls_poll_far() { controls_poll(); }
void key_none() { controls_poll(); }

void key_dispatch() {
  // Key commands draw on page 0; key_window_size later returns the drawing to work_page.
  ds_set_u16(ds::work_page, 0);
  gfx_set_draw_page(0);
  uint8_t c = ds_u8(ds::command_char);
  ds_set_u8(ds::command_char, 0);
  // Characters 0x40..0x7F index a table of two-byte offsets; for example, 0x41 reads the entry at
  // +2.
  if (c >= 0x40 && c <= 0x7F) {
    call_key_command(rseg_u16(uint16_t(rseg::key_commands + 2 * (c - 0x40))));
  } else if (c >= 0x81 && c <= 0x8A && ds_u16(ds::race_phase) <= 1) {
    call_key_command(ds_u16(uint16_t(ds::fkey_commands + 2 * (c - 0x81))));
  } else {
    // Any other character, including 0, just polls the controls.
    controls_poll();
  }
}

// ---- gears -----------------------------------------------------------------------------

void gear_up_gate() {
  uint8_t pos = ds_u8(ds::gear_pos), gate = ds_u8(ds::gate_size), top = gear_top();
  // An ungated lever, or a car in reverse or neutral, moves up one step.
  if (gate == 1 || pos < GEAR_FIRST) {
    if (chase()) return;
    ds_set_u8(ds::gear_changed, 1);
    if (pos >= top) return;
    gear_set(uint8_t(pos + 1));
    // Engaging first gives twice the low byte of word 84, and higher gears give it once. Reverse
    // to neutral leaves the throttle alone.
    if (pos + 1 == GEAR_FIRST) ds_set_u8(ds::throttle, uint8_t(2 * car_byte(84)));
    else if (pos + 1 > GEAR_FIRST) ds_set_u8(ds::throttle, car_byte(84));
    return;
  }
  // A gated lever: to the first gear of the next gate (a gate that exists).
  int next = gate + 2;
  if (pos >= next) next = 2 * gate + 2;
  // Example: with gate 2 and top 7, gears 2 and 3 go to 4, gears 4 and 5 go to 6, and 6 or 7 stay.
  // A next gate above gear_top is refused.
  if (pos >= next || next > top) return;
  gear_set(uint8_t(next));
  ds_set_u8(ds::throttle, car_byte(84));
}

void gear_down() {
  if (chase()) return;
  ds_set_u8(ds::gear_changed, 1);
  uint8_t pos = ds_u8(ds::gear_pos);
  // Reverse is the bottom, but gear_changed is still set.
  if (pos == GEAR_REVERSE) return;
  uint8_t to = uint8_t(pos - 1);
  if (to == GEAR_REVERSE) {
    // The sign comes from the high word of car_speed.
    bool forward = ds_i16(uint16_t(ds::car_speed + 2)) >= 0;
    // Going into reverse while rolling forward above ground speed 20 sets bit 0x100, the
    // broken-gear bit of gear 0 (0x100 << gear), and plays effect 11.
    if (forward && ds_u16(ds::ground_speed) > 20) {
      ds_set_u16(ds::car_damage, uint16_t(ds_u16(ds::car_damage) | 0x100));
      sfx_play_ax(11);
    }
    // Reverse gets twice word 85's low byte, a forward gear gets it once, and neutral keeps the
    // throttle.
    ds_set_u8(ds::throttle, uint8_t(2 * car_byte(85)));
  } else if (to >= GEAR_FIRST) {
    ds_set_u8(ds::throttle, car_byte(85));
  }
  gear_set(to);
}

void gear_down_gate() {
  uint8_t pos = ds_u8(ds::gear_pos), gate = ds_u8(ds::gate_size);
  if (gate == 1 || pos <= GEAR_FIRST) {
    gear_down();
  } else if (pos <= gate + 1) {  // the first gate: back to neutral
    // gear_pos is forced to first so that gear_down then lands in neutral with its usual checks
    // and throttle.
    ds_set_u8(ds::gear_pos, GEAR_FIRST);
    gear_down();
  } else {  // to the last gear of the gate below
    // Example: with gate 2, gears 6 and 7 go to 5, and gears 4 and 5 go to 3. This path sets no
    // gear_changed and does not check for the chase view.
    uint8_t to = uint8_t(2 * gate + 1 < pos ? 2 * gate + 1 : gate + 1);
    ds_set_u8(ds::throttle, car_byte(85));
    gear_set(to);
  }
}

// Retargets the lever to gear_pos without changing the gear, for code that writes gear_pos
// directly.
void gear_lever_target() {
  ds_set_u8(ds::lever_anim, 0);
  ds_set_u8(ds::lever_target, lever_at(ds_u8(ds::gear_pos)));
}

void auto_shift() {
  uint16_t rpm = ds_u16(ds::engine_rpm);
  // Word 64 is the rpm for changing up and word 65 the rpm for changing down.
  uint16_t up = uint16_t(car_word(64)), down = uint16_t(car_word(65));
  uint8_t pos = ds_u8(ds::gear_pos), gate = ds_u8(ds::gate_size);
  bool automatic = flag(ds::auto_gearbox);
  if (rpm >= up && pos >= GEAR_FIRST) {
    if (automatic) {
      shift_up();
    } else if (gate != 1) {
      // On a gated manual lever the change up happens inside a gate only; at a gate's last gear
      // the change of gate is left to the player.
      if (!gate_last_gear(pos, gate)) shift_up();
      else if (ds_u8(ds::throttle) == 0 && rpm < down) manual_down_rule();
    }
    return;
  }
  // A change down needs the throttle shut and rpm under word 65; neutral never changes here.
  if (ds_u8(ds::throttle) != 0 || rpm >= down || pos == GEAR_NEUTRAL) return;
  if (pos == GEAR_REVERSE) {
    if (!automatic || chase()) return;
    ds_set_u8(ds::gear_changed, 1);
    // An idle automatic gearbox pulls reverse back to neutral unless gear_max is 0.
    if (ds_u8(ds::gear_max) != 0) gear_set(GEAR_NEUTRAL);
    return;
  }
  if (automatic) gear_down();
  else manual_down_rule();
}

// ---- steering ---------------------------------------------------------------------------

double steer_pos_get() { return steer_pos; }

void steer_reset() {
  steer_pos = 0;
  steer_held = 0;
}

void steer_frame() {
  int wheel = ds_u8(ds::wheel_pos);
  // Example: wheel 24 gives 0.5 and wheel 8 gives -0.5.
  double w = (wheel - 16) / 16.0;
  // The mouse and the proportional joystick set the position outright, with no rate or centring.
  if (mouse_mode() || joystick_proportional()) {
    steer_pos = w < 1 ? w : 1;
    return;
  }
  // If other code moved wheel_pos since the last step, the model jumps to that position first.
  if (wheel != std::lround(steer_pos * 16 + 16)) steer_pos = w < 1 ? w : 1;
  // frame_ticks_delta counts 8192-count timer ticks of about 6.87 ms each; the clamp bounds a step
  // to 0.01..0.25 s.
  double dt = ds_u8(ds::frame_ticks_delta) * (8192.0 / 1193182.0);
  dt = dt < 0.01 ? 0.01 : dt > 0.25 ? 0.25 : dt;
  uint8_t keys = ds_u8(ds::drive_bits) & (BIT_LEFT | BIT_RIGHT);
  // Only one key at a time steers; both together centre the wheel below.
  if (keys == BIT_LEFT || keys == BIT_RIGHT) {
    steer_held += dt;
    double speed = ds_u16(ds::ground_speed) / 96.0;
    // k is the full-lock rate per second: about 3.57 at standstill and 1.11 from ground speed 96
    // up. Example: speed 48 gives 1 / (0.31 + 0.28), about 1.69.
    double k = 1 / ((speed < 1 ? speed : 1) * 0.62 + 0.28);
    double s = keys == BIT_RIGHT ? 1 : -1;
    double rate;
    // Steering back across the centre runs at 2.5 times the rate. During the first 0.25 s the rate
    // ramps from 0.45k up to k.
    if (s * steer_pos < 0) rate = 2.5 * k;
    else if (steer_held >= 0.25) rate = k;
    else rate = (steer_held * 0.55 * 4 + 0.45) * k;
    steer_pos += s * rate * dt;
    steer_pos = steer_pos < -1 ? -1 : steer_pos > 1 ? 1 : steer_pos;
  } else {
    steer_held = 0;
    bool rolling = ds_u32(ds::car_speed) != 0;
    // Both keys held, or self-centring on a moving car, decays the position with a 0.15 s time
    // constant and snaps it to 0 below 0.01.
    if (keys == (BIT_LEFT | BIT_RIGHT) || (flag(ds::wheel_centring) && rolling)) {
      steer_pos *= std::exp(-dt / 0.15);
      if (std::fabs(steer_pos) < 0.01) steer_pos = 0;
    }
  }
  // Example: -0.5 gives wheel 8.
  ds_set_u8(ds::wheel_pos, uint8_t(std::lround(steer_pos * 16 + 16)));
}

// ---- a car lost ----------------------------------------------------------------------

void panel_erase(int wide) {
  gfx_set_colour(8);
  // Fills x 56..303 and y 132..179, then a lower band whose right edge reaches 303 only when
  // `wide` is set and 199 otherwise.
  gfx_fill_rect(56, 303, 132, 179);
  gfx_fill_rect(56, wide ? 303 : 199, 180, 195);
}

void life_lost(int after_replay_key) {
  // n is the count of cars after this loss.
  uint8_t n = uint8_t(ds_u8(ds::cars_left) - 1);
  bool outside = ds_u8(ds::outside_layout) == 1;
  if (outside) panel_erase(after_replay_key);
  ds_set_u8(ds::last_char, 0);
  if (n == 0) {
    message_box(37);
  } else if (n == 1) {
    message_box(21);
  } else {
    // The tens digit, or a space below 10, then the units digit. Example: 12 gives '1' and '2'; 5
    // gives ' ' and '5'.
    ds_set_u8(ds::msg22_cars_left, n < 10 ? uint8_t(' ') : uint8_t('0' + (n / 10) % 10));
    ds_set_u8(uint16_t(ds::msg22_cars_left + 1), uint8_t('0' + n % 10));
    message_box(22);
  }
  // The loss is committed, and the replay and chase view end, when called from the replay key or
  // when no replay exit is pending. Otherwise the replay panel is redrawn, or the exit request is
  // dropped.
  if (after_replay_key || !flag(ds::replay_exit)) {
    ds_set_u8(ds::cars_left, n);
    ds_set_u8(ds::replay_on, 0);
    ds_set_u8(ds::chase_view, 0);
    if (n == 0) {
      // Phase 3 when no cars are left; otherwise phase 2 with a request to reset the car.
      ds_set_u16(ds::race_phase, 3);
    } else {
      ds_set_u8(ds::car_reset_req, 1);
      ds_set_u16(ds::race_phase, 2);
    }
  } else if (outside) {
    race_call(race_routines.replay_panel_draw);
  } else {
    ds_set_u8(ds::replay_exit, 0);
    ds_set_u8(ds::chase_cam_manual, 0);
  }
}

// ---- key commands ----------------------------------------------------------------------

void key_mirror() { toggle(ds::mirror_on); }
void key_knob_toggle() { toggle(ds::knob_toggle); }

void key_wheel_centring() {
  toggle(ds::wheel_centring);
  message_box(14 + ds_u8(ds::wheel_centring));
}

void key_headlights() {
  if (!chase()) toggle(ds::headlights_on);
}

void key_wipers() {
  if (!chase()) toggle(ds::wipers_on);
}

void key_radio() {
  // Stations cycle 0, 1, 2.
  uint8_t station = uint8_t((ds_u8(ds::radio_station) + 1) % 3);
  ds_set_u8(ds::radio_station, station);
  if (music_for_state(station)) message_box(34);
  else message_box(ds_u8(ds::music_off) == 1 ? 40 : 39);
}

void key_window_size() {
  ds_set_u16(ds::view_age, 0);
  toggle(ds::window_size);
  message_box(10 + ds_u8(ds::window_size));
  view_setup();
  // With 96 view rows nothing is cleared. Otherwise black strips are filled on page 0 around the
  // smaller window.
  if (ds_u16(ds::view_rows) != 96) {
    gfx_set_draw_page(0);
    gfx_set_colour(0);
    gfx_fill_rect(0, 39, 16, 111);
    gfx_fill_rect(280, 319, 16, 111);
    gfx_fill_rect(40, 279, 80, 111);
  }
  gfx_set_draw_page(ds_u16(ds::work_page));
  // -1 leaves no cell marked as built.
  ds_set_i16(ds::built_cell, -1);
}

void key_detail() {
  // Levels cycle 0..2 with messages 27..29.
  uint8_t level = uint8_t((ds_u8(ds::detail_level) + 1) % 3);
  ds_set_u8(ds::detail_level, level);
  detail_apply();
  message_box(27 + level);
  ds_set_i16(ds::built_cell, -1);
}

void key_steer_sensitivity() {
  // A single digit; sensitivity is 1..9 where the physics reads it.
  ds_set_u8(ds::msg49_digit, uint8_t('0' + ds_u8(ds::steer_sensitivity)));
  message_box(49);
}

void key_chase_view() {
  // During a replay this key only ends a pending replay request as a lost car.
  if (flag(ds::replay_on)) {
    if (flag(ds::replay_request)) life_lost(1);
    return;
  }
  toggle(ds::chase_view);
  ds_set_u16(ds::view_age, 0);
  if (chase()) chase_view_begin();
  else chase_restore_ground();
}

void key_return_to_road() {
  // return_road_ok is set by off_road after 64 off-road frames and cleared by road_memory on a
  // road.
  if (chase() || !flag(ds::return_road_ok)) return;
  ds_set_u8(ds::return_road_req, 1);
  ds_set_u16(ds::offroad_frames, 0);
  ds_set_u8(ds::car_reset_req, 1);
  ds_set_u16(ds::race_phase_seen, 2);
  message_box(7);
}

void key_mouse_toggle() {
  // Only in race phase 1, and not in the menu view or the chase view.
  if (ds_u16(ds::race_phase) != 1 || flag(ds::menu_view) || chase()) return;
  toggle(ds::mouse_steering);
  if (!mouse_mode()) {
    message_box(51);
    return;
  }
  // The centre here matches the 160,100 that mouse_steer measures from.
  mouse_set_pos(160, 100);
  message_box(50);
  // The answer is read after message 50 is shown; with an answer of 59 the divisor is 0 and
  // mouse_steer ends through div_error.
  ds_set_u8(ds::mouse_divisor, uint8_t(59 - ds_u8(ds::msg_answer)));
}

void key_replay_pause() {
  if (!flag(ds::replay_on)) return;
  text_set_colours(15, 8);
  toggle(ds::replay_paused);
  print_records(0, flag(ds::replay_paused) ? ds::replay_paused_text : ds::replay_running_text);
}

void key_instant_replay() {
  if (flag(ds::replay_on)) {
    sfx_play_ax(0);
    // life_lost acts on this flag when the car is next lost.
    ds_set_u8(ds::replay_exit, 1);
    message_box(25);
    return;
  }
  race_call(race_routines.replay_start);
  ds_set_u8(ds::chase_cam_manual, 0);
  sfx_play_ax(0);
}

void key_version() { message_box(32); }

void key_debug_rain() {
  if (flag(ds::debug_keys)) debug_weather_step(ds::rain_level);
}

void key_debug_snow() {
  if (flag(ds::debug_keys)) debug_weather_step(ds::snow_level);
}

void key_debug_night() {
  if (!flag(ds::debug_keys)) return;
  toggle(ds::debug_night);
  if (flag(ds::debug_night)) set_sky(0x0B, 0x07, 0x79, 0x19);
  else set_sky(0x09, 0x08, 0x72, 0x13);
  build_colour_remap();
}

void key_debug_flip() {
  // Flips only while the simulation is frozen.
  if (flag(ds::sim_freeze)) toggle(ds::debug_flip);
}

void sim_register_codeptrs() {
  // gear_up and gear_down map to the gated routines, and none maps to the plain poll.
  codeptr_register_fn(CODESEG_KEYS, keycmd::none, key_none);
  codeptr_register_fn(CODESEG_KEYS, keycmd::mouse_toggle, key_mouse_toggle);
  codeptr_register_fn(CODESEG_KEYS, keycmd::mirror, key_mirror);
  codeptr_register_fn(CODESEG_KEYS, keycmd::wheel_centring, key_wheel_centring);
  codeptr_register_fn(CODESEG_KEYS, keycmd::version, key_version);
  codeptr_register_fn(CODESEG_KEYS, keycmd::gear_up, gear_up_gate);
  codeptr_register_fn(CODESEG_KEYS, keycmd::gear_down, gear_down_gate);
  codeptr_register_fn(CODESEG_KEYS, keycmd::knob_toggle, key_knob_toggle);
  codeptr_register_fn(CODESEG_KEYS, keycmd::chase_view, key_chase_view);
  codeptr_register_fn(CODESEG_KEYS, keycmd::wipers, key_wipers);
  codeptr_register_fn(CODESEG_KEYS, keycmd::headlights, key_headlights);
  codeptr_register_fn(CODESEG_KEYS, keycmd::window_size, key_window_size);
  codeptr_register_fn(CODESEG_KEYS, keycmd::detail, key_detail);
  codeptr_register_fn(CODESEG_KEYS, keycmd::instant_replay, key_instant_replay);
  codeptr_register_fn(CODESEG_KEYS, keycmd::return_to_road, key_return_to_road);
  codeptr_register_fn(CODESEG_KEYS, keycmd::replay_pause, key_replay_pause);
  codeptr_register_fn(CODESEG_KEYS, keycmd::steer_sensitivity, key_steer_sensitivity);
  codeptr_register_fn(CODESEG_KEYS, keycmd::debug_rain, key_debug_rain);
  codeptr_register_fn(CODESEG_KEYS, keycmd::debug_snow, key_debug_snow);
  codeptr_register_fn(CODESEG_KEYS, keycmd::radio, key_radio);
  codeptr_register_fn(CODESEG_KEYS, keycmd::debug_night, key_debug_night);
  codeptr_register_fn(CODESEG_KEYS, keycmd::debug_flip, key_debug_flip);
}

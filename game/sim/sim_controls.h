// The driving controls: keyboard, joystick and mouse into throttle, brakes,
// steering wheel and gears, and the single-key commands of a race.
#pragma once

#include <cstdint>

// One poll of the devices (controls_poll_far and key_none are the same routine).
void controls_poll();
void controls_poll_far();
void key_none();
// Runs the command of command_char (and clears it).
void key_dispatch();
// Automatic gear changes, once per frame.
void auto_shift();
// The keyboard steering model, once per physics step.
void steer_frame();
void gear_up_gate();
void gear_down_gate();
void gear_down();
void gear_lever_target();
// A car is lost.
void life_lost(int after_replay_key);
// Fills the replay panel area with colour 8.
void panel_erase(int wide);
// The key commands.
void key_mouse_toggle();
void key_mirror();
void key_wheel_centring();
void key_version();
void key_knob_toggle();
void key_chase_view();
void key_wipers();
void key_headlights();
void key_window_size();
void key_detail();
void key_instant_replay();
void key_return_to_road();
void key_replay_pause();
void key_steer_sensitivity();
void key_debug_rain();
void key_debug_snow();
void key_radio();
void key_debug_night();
void key_debug_flip();
// Registers the 22 key commands under their code pointers (segment 0E12).
void sim_register_codeptrs();

// The wheel position -1..+1 of the keyboard steering model (the physics
// reads it when neither the mouse nor a proportional joystick steers), and
// that model's state back to rest (wheel centred, no key held).
double steer_pos_get();
void steer_reset();

// Where the DOS program kept the key commands: offsets in segment 0E12, the
// near pointers that the key tables of the game image hold.
namespace keycmd {
constexpr uint16_t none = 0x00D5;
constexpr uint16_t mouse_toggle = 0x00D9;
constexpr uint16_t mirror = 0x012D;
constexpr uint16_t wheel_centring = 0x0133;
constexpr uint16_t version = 0x0149;
constexpr uint16_t gear_up = 0x0188;
constexpr uint16_t gear_down = 0x0229;
constexpr uint16_t knob_toggle = 0x0269;
constexpr uint16_t chase_view = 0x026F;
constexpr uint16_t wipers = 0x0302;
constexpr uint16_t headlights = 0x030F;
constexpr uint16_t window_size = 0x031C;
constexpr uint16_t detail = 0x03AB;
constexpr uint16_t instant_replay = 0x0534;
constexpr uint16_t return_to_road = 0x056A;
constexpr uint16_t replay_pause = 0x059C;
constexpr uint16_t steer_sensitivity = 0x05CD;
constexpr uint16_t debug_rain = 0x05E3;
constexpr uint16_t debug_snow = 0x0606;
constexpr uint16_t radio = 0x0630;
constexpr uint16_t debug_night = 0x0667;
constexpr uint16_t debug_flip = 0x06B6;
}  // namespace keycmd

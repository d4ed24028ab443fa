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

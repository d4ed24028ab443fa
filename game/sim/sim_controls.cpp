// The driving controls and key commands.
#include "sim/sim_controls.h"

void controls_poll() {}
void controls_poll_far() { controls_poll(); }
void key_none() { controls_poll(); }
void key_dispatch() {}
void auto_shift() {}
void steer_frame() {}
void gear_up_gate() {}
void gear_down_gate() {}
void gear_down() {}
void gear_lever_target() {}
void life_lost(int) {}
void panel_erase(int) {}
void key_mouse_toggle() {}
void key_mirror() {}
void key_wheel_centring() {}
void key_version() {}
void key_knob_toggle() {}
void key_chase_view() {}
void key_wipers() {}
void key_headlights() {}
void key_window_size() {}
void key_detail() {}
void key_instant_replay() {}
void key_return_to_road() {}
void key_replay_pause() {}
void key_steer_sensitivity() {}
void key_debug_rain() {}
void key_debug_snow() {}
void key_radio() {}
void key_debug_night() {}
void key_debug_flip() {}
void sim_register_codeptrs() {}

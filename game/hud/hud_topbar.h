// The top bar above the 3D window: the race clock, the compass (with the
// finish's bearing when --finish-marker asks for it) and the radar detector.
// Each is drawn on the current draw page only when its value changed.
#pragma once

#include <cstdint>

// Once a frame while driving: advances the race clock by the frame's timer
// ticks (while the clock runs) and draws the clock, compass and radar.
void race_clock_hud();
// The seconds and minutes, when the seconds changed since last drawn.
void clock_draw();
// The compass strip for the camera's heading (or, with the debug keys, the
// last frame's timer ticks), and the finish's mark with --finish-marker.
void compass_draw();
// The radar detector's lamp and bars, blinking every sixteen frames, and
// its beep while a police radar is loud.
void radar_detector();
// Whether the cell model holds a finish face (face class 0xF8).
bool tile_is_finish(uint16_t model);

// Sets the top bar's entry of the race's routine table.
void hud_topbar_install();

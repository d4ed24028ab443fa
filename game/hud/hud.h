// The cockpit: its set-up from the car's pictures, the instruments below
// the 3D view (steering wheel and marker, rev counter, speedometer and
// odometer, gear lever), the race loop's per-frame input step and the top
// bar's reset. The race loop reaches the instruments through the race's
// routine table.
#pragma once

#include <cstdint>

// The race loop's input step: 0 before frame_update, 1 after frame_draw
// (the driving controls), 2 after view_present (the frame's key command).
void race_input(int step);

// Forces the top bar's clock to be drawn again and, unless the race is
// restarting, the 3D world to be rebuilt on the next frame (a leg's loads
// overwrite the scene's arrays); page 0 becomes the work page.
void hud_reset_topbar();

// The cockpit's set-up at the start of a race: the instruments' state, the
// 3D view's palette at colour 0 and the car's at 128, the dashboard's
// pictures on the screen and the stores of page 1, then one frame of the
// view.
void cockpit_setup();
// The two dashboard pictures with their bottom row at y and, at y = 199, the
// top bar (then page 1 is copied to the screen); the resident top-bar
// picture with the compass strip goes to page 1's rows 0..7.
void cockpit_pictures_draw(int y);

// The steering wheel's picture (left, centre, right) and its marker; a new
// picture redraws every instrument.
void wheel_update();
// Puts the wheel picture of page 1's rows 152 - s..199 - s, columns x0 on,
// on the screen and stores the dial boxes from it.
void wheel_rim_blit(int16_t s, int16_t x0);
// The rev counter's needle, when rpm_gauge changed.
void tach_draw();
// The speedometer's needle and the odometer's drum, when they changed.
void odometer_draw();
// Adds the car's distance of the frame and rolls the drum on.
void odometer_update();
// The gear lever: moves the lever picture a step towards its gate every
// other frame, and takes it off the dashboard 15 frames after it arrived
// (unless the knob is kept on view).
void shifter_update();
void shift_lever_draw();

// Sets the cockpit's entries of the race's routine table.
void hud_install();

// The cockpit: the race loop's per-frame input step and the top bar's
// reset. The instruments themselves (wheel, needles, odometer, lever) are
// reached through the race's routine table.
#pragma once

// The race loop's input step: 0 before frame_update, 1 after frame_draw
// (the driving controls), 2 after view_present (the frame's key command).
void race_input(int step);

// Forces the top bar's clock to be drawn again and, unless the race is
// restarting, the 3D world to be rebuilt on the next frame (a leg's loads
// overwrite the scene's arrays); page 0 becomes the work page.
void hud_reset_topbar();

// The cockpit's set-up at the start of a race: the 3D view's palette at
// colour 0 and the car's at 128, shown after one frame of the view. (The
// dashboard's pictures and the instruments' state are not drawn here yet.)
void cockpit_setup();

// Sets the cockpit's entries of the race's routine table.
void hud_install();

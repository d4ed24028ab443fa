// The cockpit: the race loop's per-frame input step. The instruments
// themselves (wheel, needles, odometer, lever) are reached through the
// race's routine table.
#pragma once

// The race loop's input step: 0 before frame_update, 1 after frame_draw
// (the driving controls), 2 after view_present (the frame's key command).
void race_input(int step);

// The instant replay and the new car: the ring of the last seconds of
// driving, its playback from the chase camera, and the state of each new car
// of a race.
#pragma once

// A new car: put back at the oldest saved road position after F6 or a
// crash, the colour remap and the detail level applied again, and the state
// of the last car (damage, gear, crash, replay, overlays) cleared.
void life_reset();
// Sets this module's entries of the race's routine table.
void sim_replay_install();

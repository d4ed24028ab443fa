// The instant replay and the new car: the ring of the last seconds of
// driving, its playback from the chase camera, and the state of each new car
// of a race.
#pragma once

// A new car: put back at the oldest saved road position after F6 or a
// crash, the colour remap and the detail level applied again, and the state
// of the last car (damage, gear, crash, replay, overlays) cleared.
void life_reset();
// The replay ring emptied (a new car on the road).
void replay_clear();
// The replay begins from the chase camera; nothing in the chase view.
void replay_start();
// One frame of the replay: recording, playback or the wreck scene.
void replay_update();
// Sets this module's entries of the race's routine table.
void sim_replay_install();

// Collisions and the camera placement: what the player's car touched this
// frame, and where the camera stands.
#pragma once

// The frame's camera from the car: cam_x, cam_z, cam_x4, cam_z4, the chase
// camera's orbit, the sun or moon (sprite entry 8) and, in the wreck phase of
// a crash replay, the marker on the object that was hit (sprite entry 7).
void camera_pos_update();
// Sets this module's entries of the race's routine table.
void sim_collide_install();

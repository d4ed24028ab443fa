// Collisions and the camera placement: what the player's car touched this
// frame, and where the camera stands.
#pragma once

// The frame's camera from the car: cam_x, cam_z, cam_x4, cam_z4, the chase
// camera's orbit, the sun or moon (sprite entry 8) and, in the wreck phase of
// a crash replay, the marker on the object that was hit (sprite entry 7).
void camera_pos_update();
// The car against the frame's nearest faces (cockpit view only): walls
// crash or bounce it, signs fold down, fences and breakable objects fall.
void near_face_hits();
// The car against the frame's nearest sprites (not in the chase view).
void sprite_collisions();
// Begins a crash: the crash sequence, the object whose face was hit.
void crash_start();
// Sets this module's entries of the race's routine table.
void sim_collide_install();

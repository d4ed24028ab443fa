// Objects and vehicles: the parked and moving vehicles' models into the
// frame's vertex and face arrays (a distant model far away), the faces whose
// colours change every frame (traffic lights, beacons, lamps), the animated
// parts (lighthouse beam, crossing-gate arms, parts of vehicle models in rain
// and snow) and the sign knocked flat by the car.
//
// An object is addressed by its entry offset p = 2 x entry.
#pragma once

#include <cstdint>

// Far address of the model of object p: rival cars 2 and 3 from their car
// data, 0 and 1 the object model block, others the vehicle-model directory.
uint32_t obj_model_ptr(uint16_t p);

// The range test of vehicles around the camera: true when the object lies
// within near_dist on X and on Z; *distance gets |dx| + |dz|.
bool obj_in_range(uint16_t p, uint16_t *distance);

// All parked vehicles in range, after the static scene (objects_update calls
// it first thing each frame).
void parked_vehicles_emit();
// One parked vehicle, its model from the directory in `model_segment`.
void obj_emit_vehicle(uint16_t p, uint16_t distance, uint16_t model_segment);
// The vertices of one moving vehicle; returns its face count and the far
// address of its model's faces in *faces_out.
uint16_t obj_emit_vehicle_moving(uint16_t p, uint16_t distance, uint32_t *faces_out);

// The light timers, then the faces of every drawn object recoloured.
void obj_runtime_colours_all();
void obj_face_runtime_colours(uint16_t p);

// The lighthouse beam turns (a full turn every 128 frames).
void lighthouse_rotate();
// The arm of the crossing gate p at the angle gate_angle.
void crossing_gate_arm_place(uint16_t p);
// Knocks down the sign whose face record is at face_far (a far address in
// the face block).
void plate_fold_down(uint32_t face_far);

// Sets this module's entries of the race's routine table.
void render_object_install();

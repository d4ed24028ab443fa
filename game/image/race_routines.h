// The race's routine table. The race loop, the frame pipeline and the
// driving controls call one another in a fixed order; the routines of the
// modules that are not built yet (or that a test replaces) are reached through
// this one table. An entry that is not set does nothing (and, where the
// routine returns a value, gives 0). Each module sets its own entries in its
// install routine, which modules_install calls; tests set stand-ins of their
// own and clear them again with race_routines_reset. RACE_ROUTINE_LIST names
// every entry with its parameters, for the table and for whoever lists it.
#pragma once

#include <cstdint>

#define RACE_ROUTINE_LIST(X) \
  /* ---- the world and the classic picture ---- */ \
  X(world_build_visible, ())  /* the visible cells' models, vertices and faces */ \
  X(vertices_project, ())  /* every vertex's screen x and distance */ \
  X(faces_sort_keys, ())  /* face depth keys and the face order */ \
  X(sky_ground_draw, ())  /* clears the view buffer to sky and ground */ \
  X(draw_faces_and_sprites, ())  /* faces and sprites far to near into the view buffer */ \
  X(mirror_frame_draw, ())  /* the rear-view mirror */ \
  X(sprites_prescale, ())  /* the leg's sprite pictures at their scales */ \
  /* ---- objects, traffic, police, rivals ---- */ \
  X(objects_update, ()) \
  X(crossing_gate_update, ()) \
  X(obj_runtime_colours_all, ()) \
  X(police_update, ()) \
  X(police_pursuit_clear, ())  /* a new car: no police car pursues it */ \
  X(opponent_times_finalize, ()) \
  /* ---- collisions, camera, crash ---- */ \
  X(camera_pos_update, ())  /* the frame's camera position from the car */ \
  X(near_face_hits, ()) \
  X(crash_start, ()) \
  X(sprite_collisions, ())  /* the car against the frame's sprites */ \
  /* ---- replay and new car ---- */ \
  X(replay_update, ()) \
  X(replay_start, ()) \
  X(replay_clear, ()) \
  X(life_reset, ())  /* the state of a new car */ \
  /* ---- overlays ---- */ \
  X(cockpit_overlays, ())  /* weather and windscreen overlays */ \
  X(water_overlay_start, ()) \
  X(water_roll_step, ()) \
  X(broken_glass_overlay, ()) \
  X(chase_view_enter, ()) \
  X(chase_view_exit, ()) \
  X(replay_panel_draw, ()) \
  /* ---- cockpit instruments and top bar ---- */ \
  X(race_clock_hud, ()) \
  X(cockpit_setup, ()) \
  X(cockpit_pictures_draw, (int y)) \
  X(hud_reset_topbar, ()) \
  X(wheel_update, ()) \
  X(shifter_update, ()) \
  X(tach_draw, ()) \
  X(odometer_draw, ()) \
  X(odometer_update, ()) \
  /* ---- the enhanced view ---- */ \
  X(enh_ov_begin, ()) \
  X(enh_ov_pixels, ()) \
  X(enh_frame_drawn, ()) \
  X(enh_stop, ()) \
  X(enh_sprites_loaded, ()) \
  X(enh_drift_far_sprites, ())  /* far sprites drift as the near ones do, once per frame */ \
  X(enh_ov_quad, (uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t record, uint16_t colour, int additive)) \
  X(enh_ov_line, (uint16_t qa, uint16_t qb, uint16_t word0_offset, uint16_t colour)) \
  X(enh_ov_skip, ())  /* the pixels drawn since the last snapshot are described already */ \
  /* ---- the sprites' share of the drawing pass ---- */ \
  X(sprites_frame_prepare, ())  /* list, projection, sort, animation, far drift, sprite contacts */ \
  X(sprite_merge_draw, (uint16_t entry))  /* sprite-list entry at its turn among the faces */ \
  /* ---- the enhanced view's record of the cells the world builder visits ---- */ \
  X(enh_world_begin, ())  /* once per rebuild of the visible world, before its first cell */ \
  X(enh_world_cell, (uint16_t cell))  /* every cell the rebuild visits (0..511), before its model */

struct race_routine_table {
#define RACE_ROUTINE_FIELD(name, params) void(*name) params;
  RACE_ROUTINE_LIST(RACE_ROUTINE_FIELD)
#undef RACE_ROUTINE_FIELD
};

extern race_routine_table race_routines;

// Every entry unset again.
void race_routines_reset();

// Calls an entry of the table when it is set.
template <typename... P, typename... A>
inline void race_call(void (*routine)(P...), A... args) {
  if (routine) routine(P(args)...);
}

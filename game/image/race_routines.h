// The race's routine table. The race loop, the frame pipeline and the
// driving controls call one another in a fixed order; the routines of the
// modules that are not built yet (or that a test replaces) are reached through
// this one table. An entry that is not set does nothing (and, where the
// routine returns a value, gives 0). Each module sets its own entries in its
// install routine, which modules_init calls; tests set stand-ins of their own
// and clear them again with race_routines_reset.
#pragma once

#include <cstdint>

struct race_routine_table {
  // ---- the world and the classic picture ----
  void (*world_build_visible)();      // the visible cells' models, vertices and faces
  void (*vertices_project)();         // every vertex's screen x and distance
  void (*faces_sort_keys)();          // face depth keys and the face order
  void (*sky_ground_draw)();          // clears the view buffer to sky and ground
  void (*draw_faces_and_sprites)();   // faces and sprites far to near into the view buffer
  void (*mirror_frame_draw)();        // the rear-view mirror
  void (*sprites_prescale)();         // the leg's sprite pictures at their scales
  // ---- objects, traffic, police, rivals ----
  void (*objects_update)();
  void (*crossing_gate_update)();
  void (*obj_runtime_colours_all)();
  void (*police_update)();
  void (*opponent_times_finalize)();
  // ---- collisions, camera, crash ----
  void (*camera_pos_update)();        // the frame's camera position from the car
  void (*near_face_hits)();
  void (*crash_start)();
  // ---- replay and new car ----
  void (*replay_update)();
  void (*replay_start)();
  void (*replay_clear)();
  void (*life_reset)();               // the state of a new car
  // ---- overlays ----
  void (*cockpit_overlays)();         // weather and windscreen overlays
  void (*water_overlay_start)();
  void (*water_roll_step)();
  void (*broken_glass_overlay)();
  void (*chase_view_enter)();
  void (*chase_view_exit)();
  void (*replay_panel_draw)();
  // ---- cockpit instruments and top bar ----
  void (*race_clock_hud)();
  void (*cockpit_setup)();
  void (*cockpit_pictures_draw)(int y);
  void (*hud_reset_topbar)();
  void (*wheel_update)();
  void (*shifter_update)();
  void (*tach_draw)();
  void (*odometer_draw)();
  void (*odometer_update)();
  // ---- the enhanced view ----
  void (*enh_ov_begin)();
  void (*enh_ov_pixels)();
  void (*enh_frame_drawn)();
  void (*enh_stop)();
  void (*enh_sprites_loaded)();
  // ---- the sprites' share of the drawing pass ----
  void (*sprites_frame_prepare)();           // list, projection, sort, animation, far drift, sprite contacts
  void (*sprite_merge_draw)(uint16_t entry);  // sprite-list entry at its turn among the faces
};

extern race_routine_table race_routines;

// Every entry unset again.
void race_routines_reset();

// Calls an entry of the table when it is set.
template <typename... P, typename... A>
inline void race_call(void (*routine)(P...), A... args) {
  if (routine) routine(P(args)...);
}

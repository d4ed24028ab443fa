// Start-up of the game's modules.
#include "image/modules.h"

#include "dos/timer.h"
#include "enhanced/enh_far.h"
#include "enhanced/enhanced.h"
#include "flow/flow_race.h"
#include "flow/flow_scores.h"
#include "hud/hud.h"
#include "image/race_routines.h"
#include "render/render_mirror.h"
#include "render/render_object.h"
#include "render/render_overlay.h"
#include "render/render_raster.h"
#include "render/render_sprite.h"
#include "render/render_world.h"
#include "sim/sim_collide.h"
#include "sim/sim_controls.h"
#include "sim/sim_replay.h"
#include "sim/sim_traffic.h"
#include "sound/driver.h"

void modules_init() {
  platform_init();
  modules_install();
}

void modules_install() {
  race_routines_reset();
  sound_register_codeptrs();  // the sound driver's 46 entry points (segment 1ACE)
  sim_register_codeptrs();    // the 22 key commands (segment 0E12)
  render_world_install();     // world building, projection and face order
  render_object_install();    // the objects' run-time colours
  render_raster_install();
  render_sprite_install();
  render_mirror_install();
  render_overlay_install();   // the weather and windscreen overlays
  sim_collide_install();      // the camera placement
  sim_replay_install();       // the new car
  sim_traffic_install();      // traffic, police and rivals
  hud_install();              // the top bar: its reset, clock, compass and radar
  flow_race_install();        // the race, and the live view behind the main menu
  flow_scores_install();      // the results and the top scores
  enh_install();              // the enhanced view's capture and overlay recorder
  enh_far_install();          // the far scenery's notes of the world builder and the sprite drift
}

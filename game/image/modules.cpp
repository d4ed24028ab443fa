// Start-up of the game's modules, in this order: the DOS services (heap,
// timer, keyboard and focus-lost handlers), then the code pointers of the
// sound driver, then those of the driving controls; then the classic
// renderer's, the camera's and the top bar's entries of the race's routine
// table.
#include "image/modules.h"

#include "dos/timer.h"
#include "hud/hud.h"
#include "render/render_mirror.h"
#include "render/render_raster.h"
#include "render/render_sprite.h"
#include "render/render_world.h"
#include "sim/sim_collide.h"
#include "sim/sim_controls.h"
#include "sound/driver.h"

void modules_init() {
  platform_init();
  sound_register_codeptrs();  // the sound driver's 46 entry points (segment 1ACE)
  sim_register_codeptrs();    // the 22 key commands (segment 0E12)
  render_world_install();     // world building, projection and face order
  render_raster_install();
  render_sprite_install();
  render_mirror_install();
  sim_collide_install();      // the camera placement
  hud_install();              // the top bar's reset
}

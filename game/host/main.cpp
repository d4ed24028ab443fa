// hcdash-enhanced: reads the command line, loads the DOS program's image and
// runs the game over it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "gfx/vga.h"
#include "host/host.h"
#include "host/main_args.h"
#include "image/mem.h"
#include "image/modules.h"

// Reads the command line into the settings, then loads the game's DOS executable into the memory
// image. A failed load prints the loader's message on stderr, shows it in a message box and exits
// 1. With --check it prints the image size, the load and DGROUP segments and the frame pacing,
// then exits 0 without opening a window. Otherwise the enhanced-view settings go in before
// host_init, vga_init and modules_init, and game_main takes over.
int main(int argc, char **argv) {
  main_settings settings;
  main_settings_default(&settings);
  int rc = main_parse_args(argc, argv, &settings);
  if (rc) return rc;

  std::string program = main_program_path(settings.game_dir);
  char err[256];
  if (!mem_load_exe(program.c_str(), err, sizeof err)) {
    fprintf(stderr, "%s\n", err);
    host_message_box(err);
    return 1;
  }
  if (settings.check) {
    printf("%s ok: image %u bytes at %04X:0000, DGROUP %04X, frame pacing %d ticks\n",
           program.c_str(), mem_image_size, unsigned(LOAD_SEG), unsigned(DGROUP_SEG),
           host_frame_ticks());
    return 0;
  }
  enh_init(settings.enhanced, settings.res_scale, settings.aa, settings.motion_delay,
           settings.haze, settings.draw_distance);
  enh_init_look(settings.fog_start, settings.enh_lights, settings.beam_night, settings.beam_day,
                settings.beam_soft, settings.far_lod);

  if (!host_init(settings.game_dir, settings.scale, settings.fullscreen)) return 1;
  vga_init();
  modules_init();

  game_main();  // ends the program through its exits
}

// hcdash-enhanced: reads the command line, loads the DOS program's image and
// runs the game over it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/main_args.h"
#include "image/mem.h"
#include "image/modules.h"

namespace {

// HDASH.EXE, else HCD.EXE, each looked up like every game file (exact name,
// then any case). When neither is there, the HCD.EXE path names the failure.
std::string find_program_file(const char *game_dir) {
  for (const char *name : {"HDASH.EXE", "HCD.EXE"}) {
    char *found = host_path_lookup(game_dir, name, false);
    if (found) {
      std::string path = found;
      host_free(found);
      return path;
    }
  }
  return std::string(game_dir) + "/HCD.EXE";
}

// Until the graphics library installs the game's compositor (vga_init), the
// window shows a black 4:3 picture: the zeroed frame buffer, presented once
// and again whenever the window asks for a repaint.
bool blank_frame(uint32_t *, int, int) {
  static bool shown;
  bool fresh = !shown;
  shown = true;
  return fresh;
}

}  // namespace

int main(int argc, char **argv) {
  main_settings settings;
  main_settings_default(&settings);
  int rc = main_parse_args(argc, argv, &settings);
  if (rc) return rc;

  std::string program = find_program_file(settings.game_dir);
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
  if (settings.res_scale < 0) settings.res_scale = settings.enhanced ? 4 : 1;

  // enh_init(...) and enh_init_look(...) go here when the enhanced view lands.

  if (!host_init(settings.game_dir, settings.scale, settings.fullscreen)) return 1;
  // vga_init() goes here when the graphics library lands; it replaces this
  // frame source by the game's compositor.
  host_set_frame_source(blank_frame, 320, 200);
  modules_init();

  // game_main() goes here when the game flow lands: its return value becomes
  // the exit code after host_shutdown. Until then the host runs on its own;
  // the window's close request ends the program (exit code 0) from inside
  // host_pump.
  for (;;) host_pump();
}

// The host layer over SDL3.
#include "host/host.h"

#include <SDL3/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

const char WINDOW_TITLE[] = "Hillcrest Dash Enhanced";

char *game_dir;
int frame_ticks = 14;
SDL_Window *window;

}  // namespace

void host_set_frame_ticks(int n) { frame_ticks = n <= 0 ? 1 : n; }
int host_frame_ticks() { return frame_ticks; }

void host_message_box(const char *text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, WINDOW_TITLE, text, window);
}

bool host_init(const char *dir, int scale, bool fullscreen) {
  game_dir = SDL_strdup(dir);
  return false;
}

void host_shutdown() {
  SDL_free(game_dir);
  game_dir = nullptr;
  SDL_Quit();
}

void host_fatal(const char *format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  fprintf(stderr, "fatal: %s\n", text);
  host_message_box(text);
  host_shutdown();
  exit(3);
}

char *host_game_path(const char *name, bool allow_missing) {
  return host_path_lookup(game_dir ? game_dir : ".", name, allow_missing);
}

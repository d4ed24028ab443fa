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

void host_set_game_dir(const char *dir) {
  SDL_free(game_dir);
  game_dir = dir ? SDL_strdup(dir) : nullptr;
}

bool host_init(const char *dir, int scale, bool fullscreen) {
  host_set_game_dir(dir);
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

// Until the host layer proper lands these do nothing, so that every module
// links and runs its tests headless.
void host_set_frame_source(host_frame_fn, int, int) {}
void host_pump() {}
uint64_t host_wait_vretrace() { return 0; }
uint64_t host_time_ns() { return SDL_GetTicksNS(); }
uint64_t host_tick_ns() { return 0; }
void host_set_tick_handler(host_tick_fn) {}
void host_set_kbd_handler(host_kbd_fn) {}
void host_set_focus_lost_handler(host_focus_fn) {}
int host_mouse_read(int *x, int *y, int *buttons) {
  if (x) *x = 0;
  if (y) *y = 0;
  if (buttons) *buttons = 0;
  return 0;
}
void host_mouse_motion(int *dx, int *dy) {
  if (dx) *dx = 0;
  if (dy) *dy = 0;
}
int host_joy_read(int *, int *, int *) { return 0; }
void host_opl_write(int, int) {}
void host_speaker(uint16_t, bool) {}
void host_parallel_for(int count, host_job_fn routine, void *context) {
  for (int i = 0; i < count; i++) routine(i, context);
}

char *host_game_path(const char *name, bool allow_missing) {
  return host_path_lookup(game_dir ? game_dir : ".", name, allow_missing);
}

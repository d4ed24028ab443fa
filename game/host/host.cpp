// The host layer over SDL3: start and end, the window with its renderer and
// streaming texture, the frame source, the emulated timer clock, the pump,
// the emulated vertical retrace, fatal errors, snapshots and game files.
// Input, audio and the worker pool live in host_input.cpp, host_audio.cpp
// and host_pool.cpp.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_internal.h"
#include "host/host_test.h"

SDL_Window *host_window;
SDL_Renderer *host_renderer;
int host_frame_w = 320;
bool host_repaint;
uint64_t host_clock_start_ns;
host_kbd_fn host_kbd_handler;
host_focus_fn host_focus_lost_handler;

namespace {

const char WINDOW_TITLE[] = "Hillcrest Dash Enhanced";

// The DOS program reprogrammed the PIT (1193182 Hz) to a divisor of 8192:
// eight times the BIOS's 18.2 Hz, about 145.65 ticks a second.
constexpr uint64_t PIT_HZ = 1193182;
constexpr uint64_t TICK_DIVISOR = 8192;
constexpr uint64_t NS_PER_S = 1000000000;
// At most this many ticks are caught up in one pump (about half a second).
constexpr int CATCH_UP_MAX = 73;
// The VGA's 25.175 MHz pixel clock and 359200 clocks a frame: 70.08 Hz.
constexpr uint64_t VGA_PIXEL_HZ = 25175000;
constexpr uint64_t VGA_CLOCKS_PER_FRAME = 359200;
constexpr uint64_t PRESENT_GAP_NS = 8000000;
constexpr uint64_t IDLE_MAX_NS = 1000000;
constexpr uint64_t SNAPSHOT_GAP_NS = 2 * NS_PER_S;
constexpr int FRAME_W_MAX = 2560, FRAME_H_MAX = 1600;

typedef unsigned __int128 u128;

SDL_Texture *texture;
char *game_dir;
uint32_t *frame;
int frame_h = 200;
host_frame_fn frame_source;
int frame_ticks = 14;
uint64_t ticks_run;
uint64_t last_present_ns;
host_tick_fn tick_handler;
uint64_t (*clock_hook)();
void (*fatal_hook)(const char *message);
bool sdl_up;       // SDL_Init succeeded and host_shutdown has not run yet
bool in_fatal;

char *snapshot_dir;  // HCD_SNAPSHOT_DIR, read by host_init
int snapshot_count;
uint64_t snapshot_last_ns;  // on the tick clock, like the gap between snapshots

int logical_h(int w) { return w * 3 / 4 > 0 ? w * 3 / 4 : 1; }

// True when the video driver draws nowhere a person could see: a message
// box would have nobody to answer it.
bool video_headless() {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

uint64_t elapsed_since_start(uint64_t now) {
  return now > host_clock_start_ns ? now - host_clock_start_ns : 0;
}

// Runs the ticks due at `now`, at most CATCH_UP_MAX; true when any ran.
bool run_due_ticks(uint64_t now) {
  uint64_t elapsed = elapsed_since_start(now);
  int n = 0;
  while (n < CATCH_UP_MAX && host_tick_offset_ns(ticks_run + 1) <= elapsed) {
    ticks_run++;
    n++;
    if (tick_handler) tick_handler();
    host_audio_for_one_tick();
  }
  // Still behind after a full burst: forget the lost time, so the last tick
  // run falls due now.
  if (n == CATCH_UP_MAX && host_tick_offset_ns(ticks_run + 1) <= elapsed)
    host_clock_start_ns = now - host_tick_offset_ns(ticks_run);
  return n > 0;
}

// The gap between snapshots is counted in timer ticks, so that a scripted
// run snapshots the same screens on a fast and on a slow machine.
void take_snapshot() {
  if (!snapshot_dir) return;
  uint64_t now = host_tick_offset_ns(ticks_run);
  if (snapshot_count > 0 && now - snapshot_last_ns < SNAPSHOT_GAP_NS) return;
  snapshot_last_ns = now;
  char *path = nullptr;
  if (SDL_asprintf(&path, "%s/snap%04d.bmp", snapshot_dir, snapshot_count) < 0) return;
  SDL_Surface *s = SDL_CreateSurfaceFrom(host_frame_w, frame_h, SDL_PIXELFORMAT_XRGB8888, frame,
                                         host_frame_w * 4);
  if (s && SDL_SaveBMP(s, path)) snapshot_count++;
  SDL_DestroySurface(s);
  SDL_free(path);
}

// Step 3 of the pump; true when a picture was presented.
bool present_if_due() {
  if (!frame_source) return false;
  uint64_t now = host_time_ns();
  if (now >= last_present_ns && now - last_present_ns < PRESENT_GAP_NS) return false;
  bool fresh = frame_source(frame, host_frame_w, frame_h);
  if (!fresh && !host_repaint) return false;
  host_repaint = false;
  take_snapshot();
  if (host_renderer && texture) {
    SDL_UpdateTexture(texture, nullptr, frame, host_frame_w * 4);
    SDL_SetRenderDrawColor(host_renderer, 0, 0, 0, 255);
    SDL_RenderClear(host_renderer);
    SDL_FRect dst = {0, 0, float(host_frame_w), float(logical_h(host_frame_w))};
    SDL_RenderTexture(host_renderer, texture, nullptr, &dst);
    SDL_RenderPresent(host_renderer);
  }
  last_present_ns = host_time_ns();
  return true;
}

void idle_until_next_tick() {
  if (clock_hook) return;
  uint64_t now = host_time_ns();
  uint64_t due = host_clock_start_ns + host_tick_offset_ns(ticks_run + 1);
  if (due <= now) return;
  SDL_DelayNS(due - now < IDLE_MAX_NS ? due - now : IDLE_MAX_NS);
}

}  // namespace

// ---- clock arithmetic ---------------------------------------------------------

// 128-bit products: k * 8192 * 10^9 leaves 64 bits after about two hours.
uint64_t host_tick_offset_ns(uint64_t k) {
  return uint64_t(u128(k) * TICK_DIVISOR * NS_PER_S / PIT_HZ);
}

uint64_t host_retrace_due_ns(uint64_t t) {
  u128 number = u128(t) * VGA_PIXEL_HZ / (u128(VGA_CLOCKS_PER_FRAME) * NS_PER_S) + 1;
  return uint64_t(number * VGA_CLOCKS_PER_FRAME * NS_PER_S / VGA_PIXEL_HZ);
}

uint64_t host_ticks_run() { return ticks_run; }
uint64_t host_clock_start() { return host_clock_start_ns; }
void host_test_set_clock(uint64_t (*now)()) { clock_hook = now; }
void host_test_set_fatal_hook(void (*hook)(const char *message)) { fatal_hook = hook; }

uint64_t host_time_ns() { return clock_hook ? clock_hook() : SDL_GetTicksNS(); }
uint64_t host_tick_ns() { return host_clock_start_ns + host_tick_offset_ns(ticks_run); }

void host_set_frame_ticks(int n) { frame_ticks = n <= 0 ? 1 : n; }
int host_frame_ticks() { return frame_ticks; }

void host_set_tick_handler(host_tick_fn fn) { tick_handler = fn; }
void host_set_kbd_handler(host_kbd_fn fn) { host_kbd_handler = fn; }
void host_set_focus_lost_handler(host_focus_fn fn) { host_focus_lost_handler = fn; }

// ---- start and end --------------------------------------------------------------

void host_set_game_dir(const char *dir) {
  SDL_free(game_dir);
  game_dir = dir ? SDL_strdup(dir) : nullptr;
}

bool host_init(const char *dir, int scale, bool fullscreen) {
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
    fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  sdl_up = true;
  host_set_game_dir(dir);
  int w = scale <= 0 ? 960 : scale * 320;
  int h = scale <= 0 ? 720 : scale * 240;
  if (!SDL_CreateWindowAndRenderer(WINDOW_TITLE, w, h, SDL_WINDOW_RESIZABLE, &host_window,
                                   &host_renderer)) {
    fprintf(stderr, "window/renderer failed: %s\n", SDL_GetError());
    host_shutdown();
    return false;
  }
  SDL_SetRenderVSync(host_renderer, 1);
  if (fullscreen) SDL_SetWindowFullscreen(host_window, true);
  host_set_frame_source(nullptr, 320, 200);
  host_audio_start();
  host_input_start();

  SDL_free(snapshot_dir);
  const char *snap = SDL_getenv("HCD_SNAPSHOT_DIR");
  snapshot_dir = snap && *snap ? SDL_strdup(snap) : nullptr;
  snapshot_count = 0;
  snapshot_last_ns = 0;

  ticks_run = 0;
  last_present_ns = 0;
  host_repaint = false;
  host_clock_start_ns = host_time_ns();
  return true;
}

void host_shutdown() {
  host_pool_stop();
  if (!sdl_up) return;
  host_input_stop();
  host_audio_stop();
  if (texture) SDL_DestroyTexture(texture);
  if (host_renderer) SDL_DestroyRenderer(host_renderer);
  if (host_window) SDL_DestroyWindow(host_window);
  texture = nullptr;
  host_renderer = nullptr;
  host_window = nullptr;
  SDL_free(game_dir);
  SDL_free(snapshot_dir);
  game_dir = snapshot_dir = nullptr;
  free(frame);
  frame = nullptr;
  frame_source = nullptr;
  SDL_Quit();
  sdl_up = false;
}

void host_message_box(const char *text) {
  if (video_headless()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, WINDOW_TITLE, text, host_window);
}

void host_fatal(const char *format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (fatal_hook) fatal_hook(text);
  if (host_pool_on_worker()) host_pool_worker_failed(text);  // the main thread reports it
  fprintf(stderr, "fatal: %s\n", text);
  if (in_fatal) _Exit(3);  // a failure while shutting down after a failure
  in_fatal = true;
  host_message_box(text);
  host_shutdown();
  exit(3);
}

// ---- frame source and pump -------------------------------------------------------

void host_set_frame_source(host_frame_fn fn, int width, int height) {
  int w = SDL_clamp(width, 1, FRAME_W_MAX), h = SDL_clamp(height, 1, FRAME_H_MAX);
  uint32_t *buf = static_cast<uint32_t *>(calloc(size_t(w) * size_t(h), sizeof(uint32_t)));
  if (!buf) host_fatal("out of memory for a %dx%d frame", w, h);
  free(frame);
  frame = buf;
  host_frame_w = w;
  frame_h = h;
  frame_source = fn;
  if (!host_renderer) return;
  SDL_SetRenderLogicalPresentation(host_renderer, w, logical_h(w), SDL_LOGICAL_PRESENTATION_LETTERBOX);
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture) host_fatal("cannot make a %dx%d texture: %s", w, h, SDL_GetError());
  SDL_SetTextureScaleMode(texture, w > 320 ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
}

void host_pump() {
  host_process_events();
  host_keys_script_step();
  bool ticked = run_due_ticks(host_time_ns());
  bool presented = present_if_due();
  if (!ticked && !presented) idle_until_next_tick();
}

uint64_t host_wait_vretrace() {
  uint64_t now = host_time_ns();
  uint64_t due = host_clock_start_ns + host_retrace_due_ns(elapsed_since_start(now));
  while (host_time_ns() < due) host_pump();
  return elapsed_since_start(host_time_ns());
}

// ---- game files ------------------------------------------------------------------

char *host_game_path(const char *name, bool allow_missing) {
  return host_path_lookup(game_dir ? game_dir : ".", name, allow_missing);
}

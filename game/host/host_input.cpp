// Host input: SDL's events become what the DOS program read from the PC's
// keyboard controller (set-1 scan-code bytes, E0/E1 prefixes), its mouse
// driver and its game port; plus the scripted keys of HCD_KEYS and the
// keyboard-byte log of HCD_KBD_LOG.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enhanced/enh_keys.h"
#include "host/host_internal.h"
#include "host/host_test.h"

namespace {

constexpr uint16_t EXT = 0x100;  // an E0 key

// Set-1 codes of SDL scan codes 0..99; 0 = no key. Print Screen (70) and
// Pause (72) send sequences of their own.
const uint16_t SET1_LOW[100] = {
    0, 0, 0, 0,
    // A..Z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1..9, 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // Return, Escape, Backspace, Tab, Space, Minus, Equals, [, ], Backslash
    0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B,
    // non-US hash, Semicolon, Apostrophe, Grave, Comma, Period, Slash, Caps Lock
    0, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3A,
    // F1..F12
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    0, 0x46, 0, EXT | 0x52, EXT | 0x47, EXT | 0x49, EXT | 0x53, EXT | 0x4F, EXT | 0x51,
    // Right, Left, Down, Up
    EXT | 0x4D, EXT | 0x4B, EXT | 0x50, EXT | 0x48,
    // Num Lock, keypad / * - + Enter
    0x45, EXT | 0x35, 0x37, 0x4A, 0x4E, EXT | 0x1C,
    // keypad 1..9, 0, .
    0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,
};
// SDL scan codes 224..230: Left Ctrl, Left Shift, Left Alt, Left GUI,
// Right Ctrl, Right Shift, Right Alt.
const uint16_t SET1_MODS[7] = {0x1D, 0x2A, 0x38, 0, EXT | 0x1D, 0x36, EXT | 0x38};

const uint8_t PRINT_SCREEN_MAKE[4] = {0xE0, 0x2A, 0xE0, 0x37};
const uint8_t PRINT_SCREEN_BREAK[4] = {0xE0, 0xB7, 0xE0, 0xAA};
const uint8_t PAUSE_MAKE[6] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

constexpr int SCRIPT_CODES_MAX = 8;
constexpr size_t SCRIPT_NAME_MAX = 32;  // a wait's name, its NUL included

float mouse_x, mouse_y, mouse_dx, mouse_dy;
SDL_Gamepad *gamepad;

bool log_checked;  // HCD_KBD_LOG has been looked at
FILE *key_log;

char *script;  // HCD_KEYS, or null
size_t script_pos;
bool script_ended;
// The tick time (since the clock's start) that the events' times count
// from: 0, or the moment the last wait was satisfied.
uint64_t script_base_ns;
host_script_probe_fn script_probe;

uint16_t set1_code(int scancode) {
  if (scancode >= 0 && scancode < 100) return SET1_LOW[scancode];
  if (scancode >= 224 && scancode <= 230) return SET1_MODS[scancode - 224];
  return 0;
}

void open_key_log() {
  log_checked = true;
  const char *path = SDL_getenv("HCD_KBD_LOG");
  if (path && *path) key_log = fopen(path, "w");
}

// Hands bytes to the keyboard handler, logging each one.
void feed(const uint8_t *bytes, int count) {
  if (!host_kbd_handler) return;
  if (!log_checked) open_key_log();
  for (int i = 0; i < count; i++) {
    host_kbd_handler(bytes[i]);
    if (key_log) {
      fprintf(key_log, "%.4f %02X\n", double(host_time_ns()) / 1e9, bytes[i]);
      fflush(key_log);
    }
  }
}

void key_event(int scancode, bool down) {
  if (!host_kbd_handler) return;
  if (scancode == SDL_SCANCODE_PRINTSCREEN) {
    feed(down ? PRINT_SCREEN_MAKE : PRINT_SCREEN_BREAK, 4);
    return;
  }
  if (scancode == SDL_SCANCODE_PAUSE) {
    if (down) feed(PAUSE_MAKE, 6);
    return;
  }
  uint16_t code = set1_code(scancode);
  if (!code) return;
  uint8_t bytes[2 * ENH_KEY_MAP_MAX];
  int nbytes = 0;
  uint16_t out[ENH_KEY_MAP_MAX];
  int n = enh_key_map(code, down, out);
  if (n >= 0) {
    for (int i = 0; i < n && i < ENH_KEY_MAP_MAX; i++) {
      if (out[i] & EXT) bytes[nbytes++] = 0xE0;
      bytes[nbytes++] = uint8_t(out[i]);
    }
  } else {
    if (code & EXT) bytes[nbytes++] = 0xE0;
    bytes[nbytes++] = uint8_t((code & 0x7F) | (down ? 0 : 0x80));
  }
  feed(bytes, nbytes);
}

void toggle_fullscreen() {
  if (!host_window) return;
  bool full = (SDL_GetWindowFlags(host_window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(host_window, !full);
}

void on_key_down(const SDL_KeyboardEvent &key) {
  if (key.scancode == SDL_SCANCODE_RETURN && (key.mod & SDL_KMOD_ALT)) {
    if (!key.repeat) toggle_fullscreen();
    return;
  }
  key_event(key.scancode, true);
}

void on_mouse_motion(SDL_Event &ev) {
  mouse_dx += ev.motion.xrel;
  mouse_dy += ev.motion.yrel;
  if (host_renderer) SDL_ConvertEventToRenderCoordinates(host_renderer, &ev);
  mouse_x = ev.motion.x;
  mouse_y = ev.motion.y;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads CODES of one scripted event at `p`: up to 8 hexadecimal codes of at
// most 0xFFFF joined by "+", then "p" or "r" or nothing, then "," or the end.
// Returns the number of codes, or 0 when the event is malformed.
int parse_script_codes(const char *p, uint16_t *codes, char *mode, const char **next) {
  int n = 0;
  for (;;) {
    if (hex_digit(*p) < 0 || n == SCRIPT_CODES_MAX) return 0;
    uint32_t value = 0;
    for (; hex_digit(*p) >= 0; p++) {
      value = value * 16 + uint32_t(hex_digit(*p));
      if (value > 0xFFFF) return 0;
    }
    codes[n++] = uint16_t(value);
    if (*p != '+') break;
    p++;
  }
  *mode = 0;
  if (*p == 'p' || *p == 'r') *mode = *p++;
  if (*p != ',' && *p != 0) return 0;
  *next = p;
  return n;
}

void script_send(uint16_t code, bool release) {
  if (code > 0xFF) host_kbd_handler(uint8_t(code >> 8));
  host_kbd_handler(uint8_t(code | (release ? 0x80 : 0)));
}

// Scripted times count on the timer's ticks, not on the clock itself: the
// time of the last tick run, so a key falls due with the game's own clock
// however fast the machine runs it.
uint64_t script_now_ns() { return host_tick_ns() - host_clock_start_ns; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct script_wait {
  char name[SCRIPT_NAME_MAX];
  bool at_least;  // ">=", else "="
  long value;
};

// Reads a wait at `p`, just behind its "@": NAME, "=" or ">=", a decimal
// VALUE, then "," or the end. False when it is malformed.
bool parse_script_wait(const char *p, script_wait *w, const char **next) {
  size_t n = 0;
  for (; is_name_char(*p); p++) {
    if (n + 1 == SCRIPT_NAME_MAX) return false;
    w->name[n++] = *p;
  }
  w->name[n] = 0;
  if (n == 0) return false;
  w->at_least = *p == '>';
  if (w->at_least) p++;
  if (*p++ != '=') return false;
  if (!(*p >= '0' && *p <= '9') && *p != '-') return false;
  char *end;
  errno = 0;
  w->value = strtol(p, &end, 10);
  if (end == p || errno != 0 || (*end != ',' && *end != 0)) return false;
  *next = end;
  return true;
}

// Moves the script on behind the entry that ends at `next`.
void script_advance(const char *next) {
  if (*next == ',') script_pos = size_t(next + 1 - script);
  else script_ended = true;
}

// A wait at `at` (its "@"): true when it is satisfied and the script has
// moved on; false while it holds or when it ended the script.
bool script_wait_step(const char *at) {
  script_wait w;
  const char *next;
  long value;
  if (!parse_script_wait(at + 1, &w, &next)) {
    script_ended = true;
    return false;
  }
  if (!script_probe) return false;  // nothing answers yet: hold
  if (!script_probe(w.name, &value)) {
    script_ended = true;  // a name the game does not know
    return false;
  }
  if (w.at_least ? value < w.value : value != w.value) return false;
  script_base_ns = script_now_ns();
  script_advance(next);
  return true;
}

// A key event at `at`: played when its time has come.
void script_event_step(const char *at) {
  char *after_time;
  double t = strtod(at, &after_time);
  // A time that cannot be read, or that is no number at all, ends the script.
  if (after_time == at || *after_time != ':' || !std::isfinite(t)) {
    script_ended = true;
    return;
  }
  double elapsed = double(script_now_ns() - script_base_ns) / 1e9;
  if (elapsed < t) return;
  uint16_t codes[SCRIPT_CODES_MAX];
  char mode;
  const char *next;
  int n = parse_script_codes(after_time + 1, codes, &mode, &next);
  if (n == 0) {
    script_ended = true;
    return;
  }
  if (mode != 'r')
    for (int i = 0; i < n; i++) script_send(codes[i], false);
  if (mode != 'p')
    for (int i = n - 1; i >= 0; i--) script_send(codes[i], true);
  script_advance(next);
}

}  // namespace

void host_input_start() {
  mouse_x = mouse_y = mouse_dx = mouse_dy = 0;
  log_checked = false;
  SDL_free(script);
  const char *keys = SDL_getenv("HCD_KEYS");
  script = keys && *keys ? SDL_strdup(keys) : nullptr;
  script_pos = 0;
  script_ended = false;
  script_base_ns = 0;
}

void host_input_stop() {
  if (gamepad) SDL_CloseGamepad(gamepad);
  gamepad = nullptr;
  if (key_log) fclose(key_log);
  key_log = nullptr;
  SDL_free(script);
  script = nullptr;
}

void host_process_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_EVENT_QUIT:
        host_shutdown();
        exit(0);
      case SDL_EVENT_WINDOW_EXPOSED:
      case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      case SDL_EVENT_WINDOW_ENTER_FULLSCREEN:
      case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN:
        host_repaint = true;
        break;
      case SDL_EVENT_WINDOW_FOCUS_LOST:
        if (host_focus_lost_handler) host_focus_lost_handler();
        break;
      case SDL_EVENT_KEY_DOWN:
        on_key_down(ev.key);
        break;
      case SDL_EVENT_KEY_UP:
        key_event(ev.key.scancode, false);
        break;
      case SDL_EVENT_MOUSE_MOTION:
        on_mouse_motion(ev);
        break;
      case SDL_EVENT_GAMEPAD_ADDED:
        if (!gamepad) gamepad = SDL_OpenGamepad(ev.gdevice.which);
        break;
      case SDL_EVENT_GAMEPAD_REMOVED:
        if (gamepad && SDL_GetGamepadID(gamepad) == ev.gdevice.which) {
          SDL_CloseGamepad(gamepad);
          gamepad = nullptr;
        }
        break;
      default:
        break;
    }
  }
}

void host_set_script_probe(host_script_probe_fn probe) { script_probe = probe; }

// Satisfied waits let the entries behind them go in the same pump; at most
// one key event is played a pump.
void host_keys_script_step() {
  if (!script || !host_kbd_handler) return;
  while (!script_ended) {
    const char *at = script + script_pos;
    if (*at != '@') {
      script_event_step(at);
      return;
    }
    if (!script_wait_step(at)) return;
  }
}

void host_mouse_to_game(float mx, float my, int frame_w, int *x, int *y) {
  int lh = frame_w * 3 / 4 > 0 ? frame_w * 3 / 4 : 1;
  // Negative (a pointer in the left or top bar) and NaN both become 0.
  mx = mx > 0 ? SDL_min(mx, float(frame_w - 1)) : 0;
  my = my > 0 ? SDL_min(my, float(lh - 1)) : 0;
  *x = int(std::floor(double(mx) * 320 / frame_w));
  *y = int(std::floor(double(my) * 200 / lh));
}

int host_mouse_read(int *x, int *y, int *buttons) {
  host_process_events();
  int gx, gy;
  host_mouse_to_game(mouse_x, mouse_y, host_frame_w, &gx, &gy);
  SDL_MouseButtonFlags state = SDL_GetMouseState(nullptr, nullptr);
  int b = ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0);
  if (x) *x = gx;
  if (y) *y = gy;
  if (buttons) *buttons = b;
  return b & 1;
}

void host_mouse_motion(int *dx, int *dy) {
  host_process_events();
  int wx = int(mouse_dx), wy = int(mouse_dy);  // truncated towards zero
  mouse_dx -= float(wx);
  mouse_dy -= float(wy);
  if (dx) *dx = wx;
  if (dy) *dy = wy;
}

int host_joy_read(int *x, int *y, int *buttons) {
  if (!gamepad) return 0;
  int jx = SDL_GetGamepadAxis(gamepad, SDL_GAMEPAD_AXIS_LEFTX);
  int jy = SDL_GetGamepadAxis(gamepad, SDL_GAMEPAD_AXIS_LEFTY);
  if (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT)) jx = 32767;
  else if (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_DPAD_LEFT)) jx = -32768;
  if (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_DPAD_DOWN)) jy = 32767;
  else if (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_DPAD_UP)) jy = -32768;
  int b = (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_SOUTH) ? 1 : 0) |
          (SDL_GetGamepadButton(gamepad, SDL_GAMEPAD_BUTTON_EAST) ? 2 : 0);
  if (x) *x = jx;
  if (y) *y = jy;
  if (buttons) *buttons = b;
  return 1;
}

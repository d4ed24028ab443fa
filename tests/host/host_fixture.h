// A host started headless on a driven clock, with the keyboard bytes it
// delivers collected, for the host tests.
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_test.h"

namespace host_fixture {

// The driven clock: every read returns `now` and then adds `step`. Past
// `give_up` (when set) it ends the test program: a scripted run that never
// reaches its end fails on the driven clock instead of hanging.
inline uint64_t now = 0;
inline uint64_t step = 0;
inline uint64_t give_up = 0;
inline uint64_t driven_clock() {
  uint64_t t = now;
  now += step;
  if (give_up && t > give_up) {
    fprintf(stderr, "the driven clock passed its limit: the scripted run never came to its end\n");
    abort();
  }
  return t;
}

inline std::vector<uint8_t> bytes;
inline void collect_byte(uint8_t b) { bytes.push_back(b); }

inline int ticks_seen = 0;
inline void count_tick() { ticks_seen++; }

// The clock starts at 1000 s, far from 0, so that offsets show.
constexpr uint64_t START_NS = 1000000000000ull;

// The host's one window.
inline SDL_Window *window() {
  int n = 0;
  SDL_Window **all = SDL_GetWindows(&n);
  SDL_Window *w = n > 0 ? all[0] : nullptr;
  SDL_free(all);
  return w;
}

// Headless SDL; the software renderer straight away, since probing for a
// GPU renderer costs the offscreen driver a tenth of a second a window.
inline void headless_env() {
  setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

// A gamepad that SDL's virtual joystick driver plugs in; the host opens it
// as its joystick at the next pump.
struct virtual_pad {
  SDL_JoystickID id = 0;
  SDL_Joystick *joy = nullptr;

  // Plugs the pad in (true when it worked).
  bool attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "test pad";
    id = SDL_AttachVirtualJoystick(&desc);
    joy = id ? SDL_OpenJoystick(id) : nullptr;
    return joy != nullptr;
  }
  // The left stick at (x, y) with exactly the gamepad buttons `held` down.
  void set(int16_t x, int16_t y, const std::vector<int> &held) {
    SDL_SetJoystickVirtualAxis(joy, SDL_GAMEPAD_AXIS_LEFTX, x);
    SDL_SetJoystickVirtualAxis(joy, SDL_GAMEPAD_AXIS_LEFTY, y);
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
      bool down = std::find(held.begin(), held.end(), button) != held.end();
      SDL_SetJoystickVirtualButton(joy, button, down);
    }
    SDL_UpdateJoysticks();
  }
  // Unplugs it.
  void detach() {
    if (joy) SDL_CloseJoystick(joy);
    if (id) SDL_DetachVirtualJoystick(id);
    joy = nullptr;
    id = 0;
  }
};

}  // namespace host_fixture

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_fixture::headless_env();
    host_fixture::now = host_fixture::START_NS;
    host_fixture::step = 0;
    host_fixture::give_up = 0;
    host_fixture::bytes.clear();
    host_fixture::ticks_seen = 0;
    host_test_set_clock(host_fixture::driven_clock);
    ASSERT_TRUE(host_init(".", 3, false));
    host_set_kbd_handler(host_fixture::collect_byte);
    host_set_tick_handler(host_fixture::count_tick);
  }
  void TearDown() override {
    host_set_kbd_handler(nullptr);
    host_set_tick_handler(nullptr);
    host_set_focus_lost_handler(nullptr);
    host_shutdown();
    host_test_set_clock(nullptr);
  }
  // Starts the host for a whole game run: the scripted keys `keys`
  // (HCD_KEYS) whose waits `probe` answers, each clock read 0.5 ms later than
  // the last, and ten minutes of that clock at most, far more than any run
  // of the tests takes.
  void start_game_run(const std::string &keys, host_script_probe_fn probe) {
    setenv("HCD_KEYS", keys.c_str(), 1);
    HostTest::SetUp();
    unsetenv("HCD_KEYS");
    host_set_script_probe(probe);
    host_fixture::step = 500000;
    host_fixture::give_up = host_fixture::now + 600000000000ull;
  }
  // Sets the driven clock to `ns` after the tick clock's start.
  static void at(uint64_t ns) { host_fixture::now = host_clock_start() + ns; }
  static void at_seconds(double s) { at(uint64_t(s * 1e9 + 0.5)); }
  // Moves the driven clock on to `ns` after the tick clock's start in steps
  // of at most 100 ms, pumping after each, as a running game would: the
  // timer ticks keep up (a jump of more than 73 ticks would drop time). At
  // `ns` already, pumps once.
  static void run_to(uint64_t ns) {
    uint64_t target = host_clock_start() + ns;
    do {
      host_fixture::now = std::min(target, std::max(host_fixture::now, host_clock_start()) + STEP_NS);
      host_pump();
    } while (host_fixture::now < target);
  }
  static void run_to_seconds(double s) { run_to(uint64_t(s * 1e9 + 0.5)); }
  static constexpr uint64_t STEP_NS = 100000000;
};

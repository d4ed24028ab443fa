// Cost of the sound of one timer tick (OPL3 synthesiser and speaker, 303
// stereo frames) and of a 73-tick catch-up after a stall. Goal: under 5 % of
// a tick's real time (8192 / 1193182 s = 6.87 ms), i.e. under 343 us a tick.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/host.h"
#include "host/host_test.h"

namespace {

uint64_t driven_now;
uint64_t driven_clock() { return driven_now; }

// All nine channels of the chip sounding (a modulated voice each) and the
// speaker on: the most the game can ask of the synthesiser at once.
void busy_chip() {
  host_audio_reset();
  const int op[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  for (int ch = 0; ch < 9; ch++) {
    int m = op[ch], c = op[ch] + 3;
    host_opl_write(0x20 + m, 0x21);
    host_opl_write(0x40 + m, 0x10);
    host_opl_write(0x60 + m, 0xF2);
    host_opl_write(0x80 + m, 0x24);
    host_opl_write(0x20 + c, 0x22);
    host_opl_write(0x40 + c, 0x00);
    host_opl_write(0x60 + c, 0xF2);
    host_opl_write(0x80 + c, 0x24);
    host_opl_write(0xC0 + ch, 0x06);
    host_opl_write(0xA0 + ch, 0x41 + ch * 16);
    host_opl_write(0xB0 + ch, 0x32);
  }
  host_speaker(1193, true);
}

bool start_host() {
  setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  driven_now = 1000000000000ull;
  host_test_set_clock(driven_clock);
  if (!host_init(".", 1, false)) return false;
  busy_chip();
  host_audio_hold(true);  // nothing drains: the benchmark empties the stream
  host_audio_clear();
  return true;
}

// Ticks a second of the work measured: the goal, 5 % of a tick's real time
// at most, is 20 / (8192 / 1193182 s) = 2913 ticks a second or more.
void per_tick(benchmark::State &state, int ticks_per_iteration) {
  state.SetItemsProcessed(int64_t(state.iterations()) * ticks_per_iteration);
  state.SetLabel("ticks; goal >= 2913/s");
}

// One tick of sound as the pump makes it: render and queue.
void BM_audio_one_tick(benchmark::State &state) {
  if (!start_host()) {
    state.SkipWithError("host_init failed");
    return;
  }
  for (auto _ : state) {
    host_audio_for_one_tick();
    if (host_audio_queued() > 40000) host_audio_clear();
  }
  per_tick(state, 1);
  host_shutdown();
  host_test_set_clock(nullptr);
}
BENCHMARK(BM_audio_one_tick);

// A stall of a second: one pump runs 73 ticks (the clock then drops the
// rest). The stream starts empty, so about 37 slices are rendered and the
// rest are over the quarter-second bound, as after a real stall.
void BM_catch_up_73_ticks(benchmark::State &state) {
  if (!start_host()) {
    state.SkipWithError("host_init failed");
    return;
  }
  for (auto _ : state) {
    host_audio_clear();
    driven_now += 1000000000;
    host_pump();
  }
  per_tick(state, 73);
  host_shutdown();
  host_test_set_clock(nullptr);
}
BENCHMARK(BM_catch_up_73_ticks);

// The worst case of a catch-up: all 73 slices rendered (as if the device had
// drained everything), no queueing.
void BM_render_73_slices(benchmark::State &state) {
  busy_chip();
  int16_t buf[512 * 2];
  for (auto _ : state) {
    for (int i = 0; i < 73; i++) {
      host_audio_render(buf, 303);
      benchmark::DoNotOptimize(buf);
    }
  }
  per_tick(state, 73);
}
BENCHMARK(BM_render_73_slices);

}  // namespace

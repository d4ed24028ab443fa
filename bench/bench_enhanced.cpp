// One window frame of the enhanced view over a race on the sample game: the
// car at a leg's start with the mirror on, two game frames captured, then
// the window frame composed between them, at several scales, anti-aliasing
// levels and draw distances, on one thread and on all. Goals: the default
// (scale 4, aa 2) in at most 6.9 ms a window frame (a 144 Hz display), scale
// 8 with aa 2 in at most 25 ms, two threads at least 1.8 times as fast as
// one. The split (view, scene, front raster, mirror raster, paste) shows
// where the time goes. The capture of a game frame (with its far scenery)
// is timed alone: goal under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_game.h"
#include "dos/portcfg.h"
#include "enhanced/enh_compose.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_scene.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "flow/flow_start.h"
#include "gfx/vga.h"
#include "gfx/view.h"
#include "host/host.h"
#include "host/host_test.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "render/render.h"
#include "sample/sample_game.h"
#include "sim/sim_controls.h"

namespace {

constexpr int SETTLE_FRAMES = 12;

// The first leg of the play disk's course at the farthest detail, the car at
// its start with the mirror on (by night: rain, headlights and wipers), a
// few frames drawn and presented. False when it could not be set up.
bool race_frames(bool night) {
  if (!bench_game_started(true)) return false;
  ds_set_u8(ds::menu_view, 0);
  ds_set_u8(ds::sim_freeze, 0);
  ds_set_u8(ds::chase_view, 0);
  ds_set_u8(ds::detail_level, 2);
  leg_set_up();
  ds_set_u8(ds::mirror_on, 1);
  if (night) {
    ds_set_u8(ds::rain_level, 8);
    ds_set_u8(ds::weather_on, 1);
    ds_set_u8(ds::headlights_on, 1);
    ds_set_u8(ds::wipers_on, 1);
    ds_set_u8(ds::debug_keys, 1);
    if (!ds_u8(ds::debug_night)) key_debug_night();
  }
  enh_stop();
  for (int i = 0; i < SETTLE_FRAMES; i++) {
    frame_update();
    frame_draw();
    enh_cur->time_ns = uint64_t(i + 1) * 96000000ull;  // one game frame apart
    enh_pair_update();
    view_present();
  }
  return enh_cur->valid && enh_present.shown;
}

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// range: scale, aa, draw distance, threads (0 = all), night.
void BM_enh_window_frame(benchmark::State &state) {
  int scale = int(state.range(0)), aa = int(state.range(1)), dist = int(state.range(2));
  enh_init(true, scale, aa, 100, 70, dist);
  if (!race_frames(state.range(4) != 0)) {
    state.SkipWithError("the sample race did not start");
    return;
  }
  host_pool_restart(int(state.range(3)));
  std::vector<uint32_t> frame(size_t(320 * scale) * size_t(200 * scale));
  uint32_t palette[256];
  for (int i = 0; i < 256; i++) palette[i] = uint32_t(i) * 0x010101u;
  double split[5] = {};
  const EnhFrame *f = enh_cur;
  uint64_t t = f->time_ns + 48000000ull;  // half way to the next game frame
  for (auto _ : state) {
    double a = now_s();
    view_compute(t);
    double b = now_s();
    enh_scene_build(f, &enh_view);
    double c = now_s();
    enh_target_raster(&enh_front, f->ov_pixels, f->ov_pixel_count);
    double d = now_s();
    enh_target_raster(&enh_mirror, f->ov_pixels, f->ov_pixel_count);
    double e = now_s();
    uint32_t haze = enh_haze_rgb(f, palette);
    enh_paste_front(frame.data(), &enh_front, f, palette, haze);
    enh_paste_mirror(frame.data(), &enh_mirror, palette, haze);
    double g = now_s();
    split[0] += b - a;
    split[1] += c - b;
    split[2] += d - c;
    split[3] += e - d;
    split[4] += g - e;
  }
  double n = double(state.iterations());
  const char *names[5] = {"view_ms", "scene_ms", "front_ms", "mirror_ms", "paste_ms"};
  double total = 0;
  for (int i = 0; i < 5; i++) {
    state.counters[names[i]] = split[i] / n * 1e3;
    total += split[i];
  }
  state.counters["frame_ms"] = total / n * 1e3;
  state.counters["prims"] = enh_front.prim_count;
  state.counters["far_faces"] = f->far_face_count;
  host_pool_restart(0);
}

void window_frame_args(benchmark::internal::Benchmark *b) {
  b->ArgNames({"scale", "aa", "dist", "threads", "night"});
  for (int threads : {1, 0}) {
    for (int scale : {1, 4, 8})
      for (int aa : {1, 2, 4})
        if (scale * aa <= 16) b->Args({scale, aa, 7, threads, 0});
    b->Args({4, 2, 0, threads, 0});
    b->Args({4, 2, 8, threads, 0});
    b->Args({4, 2, 7, threads, 1});
  }
}
BENCHMARK(BM_enh_window_frame)->Apply(window_frame_args)->UseRealTime()->Unit(benchmark::kMillisecond);

// The capture of one game frame and its far scenery; range: draw distance.
void BM_enh_capture(benchmark::State &state) {
  enh_init(true, 4, 2, 100, 70, int(state.range(0)));
  if (!race_frames(false)) {
    state.SkipWithError("the sample race did not start");
    return;
  }
  for (auto _ : state) enh_frame_drawn();
  state.counters["far_faces"] = enh_cur->far_face_count;
  state.counters["far_vertices"] = enh_cur->far_vertex_count;
}
BENCHMARK(BM_enh_capture)->ArgName("dist")->Arg(0)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

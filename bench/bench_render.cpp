// One frame of the classic 3D view (frame_update + frame_draw, the enhanced
// view off) in a race on the sample game, at its busiest place: the road
// cell and heading of the sample courses' legs where the world builder emits
// the most faces, with the leg's vehicles in range (standing, as before the
// first gear, so that every frame shows the same scene), its sprites,
// objects and the windscreen in the frame; and the same place on a rainy night (rain at its
// heaviest, headlights and wipers on). Goal: under 0.25 ms a frame, next to
// the 96 ms that a frame of 14 timer ticks lasts. World building (a forced
// rebuild) and the drawing pass are timed alone too, and so are the frame's
// other steps, to show where the time goes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_game.h"
#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "flow/flow_start.h"
#include "host/host.h"
#include "host/host_test.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "render/render_mirror.h"
#include "render/render_raster.h"
#include "render/render_sprite.h"
#include "render/render_world.h"
#include "sample/sample_course.h"
#include "sample/sample_game.h"
#include "render/render_object.h"
#include "render/render_overlay.h"
#include "sim/sim_controls.h"
#include "sim/sim_physics.h"
#include "sim/sim_traffic.h"
#include "sound/api.h"

namespace {

// A frame of 14 timer ticks, as the race loop paces it by default.
constexpr double FRAME_TICKS_S = 14 * 8192.0 / 1193182.0;
constexpr double GOAL_S = 0.00025;
constexpr int HEADINGS = 8;           // the eight direction classes of the world builder
constexpr int SETTLE_FRAMES = 30;     // frames for the car to come to rest where it was put
constexpr uint8_t MAX_DETAIL = 2;

// The game's start-up up to its menus, the enhanced view off.
bool game_started() { return bench_game_started(false); }

// The start of a leg as race_run makes it, at a detail level.
void leg_start(uint16_t course, uint8_t leg, uint8_t detail) {
  ds_set_u16(ds::course_choice, course);
  scene_lst_load(course, ds::scene_path, ds::course_name);
  ds_set_u8(ds::leg_index, leg);
  ds_set_u8(ds::menu_view, 0);
  ds_set_u8(ds::sim_freeze, 0);
  ds_set_u8(ds::chase_view, 0);
  ds_set_u8(ds::detail_level, detail);
  leg_set_up();
}

// A camera place: a road cell of a leg and a heading.
struct place {
  uint16_t course = 0;
  int leg = 0;
  int cell = 0;
  uint16_t heading = 0;
  uint16_t faces = 0;  // the world builder's face count there
  std::string what;
};

bool road_char(char c) { return std::string("#SF=nuvkgR*W").find(c) != std::string::npos; }

uint16_t cell_centre_x(int cell) { return uint16_t((cell % 32) * 1024 + 512); }
uint16_t cell_centre_z(int cell) { return uint16_t((15 - cell / 32) * 1024 + 512); }

// The course of the play disk's course table whose code is `code`.
int course_index(const std::string &code) {
  for (uint16_t i = 0; i < ds_u8(ds::course_count); i++) {
    uint16_t at = uint16_t(ds::course_table + i * COURSE_CODE_WIDTH);
    if (ds_string(at).compare(0, COURSE_CODE_LEN, code) == 0) return i;
  }
  return -1;
}

// The face count of the world and the vehicles from the middle of every
// road cell of every leg in each of its eight direction classes; the most
// wins.
place busiest_place(uint8_t detail) {
  place best;
  for (const sample_leg_info &leg : sample_course_legs()) {
    int course = course_index(leg.course_code);
    if (course < 0) continue;
    leg_start(uint16_t(course), uint8_t(leg.leg), detail);
    for (int cell = 0; cell < 512; cell++) {
      if (!road_char(leg.rows[cell / 32][cell % 32])) continue;
      for (int h = 0; h < HEADINGS; h++) {
        ds_set_u16(ds::cam_x, cell_centre_x(cell));
        ds_set_u16(ds::cam_z, cell_centre_z(cell));
        ds_set_u16(ds::cam_heading, uint16_t(h * 0x2000));
        ds_set_u16(ds::built_cell, 0xFFFF);
        world_build_visible();
        objects_update();  // the vehicles in range, standing where the leg puts them
        if (ds_u16(ds::face_count) > best.faces) {
          best = {uint16_t(course), leg.leg, cell, uint16_t(h * 0x2000), ds_u16(ds::face_count),
                  leg.course_code + " leg " + std::to_string(leg.leg + 1) + " \"" + leg.title + "\""};
        }
      }
    }
  }
  return best;
}

void frame() {
  frame_update();
  frame_draw();
}

// The car put down in the middle of the place's cell, facing its heading,
// as car_leg_reset puts it on a leg's start; then frames until it rests.
bool car_at(const place &p) {
  uint16_t x = cell_centre_x(p.cell), z = cell_centre_z(p.cell);
  ds_set_u16(ds::spr_x, x);
  ds_set_u16(ds::spr_z, z);
  ds_set_u16(ds::spr_y, uint16_t(ds_u16(ds::eye_height) + (ds_u16(uint16_t(ds::cell_map + 2 * p.cell)) & 0x3F00)));
  ds_set_u8(ds::obj_heading, uint8_t((p.heading >> 8) - 64));
  car_leg_reset();
  // One frame held still finds the road's height under the camera.
  ds_set_u8(ds::sim_freeze, 1);
  frame();
  ds_set_u8(ds::sim_freeze, 0);
  uint16_t road = ds_u16(ds::ground_y);
  if (road == 0) return false;
  ds_set_u16(ds::spr_y, uint16_t(ds_u16(ds::eye_height) + road));
  car_leg_reset();
  // A new car empties the frame's sprite list: the world is built again,
  // as on a leg's first frame, and lists them anew.
  ds_set_u16(ds::built_cell, 0xFFFF);
  for (int i = 0; i < SETTLE_FRAMES; i++) frame();
  return ds_u16(ds::spr_x) == x && ds_u16(ds::spr_z) == z && ds_u16(ds::ground_y) != 0;
}

// The race on its busiest frame at a detail level (mirror on or off);
// false, with the benchmark skipped, when it could not be set up.
bool busy_race(benchmark::State &state, uint8_t detail, bool mirror) {
  if (!game_started()) {
    state.SkipWithError("the sample game did not start");
    return false;
  }
  static place found[MAX_DETAIL + 1];
  place &p = found[detail];
  if (p.faces == 0) {
    p = busiest_place(detail);
    if (p.faces == 0) {
      state.SkipWithError("no road cell on the sample courses");
      return false;
    }
  }
  leg_start(p.course, uint8_t(p.leg), detail);
  ds_set_u8(ds::mirror_on, mirror ? 1 : 0);
  if (!car_at(p)) {
    state.SkipWithError("the car did not come to rest on the road");
    return false;
  }
  int vehicles = 0;
  for (uint16_t e = 0; e < ds_u16(ds::obj_vehicle_count) && e < 160; e++)
    vehicles += ds_u16(uint16_t(ds::obj_fcount + 2 * e)) != 0;
  char label[200];
  snprintf(label, sizeof label, "%s, cell %d (col %d row %d), heading %04X, %u faces %u vertices %u sprites %d vehicles",
           p.what.c_str(), p.cell, p.cell % 32, p.cell / 32, p.heading, ds_u16(ds::face_count),
           ds_u16(ds::vertex_count), ds_u16(ds::sprite_list_count), vehicles);
  state.SetLabel(label);
  return true;
}

// Processor time of this process, in seconds: the machine may be shared,
// and the frame's own cost is what the goal is about.
double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The time of one frame in microseconds, how many such frames fit into the
// 96 ms of a 14-tick frame, and how many into the goal of 0.25 ms (at least
// 1 meets it).
void frame_counters(benchmark::State &state, double cpu_s) {
  double frame_s = state.iterations() ? cpu_s / double(state.iterations()) : 0;
  if (frame_s <= 0) return;
  state.counters["frame_us"] = frame_s * 1e6;
  state.counters["96ms/frame"] = FRAME_TICKS_S / frame_s;
  state.counters["0.25ms/frame"] = GOAL_S / frame_s;
}

// The whole classic frame: range(0) the detail level, range(1) the mirror.
void BM_classic_frame(benchmark::State &state) {
  if (!busy_race(state, uint8_t(state.range(0)), state.range(1) != 0)) return;
  double t0 = cpu_seconds();
  for (auto _ : state) frame();
  frame_counters(state, cpu_seconds() - t0);
}
BENCHMARK(BM_classic_frame)
    ->ArgNames({"detail", "mirror"})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// The same frame on a rainy night: the heaviest rain over the view and on
// the glass, the headlights' beams and the wipers sweeping.
void BM_classic_frame_rainy_night(benchmark::State &state) {
  if (!busy_race(state, MAX_DETAIL, true)) return;
  ds_set_u8(ds::rain_level, 8);
  ds_set_u8(ds::weather_on, 1);
  ds_set_u8(ds::headlights_on, 1);
  ds_set_u8(ds::wipers_on, 1);
  ds_set_u8(ds::debug_keys, 1);
  if (!ds_u8(ds::debug_night)) key_debug_night();  // the night's sky and colours
  double t0 = cpu_seconds();
  for (auto _ : state) frame();
  frame_counters(state, cpu_seconds() - t0);
}
BENCHMARK(BM_classic_frame_rainy_night)->Unit(benchmark::kMicrosecond);

// A frame after a rebuild: the world built anew and the full quicksort.
void BM_classic_frame_rebuilt(benchmark::State &state) {
  if (!busy_race(state, MAX_DETAIL, true)) return;
  double t0 = cpu_seconds();
  for (auto _ : state) {
    ds_set_u16(ds::built_cell, 0xFFFF);
    frame();
  }
  frame_counters(state, cpu_seconds() - t0);
}
BENCHMARK(BM_classic_frame_rebuilt)->Unit(benchmark::kMicrosecond);

// One step of the busiest frame at detail 2 with the mirror on, over and
// over on the state that the last frame left: where a frame's time goes.
void BM_step(benchmark::State &state, void (*step)()) {
  if (!busy_race(state, MAX_DETAIL, true)) return;
  for (auto _ : state) step();
}

// The frame's sprite list, projected, sorted and animated.
void sprites_prepare() { race_call(race_routines.sprites_frame_prepare); }

// The visible world built anew, as on entering a new cell or direction class.
void world_rebuild() {
  ds_set_u16(ds::built_cell, 0xFFFF);
  world_build_visible();
}

BENCHMARK_CAPTURE(BM_step, world_build, world_rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, car_physics, car_physics)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, vertices_project, vertices_project)->Unit(benchmark::kMicrosecond);
// The bubble pass over last frame's order, as on every frame without a rebuild.
BENCHMARK_CAPTURE(BM_step, faces_sort, faces_sort_keys)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, sky_ground, sky_ground_draw)->Unit(benchmark::kMicrosecond);
// Drawing alone: every face far to near into the view buffer (and the faces
// behind into the mirror), over the sky of the last frame.
BENCHMARK_CAPTURE(BM_step, draw_faces, draw_faces_and_sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, mirror_frame, mirror_frame_draw)->Unit(benchmark::kMicrosecond);
// The living course's share: the vehicles (parked and moving) into the frame,
// the frame's sprite list projected, sorted and animated, the run-time face
// colours, and the windscreen (dry, by day: the dashboard's edge and blades).
BENCHMARK_CAPTURE(BM_step, objects_update, objects_update)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, sprites_prepare, sprites_prepare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, runtime_colours, obj_runtime_colours_all)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_step, cockpit_overlays, cockpit_overlays)->Unit(benchmark::kMicrosecond);

}  // namespace

// The sample courses' files: each course compiled once (its text maps
// through sample_course_compile.cpp), then its stage, vehicle and lane files
// and each leg's leg map and sprites; the scene behind the menus; the cars'
// models.
#include <cstdio>
#include <cstdlib>

#include "sample/sample_cars.h"
#include "sample/sample_course.h"
#include "sample/sample_course_compile.h"
#include "sample/sample_course_things.h"

namespace {

constexpr int ROWS = SAMPLE_MAP_ROWS, CELLS = SAMPLE_MAP_CELLS;

// Legs are counted from 1 in the message, and any fault ends the tool.
[[noreturn]] void course_fault(const char *course, int leg, const std::string &err) {
  fprintf(stderr, "sample course %s leg %d: %s\n", course, leg + 1, err.c_str());
  abort();
}

// One model pool serves every leg of the course, so the stage file holds the union of the legs'
// own models.
struct built_course {
  const sample_course *course;
  sample_course_models models;
  std::vector<sample_compiled_map> maps;  // one a leg
};

const std::vector<built_course> &built_courses() {
  static const std::vector<built_course> courses = [] {
    std::vector<built_course> out;
    for (const sample_course *course : SAMPLE_COURSES) {
      built_course b{course, {}, {}};
      for (size_t leg = 0; leg < course->legs.size(); leg++) {
        const sample_course_leg &t = course->legs[leg];
        sample_compiled_map m;
        std::string err;
        // Compiling numbers the leg's models into the course pool. The start, the road path and
        // the lanes are then checked on the compiled map.
        if (!sample_compile_map(t.rows, t.levels, &b.models, &m, &err)) course_fault(course->code, int(leg), err);
        if (m.start < 0 || m.finish < 0) course_fault(course->code, int(leg), "a leg needs a start and a finish");
        if (sample_road_path(m).empty()) course_fault(course->code, int(leg), "no road from the start to the finish");
        if (!sample_lanes_check(m, &err)) course_fault(course->code, int(leg), err);
        b.maps.push_back(m);
      }
      out.push_back(std::move(b));
    }
    return out;
  }();
  return courses;
}

std::vector<uint8_t> stage_file(const sample_course_models &m) {
  // A stage with no own models is written as a directory of a single default plan, with a count of
  // 1.
  if (m.own.plans.empty()) {  // a course of shared models only still has a stage
    model_directory d;
    d.add(cell_build(cell_plan{}).bytes());
    return d.bytes(1);
  }
  return m.own.dir.bytes(int(m.own.plans.size()));
}

const sample_compiled_map &menu_map() {
  static const sample_compiled_map m = [] {
    sample_compiled_map out;
    std::string err;
    // Uses shared models only, on a flat map, and must pass the same lane check as a course.
    if (!sample_compile_map(SAMPLE_MENU_SCENE_ROWS, nullptr, nullptr, &out, &err) || !sample_lanes_check(out, &err))
      course_fault("MENUSCN", 0, err);
    return out;
  }();
  return m;
}

}  // namespace

std::vector<sample_file> sample_course_files() {
  std::vector<sample_file> files;
  for (const built_course &b : built_courses()) {
    std::string code = b.course->code;
    std::vector<uint8_t> stage = stage_file(b.models), vehicles = sample_vehicle_models_file();
    std::vector<uint8_t> lanes = sample_lanes_file(&b.models);
    // The stage, vehicle and lane files by the course's name (their tails
    // replace the leg's letter); the leg map and sprites by the leg's.
    files.push_back({code + SAMPLE_STAGE_TAIL, 0, stage});
    files.push_back({code + SAMPLE_VEHICLES_TAIL, 0, vehicles});
    files.push_back({code + SAMPLE_LANES_TAIL, 0, lanes});
    for (size_t leg = 0; leg < b.maps.size(); leg++) {
      const sample_course_leg &t = b.course->legs[leg];
      const sample_compiled_map &m = b.maps[leg];
      std::string stem = code + char('A' + leg);
      sample_leg_setting set;
      set.night = t.night, set.sun_dir = t.sun_dir, set.wind_dir = t.wind_dir, set.traffic = t.traffic;
      // The player's car faces the way the start's road leaves.
      uint16_t heading = sample_heading_of_side(m.start_side);
      files.push_back({stem + SAMPLE_LEG_MAP_TAIL, 0, sample_leg_map_file(m, m.start, heading, set)});
      files.push_back({stem + SAMPLE_SPRITES_TAIL, 0, sample_sprite_file()});
    }
  }
  for (const sample_car &car : SAMPLE_CARS)
    files.push_back({std::string(car.code) + SAMPLE_MODEL_TAIL, 0, sample_car_model_file(car.model)});
  return files;
}

std::vector<uint8_t> sample_menu_scene_file(const std::string &name) {
  // Each name is matched exactly, and any other name gets an empty file.
  if (name == "MENUSCN.DAT") return sample_shared_models().dir.bytes(SAMPLE_SHARED_MODELS);
  if (name == "MENUSCNV.DAT") return sample_vehicle_models_file();
  if (name == "MENUSCNL.DAT") return sample_lanes_file(nullptr);
  if (name == "MENUSCNS.DAT") return sample_sprite_file();
  if (name == "MENUSCNM.DAT") {
    sample_leg_setting set;
    set.menu = true;
    // The menu car faces 0x4000, east.
    return sample_leg_map_file(menu_map(), SAMPLE_MENU_CAR_CELL, 0x4000, set);
  }
  return {};
}

std::vector<sample_leg_info> sample_course_legs() {
  std::vector<sample_leg_info> legs;
  for (const built_course &b : built_courses())
    for (size_t leg = 0; leg < b.maps.size(); leg++) {
      const sample_compiled_map &m = b.maps[leg];
      const sample_course_leg &t = b.course->legs[leg];
      sample_leg_info info;
      info.course_code = b.course->code;
      info.leg = int(leg);
      info.title = t.title;
      for (int r = 0; r < ROWS; r++) {
        info.rows.push_back(t.rows[r]);
        // Level rows are copied only when the leg has them.
        if (t.levels[0]) info.levels.push_back(t.levels[r]);
      }
      info.cell_map.assign(m.words, m.words + CELLS);
      info.start_cell = m.start;
      info.finish_cell = m.finish;
      info.start_heading = sample_heading_of_side(m.start_side);
      info.night = t.night;
      legs.push_back(info);
    }
  return legs;
}

// Compiles with shared models only and keeps just the cell map.
bool sample_compile_shared_map(const char *const rows[16], const char *const levels[16], std::vector<uint16_t> *cell_map,
                               std::string *err) {
  sample_compiled_map m;
  if (!sample_compile_map(rows, levels, nullptr, &m, err)) return false;
  cell_map->assign(m.words, m.words + CELLS);
  return true;
}

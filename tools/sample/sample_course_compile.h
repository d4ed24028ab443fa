// The compiler of the sample courses' text maps (their legend is in
// sample_course_data.h) into the game's cell map and cell models, and the
// writers of a compiled leg's lanes and leg map (sample_course_leg_map.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "sample/sample_course_cells.h"
#include "sample/sample_course_data.h"

constexpr int SAMPLE_MAP_CELLS = SAMPLE_MAP_COLUMNS * SAMPLE_MAP_ROWS;
// Cell models 0..63 are shared by every course (MENUSCN.DAT); a course's
// stage file holds up to 192 more of its own, numbered from 64.
constexpr int SAMPLE_SHARED_MODELS = 64, SAMPLE_COURSE_MODELS = 192;

// The sides of a map cell by index, 0 north (+Z, the row above) clockwise:
// their mask bits and the steps to the neighbour's row and column.
extern const uint8_t SAMPLE_SIDES[4];
extern const int SAMPLE_SIDE_DROW[4], SAMPLE_SIDE_DCOL[4];
// A mask turned by quarter turns: a model placed with one quarter turn
// shows its north side to the east.
uint8_t sample_turn_mask(uint8_t mask, int q);
int sample_side_index(uint8_t side);

// Cell models by their plans: each plan built once.
struct sample_model_pool {
  model_directory dir;
  std::map<std::string, int> index;
  std::vector<cell_plan> plans;

  int find(const cell_plan &s) const;  // -1: not in the pool
  int add(const cell_plan &s);
};
// The models every course shares (MENUSCN.DAT): open country, the common
// road pieces and buildings.
const sample_model_pool &sample_shared_models();

// A course's model numbers: the shared model that fits, else one of the
// course's own (made once).
struct sample_course_models {
  sample_model_pool own;
  std::string err;

  int number(const cell_plan &s);  // -1 with `err` when the course has no room left
  const cell_plan &plan(int model) const;
  int count() const;
};

struct sample_placed_cell {
  cell_plan plan;
  int q = 0, level = 0;  // quarter turns of the model; the level of the map
  bool road = false;
  char c = '.';
};

struct sample_compiled_map {
  sample_placed_cell cells[SAMPLE_MAP_CELLS];
  uint16_t words[SAMPLE_MAP_CELLS];  // the cell map
  int start = -1, finish = -1;
  uint8_t start_side = 0;  // the start's road leaves this way (world side index)
};

// Compiles one text map (levels null or all null: every cell on level 0).
// With `models` null only the shared models serve. False with a message in
// `err` ("row r column c: ...") when the map is not well formed.
bool sample_compile_map(const char *const rows[SAMPLE_MAP_ROWS], const char *const levels[SAMPLE_MAP_ROWS],
                        sample_course_models *models, sample_compiled_map *out, std::string *err);

// ---- lanes and leg maps ---------------------------------------------------------------------------

// The path of the road from the start to the finish (cells in order; empty
// when the road does not lead there).
std::vector<int> sample_road_path(const sample_compiled_map &m);
// The lane block: 256 word offsets, one per cell model (shared and the
// course's own; `models` null: shared only), each to the model's waypoints.
std::vector<uint8_t> sample_lanes_file(const sample_course_models *models);
// The lanes of a compiled map join up as the traffic follows them: every
// branch leads to a record of its own list, every list fits a lane counter,
// and every way out of a cell leads into a way in of the cell beside it.
// False with a message in `err` ("row r column c: ...") when they do not.
bool sample_lanes_check(const sample_compiled_map &m, std::string *err);
// The heading along a world side (0 north, 0x4000 east).
uint16_t sample_heading_of_side(int side);

struct sample_leg_setting {
  bool night = false;
  uint8_t sun_dir = 2;
  uint16_t wind_dir = 0x4000;
  bool menu = false;  // the scene behind the menus: no road to drive, no rivals
  std::span<const sample_traffic> traffic;
};
// The leg map file: the player's car in cell `start` facing `heading`, the
// rivals behind it, the leg's traffic (each vehicle on a waypoint of its
// lane), cars parked in the village streets, the lighthouse's beam and the
// level crossing's barriers. A traffic row that names no lane of its cell,
// or a leg with more objects than the table holds, ends the program with a
// message.
std::vector<uint8_t> sample_leg_map_file(const sample_compiled_map &m, int start, uint16_t heading,
                                         const sample_leg_setting &set);

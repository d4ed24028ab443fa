// The sample courses: every file a race reads for each leg of every sample
// course and for every sample car, the scene behind the menus, and the
// image's tables of the 3D view (file-name tails, visibility of map cells,
// sprite scaling patterns, colour pairs).
//
// A leg is written as a text map, one character a map cell (see the legend
// in sample_course_data.h), with an optional map of levels; a compiler
// (sample_course_compile.h) turns it into the game's cell map, cell models,
// lanes and leg map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/sample_course_data.h"
#include "sample/sample_files.h"
#include "sample/sample_image.h"
#include "sample/sample_sim.h"

// Where the leg loads put their files: the names behind the course code (and
// the leg's letter) and behind the car code.
constexpr char SAMPLE_SPRITES_TAIL[] = ".SPR";   // code + letter: DS:2500
constexpr char SAMPLE_STAGE_TAIL[] = ".STG";     // cell models from 64
constexpr char SAMPLE_VEHICLES_TAIL[] = ".VEH";
constexpr char SAMPLE_LANES_TAIL[] = ".LAN";
constexpr char SAMPLE_MODEL_TAIL[] = ".MDL";     // car code: the car's model, a rival's data
constexpr char SAMPLE_RIVAL_NAME_TAIL[] = ".LST";  // car code: its first 19 bytes name it
constexpr char SAMPLE_LEG_MAP_TAIL[] = ".MAP";   // code + letter
// The palette of the 3D view (entries 16..127), loaded by the main menu and
// named for the cockpit at the start of the car record.
constexpr char SAMPLE_VIEW_PALETTE[] = "MENULO.PAL";
// The cockpit's palette for colours 128 up: this tail behind the car's code
// (the car-select palette), named 11 bytes into the car record.
constexpr char SAMPLE_CAR_PALETTE_TAIL[] = "S.PAL";
constexpr uint16_t SAMPLE_CAR_PALETTE_AT = 11;

// The map's level 0 lies this many levels up: the face under the car is
// found by comparing heights as unsigned numbers with 0 for none, so every
// face a car may stand on (fields, water and banks included) lies above 0.
constexpr int SAMPLE_BASE_LEVEL = 1;

// The leg map covers DS:9592 (leg_map) up to the end of the object table's
// lanes (DS:AFB8).
constexpr uint16_t SAMPLE_LEG_MAP_SIZE = 0xAFB9 - 0x9592;
constexpr uint16_t SAMPLE_LEG_GRAVITY = SAMPLE_GRAVITY;  // the sample cars are tuned for it

// The cockpit's compass strip (rows 0..7 of the top bar's picture, 152
// columns): a whole turn in 128 columns, north (heading 0, +Z, row 0 of the
// map) at column 28, east at 60, south at 92, west at 124, and columns 0..23
// again at 128..151. The top bar shows 24 columns of it from (compass_offset
// + the heading's high byte) / 2 on, the heading's own bearing at the 12th
// of them, so the leg maps' compass_offset puts north there at heading 0.
constexpr int SAMPLE_COMPASS_NORTH_COLUMN = 28;
constexpr int SAMPLE_COMPASS_CENTRE = 12;
constexpr uint8_t SAMPLE_COMPASS_OFFSET = uint8_t(2 * (SAMPLE_COMPASS_NORTH_COLUMN - SAMPLE_COMPASS_CENTRE));

// Image content: the tails and open modes of the leg loads, the palette
// name, the visibility records and rows and the sprite scaling patterns of
// segment 1E12, pair_colours, vga_solid_colours, the sprite scale steps.
void sample_put_course(sample_image *img);

// Every file of the courses' legs and of the cars' models (loose files).
std::vector<sample_file> sample_course_files();

// The 3D view's palette file: 112 entries for 16..127.
std::vector<uint8_t> sample_view_palette();

// The scene behind the menus, by file name: MENUSCN.DAT (cell models 0..63,
// shared by every course) and MENUSCNV.DAT, MENUSCNL.DAT, MENUSCNM.DAT,
// MENUSCNS.DAT (vehicles, lanes, leg map, sprites). Empty for other names.
std::vector<uint8_t> sample_menu_scene_file(const std::string &name);

// ---- for the tests ------------------------------------------------------------------------

// A leg of a sample course as compiled.
struct sample_leg_info {
  std::string course_code;
  int leg;                  // 0..
  std::string title;
  std::vector<std::string> rows, levels;  // the text map (levels empty: all 0)
  std::vector<uint16_t> cell_map;  // 512 words
  int start_cell, finish_cell;     // row * 32 + column
  uint16_t start_heading;          // 0 north (+Z), 0x4000 east
  bool night;
};
std::vector<sample_leg_info> sample_course_legs();

// Compiles one text map (16 rows of 32 characters, levels optional: null or
// 16 rows of digits and '/' for ramp cells) against the models shared by
// every course only. False with a message when the map is not well formed
// or needs a model that is not shared.
bool sample_compile_shared_map(const char *const rows[16], const char *const levels[16],
                               std::vector<uint16_t> *cell_map, std::string *err);

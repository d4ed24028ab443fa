// The sample courses as data: a record a course, each in a file of its own
// (sample_course_coast.cpp, sample_course_ridge.cpp), and the scene behind
// the menus. The compiler (sample_course_compile.cpp) turns the text maps
// into the game's cell map, cell models, lanes and leg maps.
//
// A leg is a text map of 16 rows of 32 characters, one character a map cell;
// row 0 is the north edge (+Z), column 0 the west edge (-X).
//
// Roads (each joins the road cells beside it, and those give its shape):
//   #  asphalt            any shape: a straight, a bend, a junction of three,
//                         a crossing of four, a road's end
//   g  a gravel track     any shape, as '#'
//   S  the start          a road's end only (one road beside it); the car
//                         stands in it facing along the road
//   F  the finish line    straight only
//   =  a bridge           straight only; water beneath it
//   n  over a crest       straight only
//   u  through a dip      straight only
//   v  a village street   straight only; cars parked at its side
//   k  between stone walls  straight only
//   R  rain begins        straight only
//   *  snow begins        straight only
//   W  wind begins        straight only
//   X  a level crossing   straight only, with the railway across it (its
//                         gates and warning lights stand beside the road)
// A leg has one start and one finish, and a road between them.
//
// The railway (two tracks, trains keep to the right as cars do; each
// railway cell joins the railway cells beside it):
//   r  the line           straight only
//   T  the end of the line  the railway on one side only: a station, the
//                         tracks joined in a loop round its platform
//   X  (above) where the line crosses a road; one a leg
//
// Scenery:
//   .  grass   ,  crops   :  a ploughed field   t  trees   s  sand
//   ~  water (a shore where it meets land)      ^  a rocky hill
//   h  a house   b  a barn   c  a church   L  a lighthouse (facing a road
//   beside them, if there is one; one lighthouse a leg, its beam turning)
//
// Levels (optional), one character a cell: a digit is the cell's level (256
// height units each); '/' a ramp, which carries a straight plain road ('#'
// or 'g'): a run of ramps climbs from the level at one end to the level at
// the other, one level up. Land drops at most one level to its neighbour,
// and joined road cells meet at the same height.
//
// The light and the weather of a leg:
//   sun_dir   where the sun (the moon at night) stands, in eighths of a turn
//             clockwise from the north: 0 north (+Z), 1 north-east, 2 east
//             (+X), ... 7 north-west.
//   wind_dir  where the wind blows from once a 'W' cell starts it, an angle
//             as the game's headings: 65536 a full turn, clockwise, 0 from
//             the north (+Z), 0x4000 from the east (+X). A car heading
//             wind_dir drives into a head wind.
#pragma once

#include <cstdint>
#include <span>

constexpr int SAMPLE_MAP_COLUMNS = 32, SAMPLE_MAP_ROWS = 16;

// The traffic of a leg, a row a vehicle (or a train: the locomotive and
// its two carriages behind it): it starts in the cell at (row, column), in
// the lane that leaves the cell towards `toward` ('N', 'E', 'S' or 'W'),
// at the lane's waypoint `waypoint` (0 its way into the cell; a train needs
// room for its carriages behind it), heading along the lane.
enum class sample_vehicle : uint8_t { hatchback, van, lorry, taxi, police, police_estate, train };
// How a vehicle chooses at a junction: it keeps to the road it is on, or
// turns off at random.
enum class sample_driving : uint8_t { keeps_on = 2, turns_off = 5, patrols = 7 };
struct sample_traffic {
  int row, column;
  char toward;
  uint8_t waypoint;
  sample_vehicle what;
  sample_driving driving;
  uint8_t speed_class;  // 0 slowest .. 3 as fast as the rivals
};

struct sample_course_leg {
  const char *title;
  const char *rows[SAMPLE_MAP_ROWS];
  const char *levels[SAMPLE_MAP_ROWS];  // all null: every cell on level 0
  bool night;
  uint8_t sun_dir;    // 0 north .. 7 north-west
  uint16_t wind_dir;  // 0 from the north, 0x4000 from the east
  std::span<const sample_traffic> traffic;
};

struct sample_course {
  const char *code;  // 7 characters: the stem of the course's file names
  const char *name;  // its .LST file's name, which the menus show
  uint8_t radio[3];  // the tune of radio station A, B and C (sample_radio_music)
  std::span<const sample_course_leg> legs;
};

extern const sample_course SAMPLE_COURSE_COAST, SAMPLE_COURSE_RIDGE;

// The courses of the sample play disk, in its order.
inline constexpr const sample_course *SAMPLE_COURSES[] = {&SAMPLE_COURSE_COAST, &SAMPLE_COURSE_RIDGE};

// The scene behind the menus: a map of shared models only, and the cell the
// car waits in.
extern const char *const SAMPLE_MENU_SCENE_ROWS[SAMPLE_MAP_ROWS];
extern const int SAMPLE_MENU_CAR_CELL;

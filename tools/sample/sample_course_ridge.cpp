// RIDGE PASS: curves that need steering, a crest and a dip, a river and its
// bridge, the climb onto the ridge between stone walls in rain and wind,
// and a night run through the snow; traffic both ways and police on patrol.
// (The legend is in sample_course_data.h.)
#include "sample/sample_course_data.h"

namespace {

// Traffic both ways, a police car on patrol on each leg but the last.
const sample_traffic MILL_VALLEY_TRAFFIC[] = {
    {3, 11, 'N', 0, sample_vehicle::police, sample_driving::patrols, 2},
    {8, 21, 'W', 0, sample_vehicle::van, sample_driving::keeps_on, 1},
    {10, 24, 'N', 0, sample_vehicle::hatchback, sample_driving::turns_off, 1},
    {12, 19, 'W', 0, sample_vehicle::lorry, sample_driving::keeps_on, 0},
    {12, 13, 'E', 0, sample_vehicle::police_estate, sample_driving::patrols, 1},
};
// Read as row then column of the leg's map, each start lands on a path character. {12, 8} is in
// row 12's run S####### heading 'E'. {5, 11} is in column 11's vertical run heading 'S'. {2, 13}
// is in the kkk run of row 2 heading 'W'.
const sample_traffic RIDGE_TRAFFIC[] = {
    {12, 8, 'E', 0, sample_vehicle::taxi, sample_driving::keeps_on, 0},
    {5, 11, 'S', 0, sample_vehicle::hatchback, sample_driving::keeps_on, 1},
    {2, 13, 'W', 0, sample_vehicle::police, sample_driving::patrols, 1},
};
// Starts checked the same way: row 11, column 10 falls in the #####u### run heading 'E'; column 7
// runs down the rows for 'N'; row 2, column 14 lies in ##### after vvvv, heading 'W'.
const sample_traffic FERRY_TRAFFIC[] = {
    {11, 10, 'E', 0, sample_vehicle::taxi, sample_driving::keeps_on, 1},
    {5, 7, 'N', 0, sample_vehicle::van, sample_driving::keeps_on, 0},
    {2, 14, 'W', 0, sample_vehicle::hatchback, sample_driving::turns_off, 1},
};

// Each leg has 16 map rows of 32 characters. Only THE RIDGE fills the second grid, with 0, 1 and
// '/'; the others pass {}. Only NIGHT FERRY sets the flag after the grids. The last field points
// at that leg's traffic array.
const sample_course_leg LEGS[] = {
    {"MILL VALLEY",
     {"tttttttt,,,,,,......tttttt..tttt",
      "t....S##n###,,,,....,,,,..t...tt",
      "t..h.......#,,,,..h.,,,,......tt",
      "....,,,,...#.......::::....,,,..",
      "~~~~~~~~~~~=~~~~~~~~~~~~~~~~~~~~",
      "....,,,,...#.......::::...,,,...",
      "..b........#gggb....::::........",
      ".....tt....#.......c..........tt",
      ".....tt....########u#####....ttt",
      "..,,,,..........h.......#....ttt",
      "..,,,,...tt.............#......t",
      ":::.....ttt....h....h...#.......",
      ":::........####F#########.......",
      "....tt....,,,,.......,,,,..tt...",
      "...ttt....,,,,..h....,,,,..ttt..",
      "tttttt.........................t"},
     {},
     false, 2, 0x2000, MILL_VALLEY_TRAFFIC},
    {"THE RIDGE",
     {"tttttt^^^^^^^^^^^^^^^^^^tttttttt",
      "ttt...^^^^..........^^^^..tttttt",
      "tt....^^...#kkkWkkk#F##...^^ttt.",
      "......^^...k......^^^^.....^^...",
      "...,,,.....#.......^^^.........,",
      "...,,,.....#...................,",
      "....h......R....,,,,......::::..",
      "...........#....,,,,......::::..",
      "..........##....h.........::::..",
      "..........#.....................",
      ",,,,......#.......tt......,,,,,,",
      ",,,,......#.......tt......,,,,,,",
      "...S#######..h.....t...,,,,.....",
      "......::::..........tt..,,,,....",
      "ttt...::::...........ttt.....ttt",
      "tttttt...................ttttttt"},
     {"00111111111111111111111111000000",
      "00111111111111111111111111000000",
      "00111111111111111111111111000000",
      "00111111111111111111111111000000",
      "00000000000/00000000000000000000",
      "00000000000/00000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000",
      "00000000000000000000000000000000"},
     false, 1, 0x6000, RIDGE_TRAFFIC},
    {"NIGHT FERRY",
     {"tttttttttt......tttttttttttttttt",
      "ttttt.......h.c.h....tttttttt..t",
      "ttt....#vvvv#####F##....tttt...t",
      "ttt....#...h......h.....tt.....t",
      "tt..h..#...........,,,,........t",
      "tt.....#......:::..,,,,...ttt...",
      "t......*......:::.........ttt...",
      "t......#.........h.....,,,,.....",
      "~~~~~~~=~~~~~~~~~~~~~~~~~~~~~~~~",
      "t......#.......,,,,......tt.....",
      "t..b...#.......,,,,......tt.....",
      "tt.....#####u###........tttt....",
      "ttt............#..h.....ttt.....",
      "tttt.....,,,,..#.........tt.....",
      "ttttt....,,,,..S........,,,,..tt",
      "tttttttt.................tttttt."},
     {},
     true, 6, 0x4000, FERRY_TRAFFIC},
};

}  // namespace

// constinit makes the compiler reject this definition unless it is initialized at compile time, so
// the course exists before any dynamic initializer reads it. LEGS and the traffic arrays are
// internal to this file and reachable elsewhere only through it.
constinit const sample_course SAMPLE_COURSE_RIDGE = {"SRIDGE2", "RIDGE PASS", {0, 1, 2}, LEGS};

// COAST ROAD: two short straight legs, for a first drive and for scripted
// runs: the accelerator alone takes the car to the finish. (The legend is in
// sample_course_data.h.)
#include "sample/sample_course_data.h"

namespace {

const sample_course_leg LEGS[] = {
    {"HARBOUR ROAD",
     {"tttt....,,,,tttt^^^^tttt....tttt",
      "ttt..,,,,,,,..ttt^^^tt...,,,..tt",
      ".....,,,::::....ttt^^t...,,,....",
      "..b..,,,::::..h....tt....:::..h.",
      "....,,,,....,,,,.....c....:::...",
      ",,,,,,..tt..,,,,..h.......,,,,,,",
      "::::....tt....,,,,,,....tt..,,,,",
      "::::..h.......,,,,,,..h.tt......",
      "......h...h.....h.........h.....",
      "..S##########F###...............",
      "...........t.........t..........",
      "ssssssssssssssssssssssssssssssss",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~L~~~~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
     {},
     false, 3, 0x4000},
    {"LIGHTHOUSE LANE",
     {"tttttttt..........tttttttttttttt",
      "ttttt...,,,,.....#..tttt....tttt",
      "tt....,,,,,,..h..F..h.tt..,,,..t",
      "..::::,,,,....b..#.....,,,,,,...",
      "..::::......h...h#.....,,,,,,...",
      "....,,,,,,,......#..........::::",
      ",,..,,,,,,,..h...#....t.....::::",
      ",,..........c....v...h.tt.......",
      "....::::.........v..............",
      "....::::......h..v.........,,,..",
      "..tt............h#......,,,,....",
      "..tt.............#......,,,,....",
      "sssssssssssssssssSssssssssssssss",
      "~~~~~~~~~~~~~~~sssss~~~~~~L~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
     {},
     false, 1, 0x4000},
};

}  // namespace

constinit const sample_course SAMPLE_COURSE_COAST = {"SCOAST1", "COAST ROAD", {0, 1, 2}, LEGS};

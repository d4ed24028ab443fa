// COAST ROAD: two short straight legs, for a first drive and for scripted
// runs: the accelerator alone takes the car to the finish. A lighthouse
// turns its beam off the shore; on the second leg the road crosses the
// coast railway two cells past the start (the accelerator alone takes the
// car there in some 130 frames), and a train runs between the stations at
// either end of the line. No traffic shares the road. (The legend is in
// sample_course_data.h.)
#include "sample/sample_course_data.h"

namespace {

// The train comes from the east towards the level crossing.
const sample_traffic COAST_TRAIN[] = {
    {10, 21, 'W', 5, sample_vehicle::train, sample_driving::keeps_on, 1},
};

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
     false, 3, 0x4000, {}},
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
      ".TrrrrrrrrrrrrrrrXrrrrrrrrrrrrT.",
      "..tt............h#......,,,,....",
      "sssssssssssssssssSssssssssssssss",
      "~~~~~~~~~~~~~~~sssss~~~~~~L~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
     {},
     false, 1, 0x4000, COAST_TRAIN},
};

}  // namespace

constinit const sample_course SAMPLE_COURSE_COAST = {"SCOAST1", "COAST ROAD", {0, 1, 2}, LEGS};

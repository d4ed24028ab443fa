// The scene behind the menus: the car waits on a village road. (The legend
// is in sample_course_data.h.)
#include "sample/sample_course_data.h"

const char *const SAMPLE_MENU_SCENE_ROWS[SAMPLE_MAP_ROWS] = {
    "tttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttt",
    "tt,,,,,,,,,,,,,,,,,,,,,,,,,,,,tt", "tt,,,,,,,,,,,,,,,,,,,,,,,,,,,,tt",
    "tt..............................", "tt....h.....h....h.....h......tt",
    "tt##############################", "tt..........h......h..........tt",
    "tt..,,,,........,,,,......,,,,tt", "tt..,,,,........,,,,......,,,,tt",
    "tttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttt",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
};

// The chase camera of the menu looks south across the road at the car, with
// the house beyond it; nothing stands beside the road in the camera's way.
const int SAMPLE_MENU_CAR_CELL = 6 * SAMPLE_MAP_COLUMNS + 19;

// The race set-up and the race loop.
#include "flow/flow_race.h"

void race_run() {}
void race_opponents_pick() {}
void stage_load_objects() {}
void leg_map_load() {}
void car_leg_reset() {}
void flow_race_install() {}

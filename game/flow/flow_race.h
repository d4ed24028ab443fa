// The race: one leg for one player, from loading the leg's files to its end,
// frame by frame at the pace of the frame ticks.
#pragma once

// One leg for current_player.
void race_run();
// rival1_car and rival2_car for the whole race.
void race_opponents_pick();
// The leg's files and the per-leg state.
void stage_load_objects();
// The leg map, with the weight option applied.
void leg_map_load();
// The car on the start of the leg.
void car_leg_reset();
// Installs the race in the state machine and the live view in the main menu.
void flow_race_install();

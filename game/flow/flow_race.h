// The race: one leg for one player, from loading the leg's files to its end,
// frame by frame at the pace of the frame ticks.
#pragma once

#include <cstdint>

// One leg for current_player.
void race_run();
// The frames driven on the leg being run (the race log's frame numbers):
// 0 during the leg's set-up, after it and from the frame that ends it.
uint32_t race_leg_frames();
// rival1_car and rival2_car for the whole race.
void race_opponents_pick();
// The leg's files and the per-leg state.
void stage_load_objects();
// The leg map, with the weight option applied.
void leg_map_load();
// The car on the start of the leg.
void car_leg_reset();
// The leg's start, in the race and behind the main menu: its files and
// state (stage_load_objects), a new car on its start (car_leg_reset), the
// top bar's reset.
void leg_set_up();
// A watcher of the race loop, for debugging aids and tests (the game sets
// none): called after every frame of a leg with the leg's frame number (from
// 0), once the frame's steps and the pause behind them are done, at the tick
// the next frame begins. A watcher that sets race_phase to 3 ends the leg
// with that frame. nullptr: none.
void race_frame_watch(void (*watcher)(uint32_t frame));
// Installs the race in the state machine and the live view in the main menu
// (every other entry of the two unset).
void flow_race_install();

// The weather triggers on the road (wind, rain, snow, finish): applied once
// per frame when the surface under the car is a new one.
void weather_triggers();
// One step of a weather level: rising by `step` it stops at `top`, falling
// it stops at 0.
int16_t weather_level_step(int16_t level, bool rising, int16_t step, int16_t top);
// The pause between frames: pumps the host until host_frame_ticks() timer
// ticks have passed since tick `count`.
void race_pace(uint16_t count);

// The game flow's state machine: title, menus, race and scores, and the
// program's exits.
#pragma once

#include <cstdint>

constexpr uint16_t GAME_STATE_TITLE = 1, GAME_STATE_SCORES = 3, GAME_STATE_MENUS = 4;
constexpr uint16_t GAME_STATE_RACE = 5, GAME_STATE_RACE_OVER = 6;
constexpr uint16_t RACE_PHASE_DRIVING = 1, RACE_PHASE_RESTART = 2, RACE_PHASE_LEG_END = 3;

// The game: start-up, then the state machine for ever. The program ends
// through exit_to_dos or fatal_exit.
[[noreturn]] void game_main();
// One dispatch of the state machine on game_state.
void game_state_step();

// The routines of the race and of the result screens, which the state
// machine calls; the modules that build them set them at start-up.
#define FLOW_RACE_LIST(X) \
  X(race_opponents_pick, ()) \
  X(race_run, ()) \
  X(opponent_results, ()) \
  X(leg_banner_draw, ()) \
  X(leg_results, ()) \
  X(race_status_screen, ()) \
  X(top_scores_screen, (int mode)) \
  X(top_score_enter, ())
struct flow_race_routines {
#define FLOW_RACE_FIELD(name, params) void(*name) params;
  FLOW_RACE_LIST(FLOW_RACE_FIELD)
#undef FLOW_RACE_FIELD
};
extern flow_race_routines flow_race;


// Leaves the game normally (exit code 0).
[[noreturn]] void exit_to_dos();
// Ends the program with the game's own text for `code` (1 no memory, 2 a
// game file missing, 3 a score file not writable, 4, 5).
[[noreturn]] void fatal_exit(int code);

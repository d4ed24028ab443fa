// The game flow's start-up, state machine and small services.
#pragma once

#include <cstdint>

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 128;
constexpr uint8_t KEY_F10 = 138;
constexpr uint16_t GAME_STATE_TITLE = 1, GAME_STATE_SCORES = 3, GAME_STATE_MENUS = 4;
constexpr uint16_t GAME_STATE_RACE = 5, GAME_STATE_RACE_OVER = 6;
constexpr uint16_t RACE_PHASE_DRIVING = 1, RACE_PHASE_RESTART = 2, RACE_PHASE_LEG_END = 3;
constexpr uint16_t PLAYER_RECORD_SIZE = 27;
constexpr uint16_t PLAYER_BLOCK_SIZE = 25;  // DS:09C6..DS:09DE
constexpr int PLAYERS_MAX = 4;

// The game: start-up, then the state machine for ever. The program ends
// through exit_to_dos or fatal_exit.
[[noreturn]] void game_main();
// One dispatch of the state machine on game_state.
void game_state_step();

// Reads HCD.CFG (sound device and the third word) and sets up the graphics
// mode and pages.
void config_load();
// The memory blocks of the game, taken and given back in one order.
void mem_alloc_all();
void mem_free_all();

// Copies the 25 bytes of record current_player into the current-player
// block, and back.
void player_rec_load();
void player_rec_save();

// The bookkeeping of a leg just driven, on the current-player block: leg
// time, distance, average speed, score and the totals.
void race_leg_account();
// The race (game_state 5): every leg for every player.
void race_game();
// Reads the debugging aid HCD_START_LEG (every race starts at that leg when
// it is a number below the course's leg count). Read once, at start-up: the
// environment cannot change while the program runs.
void start_leg_read();

// The routines of the race and of the result screens. The state machine
// calls each one that is set; without race_run a chosen race goes straight
// back to the menus.
struct flow_race_routines {
  void (*race_opponents_pick)();
  void (*race_run)();
  void (*opponent_results)();
  void (*leg_banner_draw)();
  void (*leg_results)();
  void (*race_status_screen)();
  void (*top_scores_screen)(int mode);
  void (*top_score_enter)();
};
extern flow_race_routines flow_race;

// The game's random generator: 0..32767.
int hcd_random();

// Takes the last key typed (last_char) into *out (0 = none) and notes it in
// command_char and key_hit. The global command characters (Ctrl keys and
// Esc) give no key.
void key_poll(uint16_t *out);

// What the scripted keys' waits (HCD_KEYS "@NAME=VALUE") can ask: game_state,
// race_phase, leg (leg_index), frame (frame_count) and key_wait (1 while a
// screen waits for a key: it has looked and found none since it began, and
// none is pending, so a key typed now reaches that screen). False for any
// other name. game_main installs it.
bool flow_script_probe(const char *name, long *value);
// Every screen that reads keys notes each look at last_char (the character
// it found, 0 for none) ...
void key_wait_note(uint8_t c);
// ... and calls this as it begins, before it draws: keys looked for by an
// earlier screen do not count for it.
void key_wait_reset();

// The joystick part of key_poll alone: 0 without the joystick, else 13 for
// the button or the key character of the direction.
uint16_t joystick_keys();
// Widens the calibration by the current readings and adds the direction
// bits to joy_drive_bits.
void joystick_direction();

// Leaves the game normally (exit code 0).
[[noreturn]] void exit_to_dos();
// Ends the program with the game's own text for `code` (1 no memory, 2 a
// game file missing, 3 a score file not writable, 4, 5).
[[noreturn]] void fatal_exit(int code);

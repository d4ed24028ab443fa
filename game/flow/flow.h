// The game flow's start-up, state machine and small services.
#pragma once

#include <cstdint>

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 128;
constexpr uint8_t KEY_F10 = 138;
constexpr uint16_t GAME_STATE_TITLE = 1, GAME_STATE_SCORES = 3, GAME_STATE_MENUS = 4;
constexpr uint16_t GAME_STATE_RACE = 5, GAME_STATE_RACE_OVER = 6;
constexpr uint16_t RACE_PHASE_DRIVING = 1, RACE_PHASE_RESTART = 2, RACE_PHASE_LEG_END = 3;

// The game's random generator: 0..32767.
int hcd_random();

// Takes the last key typed (last_char) into *out (0 = none) and notes it in
// command_char and key_hit. The global command characters (Ctrl keys and
// Esc) give no key.
void key_poll(uint16_t *out);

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

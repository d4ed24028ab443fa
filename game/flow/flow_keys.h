// Key polling for every screen and the race: the last key typed or the
// joystick's, the global command keys, and what the scripted keys' waits ask.
#pragma once

#include <cstdint>

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 128;
constexpr uint8_t KEY_F10 = 138;

// Takes the last key typed (last_char) into *out (0 = none) and notes it in
// command_char and key_hit. The global command characters (Ctrl keys and
// Esc) give no key.
void key_poll(uint16_t *out);

// What the scripted keys' waits (HCD_KEYS "@NAME=VALUE") can ask: game_state,
// race_phase, leg (leg_index), frame (frame_count), leg_frame (the frames
// driven on the current leg, race_leg_frames) and key_wait (1 while a screen
// waits for a key: it has looked and found none since it began, and none is
// pending, so a key typed now reaches that screen). False for any other
// name. game_start installs it.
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

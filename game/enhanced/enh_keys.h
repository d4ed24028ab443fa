// Driving-key remapping: during a race, a key the player assigned to an
// action reaches the game as that action's default key.
#pragma once

#include <cstdint>

constexpr int ENH_ACTION_COUNT = 27;
// The longest sequence enh_key_map sends: releases of up to six held
// modifier sides or presses of up to three, the key, and as many again.
constexpr int ENH_KEY_MAP_MAX = 13;

struct enh_action {
  const char *name;
  uint16_t default_code;
  uint16_t code;
};

// Parses a --keys list (NAME=CODE,...); 1 on success, 0 on a bad list.
int enh_keys_parse(const char *text);
// -1: pass the key on unchanged; 0: drop it; n > 0: send the n codes in `out`
// (bit 7 = release, bit 8 = E0 prefix). `out` holds ENH_KEY_MAP_MAX codes.
int enh_key_map(uint16_t code, bool down, uint16_t *out);
void enh_keys_race(int on);
void enh_keys_suspend(int on);
void enh_keys_focus_lost();

// The action table (for tests and the host's log).
const enh_action *enh_keys_actions();
// Back to the state at start-up: defaults, nothing held (for tests).
void enh_keys_reset();

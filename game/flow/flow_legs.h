// The race's legs and players: the player records, each leg's bookkeeping
// and the race (game_state 5), every leg for every player.
#pragma once

#include <cstdint>

constexpr uint16_t PLAYER_RECORD_SIZE = 27;
constexpr uint16_t PLAYER_BLOCK_SIZE = 25;  // DS:09C6..DS:09DE
constexpr int PLAYERS_MAX = 4;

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

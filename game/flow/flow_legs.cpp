// The race's legs and players: the player records, the bookkeeping of each
// leg driven, and the race itself, every leg for every player.
#include "flow/flow_legs.h"

#include <cstdlib>

#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/api.h"

// ---- player records ---------------------------------------------------------------------

namespace {

// The record of current_player; 0 for a player number outside 1..4.
uint16_t player_record() {
  uint8_t p = ds_u8(ds::current_player);
  if (p < 1 || p > PLAYERS_MAX) return 0;
  return uint16_t(ds::player_records + (p - 1) * PLAYER_RECORD_SIZE);
}

}  // namespace

void player_rec_load() {
  if (uint16_t rec = player_record()) ds_copy(ds::leg_time, rec, PLAYER_BLOCK_SIZE);
}

void player_rec_save() {
  if (uint16_t rec = player_record()) ds_copy(rec, ds::leg_time, PLAYER_BLOCK_SIZE);
}

// ---- the race's bookkeeping ----------------------------------------------------------------

namespace {

constexpr uint32_t SCORE_CAP = 1000000;
constexpr uint8_t MINUTES_MAX = 255;
constexpr uint8_t CARS_AT_START = 5;
constexpr uint8_t CARS_PER_LEG = 2;
constexpr uint16_t CARS_LEFT_IN_RECORD = 24;
constexpr uint16_t LEG_BYTES_IN_RECORD = 10;
constexpr uint16_t LEG_RESULT_BYTES = 8;

uint32_t hundredths(uint8_t minutes, uint8_t seconds, uint8_t tenths) {
  return uint32_t(tenths) * 10 + uint32_t(seconds) * 100 + uint32_t(minutes) * 6000;
}

uint8_t average_speed(uint32_t sixtieths, uint32_t time) {
  return time ? uint8_t(sixtieths * 6000 / time) : 0;
}

// The players who take turns: a damaged play disk must not reach past the
// four records.
uint8_t players_in_race() {
  uint8_t n = ds_u8(ds::player_count);
  return n < 1 ? 1 : n > PLAYERS_MAX ? uint8_t(PLAYERS_MAX) : n;
}

// The first leg HCD_START_LEG asks for (0: none), read once by start_leg_read.
long start_leg_asked;

// The debugging aid applied to a race: a number n with 0 < n < leg_count.
void start_leg_apply() {
  if (start_leg_asked > 0 && start_leg_asked < ds_u8(ds::leg_count))
    ds_set_u8(ds::leg_index, uint8_t(start_leg_asked));
}

}  // namespace

void race_leg_account() {
  // Time from the race clock (tenths, seconds, minutes).
  uint8_t tenths = ds_u8(ds::race_clock), seconds = ds_u8(uint16_t(ds::race_clock + 1));
  uint8_t minutes = ds_u8(uint16_t(ds::race_clock + 2));
  ds_set_u8(ds::leg_time, minutes);
  ds_set_u8(uint16_t(ds::leg_time + 1), seconds);
  ds_set_u8(uint16_t(ds::leg_time + 2), tenths);

  // Distance from the odometer, in miles when the car is not metric.
  uint8_t whole = ds_u8(ds::odometer_whole), frac = ds_u8(ds::odometer_frac);
  if (!ds_u8(ds::units_metric)) {
    uint16_t t = uint16_t(uint16_t(whole * 256 + frac * 256 / 60) * 5);
    whole = uint8_t(t >> 11);
    frac = uint8_t((((t >> 3) & 255) * 60) >> 8);
  }
  ds_set_u8(ds::leg_distance, whole);
  ds_set_u8(uint16_t(ds::leg_distance + 1), frac);

  uint32_t time = hundredths(minutes, seconds, tenths);
  uint32_t d = uint32_t(frac) + uint32_t(whole) * 60;
  uint8_t avg = average_speed(d, time);
  ds_set_u8(ds::leg_avg_speed, avg);

  uint16_t v = uint16_t((ds_u16(ds::skill) + 4) * avg);
  uint32_t par = ds_u16(ds::leg_par);
  uint32_t score;
  if (d != 0 && ds_u8(ds::cars_left) != 0)
    score = (par * v * 20u) / d;
  else
    score = uint32_t(v) * (d < par ? d : par) / 96;
  if (score > SCORE_CAP) score = SCORE_CAP;
  ds_set_u32(ds::last_leg_score, score);
  ds_set_u32(ds::leg_score, score);
  ds_set_u32(ds::total_score, ds_u32(ds::total_score) + score);
  ds_set_u16(ds::game_state, GAME_STATE_RACE_OVER);

  // Totals: the time with its carries, the minutes stopping at 255.
  uint16_t tt = uint16_t(ds::total_time);
  unsigned t_tenths = ds_u8(uint16_t(tt + 2)) + tenths;
  unsigned carry = 0;
  if (t_tenths > 9) t_tenths -= 10, carry = 1;
  unsigned t_seconds = ds_u8(uint16_t(tt + 1)) + seconds + carry;
  carry = 0;
  if (t_seconds > 59) t_seconds -= 60, carry = 1;
  unsigned t_minutes = ds_u8(tt);
  if (t_minutes == MINUTES_MAX) carry = 0;
  t_minutes += minutes + carry;
  if (t_minutes > MINUTES_MAX) t_minutes = MINUTES_MAX;
  ds_set_u8(tt, uint8_t(t_minutes));
  ds_set_u8(uint16_t(tt + 1), uint8_t(t_seconds));
  ds_set_u8(uint16_t(tt + 2), uint8_t(t_tenths));

  uint16_t td = uint16_t(ds::total_distance);
  unsigned t_frac = ds_u8(uint16_t(td + 1)) + frac;
  uint8_t t_whole = ds_u8(td);
  if (t_frac > 59) t_frac -= 60, t_whole = uint8_t(t_whole + 1);
  t_whole = uint8_t(t_whole + whole);
  ds_set_u8(td, t_whole);
  ds_set_u8(uint16_t(td + 1), uint8_t(t_frac));

  uint32_t total_time = hundredths(uint8_t(t_minutes), uint8_t(t_seconds), uint8_t(t_tenths));
  ds_set_u8(ds::total_avg_speed, average_speed(uint32_t(t_whole) * 60 + t_frac, total_time));
  ds_set_u32(ds::total_score_shown, ds_u32(ds::total_score));
}

namespace {

// Steps c to k for the current player; false when the race was ended early.
bool race_leg_for_player(uint8_t *last_leg_done) {
  ds_set_u32(ds::last_leg_score, 0);
  ds_set_u16(ds::leg_distance, 0);
  ds_set_u16(ds::game_state, GAME_STATE_RACE);
  for (uint16_t i = 0; i < LEG_RESULT_BYTES; i++) ds_set_u8(uint16_t(ds::leg_time + i), 0);

  flow_race.race_run();
  key_wait_reset();  // the race's looks for keys do not count for the pages after it
  flow_race.opponent_results();
  race_leg_account();

  if (ds_u8(ds::leg_index) != ds_u8(ds::leg_count)) music_for_state(ds_u8(ds::radio_station));
  ds_set_u16(ds::work_page, 0);
  gfx_set_draw_page(0);
  gfx_set_colour(0);
  gfx_fill_rect(0, 319, 0, 199);
  pal_apply();

  if (ds_u8(ds::leg_index) == ds_u8(ds::leg_count)) {
    ds_set_u32(ds::total_score, 0);
    ds_set_u16(ds::menu_choice, 0);
    return false;
  }
  if (ds_u8(ds::cars_left)) {
    ds_set_u8(ds::cars_left, uint8_t(ds_u8(ds::cars_left) + CARS_PER_LEG));
    *last_leg_done = ds_u8(ds::leg_index);
  }
  flow_race.leg_banner_draw();
  flow_race.leg_results();
  player_rec_save();
  if (ds_u8(ds::player_count) != 1 || ds_u8(ds::rivals_on) != 0) flow_race.race_status_screen();
  return true;
}

}  // namespace

void start_leg_read() {
  start_leg_asked = 0;
  const char *text = getenv("HCD_START_LEG");
  if (!text || !*text) return;
  char *end = nullptr;
  long n = strtol(text, &end, 10);
  if (*end == '\0') start_leg_asked = n;
}

void race_game() {
  playdisk_verify();
  flow_race.race_opponents_pick();
  ds_set_u8(ds::leg_index, 0);
  start_leg_apply();
  ds_set_u8(ds::auto_gearbox, ds_u16(ds::skill) <= 2 ? 1 : 0);

  for (uint16_t p = 0; p < PLAYERS_MAX; p++) {
    uint16_t rec = uint16_t(ds::player_records + p * PLAYER_RECORD_SIZE);
    for (uint16_t i = 0; i < PLAYER_RECORD_SIZE; i++) ds_set_u8(uint16_t(rec + i), 0);
    ds_set_u8(uint16_t(rec + CARS_LEFT_IN_RECORD), CARS_AT_START);
  }

  uint8_t players = players_in_race();
  uint8_t last_leg_done = 0;
  for (; ds_u8(ds::leg_index) < ds_u8(ds::leg_count);
       ds_set_u8(ds::leg_index, uint8_t(ds_u8(ds::leg_index) + 1))) {
    for (uint16_t p = 0; p < PLAYERS_MAX; p++)
      for (uint16_t i = 0; i < LEG_BYTES_IN_RECORD; i++)
        ds_set_u8(uint16_t(ds::player_records + p * PLAYER_RECORD_SIZE + i), 0);
    for (uint8_t player = 1; player <= players; player++) {
      ds_set_u8(ds::current_player, player);
      player_rec_load();
      if (ds_u8(ds::cars_left) && !race_leg_for_player(&last_leg_done)) return;
    }
  }

  ds_set_u16(ds::game_state, GAME_STATE_SCORES);
  if (last_leg_done == uint8_t(ds_u8(ds::leg_count) - 1)) {
    // Each player against the lowest top score as it stands: an entry of
    // an earlier player may have raised it.
    for (uint8_t player = 1; player <= players; player++) {
      ds_set_u8(ds::current_player, player);
      player_rec_load();
      uint32_t lowest = ds_u32(uint16_t(ds::top_scores + 4 * 6));
      if (ds_u8(ds::cars_left) && ds_u32(ds::total_score) >= lowest) flow_race.top_score_enter();
    }
  }
  ds_set_u16(ds::menu_choice, 0);
}


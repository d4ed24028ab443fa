// Key polling: the last key typed or the joystick's, the global command keys
// (sound, joystick, engine note, Esc), and what the scripted keys' waits ask.
#include "flow/flow_keys.h"

#include <cstring>

#include "dos/joy_mouse.h"
#include "flow/flow.h"
#include "flow/flow_race.h"
#include "flow/flow_screens.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/api.h"
#include "sound/driver.h"

namespace {

// The music switch, the pause and the effects switch (Ctrl+Q, P, S).
void sound_command_key(uint8_t c) {
  // Both values are read before any switch changes them. speaker_race is true when sound_device is
  // 0 during a race.
  uint8_t station = ds_u8(ds::radio_station);
  bool speaker_race = ds_i16(ds::sound_device) == 0 && ds_u16(ds::game_state) == GAME_STATE_RACE;
  switch (c) {
    case 0x11: {
      // off becomes 1 when music was on. Message 1 is shown when music comes on and message 2 when
      // it goes off.
      uint8_t off = ds_u8(ds::music_off) ? 0 : 1;
      ds_set_u8(ds::music_off, off);
      if (off) music_stop(0);
      else music_for_state(station);
      message_box(1 + off);
      break;
    }
    case 0x12:
      // Message 17 is shown first; the station's music is started again afterwards.
      message_box(17);
      music_for_state(station);
      break;
    case 0x13: {
      // Message 3 is shown when effects come on and message 4 when they go off. Through the
      // speaker in a race, music and effects take turns: turning effects on stops the music,
      // unless it was already off.
      uint8_t off = ds_u8(ds::sfx_off) ? 0 : 1;
      ds_set_u8(ds::sfx_off, off);
      if (off) {
        sfx_play(0);
        if (speaker_race) music_for_state(station);  // the speaker plays the music again
      } else if (speaker_race && !ds_u8(ds::music_off)) {
        music_stop(0);
      }
      message_box(3 + off);
      break;
    }
  }
}

constexpr uint8_t JOY_KEY_ENTER = 13;
constexpr uint8_t JOY_FIRE_BIT = 16;

// Step 2 of key_poll: the joystick's key, with joy_drive_bits refreshed.
uint16_t joystick_key() {
  // The drive bits are cleared first, so a disabled joystick leaves them 0 and returns no key.
  ds_set_u8(ds::joy_drive_bits, 0);
  if (!ds_u16(ds::joystick_on)) return 0;
  ds_set_u16(ds::joy_x_prev, ds_u16(ds::joy_x));
  ds_set_u16(ds::joy_y_prev, ds_u16(ds::joy_y));
  // Fire adds bit 16 and reports Enter, but the direction bits are still updated.
  if (joy_read()) {
    ds_set_u8(ds::joy_drive_bits, uint8_t(ds_u8(ds::joy_drive_bits) + JOY_FIRE_BIT));
    joystick_direction();
    return JOY_KEY_ENTER;
  }
  joystick_direction();
  // Only the four direction bits (0..15) index the key table.
  return ds_u8(uint16_t(ds::joy_key_table + (ds_u8(ds::joy_drive_bits) & 15)));
}

// Widens one axis's calibration to take in the reading.
void widen(uint16_t value, uint16_t min_var, uint16_t max_var) {
  if (value < ds_u16(min_var)) ds_set_u16(min_var, value);
  if (value > ds_u16(max_var)) ds_set_u16(max_var, value);
}

}  // namespace

uint16_t joystick_keys() { return joystick_key(); }

namespace {

// The global command characters: key_poll acts on them and returns no key.
void command_key(uint8_t c) {
  switch (c) {
    // Message 5 is shown when the joystick is turned on and message 6 when it is turned off.
    // Turning it off also clears its drive bits.
    case 0x14:
      ds_set_u16(ds::joystick_on, 1);
      message_box(5);
      break;
    case 0x15:
      ds_set_u8(ds::joy_drive_bits, 0);
      ds_set_u16(ds::joystick_on, 0);
      message_box(6);
      break;
    case 0x16: {
      // Message 41 is shown when the engine sound comes on and message 42 when it goes off.
      uint8_t off = ds_u8(ds::engine_sound_off) ? 0 : 1;
      ds_set_u8(ds::engine_sound_off, off);
      message_box(41 + off);
      break;
    }
    case 0x17:
      ds_set_u8(ds::joystick_analog, 1);
      message_box(47);
      break;
    case 0x18:
      ds_set_u8(ds::joystick_analog, 0);
      message_box(48);
      break;
    // Outside a race, Esc shows message 18. In a race that is not a replay, a yes to message 38
    // ends the leg and moves leg_index to leg_count, which ends the race. During a replay, Esc
    // does nothing.
    case KEY_ESC:
      if (ds_u16(ds::game_state) != GAME_STATE_RACE) {
        message_box(18);
      } else if (!ds_u8(ds::replay_on)) {
        message_box(38);
        if (ds_u8(ds::msg_answer)) {
          ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
          ds_set_u8(ds::leg_index, ds_u8(ds::leg_count));
        }
      }
      break;
    default:
      sound_command_key(c);
      break;
  }
}

bool is_command_char(uint8_t c) { return (c >= 0x11 && c <= 0x18) || c == KEY_ESC; }

}  // namespace

void key_poll(uint16_t *out) {
  *out = 0;
  if (ds_u8(ds::input_off)) return;
  uint8_t c = ds_u8(ds::last_char);
  // The typed character is used up here and read only once.
  ds_set_u8(ds::last_char, 0);
  // The note is taken before dispatch, so even a command character counts as a key found.
  key_wait_note(c);
  uint16_t key;
  if (c == 0) {
    key = joystick_keys();
  } else if (is_command_char(c)) {
    command_key(c);
    // Command characters return here, so command_char and key_hit keep their old values.
    return;
  } else {
    key = c;
  }
  *out = key;
  ds_set_u8(ds::command_char, uint8_t(key));
  // key_hit is only ever set here, never cleared.
  if (key) ds_set_u8(ds::key_hit, 1);
}

// ---- what the scripted keys' waits ask ---------------------------------------------

namespace {

bool keys_awaited;  // the screen's last look at last_char found nothing

}  // namespace

void key_wait_note(uint8_t c) { keys_awaited = c == 0; }
void key_wait_reset() { keys_awaited = false; }

// The name must match exactly. An unknown name returns false and leaves *value untouched. key_wait
// is 1 only when the last poll found no character and none has arrived since.
bool flow_script_probe(const char *name, long *value) {
  struct answer {
    const char *name;
    long (*value)();
  };
  static const answer answers[] = {
      {"game_state", [] { return long(ds_u16(ds::game_state)); }},
      {"race_phase", [] { return long(ds_u16(ds::race_phase)); }},
      {"leg", [] { return long(ds_u8(ds::leg_index)); }},
      {"frame", [] { return long(ds_u16(ds::frame_count)); }},
      {"leg_frame", [] { return long(race_leg_frames()); }},
      {"key_wait", [] { return long(keys_awaited && ds_u8(ds::last_char) == 0); }},
  };
  for (const answer &a : answers) {
    if (strcmp(name, a.name) != 0) continue;
    *value = a.value();
    return true;
  }
  return false;
}

void joystick_direction() {
  uint16_t x = ds_u16(ds::joy_x), y = ds_u16(ds::joy_y);
  // The calibration is widened first, so the thresholds below use any new extreme.
  widen(x, ds::joy_x_min, ds::joy_x_max);
  widen(y, ds::joy_y_min, ds::joy_y_max);
  uint16_t xc = ds_u16(ds::joy_x_centre), xmin = ds_u16(ds::joy_x_min), xmax = ds_u16(ds::joy_x_max);
  uint16_t yc = ds_u16(ds::joy_y_centre), ymin = ds_u16(ds::joy_y_min), ymax = ds_u16(ds::joy_y_max);
  uint8_t bits = ds_u8(ds::joy_drive_bits);
  // The thresholds differ by direction: a larger x must pass 1/8 of the span from centre to max, a
  // smaller x 1/4 of the span to min, a larger y 1/6 and a smaller y 1/4. For example, with centre
  // 100 and max 180 the threshold is 110, so x = 111 adds 8. The bits are added to those already
  // held, so the fire bit is kept.
  if (x > uint16_t(xc + uint16_t(xmax - xc) / 8)) bits = uint8_t(bits + 8);
  else if (x < uint16_t(xc - uint16_t(xc - xmin) / 4)) bits = uint8_t(bits + 4);
  if (y > uint16_t(yc + uint16_t(ymax - yc) / 6)) bits = uint8_t(bits + 2);
  else if (y < uint16_t(yc - uint16_t(yc - ymin) / 4)) bits = uint8_t(bits + 1);
  ds_set_u8(ds::joy_drive_bits, bits);
}


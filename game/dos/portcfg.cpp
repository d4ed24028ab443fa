// The port configuration record and its application to the game's state.
#include "dos/portcfg.h"

#include <cstring>

#include "image/ds_map.h"
#include "image/mem.h"

port_config portcfg = {"", "", 0, -1, 1, 1, 1, 1};

namespace {

// The car, course and skill asked for were applied to a play disk already.
bool playdisk_applied;

}  // namespace

void portcfg_reset() {
  portcfg = port_config{"", "", 0, -1, 1, 1, 1, 1};
  playdisk_applied = false;
}

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// A code of the full entry width matches the entry exactly (ignoring case);
// a shorter one matches an entry that begins with it and has a NUL or a
// space right behind it.
bool code_matches(const char *code, size_t len, uint16_t entry, size_t width) {
  for (size_t i = 0; i < len; i++)
    if (upper(char(ds_u8(uint16_t(entry + i)))) != upper(code[i])) return false;
  if (len == width) return true;
  uint8_t behind = ds_u8(uint16_t(entry + len));
  return behind == 0 || behind == ' ';
}

// Sets `choice` to the first of `count` entries that `code` matches.
void choose(const char *code, size_t max_len, uint16_t table, size_t width, uint8_t count,
            uint16_t choice) {
  size_t len = strlen(code);
  if (len < 1 || len > max_len) return;
  for (uint8_t i = 0; i < count; i++) {
    if (code_matches(code, len, uint16_t(table + i * width), width)) {
      ds_set_u16(choice, i);
      return;
    }
  }
}

}  // namespace

void portcfg_apply_config() {
  if (portcfg.sound >= 0) ds_set_i16(ds::sound_device, int16_t(portcfg.sound));
}

void portcfg_apply_playdisk() {
  // Only the run's first play disk: the game reloads the disk whenever its
  // play-disk screen shows, and by then the player may have chosen in the
  // game's menus what the command line only preset.
  if (playdisk_applied) return;
  playdisk_applied = true;
  choose(portcfg.car, 6, ds::car_table, 6, ds_u8(ds::car_count), ds::car_choice);
  choose(portcfg.course, 8, ds::course_table, 8, ds_u8(ds::course_count), ds::course_choice);
  if (portcfg.skill >= 1 && portcfg.skill <= 9) ds_set_u16(ds::skill, uint16_t(portcfg.skill - 1));
}

// Applying the command line's car, course, skill and sound to the game.
#include <gtest/gtest.h>

#include <cstring>

#include "dos/portcfg.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

void put_entry(uint16_t table, int i, int width, const char *code) {
  for (int k = 0; k < width; k++)
    ds_set_u8(uint16_t(table + i * width + k), k < int(strlen(code)) ? uint8_t(code[k]) : 0);
}

struct apply_case {
  const char *car;
  const char *course;
  int skill;
  uint16_t car_choice, course_choice, skill_word;
};

TEST(PortConfig, PlaydiskChoicesMatchIgnoringCase) {
  const apply_case cases[] = {
      {"", "", 0, 9, 9, 4},                // nothing asked: the play disk's choices stay
      {"CB", "", 0, 1, 9, 4},              // two letters, then NULs
      {"cb", "", 0, 1, 9, 4},              // any case
      {"CBX", "", 0, 9, 9, 4},             // "CBXY" has a letter behind: not a match
      {"CSPACE", "", 0, 3, 9, 4},          // six characters: the whole entry
      {"CSPAC", "", 0, 9, 9, 4},           // a letter behind (E)
      {"CSP", "", 0, 9, 9, 4},
      {"CABCDEF", "", 0, 9, 9, 4},         // seven characters match nothing
      {"CLAST", "", 0, 9, 9, 4},           // beyond car_count
      {"", "SHILLS", 0, 9, 1, 4},
      {"", "shills2", 0, 9, 2, 4},
      {"", "SABCDEFGH", 0, 9, 9, 4},       // nine characters match nothing
      {"", "", 1, 9, 9, 0},
      {"", "", 9, 9, 9, 8},
      {"", "", 10, 9, 9, 4},
      {"", "", 0, 9, 9, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.car) + "/" + c.course + "/" + std::to_string(c.skill));
    memset(mem + ds_lin(0), 0, 0x10000);
    put_entry(ds::car_table, 0, 6, "CA");
    put_entry(ds::car_table, 1, 6, "CB");
    put_entry(ds::car_table, 2, 6, "CBXY");
    put_entry(ds::car_table, 3, 6, "CSPACE");
    put_entry(ds::car_table, 4, 6, "CLAST");
    ds_set_u8(ds::car_count, 4);
    put_entry(ds::course_table, 0, 8, "SCOAST1");
    put_entry(ds::course_table, 1, 8, "SHILLS ");
    put_entry(ds::course_table, 2, 8, "SHILLS2");
    ds_set_u8(ds::course_count, 3);
    ds_set_u16(ds::car_choice, 9);
    ds_set_u16(ds::course_choice, 9);
    ds_set_u16(ds::skill, 4);
    portcfg_reset();
    strcpy(portcfg.car, c.car);
    strcpy(portcfg.course, c.course);
    portcfg.skill = c.skill;
    portcfg_apply_playdisk();
    EXPECT_EQ(ds_u16(ds::car_choice), c.car_choice);
    EXPECT_EQ(ds_u16(ds::course_choice), c.course_choice);
    EXPECT_EQ(ds_u16(ds::skill), c.skill_word);
  }
}

TEST(PortConfig, SoundDeviceOnlyWhenAsked) {
  struct row {
    int asked;          // portcfg.sound
    int16_t from_cfg;   // the device HCD.CFG gave
    int16_t device;
  };
  const row rows[] = {{-1, 4, 4}, {-1, 0, 0}, {0, 4, 0}, {4, 0, 4}};
  for (const row &r : rows) {
    ds_set_i16(ds::sound_device, r.from_cfg);
    portcfg_reset();
    portcfg.sound = r.asked;
    portcfg_apply_config();
    EXPECT_EQ(ds_i16(ds::sound_device), r.device) << r.asked << " over " << r.from_cfg;
  }
}

}  // namespace

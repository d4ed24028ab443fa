// The sample game folder with the play disk read, for the tests of the
// sample courses: paths put together as the game's loads do.
#pragma once

#include <string>

#include "flow/flow_files.h"
#include "flow/game_folder.h"
#include "image/ds_map.h"
#include "image/mem.h"

inline void ds_text(uint16_t off, const std::string &s) {
  for (size_t i = 0; i <= s.size(); i++) ds_set_u8(uint16_t(off + i), i < s.size() ? uint8_t(s[i]) : 0);
}

class CourseFolder : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    ASSERT_EQ(playdisk_load(), 0);
  }
  // "C:" + a name in the scratch path buffer, which the loads take.
  static uint16_t path(const std::string &name) {
    ds_text(ds::path_0a9a, "C:" + name);
    return ds::path_0a9a;
  }
};

// A fresh sample game folder that the DOS services look in, over a freshly
// loaded image and arena, for the tests of the game flow.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "hcd_test_support.h"
#include "host/host.h"

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    plat_heap_init();
    portcfg_reset();
    dir = test_sample_game_dir();
    host_set_game_dir(dir.c_str());
  }
  void TearDown() override {
    dos_close_all();
    host_set_game_dir(nullptr);
    test_remove_tree(dir);
  }
  std::string dir;
};

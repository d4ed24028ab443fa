// The game started as the program starts it, on a running host with a
// driven clock and a fresh sample game folder: every module's entries
// (modules_init), then the game's own start-up (game_start). Tests put their
// stand-ins over the game's entries after SetUp.
#pragma once

#include <string>

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "flow/flow_keys.h"
#include "flow/flow_start.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/modules.h"
#include "sound/api.h"

class GameStarted : public HostTest {
 protected:
  // Scripted keys (HCD_KEYS) for the host that SetUp starts.
  virtual std::string keys() { return ""; }
  void SetUp() override {
    start_game_run(keys(), flow_script_probe);
    test_load_sample_image();
    portcfg_reset();
    dir = test_sample_game_dir();
    host_set_game_dir(dir.c_str());
    modules_init();
    game_start();
  }
  void TearDown() override {
    snd_shutdown();
    kbd_restore();
    timer_restore();
    dos_close_all();
    host_set_script_probe(nullptr);
    host_set_game_dir(nullptr);
    test_remove_tree(dir);
    HostTest::TearDown();
  }
  std::string dir;  // the sample game folder
};

// An HCD_KEYS script that types the codes of a comma-separated list one by
// one, each once a screen looks for a key.
inline std::string typed_when_asked(const std::string &codes) {
  std::string script;
  for (size_t at = 0; at < codes.size();) {
    size_t end = codes.find(',', at);
    if (end == std::string::npos) end = codes.size();
    script += (script.empty() ? "" : ",") + std::string("@key_wait=1,0:") + codes.substr(at, end - at);
    at = end + 1;
  }
  return script;
}

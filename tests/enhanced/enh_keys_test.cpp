// Driving-key remapping: the --keys list, and what the game receives for each
// host key event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enhanced/enh_keys.h"

namespace {

TEST(KeysParse, AcceptAndReject) {
  const std::pair<const char *, int> cases[] = {
      {"accelerate=0x11,brake=0x1F", 1},
      {"", 1},
      {",,accelerate=17,,", 1},
      {"pause=0x19", 1},
      {"brake=017", 1},          // octal
      {"brake=0x717F", 1},       // every allowed bit
      {"brake=0x1ffff", 0},      // above 0xFFFF
      {"brake=0x8000", 0},       // a bit outside 0x717F
      {"brake=0x80", 0},
      {"Brake=0x50", 0},         // names are case-sensitive
      {"brake", 0},              // no equals sign
      {"brake=", 0},
      {"brake=0x", 0},
      {"brake=08", 0},           // not octal
      {"brake=12 ", 0},          // must end at the comma or the end
      {"brake=0x50,nitro=1", 0},
  };
  for (const auto &[text, ok] : cases) {
    enh_keys_reset();
    EXPECT_EQ(enh_keys_parse(text), ok) << text;
  }
}

TEST(KeysParse, LaterItemsAndOptionsOverrideAndLongListsAreReadWhole) {
  enh_keys_reset();
  ASSERT_EQ(enh_keys_parse("brake=0x1F,brake=0x20"), 1);
  ASSERT_EQ(enh_keys_parse("gear_up=0x10"), 1);
  const enh_action *a = enh_keys_actions();
  EXPECT_EQ(a[1].code, 0x20);
  EXPECT_EQ(a[5].code, 0x10);
  EXPECT_EQ(a[0].code, 0x148);
  // A list longer than 1023 characters is not cut mid-code.
  std::string list;
  while (list.size() < 1020) list += "brake=0x21,";
  list += "steer_left=0x1E";
  ASSERT_GT(list.size(), 1023u);
  ASSERT_EQ(enh_keys_parse(list.c_str()), 1);
  EXPECT_EQ(a[2].code, 0x1E);
}

// One step of a key sequence: the host's event and what reaches the game.
struct step {
  uint16_t code;
  bool down;
  std::vector<uint16_t> sent;  // empty with pass = true: passed unchanged
  bool pass;
};

void run(const char *keys, bool racing, const std::vector<step> &steps) {
  enh_keys_reset();
  ASSERT_EQ(enh_keys_parse(keys), 1);
  enh_keys_race(racing);
  for (size_t i = 0; i < steps.size(); i++) {
    SCOPED_TRACE(i);
    uint16_t out[ENH_KEY_MAP_MAX];
    int n = enh_key_map(steps[i].code, steps[i].down, out);
    if (steps[i].pass) {
      EXPECT_EQ(n, -1);
    } else {
      ASSERT_GE(n, 0);
      EXPECT_EQ(std::vector<uint16_t>(out, out + n), steps[i].sent);
    }
  }
}

const step PASS_UP{0x148, true, {}, true};

TEST(KeyMap, RemappedKeysInRaces) {
  // W accelerates: the game sees the Up arrow (E0 48); a repeat sends it again.
  run("accelerate=0x11", true,
      {{0x11, true, {0x148}, false},
       {0x11, true, {0x148}, false},
       {0x11, false, {0x1C8}, false},
       // The Up arrow's own action moved away: it is dead in races.
       {0x148, true, {}, false},
       {0x148, false, {}, false}});
  // P pauses: Ctrl down, P, Ctrl up; the release sends only P's release.
  run("pause=0x19", true,
      {{0x19, true, {0x1D, 0x19, 0x9D}, false}, {0x19, false, {0x99}, false}});
  // Shift held over a key whose default needs none: released before, pressed after.
  run("gear_up=0x1010", true,
      {{0x2A, true, {}, true},
       {0x36, true, {}, true},
       {0x10, true, {0xAA, 0xB6, 0x1E, 0x2A, 0x36}, false},
       {0x10, false, {0x9E}, false},
       {0x2A, false, {}, true}});
  // Right Ctrl held over a key whose default needs Ctrl: nothing extra.
  run("music=0x2030", true,
      {{0x11D, true, {}, true}, {0x30, true, {0x10}, false}, {0x30, false, {0x90}, false}});
  // Unassigned keys pass; so do the modifiers themselves.
  run("accelerate=0x11", true, {{0x15, true, {}, true}, {0x15, false, {}, true}});
  // A key that is its own action's key is sent as itself.
  run("accelerate=0x11", true, {{0x1E, true, {0x1E}, false}, {0x1E, false, {0x9E}, false}});
}

TEST(KeyMap, OutsideRacesAndInMessageBoxesEverythingPasses) {
  run("accelerate=0x11", false, {{0x11, true, {}, true}, PASS_UP, {0x11, false, {}, true}});
  enh_keys_reset();
  ASSERT_EQ(enh_keys_parse("accelerate=0x11"), 1);
  enh_keys_race(1);
  enh_keys_suspend(1);
  uint16_t out[ENH_KEY_MAP_MAX];
  EXPECT_EQ(enh_key_map(0x11, true, out), -1);
  EXPECT_EQ(enh_key_map(0x11, false, out), -1);
}

TEST(KeyMap, APressKeepsItsReleaseAcrossTheRaceEndUnlessFocusIsLost) {
  enh_keys_reset();
  ASSERT_EQ(enh_keys_parse("accelerate=0x11"), 1);
  uint16_t out[ENH_KEY_MAP_MAX];
  enh_keys_race(1);
  ASSERT_EQ(enh_key_map(0x11, true, out), 1);
  enh_keys_race(0);
  ASSERT_EQ(enh_key_map(0x11, false, out), 1);
  EXPECT_EQ(out[0], 0x1C8);

  enh_keys_race(1);
  ASSERT_EQ(enh_key_map(0x11, true, out), 1);
  ASSERT_EQ(enh_key_map(0x2A, true, out), -1);  // Shift held
  enh_keys_focus_lost();
  EXPECT_EQ(enh_key_map(0x11, false, out), -1);  // the release passes through
  // Shift is forgotten too: a new press is W alone.
  ASSERT_EQ(enh_key_map(0x11, true, out), 1);
  EXPECT_EQ(out[0], 0x148);
}

TEST(KeyMap, TheLongestSequenceFits) {
  enh_keys_reset();
  ASSERT_EQ(enh_keys_parse("handbrake=0x10"), 1);
  enh_keys_race(1);
  uint16_t out[ENH_KEY_MAP_MAX];
  for (uint16_t m : {0x2A, 0x36, 0x1D, 0x11D, 0x38, 0x138}) enh_key_map(m, true, out);
  // With every modifier held, 0x10 | mods is looked up: nothing has that code.
  ASSERT_EQ(enh_keys_parse("handbrake=0x7010"), 1);
  ASSERT_EQ(enh_key_map(0x10, true, out), ENH_KEY_MAP_MAX);
  EXPECT_EQ(out[6], 0x39);
}

}  // namespace

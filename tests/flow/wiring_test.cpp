// The one wiring of the game: after the game's start (modules_init, then
// game_start) every entry of the race's routine table, of the state
// machine's race routines and of the main menu's live view is set, but for
// those whose modules are still to come, listed here. Each module that lands
// takes its entries off the list; an entry set or unset against the list
// fails.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/flow.h"
#include "flow/flow_menus.h"
#include "game_fixture.h"
#include "image/modules.h"
#include "image/race_routines.h"

namespace {

// Entries no module sets yet.
const std::set<std::string> STILL_UNSET = {
    // the weather and windscreen overlays and the cockpit's overlays
    "race_routines.water_overlay_start", "race_routines.water_roll_step",
    "race_routines.broken_glass_overlay", "race_routines.chase_view_enter", "race_routines.chase_view_exit",
    "race_routines.replay_panel_draw",
    // the cockpit's instruments
    "race_routines.cockpit_pictures_draw", "race_routines.wheel_update",
    "race_routines.shifter_update", "race_routines.tach_draw", "race_routines.odometer_draw",
    "race_routines.odometer_update",
    // the enhanced view
    "race_routines.enh_ov_begin", "race_routines.enh_ov_pixels", "race_routines.enh_frame_drawn",
    "race_routines.enh_stop", "race_routines.enh_sprites_loaded", "race_routines.enh_world_begin",
    "race_routines.enh_world_cell", "race_routines.enh_drift_far_sprites", "race_routines.enh_ov_quad",
    "race_routines.enh_ov_line", "race_routines.enh_ov_skip",
};

std::set<std::string> unset_entries() {
  std::set<std::string> unset;
#define UNSET_ENTRY(table, name) \
  if (!table.name) unset.insert(#table "." #name);
#define RACE_ENTRY(name, params) UNSET_ENTRY(race_routines, name)
#define FLOW_ENTRY(name, params) UNSET_ENTRY(flow_race, name)
#define MENU_ENTRY(name, params) UNSET_ENTRY(menu_view_hooks, name)
  RACE_ROUTINE_LIST(RACE_ENTRY)
  FLOW_RACE_LIST(FLOW_ENTRY)
  MENU_VIEW_LIST(MENU_ENTRY)
#undef MENU_ENTRY
#undef FLOW_ENTRY
#undef RACE_ENTRY
#undef UNSET_ENTRY
  return unset;
}

// The entries unset against the list: unset and not listed, listed and set.
void expect_unset_as_listed() {
  std::set<std::string> unset = unset_entries();
  for (const std::string &name : unset) EXPECT_TRUE(STILL_UNSET.count(name)) << name << " is unset";
  for (const std::string &name : STILL_UNSET) EXPECT_TRUE(unset.count(name)) << name << " is set: take it off the list";
}

using Wiring = GameStarted;

TEST_F(Wiring, OnlyTheEntriesOfModulesStillToComeAreUnset) { expect_unset_as_listed(); }

// The state machine's race routines and the main menu's live view are all
// built: none of them may be left unset.
TEST_F(Wiring, EveryRoutineOfTheRaceAndOfTheMenusLiveViewIsSet) {
#define FLOW_SET(name, params) EXPECT_NE(flow_race.name, nullptr) << "flow_race." #name;
#define MENU_SET(name, params) EXPECT_NE(menu_view_hooks.name, nullptr) << "menu_view_hooks." #name;
  FLOW_RACE_LIST(FLOW_SET)
  MENU_VIEW_LIST(MENU_SET)
#undef MENU_SET
#undef FLOW_SET
}

// A stand-in a test set is gone when the modules are installed again, and
// an entry the game sets is the game's again.
TEST_F(Wiring, InstallingAgainPutsTheGamesWiringBack) {
  void (*const life_reset)() = race_routines.life_reset;
  void (*const race_run)() = flow_race.race_run;
  race_routines.life_reset = [] {};
  race_routines.tach_draw = [] {};
  flow_race.race_run = nullptr;
  menu_view_hooks.frame = nullptr;
  modules_install();
  EXPECT_EQ(race_routines.life_reset, life_reset);
  EXPECT_EQ(flow_race.race_run, race_run);
  expect_unset_as_listed();
}

}  // namespace

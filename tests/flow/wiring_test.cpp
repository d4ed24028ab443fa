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
    // the results and the top scores
    "flow_race.opponent_results", "flow_race.leg_banner_draw", "flow_race.leg_results",
    "flow_race.race_status_screen", "flow_race.top_scores_screen", "flow_race.top_score_enter",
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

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

// Every entry of the three tables is set: a routine forgotten in the
// modules' installation fails here.
void expect_every_entry_set() {
  for (const std::string &name : unset_entries()) ADD_FAILURE() << name << " is unset";
}

using Wiring = GameStarted;

TEST_F(Wiring, EveryEntryIsSetOnceTheGameHasStarted) { expect_every_entry_set(); }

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
  expect_every_entry_set();
}

}  // namespace

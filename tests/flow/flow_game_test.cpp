// The state machine on the sample game with a running host: races with a
// stand-in race routine, the start-leg aid, the command keys, the menus.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_legs.h"
#include "flow/flow_menus.h"
#include "flow/flow_start.h"
#include "game_fixture.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/modules.h"
#include "image/mem.h"
#include "render/render.h"
#include "sample/sample_files.h"
#include "sound/api.h"
#include "sound/driver.h"

namespace {

// What the stand-in race routine saw, leg and player, in order.
std::vector<std::pair<int, int>> legs_run;
int status_screens, score_entries, scores_screens;
// The stand-in's behaviour for one (leg, player): odometer, and what it does
// to the race.
void (*race_script)(int leg, int player);

void stand_in_race() {
  int leg = ds_u8(ds::leg_index), player = ds_u8(ds::current_player);
  legs_run.push_back({leg, player});
  ds_set_u8(ds::units_metric, 1);
  ds_set_u8(ds::race_clock, 0);
  ds_set_u8(uint16_t(ds::race_clock + 1), 30);
  ds_set_u8(uint16_t(ds::race_clock + 2), 1);
  ds_set_u8(ds::odometer_whole, uint8_t(player));
  ds_set_u8(ds::odometer_frac, 0);
  if (race_script) race_script(leg, player);
}


class FlowGame : public GameStarted {
 protected:
  void SetUp() override {
    unsetenv("HCD_START_LEG");  // read by the game's start
    GameStarted::SetUp();
    // The race and the result screens in the state machine: stand-ins.
    flow_race.race_opponents_pick = [] {};
    flow_race.race_run = stand_in_race;
    flow_race.opponent_results = [] {};
    flow_race.leg_banner_draw = [] {};
    flow_race.leg_results = [] {};
    flow_race.race_status_screen = [] { status_screens++; };
    flow_race.top_score_enter = [] { score_entries++; };
    flow_race.top_scores_screen = [](int) { scores_screens++; };
    legs_run.clear();
    status_screens = score_entries = scores_screens = 0;
    race_script = nullptr;
    ds_set_u16(ds::leg_par, 100);
    ds_set_u8(ds::leg_count, 2);
    ds_set_u8(ds::player_count, 1);
    ds_set_u8(ds::rivals_on, 0);
  }
  void TearDown() override {
    unsetenv("HCD_START_LEG");
    GameStarted::TearDown();
  }
  uint16_t record(int player, uint16_t byte) {
    return uint16_t(ds::player_records + (player - 1) * PLAYER_RECORD_SIZE + byte);
  }
};

// Races with the stand-in: who drives which leg, in which order, and where
// the state machine goes after.
struct race_case {
  const char *what;
  uint8_t players, legs;
  uint32_t lowest_top_score;
  void (*script)(int leg, int player);
  std::vector<std::pair<int, int>> legs_run;  // (leg, player) in order
  int status_screens, score_entries;
  uint16_t state_after;
};

constexpr uint32_t NO_ENTRY = 0xFFFFFFFF, ANY_ENTRY = 0;  // the lowest top score

const race_case RACE_CASES[] = {
    {"two players take turns within each leg", 2, 2, NO_ENTRY, nullptr, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}, 4, 0,
     GAME_STATE_SCORES},
    {"one player alone sees no status screen", 1, 2, NO_ENTRY, nullptr, {{0, 1}, {1, 1}}, 0, 0, GAME_STATE_SCORES},
    {"both players' totals enter the table", 2, 2, ANY_ENTRY, nullptr, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}, 4, 2,
     GAME_STATE_SCORES},
    {"the quit question in the second leg ends the race: no entry", 2, 2, ANY_ENTRY,
     [](int leg, int player) {
       if (leg == 1 && player == 1) ds_set_u8(ds::leg_index, ds_u8(ds::leg_count));
     },
     {{0, 1}, {0, 2}, {1, 1}}, 2, 0, GAME_STATE_RACE_OVER},
    {"a player who lost the last car skips the later legs, and the table", 2, 3, ANY_ENTRY,
     [](int leg, int player) {
       if (leg == 0 && player == 2) ds_set_u8(ds::cars_left, 0);
     },
     {{0, 1}, {0, 2}, {1, 1}, {2, 1}}, 4, 1, GAME_STATE_SCORES},
};

TEST_F(FlowGame, RacesOfEveryLegForEveryPlayer) {
  for (const race_case &c : RACE_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::player_count, c.players);
    ds_set_u8(ds::leg_count, c.legs);
    ds_set_u32(uint16_t(ds::top_scores + 4 * 6), c.lowest_top_score);
    race_script = c.script;
    legs_run.clear();
    status_screens = score_entries = 0;
    race_game();
    EXPECT_EQ(legs_run, c.legs_run);
    EXPECT_EQ(status_screens, c.status_screens);
    EXPECT_EQ(score_entries, c.score_entries);
    EXPECT_EQ(ds_u16(ds::game_state), c.state_after);
    EXPECT_EQ(ds_u16(ds::menu_choice), 0);
    if (c.state_after == GAME_STATE_RACE_OVER) {
      EXPECT_EQ(ds_u32(ds::total_score), 0u) << "a race ended early scores nothing";
    }
    // After the race the menus come back, past the score table.
    ds_set_u32(ds::top_scores, 0);
    game_state_step();
    EXPECT_EQ(ds_u16(ds::game_state), GAME_STATE_MENUS);
  }
}

TEST_F(FlowGame, EachPlayersTotalsStayInTheirRecord) {
  ds_set_u8(ds::player_count, 2);
  race_game();
  EXPECT_EQ(ds_u8(record(1, 18)), 2);  // total_distance whole: a mile a leg for player 1
  EXPECT_EQ(ds_u8(record(2, 18)), 4);  // two for player 2
  EXPECT_EQ(ds_u8(record(1, 10)), 3);  // total_time minutes
  EXPECT_EQ(ds_u8(record(1, 24)), 5 + 2 + 2);  // cars_left: 5, and 2 more for each leg
  EXPECT_EQ(ds_u8(ds::auto_gearbox), 1);
}

TEST_F(FlowGame, OneRivalMakesTheStatusScreenShow) {
  ds_set_u8(ds::rivals_on, 1);
  race_game();
  EXPECT_EQ(status_screens, 2);
}

TEST_F(FlowGame, StartLegFromTheEnvironment) {
  const std::pair<const char *, int> cases[] = {
      {"1", 1}, {"2", 2}, {"3", 0}, {"0", 0}, {"-1", 0}, {"two", 0}, {"1x", 0}, {"", 0},
  };
  ds_set_u8(ds::leg_count, 3);
  for (const auto &[value, first] : cases) {
    SCOPED_TRACE(value);
    setenv("HCD_START_LEG", value, 1);
    start_leg_read();
    unsetenv("HCD_START_LEG");  // read once: later races keep the value read
    for (int race = 0; race < 2; race++) {
      legs_run.clear();
      race_game();
      ASSERT_FALSE(legs_run.empty());
      EXPECT_EQ(legs_run.front().first, first);
      EXPECT_EQ(legs_run.size(), size_t(3 - first));
    }
  }
}

TEST_F(FlowGame, ADamagedPlayerCountStaysWithinTheFourRecords) {
  const uint16_t behind = uint16_t(ds::player_records + 4 * PLAYER_RECORD_SIZE);
  for (uint8_t count : {uint8_t(0), uint8_t(7), uint8_t(255)}) {
    SCOPED_TRACE(count);
    ds_set_u8(ds::player_count, count);
    ds_set_u8(ds::leg_count, 1);
    ds_set_u32(behind, 0x5A5A5A5A);
    legs_run.clear();
    race_game();
    EXPECT_EQ(legs_run.size(), count == 0 ? 1u : 4u);
    for (const auto &l : legs_run) EXPECT_LE(l.second, 4);
    EXPECT_EQ(ds_u32(behind), 0x5A5A5A5Au);
  }
}

TEST_F(FlowGame, TheScoreTableShowsOnlyWithABestScore) {
  ds_set_u16(ds::game_state, GAME_STATE_SCORES);
  ds_set_u32(ds::top_scores, 0);
  game_state_step();
  EXPECT_EQ(scores_screens, 0);
  EXPECT_EQ(ds_u16(ds::game_state), GAME_STATE_MENUS);
  ds_set_u16(ds::game_state, GAME_STATE_SCORES);
  ds_set_u32(ds::top_scores, 500);
  game_state_step();
  EXPECT_EQ(scores_screens, 1);
}

// ---- the command keys ----------------------------------------------------------------

bool music_playing() { return (ds_u8(ds::drv_active) & SND_MUSIC_BIT) != 0; }

struct command_case {
  const char *what;
  uint8_t ch;
  uint16_t var;  // the switch the key changes
  bool byte;
  uint16_t before, after;
};

const command_case COMMANDS[] = {
    {"music off", 0x11, ds::music_off, true, 0, 1},
    {"music on", 0x11, ds::music_off, true, 1, 0},
    {"effects off", 0x13, ds::sfx_off, true, 0, 1},
    {"effects on", 0x13, ds::sfx_off, true, 1, 0},
    {"joystick off", 0x15, ds::joystick_on, false, 1, 0},
    {"engine sound off", 0x16, ds::engine_sound_off, true, 0, 1},
    {"engine sound on", 0x16, ds::engine_sound_off, true, 1, 0},
    {"analog joystick", 0x17, ds::joystick_analog, true, 0, 1},
    {"digital joystick", 0x18, ds::joystick_analog, true, 1, 0},
};

TEST_F(FlowGame, CommandKeysSwitchAndShowTheirMessage) {
  ds_set_u16(ds::game_state, GAME_STATE_MENUS);
  for (const command_case &c : COMMANDS) {
    SCOPED_TRACE(c.what);
    if (c.byte) ds_set_u8(c.var, uint8_t(c.before));
    else ds_set_u16(c.var, c.before);
    ds_set_u8(ds::msg_box_shown, 0);
    ds_set_u8(ds::last_char, c.ch);
    ds_set_u8(ds::key_hit, 0);
    uint16_t t0 = ds_u16(ds::tick_count);
    uint16_t key = 0xFFFF;
    key_poll(&key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(ds_u8(ds::key_hit), 0);
    EXPECT_EQ(c.byte ? ds_u8(c.var) : ds_u16(c.var), c.after);
    EXPECT_EQ(ds_u8(ds::msg_box_shown), 1);
    EXPECT_GE(uint16_t(ds_u16(ds::tick_count) - t0), 12);  // the box stayed up
  }
}

// The command keys whose box waits for a key: the pause (Ctrl+P) until any
// key, the joystick's centring (Ctrl+T) until Return; Esc with a question, in the race whether to leave it (Y ends the leg
// and the race), elsewhere whether to leave the game (N stays), and nothing
// during the replay. The answers are typed when each box looks for a key,
// in the rows' order.
struct asking_case {
  const char *what;
  uint8_t ch;
  uint16_t state;
  uint8_t replay_on;
  bool box;        // a question is asked (and answered)
  bool leg_ends;
  uint16_t var = 0, after = 0;  // a word the key sets (var 0: none)
};

const asking_case ASKING_CASES[] = {
    {"the pause, ended by Return", 0x12, GAME_STATE_MENUS, 0, true, false},
    {"Esc in the race, answered Y", KEY_ESC, GAME_STATE_RACE, 0, true, true},
    {"Esc in the race, answered N", KEY_ESC, GAME_STATE_RACE, 0, true, false},
    {"Esc in the menus, answered N", KEY_ESC, GAME_STATE_MENUS, 0, true, false},
    {"Esc in the replay", KEY_ESC, GAME_STATE_RACE, 1, false, false},
    {"the joystick on, centred until Return", 0x14, GAME_STATE_MENUS, 0, true, false, ds::joystick_on, 1},
};

class FlowGameAsking : public FlowGame {
 protected:
  std::string keys() override { return typed_when_asked("1C,15,31,31,1C"); }
};

TEST_F(FlowGameAsking, CommandKeysThatWaitForAnAnswer) {
  ds_set_u8(ds::leg_count, 3);
  for (const asking_case &c : ASKING_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::game_state, c.state);
    ds_set_u8(ds::replay_on, c.replay_on);
    ds_set_u16(ds::race_phase, RACE_PHASE_DRIVING);
    ds_set_u8(ds::leg_index, 1);
    ds_set_u8(ds::msg_box_shown, 0);
    ds_set_u8(ds::last_char, c.ch);
    uint16_t key = 0xFFFF;
    key_poll(&key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(ds_u8(ds::msg_box_shown), c.box ? 1 : 0);
    EXPECT_EQ(ds_u16(ds::race_phase), c.leg_ends ? RACE_PHASE_LEG_END : RACE_PHASE_DRIVING);
    EXPECT_EQ(ds_u8(ds::leg_index), c.leg_ends ? 3 : 1);
    if (c.var) {
      EXPECT_EQ(ds_u16(c.var), c.after);
    }
  }
}

TEST_F(FlowGame, TheMusicSwitchStopsAndRestartsTheMenuMusic) {
  shared_scene_load();
  ds_set_u16(ds::game_state, GAME_STATE_MENUS);
  ds_set_u8(ds::music_off, 0);
  music_for_state(0);
  ASSERT_TRUE(music_playing());
  uint16_t key;
  ds_set_u8(ds::last_char, 0x11);
  key_poll(&key);
  EXPECT_EQ(ds_u8(ds::music_off), 1);
  EXPECT_FALSE(music_playing());
  ds_set_u8(ds::last_char, 0x11);
  key_poll(&key);
  EXPECT_EQ(ds_u8(ds::music_off), 0);
  EXPECT_TRUE(music_playing());
}

TEST_F(FlowGame, OtherKeysAreReturnedAndNoted) {
  for (uint8_t ch : {uint8_t('a'), uint8_t(13), uint8_t(146), uint8_t(0x10), uint8_t(0x19)}) {
    ds_set_u8(ds::last_char, ch);
    ds_set_u8(ds::key_hit, 0);
    uint16_t key;
    key_poll(&key);
    EXPECT_EQ(key, ch);
    EXPECT_EQ(ds_u8(ds::command_char), ch);
    EXPECT_EQ(ds_u8(ds::key_hit), 1);
    EXPECT_EQ(ds_u8(ds::last_char), 0);
  }
}

// ---- browsing ----------------------------------------------------------------------------

TEST_F(FlowGame, BrowsingStepsOverCarsWhoseListDoesNotLoad) {
  ASSERT_EQ(playdisk_load(), 0);
  // Three cars on the play disk: CVOLT, CMAKO and CGONE (no .LST file).
  const char gone[] = "CGONE";
  for (int i = 0; i < 6; i++) ds_set_u8(uint16_t(ds::car_table + 12 + i), i < 5 ? uint8_t(gone[i]) : 0);
  ds_set_u8(ds::car_count, 3);
  struct step { uint16_t from; bool next; uint16_t to; };
  const step steps[] = {
      {0, true, 1}, {1, true, 1},   // car 2 does not load: stay
      {1, false, 0}, {0, false, 0}, // from car 0 back to the last: it does not load, so car 0
  };
  for (const step &s : steps)
    EXPECT_EQ(s.next ? car_next(s.from) : car_prev(s.from), s.to) << s.from << (s.next ? " next" : " prev");
  // With a list for the third car too, Down from the last car gives car 0.
  std::vector<unsigned char> lst = test_read_file(dir + "/CMAKO.LST");
  ASSERT_TRUE(test_write_file(dir + "/CGONE.LST", lst));
  EXPECT_EQ(car_next(1), 2);
  EXPECT_EQ(car_next(2), 0);
  EXPECT_EQ(car_prev(0), 2);
}

TEST_F(FlowGame, BrowsingCourses) {
  ASSERT_EQ(playdisk_load(), 0);
  EXPECT_EQ(scene_next(0), 1);
  EXPECT_EQ(scene_next(1), 0);
  EXPECT_EQ(scene_prev(0), 1);
  EXPECT_EQ(scene_prev(1), 0);
  EXPECT_EQ(ds_string(ds::course_name), "COAST ROAD");
  // A course whose list is missing is stepped over.
  std::filesystem::remove(dir + "/SRIDGE2.LST");
  EXPECT_EQ(scene_next(0), 0);
  EXPECT_EQ(scene_prev(0), 0);
}

TEST_F(FlowGame, TheCarStripIsARingOfRows) {
  uint16_t p0 = ds_u16(ds::page0_seg), p1 = ds_u16(ds::page1_seg);
  auto pixel = [](uint16_t seg, int x, int y) { return seg_lin(seg, uint16_t(y * 320 + x)); };
  // Ring position of each row: page 1 rows 0..199, then page 0 rows 112..184.
  auto fill = [&] {
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) mem_wr8(pixel(p1, x, y), uint8_t(y));
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) mem_wr8(pixel(p0, x, y), uint8_t(y >= 112 && y <= 184 ? 200 + y - 112 : 255));
  };
  fill();
  car_strip_scroll(true);
  EXPECT_EQ(mem_rd8(pixel(p0, 112, 112)), 199);      // page 1's last row enters the strip
  EXPECT_EQ(mem_rd8(pixel(p1, 319, 0)), uint8_t(200 + 72));  // the strip's last row wraps into page 1
  EXPECT_EQ(mem_rd8(pixel(p1, 200, 1)), 0);
  EXPECT_EQ(mem_rd8(pixel(p0, 150, 113)), 200);
  EXPECT_EQ(mem_rd8(pixel(p0, 111, 113)), 201);      // left of the strip: untouched
  EXPECT_EQ(mem_rd8(pixel(p0, 150, 185)), 255);      // below it too
  car_strip_scroll(false);
  car_strip_scroll(false);
  EXPECT_EQ(mem_rd8(pixel(p0, 112, 184)), 0);         // upwards: page 1's first row enters below
  EXPECT_EQ(mem_rd8(pixel(p1, 112, 199)), 200);  // and the strip's top row goes to page 1's bottom
  // A whole turn of the 273 rows brings every row back.
  fill();
  for (int i = 0; i < 273; i++) car_strip_scroll(true);
  for (int y = 0; y < 200; y++) ASSERT_EQ(mem_rd8(pixel(p1, 200, y)), y);
  for (int y = 112; y <= 184; y++) ASSERT_EQ(mem_rd8(pixel(p0, 200, y)), uint8_t(200 + y - 112));
}

// ---- the main menu and the options, driven by scripted keys ------------------------------

struct menu_case {
  const char *what;
  const char *keys;  // typed one by one as the menu asks
  uint16_t choice;
};

// Up E048, Down E050, Left E04B, Right E04D, Return 1C.
const menu_case MENU_CASES[] = {
    {"Return on the top box starts", "1C", MENU_START},
    {"Left from box 0 wraps to box 4", "E04B,1C", MENU_PLAYDISK},
    {"Right twice chooses the car", "E04D,E04D,1C", MENU_CAR},
    {"Right from box 4 wraps to box 0", "E04B,E04D,1C", MENU_START},
    {"Up from box 3 selects box 0", "E04D,E04D,E04D,E048,1C", MENU_START},
    {"Down returns to box 3", "E04D,E04D,E04D,E048,E050,1C", MENU_COURSE},
    {"Down from box 0 at first gives box 1", "E050,1C", MENU_OPTIONS},
};

class MainMenu : public FlowGame, public ::testing::WithParamInterface<menu_case> {
 protected:
  std::string keys() override { return typed_when_asked(GetParam().keys); }
};

int view_setups, view_frames;

TEST_P(MainMenu, KeysChooseABox) {
  shared_scene_load();
  ASSERT_EQ(playdisk_load(), 0);
  // A screen before the menu looked for a key and left without one: the
  // menu's first key must still wait for the menu, not be typed into its
  // fade and then cleared.
  key_wait_note(0);
  ds_set_u16(ds::game_state, GAME_STATE_MENUS);
  ds_set_u16(ds::menu_choice, 0);
  view_setups = view_frames = 0;
  const menu_view_routines game_hooks = menu_view_hooks;
  menu_view_hooks = {[] { view_setups++; }, [] {
                       view_frames++;
                       EXPECT_EQ(ds_u8(ds::menu_view), 1);
                       EXPECT_EQ(ds_u8(ds::chase_view), 1);
                       EXPECT_EQ(ds_u16(ds::view_top_row), 22);
                     }};
  uint8_t heading = ds_u8(ds::obj_heading);
  EXPECT_EQ(main_menu(), GetParam().choice);
  menu_view_hooks = game_hooks;
  EXPECT_EQ(ds_u16(ds::menu_choice), GetParam().choice);
  EXPECT_EQ(ds_u8(ds::menu_view), 0);
  // One frame before the loop and one each pass, the car turning 2 a pass.
  EXPECT_EQ(view_setups, 1);
  EXPECT_GE(view_frames, 3);
  EXPECT_EQ(uint8_t(ds_u8(ds::obj_heading) - heading), uint8_t(2 * (view_frames - 1)));
}

INSTANTIATE_TEST_SUITE_P(Boxes, MainMenu, ::testing::ValuesIn(MENU_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

struct options_case {
  const char *what;
  const char *keys;
  uint16_t skill;
  uint8_t players, rivals;
  bool written;
};

// Digits 1..9 are scan codes 02..0A, 0 is 0B; "=" 0D, "-" 0C; C 2E, P 19.
const options_case OPTIONS_CASES[] = {
    {"nothing changed", "1C,1C", 2, 1, 1, false},
    {"9 gives skill 9, + stops there", "0A,0D,1C,1C", 8, 1, 1, true},
    {"- from skill 3 twice", "0C,0C,0C,1C,1C", 0, 1, 1, true},
    {"C: one player alone", "1C,2E,1C", 2, 1, 0, true},
    {"3 gives four players", "1C,04,1C", 2, 4, 0, true},
    {"arrows: rivals, alone, two", "1C,E04D,E04D,1C", 2, 2, 0, true},
    {"back to where it was", "1C,E04D,E04B,1C", 2, 1, 1, false},
};

class Options : public FlowGame, public ::testing::WithParamInterface<options_case> {
 protected:
  std::string keys() override { return typed_when_asked(GetParam().keys); }
};

TEST_P(Options, KeysChangeSkillAndPlayers) {
  const options_case &c = GetParam();
  shared_scene_load();
  ASSERT_EQ(playdisk_load(), 0);
  ASSERT_EQ(ds_u16(ds::skill), 2);
  ASSERT_EQ(ds_u8(ds::rivals_on), 1);
  // A mark in the file that a rewrite replaces with the loaded title.
  std::string path = dir + "/PLAYDISK.DAT";
  std::vector<unsigned char> before = test_read_file(path);
  before[0] = 'X';
  ASSERT_TRUE(test_write_file(path, before));

  options_screen();

  EXPECT_EQ(ds_u16(ds::skill), c.skill);
  EXPECT_EQ(ds_u8(ds::player_count), c.players);
  EXPECT_EQ(ds_u8(ds::rivals_on), c.rivals);
  std::vector<unsigned char> after = test_read_file(path);
  ASSERT_EQ(after.size(), 179u);
  EXPECT_EQ(after[0] != 'X', c.written);
  if (c.written) {
    EXPECT_EQ(after[172], c.skill);
    EXPECT_EQ(after[176], c.players);
    EXPECT_EQ(after[177], c.rivals);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Options, ::testing::ValuesIn(OPTIONS_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// ---- the joystick -------------------------------------------------------------------------

struct direction_case {
  const char *what;
  uint16_t x, y;
  uint16_t x_min, x_centre, x_max;
  uint8_t bits_before, bits;
  uint16_t x_min_after, x_max_after;
};

// Y keeps the calibration 0, 128, 255: down beyond 128 + 127 / 6 = 149, up
// below 128 - 128 / 4 = 96. X: right beyond centre + (max - centre) / 8,
// left below centre - (centre - min) / 4, in unsigned 16 bits.
const direction_case DIRECTION_CASES[] = {
    {"centred", 128, 128, 0, 128, 255, 0, 0, 0, 255},
    {"143 is not right yet", 143, 128, 0, 128, 255, 0, 0, 0, 255},
    {"144 is right", 144, 128, 0, 128, 255, 0, 8, 0, 255},
    {"96 is not left yet", 96, 128, 0, 128, 255, 0, 0, 0, 255},
    {"95 is left", 95, 128, 0, 128, 255, 0, 4, 0, 255},
    {"149 is not down yet", 128, 149, 0, 128, 255, 0, 0, 0, 255},
    {"150 is down", 128, 150, 0, 128, 255, 0, 2, 0, 255},
    {"96 is not up yet", 128, 96, 0, 128, 255, 0, 0, 0, 255},
    {"95 is up", 128, 95, 0, 128, 255, 0, 1, 0, 255},
    {"right and up", 200, 10, 0, 128, 255, 0, 9, 0, 255},
    {"the bits are added to the fire bit", 144, 150, 0, 128, 255, 16, 26, 0, 255},
    {"a reading past the maximum widens it first", 400, 128, 0, 128, 255, 0, 8, 0, 400},
    {"a reading below the minimum widens it first", 20, 128, 50, 128, 255, 0, 4, 20, 255},
    {"a centre below the minimum wraps round: left", 60, 128, 100, 50, 200, 0, 4, 60, 200},
};

TEST(Joystick, DirectionThresholdsAndCalibration) {
  test_load_sample_image();
  for (const direction_case &c : DIRECTION_CASES) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::joy_x, c.x);
    ds_set_u16(ds::joy_y, c.y);
    ds_set_u16(ds::joy_x_min, c.x_min);
    ds_set_u16(ds::joy_x_centre, c.x_centre);
    ds_set_u16(ds::joy_x_max, c.x_max);
    ds_set_u16(ds::joy_y_min, 0);
    ds_set_u16(ds::joy_y_centre, 128);
    ds_set_u16(ds::joy_y_max, 255);
    ds_set_u8(ds::joy_drive_bits, c.bits_before);
    joystick_direction();
    EXPECT_EQ(ds_u8(ds::joy_drive_bits), c.bits);
    EXPECT_EQ(ds_u16(ds::joy_x_min), c.x_min_after);
    EXPECT_EQ(ds_u16(ds::joy_x_max), c.x_max_after);
  }
}

struct joystick_key_case {
  const char *what;
  int16_t ax, ay;
  std::vector<int> held;
  uint16_t joystick_on;
  uint16_t key;
  uint8_t bits;
};

// The sample game's key table: up or down wins a diagonal.
const joystick_key_case JOYSTICK_KEY_CASES[] = {
    {"centred", 0, 0, {}, 1, 0, 0},
    {"right", 32767, 0, {}, 1, KEY_RIGHT, 8},
    {"left", -32768, 0, {}, 1, KEY_LEFT, 4},
    {"up", 0, -32768, {}, 1, KEY_UP, 1},
    {"down", 0, 32767, {}, 1, KEY_DOWN, 2},
    {"up and right", 32767, -32768, {}, 1, KEY_UP, 9},
    {"down and left", -32768, 32767, {}, 1, KEY_DOWN, 6},
    {"the south button is Return", 32767, 0, {SDL_GAMEPAD_BUTTON_SOUTH}, 1, KEY_ENTER, 24},
    {"the east button too", 0, 0, {SDL_GAMEPAD_BUTTON_EAST}, 1, KEY_ENTER, 16},
    {"the joystick switched off", 32767, 0, {SDL_GAMEPAD_BUTTON_SOUTH}, 0, 0, 0},
};

TEST_F(FlowGame, JoystickKeysOfAGamepad) {
  host_fixture::virtual_pad pad;
  ASSERT_TRUE(pad.attach()) << SDL_GetError();
  host_pump();
  for (const joystick_key_case &c : JOYSTICK_KEY_CASES) {
    SCOPED_TRACE(c.what);
    pad.set(c.ax, c.ay, c.held);
    host_pump();
    ds_set_u16(ds::joy_x_min, 0);
    ds_set_u16(ds::joy_x_centre, 128);
    ds_set_u16(ds::joy_x_max, 255);
    ds_set_u16(ds::joy_y_min, 0);
    ds_set_u16(ds::joy_y_centre, 128);
    ds_set_u16(ds::joy_y_max, 255);
    ds_set_u16(ds::joy_x, 77);
    ds_set_u8(ds::joy_drive_bits, 0xEE);
    ds_set_u16(ds::joystick_on, c.joystick_on);
    EXPECT_EQ(joystick_keys(), c.key);
    EXPECT_EQ(ds_u8(ds::joy_drive_bits), c.bits);
    if (c.joystick_on) {
      EXPECT_EQ(ds_u16(ds::joy_x_prev), 77);  // the reading before this poll
    }
  }
  pad.detach();
  host_pump();
}

// ---- what the scripted keys' waits ask -----------------------------------------------------

TEST(ScriptProbe, AnswersTheGamesState) {
  test_load_sample_image();
  ds_set_u16(ds::game_state, GAME_STATE_RACE);
  ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  ds_set_u8(ds::leg_index, 2);
  ds_set_u16(ds::frame_count, 0xFFFE);
  const std::pair<const char *, long> answers[] = {
      {"game_state", 5}, {"race_phase", 3}, {"leg", 2}, {"frame", 0xFFFE},
      {"leg_frame", 0},  // no leg being driven (the race loop's tests ask it during a leg)
  };
  for (const auto &[name, value] : answers) {
    long v = -1;
    EXPECT_TRUE(flow_script_probe(name, &v)) << name;
    EXPECT_EQ(v, value) << name;
  }
  long v = -1;
  for (const char *unknown : {"", "Game_state", "frame_count", "key_waits"})
    EXPECT_FALSE(flow_script_probe(unknown, &v)) << unknown;
}

TEST(ScriptProbe, KeyWaitWhileAScreenLooksForAKeyAndNoneIsPending) {
  test_load_sample_image();
  auto key_wait = [] {
    long v = -1;
    EXPECT_TRUE(flow_script_probe("key_wait", &v));
    return v;
  };
  struct step {
    const char *what;
    void (*act)();
    long key_wait;
  };
  const step steps[] = {
      {"a screen begins", [] { key_wait_reset(); }, 0},
      {"it looks and finds nothing", [] { key_wait_note(0); }, 1},
      {"a key comes", [] { ds_set_u8(ds::last_char, 'a'); }, 0},
      {"the screen takes it", [] { key_wait_note('a'), ds_set_u8(ds::last_char, 0); }, 0},
      {"it looks again", [] { key_wait_note(0); }, 1},
      {"another screen begins", [] { key_wait_reset(); }, 0},
      {"key_poll looks and finds nothing", [] {
         uint16_t key;
         ds_set_u8(ds::input_off, 0);
         ds_set_u16(ds::joystick_on, 0);
         key_poll(&key);
       }, 1},
  };
  ds_set_u8(ds::last_char, 0);
  for (const step &s : steps) {
    s.act();
    EXPECT_EQ(key_wait(), s.key_wait) << s.what;
  }
}

}  // namespace

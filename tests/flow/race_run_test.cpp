// The game program driving races, headless, its keys scripted by the states
// they wait for (never by wall-clock time): from the title to a race, the
// accelerator held, the leg's finish and the next leg, the quit question,
// back to the menus; and the last leg of each sample course. What the car did
// is read from the race log.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_files.h"
#include "image/ds_map.h"
#include "hcd_test_support.h"
#include "snapshot_probe.h"

namespace {

// One line of the race log.
struct log_line {
  int leg, frame, phase, gear, throttle, surface;
  long long speed;
  int clock;  // the race clock, "m:ss.f", as (m * 60 + ss) * 10 + f
  int ticks;  // tick_count
  long long x, z;  // car_x, car_z
};

int clock_value(const std::string &text) {
  int minutes = 0, seconds = 0, fraction = 0;
  if (std::sscanf(text.c_str(), "%d:%d.%d", &minutes, &seconds, &fraction) != 3) ADD_FAILURE() << "bad clock: " << text;
  return (minutes * 60 + seconds) * 10 + fraction;
}

std::vector<log_line> read_race_log(const std::string &path, std::string *header) {
  std::vector<unsigned char> bytes = test_read_file(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<log_line> lines;
  std::string text;
  std::getline(in, *header);
  while (std::getline(in, text)) {
    std::vector<std::string> f;
    std::stringstream fields(text);
    for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
    if (f.size() != 14) {
      ADD_FAILURE() << "bad line: " << text;
      continue;
    }
    lines.push_back({std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[3]), std::stoi(f[9]), std::stoi(f[11]),
                     std::stoi(f[12]), std::stoll(f[8]), clock_value(f[13]), std::stoi(f[2]), std::stoll(f[4]),
                     std::stoll(f[6])});
  }
  return lines;
}

// The classic 3D view of a race from the driver's seat: a blue sky over
// the left of the view (row 24) and grey road ahead, left of the centre
// line, at the view's bottom (row 108).
bool shows_race_view(SDL_Surface *s) {
  rgb sky, road;
  if (!snapshot_pixel(s, 40, 24, &sky) || !snapshot_pixel(s, 110, 108, &road)) return false;
  // A light day sky, not the menus' ground blue (0, 0, 170).
  bool blue = sky.b > sky.r + 60 && sky.b > sky.g + 30 && sky.g > 100;
  int lo = std::min({road.r, road.g, road.b}), hi = std::max({road.r, road.g, road.b});
  bool grey = hi - lo < 30 && lo > 50 && hi < 200;
  return blue && grey && !matches(s, MAIN_MENU, std::size(MAIN_MENU));
}

// Rain in the classic view: the sky turned grey and, left of the mirror, the
// light grey of falling streaks and of drops on the windscreen.
bool shows_rain(SDL_Surface *s) {
  int streaks = 0, blue = 0;
  for (int y = 10; y < 60; y++)
    for (int x = 0; x < 160; x++) {
      rgb c;
      if (!snapshot_pixel(s, x, y, &c)) return false;
      streaks += near(c, GREY);
      blue += c.b > c.r + 60;
    }
  return streaks >= 40 && blue < 160 * 50 / 10;
}

// The replay panel in place of the dashboard: its white, grey and black
// frame lines, the panel's dark grey, the tape counter's black.
constexpr rgb DARK_GREY = {85, 85, 85};
constexpr probe REPLAY_PANEL[] = {{0, 150, WHITE}, {1, 150, GREY}, {2, 150, BLACK}, {20, 150, DARK_GREY},
                                  {100, 119, BLACK}};

// What the snapshots of a run showed: the race's view in any of them, rain
// and the replay panel in any of them, the main menu in the last.
void read_snapshots(const std::string &snaps, bool *race_view, bool *menu_last, bool *rain = nullptr,
                    bool *panel = nullptr) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(snaps)) names.insert(entry.path().string());
  *race_view = *menu_last = false;
  if (rain) *rain = false;
  if (panel) *panel = false;
  for (const std::string &name : names) {
    SDL_Surface *s = SDL_LoadBMP(name.c_str());
    if (!s) continue;
    *race_view = *race_view || shows_race_view(s);
    if (rain) *rain = *rain || shows_rain(s);
    if (panel) *panel = *panel || matches(s, REPLAY_PANEL, std::size(REPLAY_PANEL));
    *menu_last = matches(s, MAIN_MENU, std::size(MAIN_MENU));
    SDL_DestroySurface(s);
  }
}

// The keys of a run: Return skips the title, Return on the main menu's first
// box starts the race; the accelerator (keypad 8) goes down on the leg's
// first frame and up at `release`; Esc asks the quit question, Y answers it
// and the menus come back; there, 3 s of timer ticks later (snapshots are
// 2 s apart, so one shows the menu), Esc and Y leave the game.
std::string race_keys(const std::string &release) {
  return "@key_wait=1,0:1C,@game_state=4,@key_wait=1,0:1C,"
         "@leg_frame>=1,0:48p," +
         release +
         ",0:48r,"
         "0:01,@key_wait=1,0:15,"
         "@game_state=4,@key_wait=1,3:01,@key_wait=1,0:15";
}

struct race_run {
  run_result result;
  std::string header;
  std::vector<log_line> log;
  bool race_view;  // a snapshot shows the race's classic view
  bool menu_last;  // the last snapshot shows the main menu
  bool rain;       // a snapshot shows rain falling in the classic view
  bool panel;      // a snapshot shows the replay panel under the view
};

// A run on a fresh sample game, or on the folder `game_dir` (kept) when given.
race_run run_race(const std::string &course, const std::string &keys, const std::vector<std::string> &env_more,
                  const std::string &game_dir = "") {
  std::string dir = game_dir.empty() ? test_sample_game_dir() : game_dir;
  std::string logs = test_temp_dir("race-run");
  std::string snaps = logs + "/snaps";
  std::filesystem::create_directory(snaps);
  std::vector<std::string> env = {"HCD_KEYS=" + keys, "HCD_RACE_LOG=" + logs + "/race.csv",
                                  "HCD_SNAPSHOT_DIR=" + snaps};
  env.insert(env.end(), env_more.begin(), env_more.end());
  // One timer tick a frame: the frames come quickly, and the waits and the
  // race log count frames, not time.
  race_run r;
  r.result = test_run({HCD_GAME_BIN, "--game-dir", dir, "--classic", "--course", course, "--frame-ticks", "1"}, env);
  r.log = read_race_log(logs + "/race.csv", &r.header);
  read_snapshots(snaps, &r.race_view, &r.menu_last, &r.rain, &r.panel);
  test_remove_tree(logs);
  if (game_dir.empty()) test_remove_tree(dir);
  return r;
}

// The car on one leg with the accelerator held from its first frame: a new
// car, it stands in neutral, gains speed, and the automatic gearbox takes it
// up through the gears.
void expect_drives(const std::vector<log_line> &log, int leg, int frames) {
  std::vector<log_line> on_leg;
  for (const log_line &l : log)
    if (l.leg == leg && l.phase == 1) on_leg.push_back(l);
  ASSERT_GE(on_leg.size(), size_t(frames)) << "leg " << leg;
  EXPECT_EQ(on_leg.front().frame, 0);
  // A new car: neutral, or first gear taken in the first frame when the
  // accelerator is already down; from a standstill.
  EXPECT_LE(on_leg.front().gear, 2) << "leg " << leg;
  EXPECT_LT(on_leg.front().speed, 1000) << "leg " << leg;
  std::set<int> gears;
  long long top = 0;
  for (int i = 0; i < frames; i++) {
    gears.insert(on_leg[i].gear);
    top = std::max(top, on_leg[i].speed);
  }
  EXPECT_GT(on_leg[frames - 1].speed, on_leg[0].speed + 20000) << "leg " << leg;
  EXPECT_GT(top, 60000) << "leg " << leg;
  EXPECT_GE(gears.size(), 3u) << "leg " << leg << ": first gear and two changes up";
  EXPECT_EQ(on_leg[frames - 1].throttle, 30) << "the accelerator held";
}

// The race clock on one leg: from 0:00.0 it never goes back, and at the
// finish it shows the timer ticks (145.65 a second) since the leg's first
// frame (the clock starts with the first gear change, in the first frames),
// each frame counting at most two frames' ticks (one tick a frame here): a
// frame that a loaded machine made slow counts short.
void expect_clock_runs(const std::vector<log_line> &log, int leg, const log_line &finish) {
  const log_line *first = nullptr, *last = nullptr;
  long counted = 0;
  for (const log_line &l : log) {
    if (l.leg != leg || (l.phase != 1 && &l != &finish)) continue;
    if (!first) first = &l;
    if (last) {
      EXPECT_GE(l.clock, last->clock) << "frame " << l.frame;
      counted += std::min(int(uint16_t(l.ticks - last->ticks)), 2);
    }
    last = &l;
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->clock, 0);
  int seconds = finish.clock / 10, timer_seconds = int(counted / 145.65);
  EXPECT_GT(finish.clock, 0);
  EXPECT_GE(seconds, timer_seconds - 1) << "finish at frame " << finish.frame;
  EXPECT_LE(seconds, timer_seconds) << "finish at frame " << finish.frame;
}

// Leaving the race, then the game: the race's question returned to the
// menus, where the second Esc and Y ended the program.
void expect_quit_through_the_menus(const race_run &r) {
  EXPECT_EQ(r.result.code, 0) << r.result.err;
  EXPECT_TRUE(r.menu_last);
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log.back().phase, 3) << "the quit question ends the leg";
}

// The leg of the log that reached the finish (phase 3 on the finish's surface).
bool reached_finish(const std::vector<log_line> &log, int leg) {
  for (const log_line &l : log)
    if (l.leg == leg && l.phase == 3 && l.surface == 31) return true;
  return false;
}

// The course's score file: the seven names, and whether its check byte holds.
std::vector<std::string> score_file_names(const std::string &path, bool *check_ok) {
  std::vector<unsigned char> f = test_read_file(path);
  std::vector<std::string> names;
  *check_ok = f.size() == SCORE_FILE_SIZE && f.back() == score_check_byte(f.data());
  if (!*check_ok) return names;
  for (int j = 0; j < 7; j++) {
    auto line = f.begin() + (ds::top_names - ds::score_block) + 18 * j;
    names.emplace_back(line + 2, line + 17);
  }
  return names;
}

// The pages after a leg's finish: the result page and the status page
// against the rivals, each passed with Return.
const std::string LEG_PAGES = "@game_state=6,@key_wait=1,0:1C,@key_wait=1,0:1C,";
// The title, the main menu's first box, the accelerator held from the leg's
// first frame.
const std::string TO_THE_RACE = "@key_wait=1,0:1C,@game_state=4,@key_wait=1,0:1C,@leg_frame>=1,0:48p,";
// The score table left with Return, then Esc and Y in the menus.
const std::string TABLE_AND_QUIT = "@game_state=3,@key_wait=1,0:1C,@game_state=4,@key_wait=1,0:01,@key_wait=1,0:15";

TEST(RaceRun, StraightCourseToTheFinishThenTheNextLegThenBackToTheMenus) {
  // The leg's result page and the status page against the rivals each wait
  // for a key after the finish.
  race_run r = run_race("SCOAST1", race_keys(LEG_PAGES + "@leg=1,@leg_frame>=160"), {});
  EXPECT_EQ(r.header,
            "leg,frame,tick_count,race_phase,car_x,car_y,car_z,car_heading,car_speed,gear,engine_rpm,"
            "throttle,surface,race_clock");
  expect_drives(r.log, 0, 150);
  EXPECT_TRUE(r.race_view) << "sky and road in the classic view";
  // The first leg ends at the finish, reached with the accelerator alone.
  const log_line *finish = nullptr;
  for (const log_line &l : r.log)
    if (l.leg == 0 && l.phase == 3) finish = &l;
  ASSERT_NE(finish, nullptr) << "leg 0 never ended";
  EXPECT_EQ(finish->surface, 31);
  expect_clock_runs(r.log, 0, *finish);
  // Then the second leg begins, from its frame 0, with a new car.
  expect_drives(r.log, 1, 150);
  expect_quit_through_the_menus(r);
}

// COAST ROAD from the start to the finish of both legs, the result and
// status pages passed, the new top score's name typed ("Hill": Shift+H, i,
// l, l), the table left; the course's score file holds the entry. Started
// again, the program drives the last leg: its result page writes the score
// file again, from the table it read, so the entry stays.
TEST(RaceRun, BothLegsToTheFinishAndTheNewTopScoreInTheScoreFile) {
  std::string dir = test_sample_game_dir();
  std::string name = "@key_wait=1,0:2A+23,@key_wait=1,0:17,@key_wait=1,0:26,@key_wait=1,0:26,@key_wait=1,0:1C,";
  race_run r = run_race("SCOAST1", TO_THE_RACE + LEG_PAGES + "@game_state=5," + LEG_PAGES + name + TABLE_AND_QUIT,
                        {}, dir);
  EXPECT_EQ(r.result.code, 0) << r.result.err;
  EXPECT_TRUE(reached_finish(r.log, 0));
  EXPECT_TRUE(reached_finish(r.log, 1));
  bool check_ok = false;
  std::vector<std::string> names = score_file_names(dir + "/SCOAST1.HI", &check_ok);
  EXPECT_TRUE(check_ok);
  const std::string hill = "Hill           ";
  EXPECT_EQ(std::count(names.begin(), names.end(), hill), 1);

  race_run again = run_race("SCOAST1", TO_THE_RACE + LEG_PAGES + "@key_wait=1,0:1C," + TABLE_AND_QUIT,
                            {"HCD_START_LEG=1"}, dir);
  EXPECT_EQ(again.result.code, 0) << again.result.err;
  EXPECT_TRUE(reached_finish(again.log, 1));
  names = score_file_names(dir + "/SCOAST1.HI", &check_ok);
  EXPECT_TRUE(check_ok);
  EXPECT_EQ(std::count(names.begin(), names.end(), hill), 1) << "the entry read back and kept";
  test_remove_tree(dir);
}

// U eight times, on frames 3, 5, .. 17 of the leg, while the accelerator is held.
std::string rain_keys() {
  std::string keys;
  for (int i = 0; i < 8; i++) keys += (i ? ",@leg_frame>=" : "@leg_frame>=") + std::to_string(3 + 2 * i) + ",0:16";
  return keys;
}

// The debug keys' rain, then the headlights and the wipers, each typed on a
// frame of its own (the race takes the last key typed in a frame): the rain
// falls over the view and on the glass, and the race drives on to the menus.
TEST(RaceRun, RainHeadlightsAndWipersFromTheKeys) {
  race_run r = run_race("SRIDGE2", race_keys(rain_keys() + ",@leg_frame>=19,0:23,@leg_frame>=21,0:11,@leg_frame>=150"),
                        {"HCD_DEBUG_KEYS=1"});
  expect_drives(r.log, 0, 140);
  EXPECT_TRUE(r.rain) << "rain streaks and drops in a snapshot of the race";
  expect_quit_through_the_menus(r);
}

// Without the debug keys the same keys change no weather.
TEST(RaceRun, NoRainWithoutTheDebugKeys) {
  race_run r = run_race("SRIDGE2", race_keys(rain_keys() + ",@leg_frame>=150"), {});
  EXPECT_FALSE(r.rain);
  EXPECT_TRUE(r.race_view);
  expect_quit_through_the_menus(r);
}

// The chase view (F5) from frame 40 to 400 of the leg, the instant replay
// (F10) at frame 500, Return at the end of the replay's message, then
// driving on to frame 900 (the ring holds fewer than 350 frames, so the
// replay is over by then). The accelerator is let go at frame 30, before
// the straight course's finish.
std::string chase_and_replay_keys() {
  return "@key_wait=1,0:1C,@game_state=4,@key_wait=1,0:1C,"
         "@leg_frame>=1,0:48p,@leg_frame>=30,0:48r,"
         "@leg_frame>=40,0:3F,@leg_frame>=400,0:3F,"
         "@leg_frame>=500,0:44,@key_wait=1,0:1C,"
         "@leg_frame>=900,0:01,@key_wait=1,0:15,"
         "@game_state=4,@key_wait=1,3:01,@key_wait=1,0:15";
}

// The longest run of driving frames in [from, to) over which the race
// clock stood still.
int clock_stands(const std::vector<log_line> &log, int from, int to) {
  int longest = 0, run = 0;
  const log_line *last = nullptr;
  for (const log_line &l : log) {
    if (l.leg != 0 || l.phase != 1 || l.frame < from || l.frame >= to) continue;
    run = last && l.clock == last->clock ? run + 1 : 0;
    longest = std::max(longest, run);
    last = &l;
  }
  return longest;
}

const log_line *frame_line(const std::vector<log_line> &log, int frame) {
  for (const log_line &l : log)
    if (l.leg == 0 && l.frame == frame) return &l;
  return nullptr;
}

// The chase view shows the replay panel and stops the race clock; back in
// the cockpit the clock runs again; the replay stops it again, and after
// its message the race drives on to the quit question.
TEST(RaceRun, ChaseViewAndInstantReplay) {
  // With the debug keys the crash checks are off: a passing car that meets
  // ours while it rolls on after the replay cannot open the cars-left
  // question, which would wait for a key this script does not type.
  race_run r = run_race("SCOAST1", chase_and_replay_keys(), {"HCD_DEBUG_KEYS=1"});
  ASSERT_FALSE(r.log.empty()) << r.result.err;
  EXPECT_TRUE(r.panel) << "a snapshot of the chase view shows the replay panel";
  EXPECT_GE(clock_stands(r.log, 45, 400), 300) << "the clock stands in the chase view";
  const log_line *back = frame_line(r.log, 405), *before_replay = frame_line(r.log, 499);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(before_replay, nullptr);
  EXPECT_GT(before_replay->clock, back->clock) << "the clock runs in the cockpit";
  EXPECT_GE(clock_stands(r.log, 500, 900), 100) << "the clock stands in the replay";
  const log_line *end = frame_line(r.log, 899);
  ASSERT_NE(end, nullptr) << "the race went on after the replay";
  EXPECT_GT(end->clock, before_replay->clock) << "the clock runs again after the replay";
  expect_quit_through_the_menus(r);
}

// A crash: on MILL VALLEY the car turns left off the start into the trees
// north of the road (the crash checks are on); the cars-left question
// waits, F10 there replays the crash, Return after the replay's message
// loses the car, and a new car drives on from the road. The log shows the
// car stopped by the trees, the replay's frames with the clock standing,
// the restart on the road and the clock running again.
TEST(RaceRun, CrashIntoTheTreesReplayAndANewCar) {
  race_run r = run_race("SRIDGE2",
                        "@key_wait=1,0:1C,@game_state=4,@key_wait=1,0:1C,"
                        "@leg_frame>=1,0:48p,@leg_frame>=30,0:4Bp,"
                        "@key_wait=1,0:4Br,0:48r,0:44,@key_wait=1,0:1C,"
                        "@leg_frame>=400,0:01,@key_wait=1,0:15,"
                        "@game_state=4,@key_wait=1,3:01,@key_wait=1,0:15",
                        {});
  ASSERT_FALSE(r.log.empty()) << r.result.err;
  const log_line *restart = nullptr;
  for (const log_line &l : r.log)
    if (l.leg == 0 && l.phase == 2 && !restart) restart = &l;
  ASSERT_NE(restart, nullptr) << "no new car";
  // Where the car stopped: in the trees of row 0 (north of z cell 15).
  const log_line *stop = nullptr;
  for (const log_line &l : r.log)
    if (l.leg == 0 && l.phase == 1 && l.frame > 30 && l.frame < restart->frame && !stop &&
        (l.z >> 7) >= 15 * 1024)
      stop = &l;
  ASSERT_NE(stop, nullptr) << "the car never reached the trees";
  EXPECT_GE(clock_stands(r.log, stop->frame, restart->frame), 20) << "the replay holds the clock";
  // The new car: back on the start's road (row 1, z cell 14), at walking
  // pace at most (it may roll a little on its first frame).
  const log_line *next = nullptr;
  for (const log_line &l : r.log)
    if (l.leg == 0 && l.phase == 1 && l.frame > restart->frame && !next) next = &l;
  ASSERT_NE(next, nullptr) << "no driving after the new car";
  EXPECT_EQ(next->z >> 17, 14) << "on the road";
  EXPECT_LT(next->speed, 4000) << "a new car";
  const log_line *end = frame_line(r.log, 399);
  ASSERT_NE(end, nullptr);
  EXPECT_GT(end->clock, next->clock) << "the clock runs for the new car";
  expect_quit_through_the_menus(r);
}

struct last_leg_case {
  const char *course;
  int leg;
  bool day;  // the classic view shows the day's sky (a night leg's is dark)
};

class RaceRunLastLeg : public ::testing::TestWithParam<last_leg_case> {};

TEST_P(RaceRunLastLeg, LoadsAndDrives) {
  last_leg_case c = GetParam();
  race_run r = run_race(c.course, race_keys("@leg_frame>=120"), {"HCD_START_LEG=" + std::to_string(c.leg)});
  ASSERT_FALSE(r.log.empty()) << r.result.err;
  EXPECT_EQ(r.log.front().leg, c.leg);
  expect_drives(r.log, c.leg, 110);
  EXPECT_EQ(r.race_view, c.day) << "sky and road in the classic view";
  expect_quit_through_the_menus(r);
}

const last_leg_case LAST_LEGS[] = {{"SCOAST1", 1, true}, {"SRIDGE2", 2, false}};

INSTANTIATE_TEST_SUITE_P(Courses, RaceRunLastLeg, ::testing::ValuesIn(LAST_LEGS),
                         [](const auto &info) { return std::string(info.param.course); });

}  // namespace

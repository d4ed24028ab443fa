// The race set-up and loop on a running host with a driven clock: the leg's
// files loaded into their rooms (with the faults of the original mended),
// the leg map's colours and weight, the car's start, the frames paced by the
// frame ticks, restarts and crashes, and the live view behind the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_menus.h"
#include "flow/flow_race.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"

namespace {

struct race_log_cleanup : ::testing::Environment {
  void TearDown() override {
    if (!race_log_dir.empty()) test_remove_tree(race_log_dir);
  }
};
::testing::Environment *const RACE_LOG_CLEANUP =
    ::testing::AddGlobalTestEnvironment(new race_log_cleanup);

std::vector<std::string> race_log_lines() {
  std::vector<unsigned char> bytes = test_read_file(race_log_path);
  std::vector<std::string> lines;
  std::string line;
  for (unsigned char b : bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += char(b);
    }
  }
  return lines;
}

std::vector<std::string> csv_fields(const std::string &line) {
  std::vector<std::string> fields(1);
  for (char ch : line) {
    if (ch == ',') fields.emplace_back();
    else fields.back() += ch;
  }
  return fields;
}

using RaceLoad = RaceHost;

// Sentinels around the rooms: bytes that no load may reach.
constexpr uint8_t MARK = 0xA5;

TEST_F(RaceLoad, FilesStayInTheirRoomsAndNoHandleIsLost) {
  leg_file_sizes sizes;
  sizes.sprites = 0x7000;  // longer than DS:2500..DS:90CB
  sizes.rival_data = 3000;  // longer than each rival's 2280 bytes
  sizes.leg_map = 0x3000;    // longer than DS:9592..DS:B6B8, the map and the colour pairs
  leg_files(sizes);
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u8(ds::menu_view, 0);
  const uint16_t page0 = ds_u16(ds::page0_seg);
  for (int leg = 0; leg < 12; leg++) {  // two handles a leg would use up all 15
    SCOPED_TRACE(leg);
    ds_set_u8(ds::command_char, MARK);
    ds_set_u8(uint16_t(ds::vga_solid_colours - 1), MARK);
    ds_set_u8(ds::vga_solid_colours, MARK);
    ds_set_u8(uint16_t(ds::rival1_name + 19), MARK);
    for (uint16_t i = 0; i < 19; i++) {
      ds_set_u8(uint16_t(ds::rival1_name + i), 0);
      ds_set_u8(uint16_t(ds::rival2_name + i), 0);
    }
    stage_load_objects();
    // The sprites fill their room up to the page table and stop there.
    EXPECT_EQ(ds_u8(uint16_t(ds::page0_seg - 1)), 0x51);
    EXPECT_EQ(ds_u16(ds::page0_seg), page0);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival2_data - 1)), 0x61);
    EXPECT_EQ(ds_u8(ds::rival2_data), 0x62);
    EXPECT_EQ(ds_u8(uint16_t(ds::command_char - 1)), 0x62);
    EXPECT_EQ(ds_u8(ds::command_char), MARK);
    EXPECT_EQ(ds_u8(uint16_t(ds::vga_solid_colours - 1)), 0x00);  // the map's last colour pair
    EXPECT_EQ(ds_u8(ds::vga_solid_colours), MARK);
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_name + 18)), 'X');
    EXPECT_EQ(ds_u8(uint16_t(ds::rival2_name + 18)), 'Y');
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_name + 19)), MARK);  // 19 bytes, not more
  }
  // Every handle was given back: the next open gets the first one.
  int handle = dos_open_read(ds::car_path);
  EXPECT_EQ(handle, DOS_FIRST_HANDLE);
  dos_close(handle);
  // The other files reached their blocks.
  EXPECT_EQ(far_rd8(ds_u32(ds::stage_buf_ptr)), 0x53);
  EXPECT_EQ(far_rd8(ds_u32(ds::vehicle_models_ptr)), 0x54);
  EXPECT_EQ(far_rd8(ds_u32(ds::lane_buf_ptr)), 0x55);
  EXPECT_EQ(far_rd8(ds_u32(ds::object_models_ptr)), 0x56);
  EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_DRIVING);
  EXPECT_EQ(ds_u16(ds::view_rows), 96);
}

TEST_F(RaceLoad, MissingRivalNameFileLeavesTheName) {
  leg_files();
  std::remove((dir + "/CRIV2.LST").c_str());
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u8(ds::menu_view, 0);
  for (uint16_t i = 0; i < 19; i++) ds_set_u8(uint16_t(ds::rival2_name + i), 'k');
  stage_load_objects();
  EXPECT_EQ(ds_u8(uint16_t(ds::rival1_name)), 'X');
  EXPECT_EQ(ds_u8(uint16_t(ds::rival2_name)), 'k');
}

TEST_F(RaceLoad, ReturnToRoadMemoryStartsOnTheLegsStart) {
  leg_files();
  ds_set_u8(ds::rivals_on, 0);
  ds_set_u8(ds::menu_view, 0);
  for (uint16_t i = 0; i < 24; i++) ds_set_u8(uint16_t(ds::road_pos_hist + i), 0xEE);
  ds_set_u16(ds::spr_x, 0x2345);
  ds_set_u16(ds::spr_z, 0x0678);
  ds_set_u16(ds::spr_y, 0x0140);
  ds_set_u16(ds::obj_heading, 0x0020);
  stage_load_objects();
  for (uint16_t e = 0; e < 3; e++) {
    uint16_t at = uint16_t(ds::road_pos_hist + 8 * e);
    EXPECT_EQ(ds_u16(at), 0x2345);
    EXPECT_EQ(ds_u16(uint16_t(at + 2)), 0x0678);
    EXPECT_EQ(ds_u16(uint16_t(at + 4)), 0x0140);
    EXPECT_EQ(ds_u16(uint16_t(at + 6)), 0x6000);  // the heading car_leg_reset gives the car
  }
}

// pair_colours, 256 words of the pattern step x i (i < 256).
void pair_colours_put(uint16_t step) {
  for (uint16_t i = 0; i < 256; i++) ds_set_u16(uint16_t(ds::pair_colours + 2 * i), uint16_t(step * i));
}

// The words as the pattern (or the one word `all`) gives them, darker or not.
void expect_pair_colours(bool darker, uint16_t all, uint16_t step = 0x0101) {
  for (uint16_t i = 0; i < 256; i++) {
    uint16_t clean = uint16_t(all ? all : step * i);
    uint16_t want = darker && clean > 0x0F0F ? uint16_t(clean - 0x0202) : clean;
    ASSERT_EQ(ds_u16(uint16_t(ds::pair_colours + 2 * i)), want) << i;
  }
}

// A leg map of `size` bytes of `fill`, by day or at night (debug_night lies
// inside every leg map).
void leg_map_file(const std::string &dir, size_t size, uint8_t fill, uint8_t night) {
  std::vector<unsigned char> map(size, fill);
  map[ds::debug_night - ds::leg_map] = night;
  ASSERT_TRUE(test_write_file(dir + "/STEST01A.MAP", map));
}

TEST_F(RaceLoad, PairColoursDarkenOnceWhateverTheLegMapCovers) {
  leg_files();
  ASSERT_EQ(ds_u16(ds::gfx_mode_chosen), 19);
  ds_set_u8(ds::menu_view, 0);
  pair_colours_put(0x0101);
  // A short leg map: the words the image gave, darker once however many legs.
  for (int leg = 0; leg < 3; leg++) leg_map_load();
  expect_pair_colours(true, 0);
  // The menu's live view loads nothing and darkens nothing further.
  ds_set_u8(ds::menu_view, 1);
  for (int entry = 0; entry < 3; entry++) leg_map_load();
  expect_pair_colours(true, 0);
  // A night leg shows them clean.
  ds_set_u8(ds::menu_view, 0);
  leg_map_file(dir, 200, 0, 1);
  leg_map_load();
  expect_pair_colours(false, 0);
  leg_map_file(dir, 200, 0, 0);
  leg_map_load();
  expect_pair_colours(true, 0);
  // A leg map that covers them: its words, darker once, at every load.
  leg_map_file(dir, ds::pair_colours + 512 - ds::leg_map, 0x30, 0);
  for (int leg = 0; leg < 2; leg++) {
    leg_map_load();
    expect_pair_colours(true, 0x3030);
  }
  // Something else rewrote them (the menus' scene): those are the clean words.
  pair_colours_put(0x0102);
  ds_set_u8(ds::menu_view, 1);
  leg_map_load();
  expect_pair_colours(true, 0, 0x0102);
}

TEST_F(RaceLoad, WeightMultipliesTheGravityOfEveryLoad) {
  leg_files();
  std::vector<unsigned char> map(200, 0);
  map[2] = 100;  // gravity, the map's second word
  ASSERT_TRUE(test_write_file(dir + "/STEST01A.MAP", map));
  portcfg.weight = 3;
  ds_set_u8(ds::menu_view, 0);
  for (int leg = 0; leg < 2; leg++) {
    leg_map_load();
    EXPECT_EQ(ds_u16(ds::gravity), 300);
  }
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u32(ds::rival_state, 0);
  leg_map_load();
  EXPECT_EQ(ds_u32(ds::rival_state), 0u);
  ds_set_u8(ds::rivals_on, 0);
  leg_map_load();
  EXPECT_EQ(ds_u32(ds::rival_state), 0x22AF002Fu);
}

TEST_F(RaceLoad, CarOnTheStart) {
  ds_set_u8(ds::menu_view, 1);
  ds_set_i16(ds::spr_x, 0x1234);
  ds_set_i16(ds::spr_z, 0x0456);
  ds_set_i16(ds::spr_y, 30);
  ds_set_u16(ds::eye_height, 50);
  ds_set_u16(ds::obj_heading, 0x00F0);
  ds_set_u32(ds::car_speed, 5000);
  ds_set_u16(ds::engine_rpm, 3000);
  ds_set_u8(ds::car_reset_req, 1);
  car_leg_reset();
  EXPECT_EQ(ds_i32(ds::car_x), 0x1234 * 128);
  EXPECT_EQ(ds_i32(ds::car_z), 0x0456 * 128);
  EXPECT_EQ(ds_i16(ds::ground_y), -20);
  EXPECT_EQ(ds_i32(ds::car_y), -20 * 128);
  EXPECT_EQ(ds_u16(ds::car_heading), 0x3000);  // (0xF0 + 64) mod 256, a whole byte turn
  EXPECT_EQ(ds_u16(ds::car_heading_view), 0x3000);
  EXPECT_EQ(ds_u16(ds::travel_heading), 0x3000);
  EXPECT_EQ(ds_i32(ds::car_speed), 0);
  EXPECT_EQ(ds_u16(ds::engine_rpm), 0);
  EXPECT_EQ(ds_u8(ds::car_reset_req), 0);
  EXPECT_EQ(ds_u8(ds::wheel_pos), 16);
}

// ---- pacing ----

struct pace_case {
  int frame_ticks;
  int behind;  // ticks the frame already took
  int pumps_expected;  // 0: none; else the ticks waited
};

TEST_F(RaceLoad, PacingByTheFrameTicks) {
  const pace_case cases[] = {{14, 0, 14}, {14, 5, 9}, {14, 14, 0}, {14, 20, 0}, {1, 0, 1}, {1, 3, 0}};
  for (const pace_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.frame_ticks) + " ticks, " + std::to_string(c.behind) + " behind");
    host_set_frame_ticks(c.frame_ticks);
    uint16_t now = ds_u16(ds::tick_count);
    uint16_t count = uint16_t(now - c.behind);
    uint32_t seed = ds_u32(ds::random_seed);
    race_pace(count);
    EXPECT_EQ(uint16_t(ds_u16(ds::tick_count) - now), c.pumps_expected);
    if (c.pumps_expected == 0) EXPECT_EQ(ds_u32(ds::random_seed), seed);  // no idle pump
    else EXPECT_NE(ds_u32(ds::random_seed), seed);
  }
  host_set_frame_ticks(14);
}

// ---- the race loop on a leg of the sample game ----

// The frames the loop ran, as the frame watcher saw them.
int frames;
std::vector<uint16_t> frame_ticks_at;
void (*frame_script)(int frame);
int counts[8];
int pictures_y;

void record_frame(uint32_t) {
  frame_ticks_at.push_back(ds_u16(ds::tick_count));
  if (frame_script) frame_script(frames);
  frames++;
}

// The leg ends with frame N; each frame the scripted keys' waits see the
// frames driven so far.
template <int N>
void leg_ends_at(int frame) {
  long driven = -1;
  EXPECT_TRUE(flow_script_probe("leg_frame", &driven));
  EXPECT_EQ(driven, frame + 1);
  if (frame == N) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

// Where a new car stands: the oldest of the three saved road positions.
struct road_place {
  uint16_t x, z, height, heading;
};

road_place oldest_road_place() {
  uint16_t at = uint16_t(ds::road_pos_hist + 16);
  return {ds_u16(at), ds_u16(uint16_t(at + 2)), ds_u16(uint16_t(at + 4)), ds_u16(uint16_t(at + 6))};
}

// The car as a new car must stand on `p`: on the place, in neutral, still,
// undamaged.
void expect_new_car_on(const road_place &p) {
  EXPECT_EQ(ds_i32(ds::car_x) >> 7, int16_t(p.x));
  EXPECT_EQ(ds_i32(ds::car_z) >> 7, int16_t(p.z));
  EXPECT_EQ(ds_u16(ds::car_heading), uint16_t(p.heading & 0xFF00));
  EXPECT_EQ(ds_u8(ds::gear_pos), 1);
  EXPECT_EQ(ds_u16(ds::car_damage), 0);
  EXPECT_EQ(ds_u8(ds::return_road_req), 0);
  EXPECT_EQ(ds_u8(ds::replay_request), 0);
}

// The first leg of COAST ROAD, every module as the game installs it; the
// routines of the later modules that the crash and the outside view call
// are counted.
class RaceLoop : public RaceCar {
 protected:
  void SetUp() override {
    race_log_name();
    RaceCar::SetUp();
    shared_scene_load();  // as the menus load it: cell models 0..63 among it
    course("SCOAST1", 0);
    ds_set_u8(ds::rivals_on, 0);
    ds_set_u8(ds::player_count, 1);
    ds_set_u8(ds::cars_left, 3);
    ds_set_u8(ds::auto_gearbox, 1);
    frames = 0;
    frame_ticks_at.clear();
    frame_script = nullptr;
    for (int &c : counts) c = 0;
    race_frame_watch(record_frame);
    race_routines.broken_glass_overlay = [] { counts[0]++; };
    race_routines.water_overlay_start = [] { counts[1]++; };
    race_routines.water_roll_step = [] { counts[2]++; };
    race_routines.cockpit_pictures_draw = [](int y) {
      counts[3]++;
      pictures_y = y;
    };
    race_routines.chase_view_enter = [] { counts[4]++; };
    race_routines.chase_view_exit = [] { counts[5]++; };
    race_routines.tach_draw = [] { counts[7]++; };
  }
  void TearDown() override {
    host_set_frame_ticks(14);
    RaceCar::TearDown();
  }
};

TEST_F(RaceLoop, FramesAtTheFrameTicksUntilTheLegEnds) {
  for (int ticks : {14, 1}) {
    SCOPED_TRACE(ticks);
    host_set_frame_ticks(ticks);
    frames = 0;
    frame_ticks_at.clear();
    frame_script = leg_ends_at<5>;
    race_run();
    EXPECT_EQ(frames, 6);
    // The race log: its header line once, at the top, then one line per
    // frame (whatever ran before in this program).
    std::vector<std::string> lines = race_log_lines();
    ASSERT_GE(lines.size(), 7u);
    const std::string header =
        "leg,frame,tick_count,race_phase,car_x,car_y,car_z,car_heading,car_speed,gear,"
        "engine_rpm,throttle,surface,race_clock";
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), header), 1);
    for (size_t i = 0; i < 6; i++) {
      std::vector<std::string> f = csv_fields(lines[lines.size() - 6 + i]);
      ASSERT_EQ(f.size(), 14u);
      EXPECT_EQ(f[0], "0");
      EXPECT_EQ(f[1], std::to_string(i));
      EXPECT_EQ(f[3], "1");
      EXPECT_EQ(f[9], "1");                 // in neutral on the start
    }
    EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_LEG_END);
    for (size_t i = 1; i < frame_ticks_at.size(); i++) {
      int gap = uint16_t(frame_ticks_at[i] - frame_ticks_at[i - 1]);
      // 14: exactly the frame ticks; 1: a frame takes longer than one tick
      // (it waits for a retrace), and the next starts at once.
      if (ticks == 14) EXPECT_EQ(gap, 14) << i;
      else EXPECT_TRUE(gap >= 1 && gap < 14) << i << ": " << gap;
    }
  }
}

// A restart with the car to be reset (a car lost) puts a new car on the
// start: still, in neutral and undamaged, the race clock running.
TEST_F(RaceLoop, RestartPutsANewCarOnTheRoad) {
  static road_place start;
  frame_script = [](int frame) {
    if (frame == 2) {
      start = oldest_road_place();
      ds_set_u16(ds::race_phase, RACE_PHASE_RESTART);
      ds_set_u8(ds::car_reset_req, 1);
      ds_set_u32(ds::car_speed, 12345);
      ds_set_u8(ds::gear_pos, 3);
      ds_set_u16(ds::car_damage, 0x0123);
      ds_set_u8(ds::gear_changed, 0);
    }
    if (frame == 3) {
      expect_new_car_on(start);
      EXPECT_EQ(ds_i32(ds::car_speed), 0);
      EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_DRIVING);
      EXPECT_EQ(ds_u16(ds::race_phase_seen), RACE_PHASE_DRIVING);
      EXPECT_EQ(ds_u8(ds::gear_changed), 1);
      EXPECT_EQ(ds_u8(ds::lever_target), ds_u8(uint16_t(ds::lever_table + 1)));
      // The lever was put a picture beside its gate and has just stepped in.
      EXPECT_EQ(ds_u8(ds::lever_pos), ds_u8(ds::lever_target));
      EXPECT_EQ(ds_u8(ds::lever_anim), 15);
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  EXPECT_EQ(frames, 4);
}

// F6 after 64 frames off the road (message 12 allows it): the next frame
// puts a new car back on the oldest road position the car passed, not where
// it stands in the field.
class RaceReturnToRoad : public RaceLoop {
 protected:
  // The accelerator from the first frame to the 40th; F6 at the 110th.
  std::string keys() override { return "@leg_frame>=1,0:48p,@leg_frame>=40,0:48r,@leg_frame>=110,0:40"; }
};

road_place left_road_at;
int32_t field_x;
uint16_t offroad_message_frame;

TEST_F(RaceReturnToRoad, PutsANewCarOnTheOldestRoadPosition) {
  offroad_message_frame = 0;
  frame_script = [](int frame) {
    if (frame == 44) {
      // Into the field north of the road, where the car stops.
      left_road_at = oldest_road_place();
      EXPECT_NE(left_road_at.x, uint16_t(ds_i32(ds::car_x) >> 7)) << "the car drove off its start";
      ds_set_i32(ds::car_z, ds_i32(ds::car_z) + (1024 << 7));
      ds_set_i32(ds::car_speed, 0);
      ds_set_u8(ds::gear_pos, 3);
      ds_set_u16(ds::car_damage, 0x0020);
    }
    if (frame > 44 && ds_u8(ds::return_road_ok) && !offroad_message_frame) {
      offroad_message_frame = uint16_t(frame);
      field_x = ds_i32(ds::car_x) >> 7;
    }
    if (frame == 45) {
      EXPECT_NE(ds_u8(ds::surface), 16) << "off the road";
    }
    if (frame >= 45 && frame < 110) {
      EXPECT_EQ(oldest_road_place().x, left_road_at.x) << frame << ": no road position saved off the road";
    }
    if (frame == 111) {
      expect_new_car_on(left_road_at);
      EXPECT_NE(ds_i32(ds::car_x) >> 7, field_x);
      EXPECT_EQ(ds_u16(ds::offroad_frames), 1);
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  // Message 12 came with the 64th frame off the road.
  EXPECT_EQ(offroad_message_frame, 44 + 64);
  EXPECT_EQ(frames, 112);
}

struct crash_case {
  const char *what;
  uint8_t kind, roll;
  int glass, water, rolls, pictures;
};

const crash_case CRASH_CASES[] = {
    {"glass", 0, 0, 1, 0, 0, 0},
    {"water with the roll", 1, 1, 0, 1, 40, 1},
    {"water without", 1, 0, 0, 1, 0, 0},
};

// A crash at frame 1, seen by the loop when the outside view starts. The
// car lost (life_lost) asks for a key: Return, 3 s of the timer after frame
// 1 ended (the 40 steps of shaking take about 2.2 s).
class RaceCrash : public RaceLoop, public ::testing::WithParamInterface<crash_case> {
 protected:
  std::string keys() override { return "@leg_frame>=2,3:1C"; }
};

road_place before_crash;

TEST_P(RaceCrash, Sequence) {
  const crash_case &c = GetParam();
  static uint8_t kind, roll;
  kind = c.kind;
  roll = c.roll;
  frame_script = [](int frame) {
    if (frame == 1) {
      before_crash = oldest_road_place();
      ds_set_u8(ds::replay_request, 1);
      ds_set_u8(ds::crash_kind, kind);
      ds_set_u8(ds::water_roll_pending, roll);
      ds_set_u8(ds::chase_view, 1);
      ds_set_u8(ds::pic_colour_base, 128);
      ds_set_u16(ds::car_damage, 0x0008);
    }
    if (frame == 2) {
      // The car was lost: back in the cockpit on a new car, driving again.
      EXPECT_EQ(ds_u8(ds::water_roll_pending), 0);
      EXPECT_EQ(ds_u8(ds::chase_cam_manual), 0);
      EXPECT_EQ(ds_u8(ds::cars_left), 2);
      EXPECT_EQ(ds_u8(ds::chase_view), 0);
      EXPECT_EQ(ds_u8(ds::chase_view_shown), 0);
      EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_DRIVING);
      EXPECT_EQ(ds_u8(ds::car_reset_req), 0);
      expect_new_car_on(before_crash);
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  EXPECT_EQ(counts[0], c.glass);
  EXPECT_EQ(counts[1], c.water);
  EXPECT_EQ(counts[2], c.rolls);
  EXPECT_EQ(counts[3], c.pictures);
  if (c.pictures) {
    EXPECT_EQ(pictures_y, 103);
    EXPECT_EQ(ds_u8(ds::pic_colour_base), 0);
  }
  EXPECT_EQ(counts[4], 0);  // the lost car left the outside view before the loop saw it
  // 40 shaking steps of one BIOS tick (8 timer ticks, the first one
  // shorter) each lie between frames 1 and 2.
  ASSERT_EQ(frame_ticks_at.size(), 3u);
  if (!c.rolls) {
    EXPECT_GE(uint16_t(frame_ticks_at[2] - frame_ticks_at[1]), 39 * 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaceCrash, ::testing::ValuesIn(CRASH_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// F5 in the race: the loop enters the outside view at the next frame and
// leaves it after the second F5; in between the instruments are not drawn
// and the car does not drive.
class RaceChaseView : public RaceLoop {
 protected:
  std::string keys() override { return "@leg_frame>=1,0:48p,@leg_frame>=20,0:3F,@leg_frame>=26,0:3F"; }
};

std::vector<uint8_t> shown_at;
std::vector<int> drawn_at;
std::vector<int32_t> x_at;

TEST_F(RaceChaseView, F5EntersAndLeavesTheOutsideView) {
  shown_at.clear();
  drawn_at.clear();
  x_at.clear();
  frame_script = [](int frame) {
    shown_at.push_back(ds_u8(ds::chase_view_shown));
    drawn_at.push_back(counts[7]);
    x_at.push_back(ds_i32(ds::car_x));
    if (frame == 32) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  ASSERT_EQ(frames, 33);
  EXPECT_EQ(counts[4], 1) << "entered once";
  EXPECT_EQ(counts[5], 1) << "left once";
  // The frames in the outside view: one run, from the frame after the first
  // F5 to the frame after the second.
  int first = -1, last = -1;
  for (int f = 0; f < frames; f++) {
    if (!shown_at[size_t(f)]) continue;
    if (first < 0) first = f;
    last = f;
  }
  ASSERT_GE(first, 20);
  ASSERT_GT(last, first);
  for (int f = first; f <= last; f++) {
    SCOPED_TRACE(f);
    EXPECT_EQ(shown_at[size_t(f)], 1);
    EXPECT_EQ(drawn_at[size_t(f)], drawn_at[size_t(first - 1)]) << "no instruments in the outside view";
    EXPECT_EQ(x_at[size_t(f)], x_at[size_t(first - 1)]) << "the car stands while the outside view shows";
  }
  EXPECT_GT(drawn_at.back(), drawn_at[size_t(last)]) << "the instruments come back in the cockpit";
  EXPECT_GT(x_at.back(), x_at[size_t(last)]) << "and the car drives on";
}

// ---- the instant replay in the race ----

// What each frame left: the replay's state and where the car is shown.
struct replay_seen {
  uint8_t on, paused;
  uint16_t x, z, pos, phase;
};
std::vector<replay_seen> replay_frames;
int replay_ended_at;  // the frame whose replay ended in driving again

void replay_watch(int frame) {
  replay_frames.push_back({ds_u8(ds::replay_on), ds_u8(ds::replay_paused), ds_u16(ds::spr_x), ds_u16(ds::spr_z),
                           ds_u16(ds::replay_pos), ds_u16(ds::race_phase)});
  size_t n = replay_frames.size();
  if (replay_ended_at < 0 && n > 1 && replay_frames[n - 2].on == 1 && replay_frames[n - 1].on == 0)
    replay_ended_at = frame;
  if (replay_ended_at >= 0 && frame == replay_ended_at + 6) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  if (frame == 200) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

// The accelerator from the first frame, then F10 (0x44) at the 8th; the
// keys after it come as each test gives them (F9 is 0x43, Return 0x1C).
class RaceInstantReplay : public RaceLoop {
 protected:
  void SetUp() override {
    RaceLoop::SetUp();
    replay_frames.clear();
    replay_ended_at = -1;
    frame_script = replay_watch;
  }
  std::string keys() override { return "@leg_frame>=1,0:48p,@leg_frame>=8,0:44," + after_replay_key(); }
  virtual std::string after_replay_key() = 0;

  // The first frame that ended with the replay playing.
  static int replay_started_at() {
    for (size_t f = 0; f < replay_frames.size(); f++)
      if (replay_frames[f].on) return int(f);
    return -1;
  }
  // What the ring holds when the replay starts at the end of frame `start`:
  // the frame the cockpit's set-up drew (the car on the start, as in frame
  // 0), then frames 0..start.
  static std::vector<std::pair<uint16_t, uint16_t>> recorded(int start) {
    std::vector<std::pair<uint16_t, uint16_t>> frames = {{replay_frames[0].x, replay_frames[0].z}};
    for (int f = 0; f <= start; f++) frames.push_back({replay_frames[size_t(f)].x, replay_frames[size_t(f)].z});
    return frames;
  }
  // The frames `from`..`to` that moved the replay on; the others held
  // their picture.
  static std::vector<std::pair<uint16_t, uint16_t>> played(int from, int to, int *held) {
    std::vector<std::pair<uint16_t, uint16_t>> frames;
    *held = 0;
    for (int f = from; f <= to; f++) {
      const replay_seen &now = replay_frames[size_t(f)], &before = replay_frames[size_t(f - 1)];
      if (f > from && now.pos == before.pos) {
        EXPECT_EQ(now.x, before.x) << f << ": a held frame shows the same picture";
        ++*held;
        continue;
      }
      frames.push_back({now.x, now.z});
    }
    return frames;
  }
};

// Message 43 answered with Return: the replay showed every frame since the
// car was put on the road, and the car drives on from where it was.
class RaceReplayEnds : public RaceInstantReplay {
  std::string after_replay_key() override { return "@key_wait>=1,0:1C"; }
};

TEST_F(RaceReplayEnds, PlaysTheFramesSinceTheNewCarThenDrivesOn) {
  race_run();
  int start = replay_started_at();
  ASSERT_GE(start, 8);
  int held = 0;
  ASSERT_EQ(replay_ended_at, 2 * start + 2) << "the set-up's frame and frames 0.." << start << " once each";
  EXPECT_EQ(played(start + 1, replay_ended_at, &held), recorded(start));
  EXPECT_EQ(held, 0);
  EXPECT_NE(replay_frames[size_t(start)].x, replay_frames[0].x) << "the car drove before the replay";
  EXPECT_EQ(replay_frames[size_t(replay_ended_at)].phase, RACE_PHASE_RESTART);
  EXPECT_EQ(counts[4], 1) << "the outside view entered once";
  EXPECT_EQ(counts[5], 1) << "and left once";
  EXPECT_EQ(ds_u8(ds::chase_view), 0);
  EXPECT_EQ(ds_u8(ds::cars_left), 3) << "no car lost";
  const replay_seen &last = replay_frames.back();
  EXPECT_EQ(last.on, 0);
  EXPECT_NE(last.x, replay_frames[size_t(start)].x) << "driving again";
}

// F10 during message 43: the replay runs once more, then Return.
class RaceReplayAgain : public RaceInstantReplay {
  std::string after_replay_key() override { return "@key_wait>=1,0:44,@key_wait>=1,0:1C"; }
};

TEST_F(RaceReplayAgain, F10DuringMessage43PlaysItAgain) {
  race_run();
  int start = replay_started_at();
  ASSERT_GE(start, 8);
  int run = start + 2, held = 0;
  ASSERT_EQ(replay_ended_at, start + 2 * run) << "two runs of the replay";
  EXPECT_EQ(played(start + 1, start + run, &held), recorded(start));
  EXPECT_EQ(played(start + run + 1, start + 2 * run, &held), recorded(start));
  EXPECT_EQ(held, 0);
  EXPECT_EQ(ds_u8(ds::cars_left), 3);
  EXPECT_EQ(replay_frames.back().on, 0);
}

// F9 twice during the replay: the picture and the ring's position hold in
// between, then the replay goes on where it stood.
class RaceReplayPause : public RaceInstantReplay {
  std::string after_replay_key() override {
    return "@leg_frame>=11,0:43,@leg_frame>=16,0:43,@key_wait>=1,0:1C";
  }
};

TEST_F(RaceReplayPause, F9HoldsThePicture) {
  race_run();
  int start = replay_started_at();
  ASSERT_GE(start, 8);
  int first = -1, last = -1;
  for (size_t f = 0; f < replay_frames.size(); f++) {
    if (!replay_frames[f].paused) continue;
    if (first < 0) first = int(f);
    last = int(f);
  }
  ASSERT_GT(first, start);
  ASSERT_GT(last, first + 2);
  // Held from the frame after the first F9 to the one that saw the second.
  int held = 0;
  ASSERT_EQ(replay_ended_at, 2 * start + 2 + (last + 1 - first));
  EXPECT_EQ(played(start + 1, replay_ended_at, &held), recorded(start));
  EXPECT_EQ(held, last + 1 - first);
}

// A crash at the end of frame 8 starts the replay as the frame drawing
// does; F10 in the lost car's message lets it run: the frames since the new
// car, 20 frames of the wreck, then the car is lost (Return).
class RaceCrashReplay : public RaceInstantReplay {
  std::string keys() override { return "@leg_frame>=1,0:48p,@key_wait>=1,0:44,@key_wait>=1,0:1C"; }
  std::string after_replay_key() override { return ""; }
};

std::vector<uint16_t> wreck_ids;

TEST_F(RaceCrashReplay, TheWreckThenTheCarIsLost) {
  wreck_ids.clear();
  frame_script = [](int frame) {
    replay_watch(frame);
    wreck_ids.push_back(ds_u16(ds::spr_id));
    if (frame == 8) {
      ds_set_u8(ds::replay_request, 1);
      ds_set_u8(ds::crash_kind, 0);
      ds_set_u16(ds::crash_object, 0);
      race_call(race_routines.replay_start);
    }
    if (frame == 60) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  ASSERT_GE(replay_frames.size(), 41u);
  int held = 0;
  EXPECT_EQ(played(9, 18, &held), recorded(8)) << "the crash's replay";
  EXPECT_EQ(replay_frames[17].on, 1);
  for (size_t f = 18; f < 38; f++) {
    SCOPED_TRACE(f);
    EXPECT_EQ(replay_frames[f].on, 2) << "the wreck";
    EXPECT_EQ(wreck_ids[f] & 0xFF, 0x0B) << "the wrecked car's sprite";
  }
  // The car lost in frame 38 (the frame drawing, seeing the crash still
  // running, enters the replay's view once more until the new car comes).
  EXPECT_EQ(replay_frames[38].phase, RACE_PHASE_RESTART);
  EXPECT_EQ(replay_frames[39].on, 0) << "a new car, recording";
  EXPECT_EQ(ds_u8(ds::cars_left), 2);
  EXPECT_EQ(ds_u8(ds::replay_request), 0) << "a new car";
  EXPECT_EQ(wreck_ids.back(), 0);
}

// A message left for the loop is shown at the top of the next frame, once.
TEST_F(RaceLoop, PendingMessageShownAtTheNextFrame) {
  frame_script = [](int frame) {
    if (frame == 2) ds_set_u16(ds::pending_message, 12);  // "no road" stays up 30 ticks
    if (frame == 3) {
      EXPECT_EQ(ds_u16(ds::pending_message), 0);
    }
    if (frame == 4) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  // The box stayed up 30 ticks in frame 3; frame 4 took its 14.
  ASSERT_EQ(frame_ticks_at.size(), 5u);
  EXPECT_GE(uint16_t(frame_ticks_at[3] - frame_ticks_at[2]), 30);
  EXPECT_EQ(uint16_t(frame_ticks_at[4] - frame_ticks_at[3]), 14);
}

// phase_hold keeps race_phase_seen for one pass: a restart then needs one
// pass of the phase handling instead of two (the restart, then the return
// to driving seen as a change of its own).
struct hold_case {
  uint8_t hold;
  int resets;  // top-bar resets, one a pass
};

int topbar_resets;

class RacePhaseHold : public RaceLoop, public ::testing::WithParamInterface<hold_case> {};

TEST_P(RacePhaseHold, KeepsThePhaseSeenForOnePass) {
  static uint8_t hold;
  hold = GetParam().hold;
  topbar_resets = 0;
  race_routines.hud_reset_topbar = [] { topbar_resets++; };
  frame_script = [](int frame) {
    if (frame == 2) {
      topbar_resets = 0;
      ds_set_u16(ds::race_phase, RACE_PHASE_RESTART);
      ds_set_u8(ds::phase_hold, hold);
    }
    if (frame == 3) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  EXPECT_EQ(topbar_resets, GetParam().resets);
  EXPECT_EQ(ds_u8(ds::phase_hold), 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, RacePhaseHold, ::testing::Values(hold_case{0, 2}, hold_case{1, 1}),
                         [](const auto &info) { return "hold" + std::to_string(info.param.hold); });

// A later leg starts with a new car: in neutral and undamaged, whatever the
// last leg ended in.
TEST_F(RaceLoop, ALaterLegStartsWithANewCar) {
  frame_script = [](int frame) {
    if (frame == 3) {
      ds_set_u8(ds::gear_pos, 4);
      ds_set_u16(ds::car_damage, 0x0101);
      ds_set_u8(ds::crash_grace, 0);
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  race_run();
  ASSERT_EQ(ds_u8(ds::gear_pos), 4);
  frame_script = [](int frame) {
    if (frame == 0) {
      EXPECT_EQ(ds_u8(ds::gear_pos), 1);
      EXPECT_EQ(ds_u16(ds::car_damage), 0);
      EXPECT_GT(ds_u8(ds::crash_grace), 40);
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    }
  };
  frames = 0;
  course("SCOAST1", 1);
  race_run();
  EXPECT_EQ(frames, 1);
}

// ---- the live view behind the main menu ----

TEST_F(RaceLoad, MenuLiveViewSetUpAndFrames) {
  leg_files();
  ds_set_u8(ds::menu_view, 1);
  ds_set_u8(ds::rivals_on, 1);
  ds_set_u16(ds::obj_heading, 0x0010);
  ds_set_u16(ds::obj_type, 0x2000);  // the car, a moving object as the menu scene's leg map has it
  far_wr8(ds_u32(ds::stage_buf_ptr), 0);
  ds_set_u8(ds::rival1_data, 0);
  ds_set_u8(ds::gravity, 77);
  ASSERT_NE(menu_view_hooks.setup, nullptr);
  menu_view_hooks.setup();
  // No leg file: only the chosen car's model, which the menu shows.
  EXPECT_EQ(far_rd8(ds_u32(ds::stage_buf_ptr)), 0);
  EXPECT_EQ(ds_u8(ds::rival1_data), 0);
  EXPECT_EQ(ds_u8(ds::gravity), 77);
  EXPECT_EQ(far_rd8(ds_u32(ds::object_models_ptr)), 0x56);
  EXPECT_EQ(ds_u16(ds::view_rows), 86);
  EXPECT_EQ(ds_u16(ds::race_phase), RACE_PHASE_DRIVING);
  EXPECT_EQ(ds_u32(ds::rival_state), 0x22AF002Fu);
  ds_set_u8(ds::chase_view, 1);
  uint16_t frame = ds_u16(ds::frame_count);
  // The turning car: the object pass turns the heading shown towards the
  // heading aimed at, 8 a frame, and takes it when within -4..3 (aims 0x10,
  // 0x12, ... at the frames); the menu's frame does nothing more to it.
  const uint8_t shown[6] = {0x08, 0x10, 0x18, 0x16, 0x18, 0x1A};
  for (int pass = 0; pass < 6; pass++) {
    menu_view_hooks.frame();
    EXPECT_EQ(ds_u8(uint16_t(ds::obj_heading + 1)), shown[pass]) << pass;
    ds_set_u8(ds::obj_heading, uint8_t(ds_u8(ds::obj_heading) + 2));
  }
  EXPECT_EQ(ds_u16(ds::frame_count), uint16_t(frame + 6));
}

}  // namespace

// The race's key commands as the player reaches them: a character through
// the sample image's key tables and key_dispatch, on a headless host with
// the game's own pages, so that each command's message box is really shown
// (compared with the box its number draws).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "dos/joy_mouse.h"
#include "dos/kbd.h"
#include "dos/timer.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_screens.h"
#include "gfx/vga.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "host/host_fixture.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sim/sim_controls.h"

namespace {

// Page 0 as it was at the first tick with a message box up, and the key
// that the player gives a box that waits for one.
std::vector<uint8_t> box_picture;
uint8_t box_answer;
// Ticks counted while a box waits with no key pending; the answer goes in on the fourth such tick,
// and the count restarts for the next wait.
int box_answer_wait;

// Installed as the host tick handler in SetUp. It advances the host first, then acts only while
// msg_box_shown is set: it copies page 0 once and types box_answer when the box is idle.
void box_tick() {
  host_tick();
  if (!ds_u8(ds::msg_box_shown)) return;
  // Only the first tick with a box up is kept, because later ticks leave a filled vector alone.
  // box_during clears it so that each run starts a new capture.
  if (box_picture.empty()) {
    // The 64000 bytes are one byte per pixel of a 320 x 200 page, the range the mouse test's
    // positions cover.
    box_picture.resize(64000);
    mem_read_block(seg_lin(ds_u16(ds::page0_seg), 0), box_picture.data(), 64000);
  }
  // The answer waits until last_char is empty, so a key the game has not read yet is never
  // overwritten. For example, with ENTER as the answer and last_char at 0 on four ticks, the
  // fourth tick stores 13 and the wait count returns to 0.
  if (box_answer && ds_u8(ds::last_char) == 0 && ++box_answer_wait >= 4) {
    box_answer_wait = 0;
    ds_set_u8(ds::last_char, box_answer);
  }
}

// Calls of the replay start routine hooked in SetUp; race_state sets it back to 0 before each row.
int replay_starts;
void replay_start_seen() { replay_starts++; }

class KeyCommands : public HostTest {
 protected:
  // The sample image and game directory are prepared before HostTest::SetUp, and the game's own
  // screen and course data are loaded before the tick handler starts capturing boxes.
  void SetUp() override {
    test_load_sample_image();
    dir = test_sample_game_dir();
    HostTest::SetUp();
    host_fixture::step = 1000000;  // every clock read moves 1 ms on: ticks come
    host_set_game_dir(dir.c_str());
    codeptr_reset();
    test_game_screen_start();
    ASSERT_EQ(playdisk_load(), 0);  // the course whose radio stations the radio key plays
    mouse_init();
    host_set_tick_handler(box_tick);
    race_routines.replay_start = replay_start_seen;
  }
  // The timer is restored before the host fixture is torn down, and the copied game directory is
  // removed last.
  void TearDown() override {
    timer_restore();
    HostTest::TearDown();
    test_remove_tree(dir);
  }

  // A race frame's state before each command.
  static void race_state() {
    // Game state 5 and race phase 1 are what the keys act on; the phase-2 row shows F5 driving
    // instead of switching view.
    ds_set_u16(ds::game_state, 5);
    ds_set_u16(ds::race_phase, 1);
    ds_set_u8(ds::menu_view, 0);
    ds_set_u8(ds::chase_view, 0);
    ds_set_u8(ds::replay_on, 0);
    ds_set_u8(ds::debug_keys, 0);
    ds_set_u8(ds::sim_freeze, 0);
    ds_set_u8(ds::mouse_steering, 0);
    ds_set_u8(ds::kbd_drive_bits, 0);
    ds_set_u8(ds::throttle, 0);
    // gear_pos 1 is neutral: 'a' takes it to 2 (first gear) and 'Z' takes it to 0 (reverse).
    ds_set_u8(ds::gear_pos, 1);
    ds_set_u8(ds::gear_max, 6);  // a straight lever of five gears
    ds_set_u8(ds::gate_size, 1);
    ds_set_u8(ds::auto_gearbox, 0);
    // The lever is placed at its target, so no lever movement is left over from a previous row.
    ds_set_u8(ds::lever_pos, ds_u8(ds::lever_target));
    ds_set_u16(ds::view_rows, 96);
    replay_starts = 0;
  }

  // Runs `run` and returns page 0 as the first message box left it (empty
  // when no box came up).
  static std::vector<uint8_t> box_during(void (*run)(), uint8_t answer) {
    // The box flag and last_char are cleared, so neither a box from the previous run nor a stray
    // key counts as part of this one.
    box_picture.clear();
    box_answer = answer;
    box_answer_wait = 0;
    ds_set_u8(ds::msg_box_shown, 0);
    ds_set_u8(ds::last_char, 0);
    run();
    // Cleared after the run, so ticks outside box_during never answer a box.
    box_answer = 0;
    return box_picture;
  }
  // A lambda with no captures can become the plain function pointer box_during takes, so the
  // number travels through a static. The box is answered the same way as the command's, so both
  // pictures are taken in the same state.
  static std::vector<uint8_t> message_picture(int n, uint8_t answer) {
    static int number;
    number = n;
    return box_during([] { message_box(number); }, answer);
  }

  std::string dir;
};

// Read by dispatch_key, which box_during calls through a plain function pointer. It goes into
// command_char just as a key read through the key tables would.
uint8_t key_char;
void dispatch_key() {
  ds_set_u8(ds::command_char, key_char);
  key_dispatch();
}

// The key tables give function keys F1 to F10 the characters 0x81 to 0x8A; ENTER is the carriage
// return that closes a waiting box.
constexpr uint8_t F1 = 0x81, F2 = 0x82, F3 = 0x83, F4 = 0x84, F5 = 0x85, F6 = 0x86, F7 = 0x87, F8 = 0x88;
constexpr uint8_t F9 = 0x89, F10 = 0x8A, ENTER = 13;

// Each row's setup runs after race_state and its check runs after dispatch. A message of -1 means
// no box may appear, and answer is the key typed into a box that waits for one (0 for none).
struct key_row {
  const char *what;
  uint8_t key;
  void (*setup)();
  void (*check)();
  int message;  // the box it shows, -1 none
  uint8_t answer;
};

void none() {}
void set8(uint16_t var, uint8_t v) { ds_set_u8(var, v); }
// The streamed variable name identifies which field failed.
#define EXPECT_DS8(var, v) EXPECT_EQ(ds_u8(var), uint8_t(v)) << #var

// Every row starts from race_state, so each one depends only on the fields its own setup changes.
const key_row KEY_ROWS[] = {
    {"R mirror", 'r', [] { set8(ds::mirror_on, 0); }, [] { EXPECT_DS8(ds::mirror_on, 1); }, -1, 0},
    {"shift R mirror", 'R', [] { set8(ds::mirror_on, 1); }, [] { EXPECT_DS8(ds::mirror_on, 0); }, -1, 0},
    {"D knob", 'd', [] { set8(ds::knob_toggle, 0); }, [] { EXPECT_DS8(ds::knob_toggle, 1); }, -1, 0},
    {"C centring off", 'c', [] { set8(ds::wheel_centring, 1); }, [] { EXPECT_DS8(ds::wheel_centring, 0); }, 14, 0},
    {"C centring on", 'C', [] { set8(ds::wheel_centring, 0); }, [] { EXPECT_DS8(ds::wheel_centring, 1); }, 15, 0},
    {"H lights", 'h', [] { set8(ds::headlights_on, 0); }, [] { EXPECT_DS8(ds::headlights_on, 1); }, -1, 0},
    {"H lights, chase view", 'H', [] { set8(ds::headlights_on, 0); set8(ds::chase_view, 1); },
     [] { EXPECT_DS8(ds::headlights_on, 0); }, -1, 0},
    {"W wipers", 'w', [] { set8(ds::wipers_on, 1); }, [] { EXPECT_DS8(ds::wipers_on, 0); }, -1, 0},
    {"M radio, the station's tune", 'm',
     [] { set8(ds::radio_station, 2); set8(ds::music_off, 0); ds_set_i16(ds::sound_device, 4); },
     [] { EXPECT_DS8(ds::radio_station, 0); }, 34, 0},
    {"M radio, the speaker busy with the effects", 'm',
     [] { set8(ds::radio_station, 1); set8(ds::music_off, 0); ds_set_i16(ds::sound_device, 0); set8(ds::sfx_off, 0); },
     [] { EXPECT_DS8(ds::radio_station, 2); }, 39, 0},
    {"M radio, music off", 'M', [] { set8(ds::radio_station, 0); set8(ds::music_off, 1); },
     [] { EXPECT_DS8(ds::radio_station, 1); }, 40, 0},
    {"A gear up", 'a', none, [] { EXPECT_DS8(ds::gear_pos, 2); EXPECT_DS8(ds::gear_changed, 1); }, -1, 0},
    {"Z gear down", 'Z', none, [] { EXPECT_DS8(ds::gear_pos, 0); }, -1, 0},
    {"F1 window", F1, [] { set8(ds::window_size, 0); },
     [] { EXPECT_DS8(ds::window_size, 1); EXPECT_EQ(ds_i16(ds::built_cell), -1); }, 11, 0},
    {"F2 detail", F2, [] { set8(ds::detail_level, 2); },
     [] { EXPECT_DS8(ds::detail_level, 0); EXPECT_EQ(ds_i16(ds::built_cell), -1); }, 27, 0},
    {"F3 sensitivity", F3, [] { set8(ds::steer_sensitivity, 7); },
     [] { EXPECT_DS8(ds::msg49_digit, '7'); EXPECT_DS8(ds::steer_sensitivity, 7); }, 49, ENTER},
    {"F4 nothing: drives", F4, [] { set8(ds::kbd_drive_bits, 1); set8(ds::gear_pos, 2); },
     [] { EXPECT_DS8(ds::throttle, 2); }, -1, 0},
    {"F5 chase view", F5, [] { ds_set_u16(ds::cam_heading, 0x3456); ds_set_u16(ds::ground_y, 777); },
     [] {
       // Worked example: cam_heading 0x3456 gives the chase camera yaw 0x34, its high byte, and
       // the ground height 777 is saved so the cockpit can restore it.
       EXPECT_DS8(ds::chase_view, 1);
       EXPECT_DS8(ds::chase_cam_range, 64);
       EXPECT_DS8(ds::chase_cam_yaw, 0x34);
       EXPECT_DS8(ds::faces_dirty, 1);
       EXPECT_EQ(ds_u16(ds::chase_saved_ground_y), 777);
     },
     -1, 0},
    {"F5 back to the cockpit", F5,
     [] { set8(ds::chase_view, 1); ds_set_u16(ds::chase_saved_ground_y, 555); ds_set_u16(ds::ground_y, 1); },
     [] { EXPECT_DS8(ds::chase_view, 0); EXPECT_EQ(ds_u16(ds::ground_y), 555); }, -1, 0},
    {"F6 back on the road", F6, [] { set8(ds::return_road_ok, 1); ds_set_u16(ds::offroad_frames, 70); },
     [] {
       // Returning to the road raises both requests, records phase 2 as seen, and clears the 70
       // off-road frames set up beforehand.
       EXPECT_DS8(ds::return_road_req, 1);
       EXPECT_DS8(ds::car_reset_req, 1);
       EXPECT_EQ(ds_u16(ds::race_phase_seen), 2);
       EXPECT_EQ(ds_u16(ds::offroad_frames), 0);
     },
     7, 0},
    {"F6 while on the road", F6, [] { set8(ds::return_road_ok, 0); set8(ds::return_road_req, 0); },
     [] { EXPECT_DS8(ds::return_road_req, 0); }, -1, 0},
    {"F7 mouse on", F7, none, [] { EXPECT_DS8(ds::mouse_steering, 1); EXPECT_DS8(ds::mouse_divisor, 6); }, 50, '5'},
    {"F7 mouse off", F7, [] { set8(ds::mouse_steering, 1); }, [] { EXPECT_DS8(ds::mouse_steering, 0); }, 51, 0},
    {"F7 mouse, chase view", F7, [] { set8(ds::chase_view, 1); }, [] { EXPECT_DS8(ds::mouse_steering, 0); }, -1, 0},
    {"F8 nothing", F8, none, [] { EXPECT_DS8(ds::throttle, 0); }, -1, 0},
    {"F9 replay pause", F9, [] { set8(ds::replay_on, 1); set8(ds::replay_paused, 0); },
     [] { EXPECT_DS8(ds::replay_paused, 1); }, -1, 0},
    {"F9 without a replay", F9, [] { set8(ds::replay_paused, 0); }, [] { EXPECT_DS8(ds::replay_paused, 0); }, -1, 0},
    {"F10 instant replay", F10, [] { set8(ds::chase_cam_manual, 1); },
     [] { EXPECT_EQ(replay_starts, 1); EXPECT_DS8(ds::chase_cam_manual, 0); }, -1, 0},
    {"F10 leaves the replay", F10, [] { set8(ds::replay_on, 1); set8(ds::replay_exit, 0); },
     [] { EXPECT_DS8(ds::replay_exit, 1); EXPECT_EQ(replay_starts, 0); }, 25, 0},
    {"F5 in phase 2 drives", F5, [] { ds_set_u16(ds::race_phase, 2); set8(ds::kbd_drive_bits, 1); set8(ds::gear_pos, 2); },
     [] { EXPECT_DS8(ds::chase_view, 0); EXPECT_DS8(ds::throttle, 2); }, -1, 0},
    {"V version", 'v', none, none, 32, 0},
    {"U rain without debug keys", 'u', [] { ds_set_u16(ds::rain_level, 0); }, [] { EXPECT_EQ(ds_u16(ds::rain_level), 0); }, -1, 0},
    {"U rain", 'U', [] { set8(ds::debug_keys, 1); ds_set_u16(ds::rain_level, 3); set8(ds::weather_on, 0); },
     [] { EXPECT_EQ(ds_u16(ds::rain_level), 4); EXPECT_DS8(ds::weather_on, 1); }, -1, 0},
    {"U rain after 8", 'u', [] { set8(ds::debug_keys, 1); ds_set_u16(ds::rain_level, 8); set8(ds::weather_on, 1); },
     [] { EXPECT_EQ(ds_u16(ds::rain_level), 0); }, -1, 0},
    {"I snow", 'i', [] { set8(ds::debug_keys, 1); ds_set_u16(ds::snow_level, 0); },
     [] { EXPECT_EQ(ds_u16(ds::snow_level), 1); EXPECT_DS8(ds::weather_on, 1); }, -1, 0},
    {"N night", 'n', [] { set8(ds::debug_keys, 1); set8(ds::debug_night, 0); },
     [] {
       EXPECT_DS8(ds::debug_night, 1);
       EXPECT_EQ(ds_u32(ds::sky_colours), 0x1979070Bu);
     },
     -1, 0},
    {"N day", 'N', [] { set8(ds::debug_keys, 1); set8(ds::debug_night, 1); },
     [] { EXPECT_DS8(ds::debug_night, 0); EXPECT_EQ(ds_u32(ds::sky_colours), 0x13720809u); }, -1, 0},
    {"F flip, not frozen", 'f', [] { set8(ds::debug_keys, 1); set8(ds::debug_flip, 0); },
     [] { EXPECT_DS8(ds::debug_flip, 0); }, -1, 0},
    {"F flip, frozen", 'F', [] { set8(ds::sim_freeze, 1); set8(ds::debug_flip, 0); },
     [] { EXPECT_DS8(ds::debug_flip, 1); }, -1, 0},
    {"B no command: drives", 'b', [] { set8(ds::kbd_drive_bits, 1); set8(ds::gear_pos, 2); },
     [] { EXPECT_DS8(ds::throttle, 2); }, -1, 0},
    {"no key: drives", 0, [] { set8(ds::kbd_drive_bits, 1); set8(ds::gear_pos, 2); },
     [] { EXPECT_DS8(ds::throttle, 2); EXPECT_DS8(ds::command_char, 0); }, -1, 0},
};

TEST_F(KeyCommands, EachKeyReachesItsCommand) {
  for (const key_row &r : KEY_ROWS) {
    SCOPED_TRACE(r.what);
    race_state();
    r.setup();
    key_char = r.key;
    std::vector<uint8_t> shown = box_during(dispatch_key, r.answer);
    r.check();
    // After any command, drawing must be back on page 0.
    EXPECT_EQ(ds_u16(ds::work_page), 0);
    if (r.message < 0) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    // ASSERT stops the row before an empty capture is compared with a real box.
    ASSERT_FALSE(shown.empty());
    // The box drawn directly for its number, answered the same way, must match the captured page
    // byte for byte.
    EXPECT_TRUE(shown == message_picture(r.message, r.answer)) << "not message " << r.message;
  }
}

// The wheel follows 16 + (x - 160) / divisor, held within 0..31. With divisor 6, x 220 gives 16 +
// 10 = 26, x 100 gives 6, and x 319 gives 42, held at 31.
TEST_F(KeyCommands, MouseSteersAndDrives) {
  race_state();
  ds_set_u8(ds::gear_pos, 2);
  ds_set_u8(ds::mouse_steering, 1);
  ds_set_u8(ds::mouse_divisor, 6);
  struct row {
    int16_t x, y;
    uint8_t wheel, throttle, brake;
  } rows[] = {
      {220, 100, 26, 0, 0}, {100, 100, 6, 0, 0}, {319, 100, 31, 0, 0}, {0, 100, 0, 0, 0},
      {160, 30, 16, 2, 0},  // pushed up: accelerate
      {160, 199, 16, 0, 1}, // pulled down: brake
      {160, 130, 16, 0, 0}, // within the dead band
  };
  for (const row &r : rows) {
    // The throttle starts from 0 on each row, so a single poll in first gear shows its step of 2.
    ds_set_u8(ds::throttle, 0);
    mouse_set_pos(r.x, r.y);
    controls_poll();
    EXPECT_EQ(ds_u8(ds::wheel_pos), r.wheel) << r.x << "," << r.y;
    EXPECT_EQ(ds_u8(ds::throttle), r.throttle) << r.x << "," << r.y;
    EXPECT_EQ(ds_u8(ds::brake_bits), r.brake) << r.x << "," << r.y;
  }
}

// life_lost reduces cars_left by one and shows a box chosen by what is left. The last car ends the
// leg (phase 3). A replay exit already seen keeps the replay running, with the count and phase
// unchanged.
TEST_F(KeyCommands, ACarLost) {
  struct row {
    uint8_t cars_left;
    int after_key;
    uint8_t replay_exit;
    int message;
    uint16_t phase;
    uint8_t cars_after;
  } rows[] = {
      {1, 0, 0, 37, 3, 0},   // the last car: the leg ends
      {2, 0, 0, 21, 2, 1},   // one car left
      {12, 1, 0, 22, 2, 11}, // "11 cars left"
      {5, 0, 1, 22, 1, 5},   // the replay key seen: the replay goes on
  };
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.cars_left));
    race_state();
    ds_set_u8(ds::cars_left, r.cars_left);
    ds_set_u8(ds::replay_exit, r.replay_exit);
    ds_set_u8(ds::replay_on, 1);
    ds_set_u8(ds::car_reset_req, 0);
    // Static for the same reason as message_picture's number: the lambda has no captures.
    static int after;
    after = r.after_key;
    std::vector<uint8_t> shown = box_during([] { life_lost(after); }, ENTER);
    EXPECT_TRUE(shown == message_picture(r.message, ENTER));
    EXPECT_EQ(ds_u16(ds::race_phase), r.phase);
    EXPECT_EQ(ds_u8(ds::cars_left), r.cars_after);
    // The car reset is requested only when the race carries on in phase 2.
    EXPECT_EQ(ds_u8(ds::car_reset_req), r.phase == 2 ? 1 : 0);
    EXPECT_EQ(ds_u8(ds::replay_on), r.replay_exit ? 1 : 0);
    // Message 22 spells out the cars left as two characters, with a space in place of a leading
    // zero. For example, 12 cars before gives n = 11, shown as "11".
    if (r.message == 22) {
      uint8_t n = uint8_t(r.cars_left - 1);
      EXPECT_EQ(ds_u8(ds::msg22_cars_left), n < 10 ? ' ' : '0' + n / 10);
      EXPECT_EQ(ds_u8(uint16_t(ds::msg22_cars_left + 1)), '0' + n % 10);
    }
  }
}

}  // namespace

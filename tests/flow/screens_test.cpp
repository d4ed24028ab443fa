// Screens and messages on a headless host with the sample game: the message
// box draws over page 0 and gives it back, its questions and dialogues take
// keys from the real keyboard handler, the text printers and waits, and the
// whole title sequence.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dos/dos.h"
#include "dos/timer.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx/vga.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render.h"
#include "sample/sample_pic.h"
#include "sample/sample_screens.h"
#include "sound/api.h"
#include "sound/adlib.h"
#include "sound/driver.h"
#include "sound/speaker.h"

namespace {

std::vector<SDL_Scancode> typed;
void typist_tick();

class Screens : public HostTest {
 protected:
  void SetUp() override {
    typed.clear();
    test_load_sample_image();
    dir = test_sample_game_dir();
    HostTest::SetUp();
    host_fixture::step = 1000000;  // every clock read moves 1 ms on: ticks come
    host_set_game_dir(dir.c_str());
    test_game_screen_start();
    kbd_install_for_test();
  }
  void TearDown() override {
    timer_restore();
    HostTest::TearDown();
    test_remove_tree(dir);
  }
  static void kbd_install_for_test();
  // Types a key through the host's window; keys queued together reach the
  // game one at a time, 8 timer ticks apart, as a person types.
  void press(SDL_Scancode sc) {
    typed.push_back(sc);
    host_set_tick_handler(typist_tick);
  }
  std::vector<uint8_t> page0_bytes() {
    std::vector<uint8_t> v(64000);
    mem_read_block(seg_lin(ds_u16(ds::page0_seg), 0), v.data(), 64000);
    return v;
  }
  void page0_pattern() {
    for (uint32_t i = 0; i < 64000; i++) seg_wr8(ds_u16(ds::page0_seg), uint16_t(i), uint8_t(i * 7 + i / 320));
  }
  std::string dir;
};

}  // namespace

#include "dos/kbd.h"

namespace {

void Screens::kbd_install_for_test() { kbd_install(); }

int typist_wait;
void typist_tick() {
  host_tick();
  if (typed.empty() || ++typist_wait < 8) return;
  typist_wait = 0;
  SDL_Scancode sc = typed.front();
  typed.erase(typed.begin());
  for (bool down : {true, false}) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.windowID = SDL_GetWindowID(host_fixture::window());
    e.key.scancode = sc;
    e.key.down = down;
    SDL_PushEvent(&e);
  }
}

// The first page 0 seen by the timer while a box waits.
std::vector<uint8_t> during;
void watch_tick() {
  typist_tick();
  if (during.empty()) {
    during.resize(64000);
    mem_read_block(seg_lin(ds_u16(ds::page0_seg), 0), during.data(), 64000);
  }
}

struct box_case {
  int message;
  uint8_t first_column;  // the record's first byte
  int16_t x1;            // the box's left edge
};

TEST_F(Screens, MessageBoxDrawsItsBoxAndGivesThePageBack) {
  const box_case cases[] = {
      {18, 0, 0},   // "Quit the game? (Y/N)": column 10
      {7, 4, 0},    // a first column of 4 or less: the full width
      {7, 9, 32},   // column 9: x 32 to 287
      {7, 60, 159}, // a column that would leave no box: clamped
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    uint16_t record = ds_u16(uint16_t(ds::msg_table + 2 * c.message));
    uint8_t column = ds_u8(record);
    if (c.first_column) ds_set_u8(record, c.first_column);
    int16_t x1 = c.first_column ? c.x1 : int16_t(8 * (column - 5));
    page0_pattern();
    std::vector<uint8_t> before = page0_bytes();
    during.clear();
    if (c.message == 18) press(SDL_SCANCODE_N);  // any key but Y closes the question
    host_set_tick_handler(watch_tick);
    message_box(c.message);
    host_set_tick_handler(host_tick);
    ds_set_u8(record, column);
    std::vector<uint8_t> after = page0_bytes();
    if (c.x1 < 159) {
      EXPECT_EQ(after, before) << "the screen under the box comes back";
    } else {  // the record's own column puts its text beside the narrowest box
      EXPECT_TRUE(std::equal(after.begin(), after.begin() + 113 * 320, before.begin()));
    }
    ASSERT_EQ(during.size(), 64000u);
    int16_t x2 = int16_t(319 - x1);
    EXPECT_EQ(during[113 * 320 + x1], 0) << "outline";
    EXPECT_EQ(during[114 * 320 + x1 + 1], 8) << "inner outline";
    EXPECT_EQ(during[133 * 320 + x2], 0);
    EXPECT_EQ(during[113 * 320 + x1 + 1], 0) << "outline";
    if (x1 < 159) {
      EXPECT_EQ(during[116 * 320 + x1 + 2], 7) << "filled";
    }
    if (x1 > 0) {
      EXPECT_EQ(during[120 * 320 + x1 - 1], before[120 * 320 + x1 - 1]) << "left of the box";
    }
  }
}

TEST_F(Screens, QuestionsAndDialoguesTakeKeysFromTheKeyboard) {
  press(SDL_SCANCODE_Y);
  message_box(38);
  EXPECT_EQ(ds_u8(ds::msg_answer), 1);
  EXPECT_EQ(ds_u8(ds::last_char), 0) << "the box took the key";
  press(SDL_SCANCODE_N);
  message_box(38);
  EXPECT_EQ(ds_u8(ds::msg_answer), 0);

  // The drive letter: back from A gives F, forward from F gives A, Enter closes.
  ds_set_u8(ds::path_1900, 'A');
  press(SDL_SCANCODE_KP_7);  // 145
  press(SDL_SCANCODE_RETURN);
  message_box(19);
  EXPECT_EQ(ds_u8(ds::path_1900), 'F');
  EXPECT_EQ(ds_u8(ds::playdisk_path), 'F');
  press(SDL_SCANCODE_KP_3);  // 153
  press(SDL_SCANCODE_RETURN);
  message_box(19);
  EXPECT_EQ(ds_u8(ds::path_1900), 'A');

  // Steering sensitivity: 150 at 9 stays 9; the digit is written into the text.
  ds_set_u8(ds::steer_sensitivity, 9);
  press(SDL_SCANCODE_KP_6);  // 150
  press(SDL_SCANCODE_RETURN);
  message_box(49);
  EXPECT_EQ(ds_u8(ds::steer_sensitivity), 9);
  EXPECT_EQ(ds_u8(0x1C18), '9');
  press(SDL_SCANCODE_3);
  press(SDL_SCANCODE_RETURN);
  message_box(49);
  EXPECT_EQ(ds_u8(ds::steer_sensitivity), 3);
}

// Message 50 asks for the mouse divisor's digit: a digit already pending is
// the answer at once; any other pending key (";" would make the divisor 0)
// and any other typed key are passed over until a digit comes.
struct mouse_digit_row {
  uint8_t pending;
  std::vector<SDL_Scancode> keys;
  uint8_t answer;
};

TEST_F(Screens, MessageFiftyTakesOnlyADigitForTheMouseDivisor) {
  const mouse_digit_row rows[] = {
      {'5', {}, '5'},
      {';', {SDL_SCANCODE_7}, '7'},
      {'0', {SDL_SCANCODE_1}, '1'},
      {'A', {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_0, SDL_SCANCODE_9}, '9'},
      {0, {SDL_SCANCODE_X, SDL_SCANCODE_2}, '2'},
  };
  for (const mouse_digit_row &r : rows) {
    SCOPED_TRACE(int(r.pending));
    ds_set_u8(ds::last_char, r.pending);
    for (SDL_Scancode sc : r.keys) press(sc);
    message_box(50);
    EXPECT_EQ(ds_u8(ds::msg_answer), r.answer);
    EXPECT_EQ(ds_u8(ds::last_char), 0) << "the box took the key";
    EXPECT_TRUE(typed.empty()) << "every key typed was read";
  }
}

TEST_F(Screens, TicketWritesTheSpeedIntoTheNextMessage) {
  const std::pair<uint8_t, const char *> cases[] = {{1, " 07"}, {15, "105"}};
  for (const auto &[speed, digits] : cases) {
    ds_set_u8(ds::ticket_speed, speed);
    ds_set_u16(uint16_t(ds::random_seed + 2), 0);
    press(SDL_SCANCODE_SPACE);  // comes during the first 12 ticks and is dropped
    press(SDL_SCANCODE_SPACE);
    message_box(33);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(mem + ds_lin(0x1B87)), 3), digits);
    EXPECT_EQ(ds_u16(ds::pending_message), 45);
  }
}

TEST_F(Screens, MessageNumbersPastTheTableAreIgnored) {
  page0_pattern();
  std::vector<uint8_t> before = page0_bytes();
  EXPECT_EQ(message_box(52), 0);
  EXPECT_EQ(message_box(-1), 0);
  EXPECT_EQ(page0_bytes(), before);
}

TEST_F(Screens, WaitsCountTicksAndPolls) {
  uint16_t start = ds_u16(ds::tick_count);
  EXPECT_EQ(wait_key(1), 1);
  EXPECT_EQ(ds_u16(ds::tick_count), start) << "wait_key(1) polls nothing";
  EXPECT_EQ(wait_key(3), 3);
  EXPECT_GE(uint16_t(ds_u16(ds::tick_count) - start), 4);
  press(SDL_SCANCODE_B);
  EXPECT_EQ(wait_key(0), 'b');
}

TEST_F(Screens, PrintersStopAtTheirEndBytes) {
  // A record of two lines; the second ends it.
  const uint8_t record[] = {2, 3, 'A', 'B', 128, 5, 6, 'C', 170, 0x55};
  for (size_t i = 0; i < sizeof record; i++) ds_set_u8(uint16_t(0xF000 + i), record[i]);
  EXPECT_EQ(print_records(0xF000, 0), 9);
  EXPECT_EQ(ds_i16(ds::text_x), 8 * 5 + 8);
  EXPECT_EQ(ds_u8(ds::text_y), 8 * 6);
}

TEST_F(Screens, CreditsShowOneLineAndReturnAfter78Ticks) {
  const uint8_t credits[] = {'H', 'I', 128, 0, 0};
  for (size_t i = 0; i < sizeof credits; i++) ds_set_u8(uint16_t(0xF000 + i), credits[i]);
  uint16_t start = ds_u16(ds::tick_count);
  credits_text(0xF000);
  uint16_t took = uint16_t(ds_u16(ds::tick_count) - start);
  EXPECT_GE(took, 78);
  EXPECT_LE(took, 78 + 39);  // a tick or so of slack per poll
}

// Page 0 as the running figure starts: the title's first picture, whole.
std::vector<uint8_t> first_picture;
void title_watch_tick() {
  if (first_picture.empty() && ds_u16(ds::tick_count) == 0) {
    first_picture.resize(64000);
    mem_read_block(seg_lin(ds_u16(ds::page0_seg), 0), first_picture.data(), 64000);
  }
  typist_tick();
}

TEST_F(Screens, TitleSequenceShowsTheSamplePicturesAndEndsWithTheCredits) {
  first_picture.clear();
  ds_set_u16(ds::tick_count, 1000);  // the figure's run starts the count at 0
  host_set_tick_handler(title_watch_tick);
  ds_set_u8(ds::key_hit, 0);
  title_sequence();
  uint16_t page0 = ds_u16(ds::page0_seg);
  // The top bar of the last screen.
  EXPECT_EQ(seg_rd8(page0, 0), 19);
  EXPECT_EQ(seg_rd8(page0, 320 + 1), 8);
  EXPECT_EQ(seg_rd8(page0, 2 * 320 + 10), 7);
  // Below it the last pictures as drawn: the middle one's band colours.
  EXPECT_EQ(seg_rd8(page0, 199 * 320 + 5), 31) << "bottom row of the last picture";
  EXPECT_GE(seg_rd8(page0, 100 * 320 + 5), 32);
  EXPECT_LE(seg_rd8(page0, 100 * 320 + 5), 47);
  // The credits' text was drawn in black on grey at the top.
  bool text = false;
  for (int x = 8; x < 300 && !text; x++) text = seg_rd8(page0, uint16_t(5 * 320 + x)) == 0;
  EXPECT_TRUE(text);
  // The DAC holds the last palette: entry 16 is its first band's first colour.
  uint8_t r, g, b;
  vga_dac_read(16, &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({20, 40, 63}));

  // The first picture as the generator drew it, in colours from 128 on.
  ASSERT_EQ(first_picture.size(), 64000u);
  sample_picture_art sky = sample_title_sky();
  const std::pair<int, int> spots[] = {{100, 50}, {5, 180}, {160, 199}, {2, 61}, {1, 62}, {95, 22}};
  for (const auto &[x, y] : spots)
    EXPECT_EQ(first_picture[size_t(y) * 320 + size_t(x)], uint8_t(128 + sky.pixels[size_t(y) * 320 + size_t(x)]))
        << x << "," << y;
}

TEST_F(Screens, PlaydiskScreenListsTheSampleCarAndCourse) {
  press(SDL_SCANCODE_SPACE);
  playdisk_prompt();
  uint16_t page0 = ds_u16(ds::page0_seg);
  auto cell_has_ink = [&](int row, int col, uint8_t colour) {
    for (int y = 8 * row; y < 8 * row + 8; y++)
      for (int x = 8 * col; x < 8 * col + 8; x++)
        if (seg_rd8(page0, uint16_t(y * 320 + x)) == colour) return true;
    return false;
  };
  EXPECT_TRUE(cell_has_ink(6, 1, 11)) << "V of VOLT ROADSTER";
  EXPECT_TRUE(cell_has_ink(6, 21, 12)) << "C of COAST ROAD";
  EXPECT_TRUE(cell_has_ink(7, 1, 11)) << "M of MAKO COUPE";
  EXPECT_TRUE(cell_has_ink(7, 21, 12)) << "R of RIDGE PASS";
  EXPECT_FALSE(cell_has_ink(8, 1, 11)) << "two cars only";
  EXPECT_FALSE(cell_has_ink(8, 21, 12)) << "two courses only";
  EXPECT_EQ(seg_rd8(page0, 41 * 320 + 4), 10) << "frame";
}

}  // namespace

namespace {

// What the title theme sends to the sound hardware: note-ons on the AdLib
// chip (key-on bit of registers B0..B8), or tones on the speaker.
int adlib_keys_on;
void count_adlib(int reg, int value) {
  if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20)) adlib_keys_on++;
}
int speaker_tones;
void count_speaker(uint16_t, bool on) {
  if (on) speaker_tones++;
}

TEST_F(Screens, TheTitleThemePlaysOnTheChosenDevice) {
  for (int16_t device : {int16_t(4), int16_t(0)}) {
    SCOPED_TRACE(device);
    adlib_keys_on = speaker_tones = 0;
    adlib_set_write_hook(count_adlib);
    spk_set_out_hook(count_speaker);
    snd_shutdown();
    ds_set_i16(ds::sound_device, device);
    snd_init();
    ds_set_u16(ds::game_state, GAME_STATE_TITLE);
    press(SDL_SCANCODE_SPACE);  // ends the title early
    title_sequence();
    snd_shutdown();
    adlib_set_write_hook(nullptr);
    spk_set_out_hook(nullptr);
    EXPECT_EQ(adlib_keys_on > 0, device == 4);
    EXPECT_EQ(speaker_tones > 0, device == 0);
  }
}

}  // namespace

// Host input: SDL key events as PC set-1 bytes, the remapper in front of the
// keyboard handler, Alt+Return, focus loss, the mouse in the 320 x 200
// picture, the gamepad as joystick, HCD_KEYS and HCD_KBD_LOG.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "enhanced/enh_keys.h"
#include "hcd_test_support.h"
#include "host_fixture.h"

namespace {

using bytes_t = std::vector<uint8_t>;
using host_fixture::bytes;

using host_fixture::window;

struct key {
  int scancode;
  bool down;
  uint16_t mod = 0;
  bool repeat = false;
};

// Builds an SDL key event for the host's one window and queues it; nothing reaches the keyboard
// handler until the next host_pump. A failed push ends only this helper, so the caller goes on
// without that key.
void push_key(const key &k) {
  SDL_Event e{};
  e.type = k.down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.windowID = SDL_GetWindowID(window());
  e.key.scancode = SDL_Scancode(k.scancode);
  e.key.mod = k.mod;
  e.key.down = k.down;
  e.key.repeat = k.repeat;
  ASSERT_TRUE(SDL_PushEvent(&e));
}

// Clears the shared byte list, queues every key and then pumps once, so the whole sequence is
// translated in a single pump and the result is exactly what the handler received in it.
bytes_t play(const std::vector<key> &keys) {
  bytes.clear();
  for (const auto &k : keys) push_key(k);
  host_pump();
  return bytes;
}

// A press then its release, the usual make and break pair.
std::vector<key> tap(int sc) { return {{sc, true}, {sc, false}}; }

struct key_row {
  const char *what;
  std::vector<key> keys;
  bytes_t expect;
};

// Fullscreen changes may land later than the call that asks for them, which is why the tests sync
// the window before reading this flag.
bool fullscreen() { return (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN) != 0; }

// Resets the remapper before the host starts and again after it stops, so a mapping parsed in one
// test never carries into the next.
class HostInput : public HostTest {
 protected:
  void SetUp() override {
    enh_keys_reset();
    HostTest::SetUp();
  }
  void TearDown() override {
    HostTest::TearDown();
    enh_keys_reset();
  }
};

TEST_F(HostInput, KeysBecomeSet1Bytes) {
  const uint16_t LALT = SDL_KMOD_LALT, RALT = SDL_KMOD_RALT;
  // Scancodes are SDL's: 4 is A, 40 Return, 224 to 231 the Ctrl, Shift, Alt and GUI keys of each
  // side. A break is the make with 0x80 set (A: 0x1E, then 0x9E), and an E0 prefix is sent again
  // before the break.
  const key_row rows[] = {
      {"A", tap(4), {0x1E, 0x9E}},
      {"Z", tap(29), {0x2C, 0xAC}},
      {"1", tap(30), {0x02, 0x82}},
      {"0", tap(39), {0x0B, 0x8B}},
      {"Backslash", tap(49), {0x2B, 0xAB}},
      {"Caps Lock", tap(57), {0x3A, 0xBA}},
      {"F1", tap(58), {0x3B, 0xBB}},
      {"F10", tap(67), {0x44, 0xC4}},
      {"F11", tap(68), {0x57, 0xD7}},
      {"F12", tap(69), {0x58, 0xD8}},
      {"Scroll Lock", tap(71), {0x46, 0xC6}},
      {"Insert", tap(73), {0xE0, 0x52, 0xE0, 0xD2}},
      {"Page Down", tap(78), {0xE0, 0x51, 0xE0, 0xD1}},
      {"Up", tap(82), {0xE0, 0x48, 0xE0, 0xC8}},
      {"Left", tap(80), {0xE0, 0x4B, 0xE0, 0xCB}},
      {"Num Lock", tap(83), {0x45, 0xC5}},
      {"keypad /", tap(84), {0xE0, 0x35, 0xE0, 0xB5}},
      {"keypad *", tap(85), {0x37, 0xB7}},
      {"keypad Enter", tap(88), {0xE0, 0x1C, 0xE0, 0x9C}},
      {"keypad 1", tap(89), {0x4F, 0xCF}},
      {"keypad 9", tap(97), {0x49, 0xC9}},
      {"keypad 0", tap(98), {0x52, 0xD2}},
      {"keypad .", tap(99), {0x53, 0xD3}},
      {"Left Ctrl", tap(224), {0x1D, 0x9D}},
      {"Right Ctrl", tap(228), {0xE0, 0x1D, 0xE0, 0x9D}},
      {"Right Shift", tap(229), {0x36, 0xB6}},
      {"Right Alt", tap(230), {0xE0, 0x38, 0xE0, 0xB8}},
      {"Print Screen", tap(70), {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
      {"Pause: the whole sequence on press, nothing on release", tap(72),
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"non-US hash has no code", tap(50), {}},
      {"Left GUI has no code", tap(227), {}},
      {"Application has no code", tap(101), {}},
      {"Right GUI has no code", tap(231), {}},
      {"typematic repeats are repeated makes",
       {{4, true}, {4, true, 0, true}, {4, true, 0, true}, {4, false}},
       {0x1E, 0x1E, 0x1E, 0x9E}},
      {"Alt+Return: the game sees Alt and the Return release only",
       {{226, true}, {40, true, LALT}, {40, true, LALT, true}, {40, false, LALT}, {226, false}},
       {0x38, 0x9C, 0xB8}},
      {"Right Alt+Return likewise",
       {{230, true}, {40, true, RALT}, {40, false, RALT}, {230, false}},
       {0xE0, 0x38, 0x9C, 0xE0, 0xB8}},
      {"Alt with keypad Enter is a key like any other",
       {{226, true}, {88, true, LALT}, {88, false, LALT}, {226, false}},
       {0x38, 0xE0, 0x1C, 0xE0, 0x9C, 0xB8}},
  };
  // Each row runs in its own pump, and play empties the byte list first, so rows cannot see each
  // other's bytes.
  for (const auto &r : rows) EXPECT_EQ(play(r.keys), r.expect) << r.what;
}

TEST_F(HostInput, AltReturnTogglesFullScreenOncePerPress) {
  ASSERT_FALSE(fullscreen());
  // One press and two typematic repeats of Return with Alt held: the repeats must not toggle
  // again, or the window would end up windowed.
  play({{40, true, SDL_KMOD_LALT}, {40, true, SDL_KMOD_LALT, true}, {40, true, SDL_KMOD_LALT, true}});
  SDL_SyncWindow(window());
  EXPECT_TRUE(fullscreen());
  // The release reaches the game; the press never did.
  EXPECT_EQ(play({{40, false, SDL_KMOD_LALT}, {40, true, SDL_KMOD_RALT}}), bytes_t({0x9C}));
  SDL_SyncWindow(window());
  EXPECT_FALSE(fullscreen());
}

TEST_F(HostInput, TheRemapperStandsInFrontOfTheKeyboard) {
  // The parse returns how many mappings it took, here one; the accelerator moves to set-1 code
  // 0x11, W.
  ASSERT_EQ(enh_keys_parse("accelerate=0x11,brake=0x701F"), 1);
  enh_keys_race(1);
  const key_row rows[] = {
      {"W is now the accelerator: the game sees Up", tap(26), {0xE0, 0x48, 0xE0, 0xC8}},
      {"the accelerator's old key is swallowed", tap(82), {}},
      {"a key nobody moved passes", tap(4), {0x1E, 0x9E}},
      {"brake on Shift+Ctrl+Alt+S, all six modifier sides held: they are all let go "
       "around Down and pressed again, the longest sequence",
       {{225, true}, {229, true}, {224, true}, {228, true}, {226, true}, {230, true}, {22, true}},
       {0x2A, 0x36, 0x1D, 0xE0, 0x1D, 0x38, 0xE0, 0x38,              // the modifiers
        0xAA, 0xB6, 0x9D, 0xE0, 0x9D, 0xB8, 0xE0, 0xB8, 0xE0, 0x50,  // let go, Down
        0x2A, 0x36, 0x1D, 0xE0, 0x1D, 0x38, 0xE0, 0x38}},             // pressed again
  };
  // Modifiers held when a remapped key is pressed are released around the key it plays as and
  // pressed again afterwards, in the same order as before.
  for (const auto &r : rows) EXPECT_EQ(play(r.keys), r.expect) << r.what;
}

// A key pumped while no handler is set is dropped, not kept: the later tap of B (SDL scancode 5,
// set-1 0x30) comes back without the earlier A.
TEST_F(HostInput, WithoutAKeyboardHandlerKeysAreDropped) {
  host_set_kbd_handler(nullptr);
  push_key({4, true});
  host_pump();
  host_set_kbd_handler(host_fixture::collect_byte);
  EXPECT_EQ(play(tap(5)), bytes_t({0x30, 0xB0}));
}

// Shared across tests, so the test that reads it sets it to zero first.
int focus_losses;
void count_focus_loss() { focus_losses++; }

// A key still held when the focus goes, delivered in the same pump as the loss, still leaves the
// handler called once.
TEST_F(HostInput, LosingTheFocusCallsTheHandlerOnce) {
  focus_losses = 0;
  host_set_focus_lost_handler(count_focus_loss);
  push_key({82, true});
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_FOCUS_LOST;
  e.window.windowID = SDL_GetWindowID(window());
  ASSERT_TRUE(SDL_PushEvent(&e));
  host_pump();
  EXPECT_EQ(focus_losses, 1);
}

// A plain test with no host: the 320-pixel frame is 320 x 240 at 4:3, so y scales by 200/240 and
// truncates (1.2 gives 1.0, so 1; 1.19 gives 0.99, so 0). The 1280 frame divides x by 4 and scales
// y by 200/960, so 640, 480 gives 160, 100. Outside points clamp to 0 and to 319, 199.
TEST(HostMouse, PositionsMapIntoThePicture) {
  struct row {
    float mx, my;
    int frame_w;
    int x, y;
  };
  const row rows[] = {
      {0, 0, 320, 0, 0},         {319.9f, 239.9f, 320, 319, 199},
      {-5, -7, 320, 0, 0},       {1e9f, 1e9f, 320, 319, 199},
      {160, 120, 320, 160, 100}, {1.2f, 1.2f, 320, 1, 1},
      {1.19f, 1.19f, 320, 1, 0}, {640, 480, 1280, 160, 100},
      {1279, 959, 1280, 319, 199}, {3.99f, 4.79f, 1280, 0, 0},
  };
  for (const auto &r : rows) {
    int x = -1, y = -1;
    host_mouse_to_game(r.mx, r.my, r.frame_w, &x, &y);
    EXPECT_EQ(x, r.x) << r.mx << "," << r.my << " in " << r.frame_w;
    EXPECT_EQ(y, r.y) << r.mx << "," << r.my << " in " << r.frame_w;
  }
}

// x and y are the pointer's place in the window; xrel and yrel are the relative motion that
// host_mouse_motion adds up.
void push_motion(float x, float y, float xrel, float yrel) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.windowID = SDL_GetWindowID(window());
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  ASSERT_TRUE(SDL_PushEvent(&e));
}

TEST_F(HostInput, APointerInTheLetterboxBarsReadsAtThePictureEdge) {
  // 1200 x 720: the 4:3 picture is 960 x 720 with bars of 120 each side.
  SDL_SetWindowSize(window(), 1200, 720);
  // The resize must have taken effect, and a pump must have run, before the host maps pointer
  // places into the new letterboxed picture.
  SDL_SyncWindow(window());
  host_pump();
  struct row {
    float wx, wy;
    int x, y;
  };
  const row rows[] = {
      {50, 360, 0, 100},    {120, 0, 0, 0},      {600, 360, 160, 100},
      {1079, 719, 319, 199}, {1150, 700, 319, 194}, {1199, 10, 319, 2},
  };
  // Each window pixel of the 960 x 720 picture is a third of a game pixel: 600 gives (600 - 120) /
  // 3 = 160, and y 700 gives 700 * 200 / 720 = 194.4, so 194. The bars clamp to 0 and 319.
  for (const auto &r : rows) {
    push_motion(r.wx, r.wy, 0, 0);
    int x = -1, y = -1, buttons = -1;
    EXPECT_EQ(host_mouse_read(&x, &y, &buttons), 0);
    EXPECT_EQ(x, r.x) << r.wx << "," << r.wy;
    EXPECT_EQ(y, r.y) << r.wx << "," << r.wy;
    EXPECT_EQ(buttons, 0);
  }
  EXPECT_EQ(host_mouse_read(nullptr, nullptr, nullptr), 0);  // any output may be left out
}

// Relative motion adds up and is read in whole units truncated toward zero, the remainder kept:
// 0.25 - 2 = -1.75 reads as -1, not -2. y moves opposite to x, so the sign of each axis is checked
// on its own.
TEST_F(HostInput, MotionComesInWholeUnitsAndKeepsTheFractions) {
  struct row {
    std::vector<float> moves;  // x and y alike
    int expect;
  };
  const row rows[] = {
      {{1.5f}, 1}, {{0.75f}, 1}, {{-2.0f}, -1}, {{}, 0}, {{0.5f, 0.5f, 0.5f}, 0}, {{0.5f}, 1},
  };
  // What is left after each read: .5, .25, -.75, -.75, .75, .25.
  for (const auto &r : rows) {
    for (float m : r.moves) push_motion(100, 100, m, -m);
    int dx = 99, dy = 99;
    host_mouse_motion(&dx, &dy);
    EXPECT_EQ(dx, r.expect);
    EXPECT_EQ(dy, -r.expect);
  }
}

TEST_F(HostInput, TheFirstGamepadIsTheJoystickAndComesAndGoes) {
  int x, y, b;
  // With no pad plugged in, the read returns 0.
  host_pump();
  EXPECT_EQ(host_joy_read(&x, &y, &b), 0);

  host_fixture::virtual_pad pad;
  ASSERT_TRUE(pad.attach()) << SDL_GetError();
  // The host takes the pad up at the next pump, so reads before it would still find no joystick.
  host_pump();

  struct row {
    int16_t ax, ay;
    std::vector<int> held;  // gamepad buttons
    int x, y, buttons;
  };
  // A held d-pad overrides the stick with full deflection (right 32767, up -32768). South is bit 1
  // and east bit 2; north adds nothing, so all three read 3.
  const row rows[] = {
      {0, 0, {}, 0, 0, 0},
      {1234, -4321, {}, 1234, -4321, 0},
      {1234, -4321, {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_DPAD_UP}, 32767, -32768, 0},
      {-99, 99, {SDL_GAMEPAD_BUTTON_DPAD_LEFT, SDL_GAMEPAD_BUTTON_DPAD_DOWN}, -32768, 32767, 0},
      {0, 0, {SDL_GAMEPAD_BUTTON_SOUTH}, 0, 0, 1},
      {0, 0, {SDL_GAMEPAD_BUTTON_EAST}, 0, 0, 2},
      {0, 0, {SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_BUTTON_NORTH}, 0, 0, 3},
  };
  for (const auto &r : rows) {
    pad.set(r.ax, r.ay, r.held);
    host_pump();
    // Outputs start at -7, so a field the read leaves unwritten cannot pass for a real value.
    x = y = b = -7;
    EXPECT_EQ(host_joy_read(&x, &y, &b), 1);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(b, r.buttons);
  }
  pad.detach();
  // The detach is noticed only at a pump, after which the read returns 0 again.
  host_pump();
  EXPECT_EQ(host_joy_read(&x, &y, &b), 0);

  // Another pad plugged in is taken up.
  ASSERT_TRUE(pad.attach());
  host_pump();
  EXPECT_EQ(host_joy_read(&x, &y, &b), 1);
  pad.detach();
  host_pump();
}

// ---- HCD_KEYS and HCD_KBD_LOG -----------------------------------------------------

class HostScript : public HostInput {
 protected:
  // HCD_KEYS and HCD_KBD_LOG are read when the host starts, so start() must set them before the
  // host is brought up.
  void SetUp() override {}  // each test starts the host with its own environment
  // Clears the probe and both variables so the next test starts the host without this test's
  // script or log.
  void TearDown() override {
    HostInput::TearDown();
    host_set_script_probe(nullptr);
    unsetenv("HCD_KEYS");
    unsetenv("HCD_KBD_LOG");
  }
  void start(const char *keys, const char *log = nullptr) {
    setenv("HCD_KEYS", keys, 1);
    if (log) setenv("HCD_KBD_LOG", log, 1);
    else unsetenv("HCD_KBD_LOG");
    HostInput::SetUp();
  }
  // The bytes of the pumps that move the clock on to `s` (one pump when it
  // is there already).
  bytes_t run_until(double s) {
    bytes.clear();
    run_to_seconds(s);
    return bytes;
  }
};

// A pump sees the ticks that earlier pumps ran: an event falls due with the
// first timer tick at or after its time (tick 219 at 1.5036 s for 1.5 s,
// tick 437 at 3.0003 s for 3 s) and plays in the pump after that tick ran.
// Steps to the same time pump once more at that time.
TEST_F(HostScript, ScriptedKeysFollowTheTimerTicks) {
  struct step {
    double at;  // seconds after the clock's start
    bytes_t expect;
  };
  struct row {
    const char *script;
    std::vector<step> steps;
  };
  // Codes joined by "+" are pressed in order and released in reverse; a trailing "p" keeps only
  // the presses, "r" sends only the releases (1r gives 0x81), and e048 is an E0 key. Times may use
  // exponents (1e-1 is 0.1), and a time below zero plays at the first pump.
  const row rows[] = {
      {"1.5:1c,3:2a+1ep",
       {{0, {}}, {1.49, {}}, {1.51, {}}, {1.51, {0x1C, 0x9C}}, {2.99, {}}, {3.01, {}}, {3.01, {0x2A, 0x1E}},
        {5, {}}}},
      {"0:e048", {{0, {0xE0, 0x48, 0xE0, 0xC8}}, {1, {}}}},
      {"0:1e,0:30", {{0, {0x1E, 0x9E}}, {0, {0x30, 0xB0}}, {0, {}}}},  // one event a pump
      {"0:2a+1e+30", {{0, {0x2A, 0x1E, 0x30, 0xB0, 0x9E, 0xAA}}}},
      {"0.5:1r,1e-1:2p", {{0.51, {}}, {0.51, {0x81}}, {0.51, {0x02}}}},
      {"0:1+2+3+4+5+6+7+8", {{0, {1, 2, 3, 4, 5, 6, 7, 8, 0x88, 0x87, 0x86, 0x85, 0x84, 0x83, 0x82, 0x81}}}},
      // Nine codes, a code above FFFF, a bad time or separator: the script ends.
      {"0:1+2+3+4+5+6+7+8+9,0:1e", {{0, {}}, {1, {}}}},
      {"0:10000,0:1e", {{0, {}}, {1, {}}}},
      {"0:1c;1:1e", {{0, {}}, {5, {}}}},
      {"x:1c,0:1e", {{0, {}}, {5, {}}}},
      {"1 1c", {{5, {}}}},
      {"0:,0:1e", {{0, {}}, {1, {}}}},
      {"0:1cq", {{0, {}}}},
      // A time that is no finite number is no time at all.
      {"nan:1c,0:1e", {{0, {}}, {5, {}}}},
      {"inf:1c,0:1e", {{0, {}}, {5, {}}}},
      {"-inf:1c,0:1e", {{0, {}}, {5, {}}}},
      {"-1:1c,", {{0, {0x1C, 0x9C}}, {1, {}}}},
  };
  // Every row starts and stops its own host, since the script is taken up only at startup.
  for (const auto &r : rows) {
    SCOPED_TRACE(r.script);
    start(r.script);
    for (const auto &s : r.steps) EXPECT_EQ(run_until(s.at), s.expect) << "at " << s.at;
    HostInput::TearDown();
  }
  // An empty script and a started host leave the fixture's tear-down a host to shut down.
  setenv("HCD_KEYS", "", 1);
  HostInput::SetUp();  // for the fixture's own tear-down
}

// The values the game gives the scripted waits' names "n" and "m".
long probe_n, probe_m;
// Returns false for any other name, which the script treats as the end, as the unknown-name row
// shows.
bool test_probe(const char *name, long *value) {
  if (strcmp(name, "n") == 0) *value = probe_n;
  else if (strcmp(name, "m") == 0) *value = probe_m;
  else return false;
  return true;
}

TEST_F(HostScript, WaitsHoldTheScriptUntilTheGameGivesTheirValue) {
  struct step {
    double at;  // seconds after the clock's start
    long n, m;  // what the game gives
    bytes_t expect;
  };
  struct row {
    const char *what;
    const char *script;
    std::vector<step> steps;
  };
  const bytes_t A = {0x1E, 0x9E}, B = {0x30, 0xB0};
  // "=" holds until the value is equal and ">=" until it is at least that much; an event after a
  // wait is timed from the pump in which the wait was met, not from the clock's start.
  const row rows[] = {
      {"equal", "@n=3,0:1e", {{0, 2, 0, {}}, {0.1, 4, 0, {}}, {0.2, 3, 0, A}, {0.3, 3, 0, {}}}},
      {"at least", "@n>=3,0:1e", {{0, 2, 0, {}}, {0.1, 7, 0, A}}},
      {"negative", "@n=-2,0:1e", {{0, -2, 0, A}}},
      // Ticks up to 1.9979 s had run when the wait was satisfied: 0.5 s on
      // is tick 364 at 2.4991 s, run by the pump at 2.5 s.
      {"times count from the wait", "@n=1,0.5:1e",
       {{0, 0, 0, {}}, {2, 0, 0, {}}, {2, 1, 0, {}}, {2.5, 1, 0, {}}, {2.51, 1, 0, A}}},
      {"waits and the event behind them in one pump, one event a pump", "@n=1,@m=2,0:1e,@n=0,0:30",
       {{0, 1, 0, {}}, {0, 1, 2, A}, {0, 1, 2, {}}, {0, 0, 2, B}}},
      {"an event, then a wait that holds", "0:1e,@n=5,0:30", {{0, 0, 0, A}, {0, 0, 0, {}}, {0, 5, 0, B}}},
      {"a wait last ends the script", "@n=1", {{0, 1, 0, {}}, {1, 1, 0, {}}}},
      // A name the game does not know, or a malformed wait, ends the script.
      {"unknown name", "@nope=1,0:1e", {{0, 1, 1, {}}, {1, 1, 1, {}}}},
      {"less than", "@n<3,0:1e", {{0, 1, 0, {}}, {1, 1, 0, {}}}},
      {"no name", "@=3,0:1e", {{0, 3, 0, {}}, {1, 3, 0, {}}}},
      {"no value", "@n=,0:1e", {{0, 0, 0, {}}, {1, 0, 0, {}}}},
      {"a letter behind the value", "@n=3x,0:1e", {{0, 3, 0, {}}, {1, 3, 0, {}}}},
      {"a plus sign", "@n=+3,0:1e", {{0, 3, 0, {}}, {1, 3, 0, {}}}},
      {"a space", "@n =3,0:1e", {{0, 3, 0, {}}, {1, 3, 0, {}}}},
      {"a name longer than any", "@n234567890123456789012345678901234567890=1,0:1e",
       {{0, 1, 0, {}}, {1, 1, 0, {}}}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    start(r.script);
    // The probe goes in after start, and n and m are set before each step's pumps, so the values a
    // step gives are the ones that step's waits see.
    host_set_script_probe(test_probe);
    for (const auto &s : r.steps) {
      probe_n = s.n;
      probe_m = s.m;
      EXPECT_EQ(run_until(s.at), s.expect) << "at " << s.at << " with n " << s.n << ", m " << s.m;
    }
    HostInput::TearDown();
  }
  setenv("HCD_KEYS", "", 1);
  HostInput::SetUp();  // for the fixture's own tear-down
}

// With no probe installed, a wait holds instead of ending the script: once the probe is set, the
// held A plays at the next pump.
TEST_F(HostScript, WaitsHoldUntilAProbeIsInstalled) {
  start("@n=0,0:1e");
  probe_n = 0;
  EXPECT_EQ(run_until(0), bytes_t{});
  EXPECT_EQ(run_until(1), bytes_t{});
  host_set_script_probe(test_probe);
  EXPECT_EQ(run_until(1), bytes_t({0x1E, 0x9E}));
}

TEST_F(HostScript, ScriptedKeysBypassTheRemapperAndTheLog) {
  std::string dir = test_temp_dir("kbdlog");
  std::string log = dir + "/keys.log";
  start("0:11", log.c_str());
  ASSERT_EQ(enh_keys_parse("accelerate=0x11"), 1);
  enh_keys_race(1);
  EXPECT_EQ(run_until(0), bytes_t({0x11, 0x91}));  // W itself, not Up
  std::ifstream f(log);
  // A log that is missing or empty both pass; any byte in it fails.
  EXPECT_FALSE(f.good() && f.peek() != EOF);  // nothing logged
  test_remove_tree(dir);
}

// Each line is the driven clock in seconds, to four places, and the byte in upper-case hex. The
// clock is absolute, so START_NS + 2.5 s prints as 1002.5000, and 3000070000 ns rounds to
// 1003.0001.
TEST_F(HostScript, TheKeyLogHasALineForEveryByteFed) {
  std::string dir = test_temp_dir("kbdlog");
  std::string log = dir + "/keys.log";
  start("", log.c_str());
  host_fixture::now = host_fixture::START_NS + 2500000000ull;
  play(tap(4));
  host_fixture::now = host_fixture::START_NS + 3000070000ull;
  play(tap(72));  // Pause goes to the log too
  std::ifstream f(log);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(),
            "1002.5000 1E\n1002.5000 9E\n"
            "1003.0001 E1\n1003.0001 1D\n1003.0001 45\n1003.0001 E1\n1003.0001 9D\n1003.0001 C5\n");
  test_remove_tree(dir);
}

}  // namespace

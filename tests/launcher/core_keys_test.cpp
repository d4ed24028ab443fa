// The key-binding editor's rules: names, usable keys, stored bindings, the
// --keys list, the conflict question, and key presses in the dialog.
#include <gtest/gtest.h>

#include <memory>

#include <wx/defs.h>
#include <wx/fileconf.h>

#include "core/keys.h"
#include "hcd_test_support.h"
#include "launcher_fixture.h"

namespace {

// Looks up an action's position in keys::Actions() by name. An unknown name records a test failure
// but returns 0, so callers still index a valid slot.
int ActionIndex(const char *name) {
  for (int i = 0; i < keys::kActionCount; i++)
    if (std::string(keys::Actions()[size_t(i)].name) == name) return i;
  ADD_FAILURE() << "no action " << name;
  return 0;
}

// The rows show the layout of a code: 0x1000 adds Shift, 0x2000 Ctrl and 0x4000 Alt, listed as
// Ctrl+Alt+Shift. The same low byte with 0x100 set is a different key: 0x1C is Enter and 0x11C
// Keypad Enter, 0x48 Keypad 8 and 0x148 Up. Code 0 reads "(none)".
TEST(KeyNames, DisplayTexts) {
  const std::pair<int, const char *> rows[] = {
      {0, "(none)"},          {0x11, "W"},           {0x2019, "Ctrl+P"},
      {0x7148, "Ctrl+Alt+Shift+Up"}, {0x5011, "Alt+Shift+W"}, {0x2B, "\\"},
      {0x29, "`"},            {0x1C, "Enter"},       {0x11C, "Keypad Enter"},
      {0x135, "Keypad /"},    {0x35, "/"},           {0x138, "Right Alt"},
      {0x11D, "Right Ctrl"},  {0x36, "Right Shift"}, {0x37, "Keypad *"},
      {0x53, "Keypad ."},     {0x153, "Delete"},     {0x44, "F10"},
      {0x57, "F11"},          {0x58, "F12"},         {0x0B, "0"},
      {0x02, "1"},            {0x48, "Keypad 8"},    {0x148, "Up"},
  };
  for (const auto &[code, text] : rows) EXPECT_EQ(keys::DisplayText(code), text) << std::hex << code;
}

// Unnamed codes sit next to named ones: 0x146 has no name while 0x147 is Home.
TEST(KeyNames, KeysWithoutANameHaveNone) {
  for (int code : {0x54, 0x55, 0x56, 0x59, 0x7F, 0x101, 0x11E, 0x154, 0x147 - 1, 0x14C})
    EXPECT_EQ(keys::KeyName(code), "") << std::hex << code;
  EXPECT_EQ(keys::KeyName(0x147), "Home");
}

// WhyUnusable returns a refusal text, or empty for a usable key. Modifier bits don't make a key
// usable: 0x2001 still gets the Esc text and 0x101C the Enter text. The arrows (0x148 and so on)
// are usable while the keypad's 0x48, 0x4B, 0x4D and 0x50 are not.
TEST(UsableKeys, WhyUnusable) {
  const wxString esc = "Esc keeps its job in the game (leave the race or the game).";
  const wxString mods = "Shift, Ctrl and Alt can only be held with another key.";
  const wxString locks = "The lock keys can't be used.";
  const wxString enter = "Enter keeps its job in the game (the gear gates, OK).";
  const wxString pad = "The keypad's 8, 2, 4 and 6 keep their job: accelerate, brake and steer.";
  const std::pair<int, wxString> rows[] = {
      {0x01, esc},     {0x2001, esc},   {0x1D, mods},   {0x11D, mods},  {0x2A, mods},   {0x36, mods},
      {0x38, mods},    {0x138, mods},   {0x3A, locks},  {0x45, locks},  {0x46, locks},  {0x1C, enter},
      {0x11C, enter},  {0x101C, enter}, {0x48, pad},    {0x4B, pad},    {0x4D, pad},    {0x50, pad},
      {0x2048, pad},   {0x148, ""},     {0x14B, ""},    {0x14D, ""},    {0x150, ""},    {0x47, ""},
      {0x49, ""},      {0x4C, ""},      {0x11, ""},     {0x2011, ""},   {0x39, ""},     {0x58, ""},
  };
  for (const auto &[code, reason] : rows) EXPECT_EQ(keys::WhyUnusable(code), reason) << std::hex << code;
}

// BuildKeyList writes only actions that differ from DefaultBindings, in table order whatever the
// order of changes, with hex codes. Setting pause to 0x19 and then 0x2019 lists nothing, so 0x2019
// is its default.
TEST(KeyList, OnlyChangedActionsInTableOrder) {
  struct Row {
    std::vector<std::pair<const char *, int>> changes;
    const char *list;
  };
  const Row rows[] = {
      {{}, ""},
      {{{"accelerate", 0x11}, {"mouse", 0}}, "accelerate=0x11,mouse=0x0"},
      {{{"mouse", 0}, {"accelerate", 0x11}}, "accelerate=0x11,mouse=0x0"},
      {{{"keyboard", 0x214D}}, "keyboard=0x214D"},
      {{{"pause", 0x19}, {"pause", 0x2019}}, ""},
      {{{"steer_left", 0x14D}, {"steer_right", 0}}, "steer_left=0x14D,steer_right=0x0"},
  };
  for (const Row &row : rows) {
    keys::Bindings b = keys::DefaultBindings();
    // Writes the slot directly, without Assign, so no conflict is checked or resolved.
    for (const auto &[name, code] : row.changes) b[size_t(ActionIndex(name))] = code;
    EXPECT_EQ(keys::BuildKeyList(b), row.list);
  }
}

TEST(KeyConflict, AskingBeforeTakingAnotherActionsKey) {
  struct Row {
    const char *action;
    int code;
    bool answer;
    bool asked;
    const char *list;  // afterwards
  };
  // Taking steer_right's key asks first: yes clears steer_right to 0, no leaves everything
  // unchanged. Code 0 and steer_left's own key never ask. W conflicts with wipers, but Shift+W
  // (0x1011) doesn't, so a conflict needs the exact code, modifiers included.
  const Row rows[] = {
      {"steer_left", 0x14D, true, true, "steer_left=0x14D,steer_right=0x0"},
      {"steer_left", 0x14D, false, true, ""},
      {"steer_left", 0, true, false, "steer_left=0x0"},
      {"steer_left", 0x14B, true, false, ""},
      {"accelerate", 0x11, true, true, "accelerate=0x11,wipers=0x0"},
      {"accelerate", 0x1011, false, false, "accelerate=0x1011"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.action);
    keys::Bindings b = keys::DefaultBindings();
    wxString question;
    bool changed = keys::Assign(b, ActionIndex(row.action), row.code, [&](const wxString &q) {
      question = q;
      return row.answer;
    });
    EXPECT_EQ(!question.empty(), row.asked);
    EXPECT_EQ(keys::BuildKeyList(b), row.list);
    // Every row starts from the defaults, so Assign reports a change exactly when the resulting
    // list is non-empty.
    EXPECT_EQ(changed, std::string(row.list) != "");
  }
  keys::Bindings b = keys::DefaultBindings();
  wxString question;
  keys::Assign(b, ActionIndex("steer_left"), 0x14D, [&](const wxString &q) {
    question = q;
    return true;
  });
  // The question names the key and both actions by their display names and says the other action
  // loses its key.
  EXPECT_EQ(question, "Right is already the key for Steer right.\n\nUse it for Steer left instead? Steer right "
                      "will have no key.");
}

class StoredKeys : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_temp_dir("keys"); }
  void TearDown() override { test_remove_tree(dir_); }
  // Opens settings.ini in the test folder as a local wxFileConfig.
  std::unique_ptr<wxFileConfig> Open() {
    return std::make_unique<wxFileConfig>("t", "t", wxString::FromUTF8(dir_ + "/settings.ini"), "",
                                          wxCONFIG_USE_LOCAL_FILE);
  }
  std::string dir_;
};

TEST_F(StoredKeys, OnlyUsableNamedKeysLoad) {
  // Stored values are decimal. A rejected value leaves accelerate at its default 0x148: unusable
  // keys (28 is Enter, 72 keypad 8), hex text, bits outside the key and modifier bits, a key with
  // no name, negative or empty values. 0 loads as no key.
  const std::pair<const char *, int> rows[] = {
      {"accelerate=28", 0x148},     // Enter keeps its job
      {"accelerate=0", 0},          // no key
      {"accelerate=17", 0x11},      // W
      {"accelerate=0x11", 0x148},   // not a decimal number
      {"accelerate=32785", 0x148},  // 0x8011: a bit the game refuses
      {"accelerate=145", 0x148},    // 0x91: bit 7 is no key bit
      {"accelerate=84", 0x148},     // no name
      {"accelerate=72", 0x148},     // keypad 8
      {"accelerate=-17", 0x148},
      {"accelerate=", 0x148},
      {"accelerate=8217", 0x2019},  // Ctrl+P
      {"accelerate=16717", 0x414D}, // Alt+Right
  };
  for (const auto &[line, code] : rows) {
    WriteTextFile(dir_ + "/settings.ini", std::string("[Keys]\n") + line + "\n");
    // The [Keys] line names accelerate and slot 0 is read back, so accelerate is the table's first
    // action.
    EXPECT_EQ(keys::LoadBindings(*Open())[0], code) << line;
  }
}

TEST_F(StoredKeys, SavedBindingsLoadBack) {
  keys::Bindings b = keys::DefaultBindings();
  b[size_t(ActionIndex("accelerate"))] = 0x11;
  b[size_t(ActionIndex("wipers"))] = 0;
  b[size_t(ActionIndex("keyboard"))] = 0x714D;
  {
    // Inside the block so the config is destroyed, which writes the file before it is read below.
    auto config = Open();
    keys::SaveBindings(*config, b);
  }
  std::string text = ReadTextFile(dir_ + "/settings.ini");
  // Codes are saved in decimal (0x11 as 17) and in table order; brake is written with its default
  // 336, so unchanged actions are saved too.
  EXPECT_NE(text.find("[Keys]\naccelerate=17\nbrake=336\n"), std::string::npos) << text;
  EXPECT_EQ(keys::LoadBindings(*Open()), b);
}

// InterpretPress: plain Esc cancels; Shift+Esc is refused with Esc's reason. A modifier alone or a
// Windows key is ignored. An accepted code is the hardware code plus modifier bits, e.g.
// Ctrl+Right gives 0x214D. 'W' with hardware code 0 is refused, so the code comes from the
// hardware value. Pause with 0x45 gets the general refusal, not the lock-key text WhyUnusable
// gives for 0x45.
TEST(KeyPress, WhatTheDialogMakesOfAPress) {
  using P = keys::Press;
  const wxString cant = "The game can't use that key.";
  struct Row {
    int wx_key, hardware;
    bool shift, ctrl, alt;
    P::Kind kind;
    int code;
    wxString reason;
  };
  const Row rows[] = {
      {WXK_ESCAPE, 0x01, false, false, false, P::kCancel, 0, ""},
      {WXK_ESCAPE, 0x01, true, false, false, P::kRefuse, 0,
       "Esc keeps its job in the game (leave the race or the game)."},
      {WXK_CONTROL, 0x1D, false, true, false, P::kIgnore, 0, ""},
      {WXK_CONTROL, 0x11D, false, true, false, P::kIgnore, 0, ""},
      {WXK_SHIFT, 0x2A, true, false, false, P::kIgnore, 0, ""},
      {WXK_ALT, 0x38, false, false, true, P::kIgnore, 0, ""},
      {WXK_WINDOWS_LEFT, 0, false, false, false, P::kIgnore, 0, ""},
      {WXK_PAUSE, 0x45, false, false, false, P::kRefuse, 0, cant},
      {WXK_SNAPSHOT, 0, false, false, false, P::kRefuse, 0, cant},
      {WXK_NUMLOCK, 0, false, false, false, P::kRefuse, 0, "The lock keys can't be used."},
      {WXK_RIGHT, 0x14D, false, true, false, P::kAccept, 0x214D, ""},
      {WXK_UP, 0x148, false, false, false, P::kAccept, 0x148, ""},
      {WXK_NUMPAD8, 0x48, false, false, false, P::kRefuse, 0,
       "The keypad's 8, 2, 4 and 6 keep their job: accelerate, brake and steer."},
      {'W', 0x11, true, true, true, P::kAccept, 0x7011, ""},
      {'W', 0, false, false, false, P::kRefuse, 0, cant},
      {WXK_NONE, 0x54, false, false, false, P::kRefuse, 0, cant},
      {WXK_RETURN, 0x1C, false, false, false, P::kRefuse, 0, "Enter keeps its job in the game (the gear gates, OK)."},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "key " << row.wx_key << " hw " << std::hex << row.hardware);
    P p = keys::InterpretPress(row.wx_key, row.hardware, row.shift, row.ctrl, row.alt);
    EXPECT_EQ(p.kind, row.kind);
    EXPECT_EQ(p.code, row.code);
    EXPECT_EQ(p.reason, row.reason);
  }
}

TEST(KeyPress, LinuxKeyCodesToScanCodes) {
  const std::pair<int, int> rows[] = {
      {1, 0x01},     {17, 0x11},    {57, 0x39},    {83, 0x53},    {84, 0},       {86, 0},
      {87, 0x57},    {88, 0x58},    {96, 0x11C},   {97, 0x11D},   {98, 0x135},   {99, 0},
      {100, 0x138},  {102, 0x147},  {103, 0x148},  {105, 0x14B},  {106, 0x14D},  {108, 0x150},
      {111, 0x153},  {112, 0},      {119, 0},      {0, 0},        {-8, 0},       {255, 0},
  };
  // Evdev codes 1 to 83 and 87, 88 map to the same value; 96 and above map to codes with 0x100 set
  // (96 gives 0x11C). Gaps, 0, negative and out-of-table values give 0.
  for (const auto &[evdev, code] : rows) EXPECT_EQ(keys::ScanCodeFromEvdev(evdev), code) << evdev;
}

}  // namespace

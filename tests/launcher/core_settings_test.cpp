// The settings file: defaults, clamps, the stored paths, the place of the
// file; the game's argument vector; launch failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "core/launch.h"
#include "core/settings.h"
#include "hcd_test_support.h"
#include "launcher_fixture.h"

namespace {

// Defaults sit beside "/opt/hcd/bin": the program is .../hcdash-enhanced and the game folder
// .../Game, as the first test checks.
const DefaultPaths kPaths = DefaultPathsBeside("/opt/hcd/bin");

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_temp_dir("settings"); }
  void TearDown() override { test_remove_tree(dir_); }
  std::string Path() const { return dir_ + "/settings.ini"; }
  std::unique_ptr<wxFileConfig> Open() const {
    return std::make_unique<wxFileConfig>("t", "t", wxString::FromUTF8(Path()), "", wxCONFIG_USE_LOCAL_FILE);
  }
  // Writes the given ini text, then reads it into settings against kPaths.
  LauncherSettings Load(const std::string &ini) {
    WriteTextFile(Path(), ini);
    return ReadSettings(*Open(), kPaths);
  }
  // The config is destroyed at the end of the inner block, which writes the file before its text
  // is returned.
  std::string Save(const LauncherSettings &s) {
    {
      auto config = Open();
      WriteSettings(*config, s, kPaths);
    }
    return ReadTextFile(Path());
  }
  std::string dir_;
};

// No file at all gives every default, and so does a [Game] section with no keys.
TEST_F(SettingsFile, MissingOrEmptyFileGivesEveryDefault) {
  LauncherSettings s = ReadSettings(*Open(), kPaths);
  EXPECT_EQ(s, DefaultSettings(kPaths));
  EXPECT_EQ(s.program, "/opt/hcd/bin/hcdash-enhanced");
  EXPECT_EQ(s.game_folder, "/opt/hcd/bin/Game");
  EXPECT_EQ(Load("[Game]\n"), DefaultSettings(kPaths));
}

TEST_F(SettingsFile, NumbersAreClampedAndWrongKindsReadAsDefault) {
  struct Row {
    const char *line;
    std::function<int(const LauncherSettings &)> field;
    int expected;
  };
  // The rows fix the ranges: GameSpeed 5 to 40 (default 14), Resolution 1 to 8, AntiAliasing 1 to
  // 4, Skill 0 to 9, Scale 1 to 6, Weight 1 to 3, Motion and Haze 0 to 100. Blanks around a number
  // are allowed, but text, trailing junk, an empty value or a positive overflow give the default,
  // while -9999999999 clamps to 5. For flags any number except 0 is true and non-numbers give the
  // default.
  const Row rows[] = {
      {"GameSpeed=2", [](auto &s) { return s.frame_ticks; }, 5},
      {"GameSpeed=99", [](auto &s) { return s.frame_ticks; }, 40},
      {"GameSpeed= 20 ", [](auto &s) { return s.frame_ticks; }, 20},
      {"GameSpeed=fast", [](auto &s) { return s.frame_ticks; }, 14},
      {"GameSpeed=12x", [](auto &s) { return s.frame_ticks; }, 14},
      {"GameSpeed=99999999999999999999999", [](auto &s) { return s.frame_ticks; }, 14},
      {"GameSpeed=-9999999999", [](auto &s) { return s.frame_ticks; }, 5},
      {"Resolution=0", [](auto &s) { return s.resolution; }, 1},
      {"Resolution=9", [](auto &s) { return s.resolution; }, 8},
      {"AntiAliasing=9", [](auto &s) { return s.anti_aliasing; }, 4},
      {"AntiAliasing=0", [](auto &s) { return s.anti_aliasing; }, 1},
      {"Skill=-3", [](auto &s) { return s.skill; }, 0},
      {"Skill=12", [](auto &s) { return s.skill; }, 9},
      {"Scale=0", [](auto &s) { return s.scale; }, 1},
      {"Scale=7", [](auto &s) { return s.scale; }, 6},
      {"Weight=0", [](auto &s) { return s.weight; }, 1},
      {"Weight=4", [](auto &s) { return s.weight; }, 3},
      {"Motion=101", [](auto &s) { return s.motion; }, 100},
      {"Motion=-1", [](auto &s) { return s.motion; }, 0},
      {"Haze=150", [](auto &s) { return s.haze; }, 100},
      {"DrawDistance=9", [](auto &s) { return s.draw_distance; }, 8},
      {"FogStart=95", [](auto &s) { return s.fog_start; }, 90},
      {"BeamNight=200", [](auto &s) { return s.beam_night; }, 100},
      {"BeamDay=-5", [](auto &s) { return s.beam_day; }, 0},
      {"BeamSoft=11", [](auto &s) { return s.beam_soft; }, 10},
      {"BeamSoft=", [](auto &s) { return s.beam_soft; }, 3},
      {"Speaker=2", [](auto &s) { return int(s.speaker); }, 1},
      {"Speaker=-1", [](auto &s) { return int(s.speaker); }, 1},
      {"Speaker=yes", [](auto &s) { return int(s.speaker); }, 0},
      {"FinishMarker=0", [](auto &s) { return int(s.finish_marker); }, 0},
      {"RandomRivals=x", [](auto &s) { return int(s.random_rivals); }, 1},
      {"Classic=1", [](auto &s) { return int(s.classic); }, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.line);
    // Each row is loaded from its own one-line [Game] section, so only that field departs from the
    // defaults.
    EXPECT_EQ(row.field(Load(std::string("[Game]\n") + row.line + "\n")), row.expected);
  }
}

TEST_F(SettingsFile, WhatIsSavedLoadsBackTheSame) {
  LauncherSettings s = DefaultSettings(kPaths);
  s.program = "/home/p/bin/hcdash-enhanced";
  s.game_folder = "/home/p/Hillcrest Dash";
  s.car = "CROAD";
  s.course = "SCOAST1";
  s.skill = 4;
  s.frame_ticks = 23;
  s.speaker = true;
  s.scale = 5;
  s.fullscreen = true;
  s.finish_marker = s.random_rivals = s.weather_fix = false;
  s.weight = 2;
  s.classic = true;
  s.resolution = 8;
  s.anti_aliasing = 1;
  s.motion = 0;
  s.haze = 0;
  s.draw_distance = 0;
  s.far_lod = true;
  s.fog_start = 90;
  s.enhanced_lights = false;
  s.beam_night = 1;
  s.beam_day = 2;
  s.beam_soft = 10;
  std::string text = Save(s);
  EXPECT_NE(text.find("[Game]\n"), std::string::npos);
  // Spot checks of key spellings and values; the full comparison below covers every field.
  for (const char *line : {"GameSpeed=23\n", "Speaker=1\n", "Fullscreen=1\n", "FinishMarker=0\n", "Weight=2\n",
                           "Classic=1\n", "FarLod=1\n", "EnhancedLights=0\n", "BeamSoft=10\n", "Car=CROAD\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(ReadSettings(*Open(), kPaths), s);
}

TEST_F(SettingsFile, PathsNamingTheDefaultsAreStoredEmpty) {
  struct Row {
    const char *folder, *program;
    const char *stored_folder, *stored_program;
  };
  // Paths equal to a default once normalized (a trailing slash, ".", "..", a doubled slash) are
  // saved as empty values; any other path is saved as given.
  const Row rows[] = {
      {"/opt/hcd/bin/Game", "/opt/hcd/bin/hcdash-enhanced", "GameFolder=\n", "Program=\n"},
      {"/opt/hcd/bin/Game/", "/opt/hcd/bin/./hcdash-enhanced", "GameFolder=\n", "Program=\n"},
      {"/opt/hcd/bin/../bin/Game", "/opt//hcd/bin/hcdash-enhanced", "GameFolder=\n", "Program=\n"},
      {"/opt/hcd/Game", "/opt/hcd/hcdash-enhanced", "GameFolder=/opt/hcd/Game\n", "Program=/opt/hcd/hcdash-enhanced\n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.folder);
    LauncherSettings s = DefaultSettings(kPaths);
    s.game_folder = row.folder;
    s.program = row.program;
    std::string text = Save(s);
    EXPECT_NE(text.find(row.stored_folder), std::string::npos) << text;
    EXPECT_NE(text.find(row.stored_program), std::string::npos) << text;
  }
  // And an empty stored value means the default again.
  LauncherSettings s = Load("[Game]\nGameFolder=\nProgram=\n");
  EXPECT_EQ(s.game_folder, kPaths.game_folder);
  EXPECT_EQ(s.program, kPaths.program);
}

TEST_F(SettingsFile, AlwaysOnTopAndWindowPosition) {
  // Load only writes the file; the two options live in [Preferences] and [Windows], outside the
  // game settings.
  LauncherSettings unused = Load("[Preferences]\nAlwaysOnTop=1\n[Windows]\nGame=120,-40\n");
  auto config = Open();
  EXPECT_TRUE(ReadAlwaysOnTop(*config));
  EXPECT_EQ(ReadWindowPosition(*config), wxPoint(120, -40));
  WriteWindowPosition(*config, wxPoint(-3, 77));
  WriteAlwaysOnTop(*config, false);
  // Destroying the config writes the file, so the saved position can be read back as text.
  config.reset();
  EXPECT_NE(ReadTextFile(Path()).find("Game=-3,77\n"), std::string::npos);
  EXPECT_FALSE(ReadAlwaysOnTop(*Open()));
}

TEST(WindowPosition, OnlyTwoIntegersArePositions) {
  struct Row {
    const char *text;
    std::optional<wxPoint> expected;
  };
  // A position must be exactly two integers separated by a comma, with blanks allowed around them.
  // Missing parts, a third field, letters, decimals and values too large for int give no position.
  const Row rows[] = {
      {"10,20", wxPoint(10, 20)}, {" -5 , 7 ", wxPoint(-5, 7)}, {"0,0", wxPoint(0, 0)},
      {"", std::nullopt},         {"10", std::nullopt},         {"10,", std::nullopt},
      {",20", std::nullopt},      {"10,20,30", std::nullopt},   {"a,b", std::nullopt},
      {"10,20x", std::nullopt},   {"1.5,2", std::nullopt},      {"99999999999,0", std::nullopt},
  };
  for (const Row &row : rows) EXPECT_EQ(ParseWindowPosition(row.text), row.expected) << '"' << row.text << '"';
}

TEST(SettingsLocation, TheXdgConfigFolderHoldsSettingsIni) {
  std::string home = getenv("HOME");
  std::string xdg = getenv("XDG_CONFIG_HOME");
  // The settings file lies in a named folder under XDG_CONFIG_HOME; with that variable unset it
  // falls back to HOME/.config. The variable is then restored for the rest of the test.
  EXPECT_EQ(SettingsFilePath(), wxString::FromUTF8(xdg + "/Hillcrest Dash Enhanced/settings.ini"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), wxString::FromUTF8(home + "/.config/Hillcrest Dash Enhanced/settings.ini"));
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);

  // Created with its folder on first use, written on flush.
  wxFileConfig &config = LauncherConfig();
  EXPECT_TRUE(wxFileName::DirExists(wxString::FromUTF8(xdg + "/Hillcrest Dash Enhanced")));
  config.Write("/Game/GameSpeed", 33L);
  config.Flush();
  EXPECT_EQ(ReadTextFile(xdg + "/Hillcrest Dash Enhanced/settings.ini"), "[Game]\nGameSpeed=33\n");
  EXPECT_EQ(&LauncherConfig(), &config);
}

// ---------------------------------------------------------------- the game's command line

std::vector<std::string> Strings(const std::vector<wxString> &args) {
  std::vector<std::string> out;
  for (const wxString &a : args) out.push_back(a.utf8_string());
  return out;
}

// Defaults give the program path first, then each option as a name and value pair with flags as 1
// or 0. There is no --fullscreen, --classic, --keys, --car, --course or --skill here.
TEST(GameArguments, FreshProfile) {
  LauncherSettings s = DefaultSettings(kPaths);
  EXPECT_EQ(Strings(BuildGameArguments(s)),
            (std::vector<std::string>{"/opt/hcd/bin/hcdash-enhanced", "--game-dir", "/opt/hcd/bin/Game", "--scale",
                                      "3", "--frame-ticks", "14", "--sound", "adlib", "--finish-marker", "1",
                                      "--random-rivals", "1", "--weather-fix", "1", "--weight", "1", "--res-scale",
                                      "4", "--aa", "2", "--motion-delay", "100", "--haze", "70", "--draw-distance",
                                      "7", "--far-lod", "0", "--fog-start", "10", "--enh-lights", "1",
                                      "--beam-night", "100", "--beam-day", "35", "--beam-soft", "3"}));
}

TEST(GameArguments, ClassicKeepsResolutionAndDropsTheEnhancedOptions) {
  LauncherSettings s = DefaultSettings(kPaths);
  s.classic = true;
  s.resolution = 2;
  s.fullscreen = true;
  s.speaker = true;
  s.key_list = "accelerate=0x11,mouse=0x0";
  s.car = "CROAD";
  s.course = "S --x";
  s.skill = 1;
  // Classic keeps --res-scale and drops --aa through --beam-soft. --fullscreen and --classic
  // appear without values; the key list, car, course and skill are added when set. "S --x" stays a
  // single element of the vector.
  EXPECT_EQ(Strings(BuildGameArguments(s)),
            (std::vector<std::string>{"/opt/hcd/bin/hcdash-enhanced", "--game-dir", "/opt/hcd/bin/Game", "--scale",
                                      "3", "--frame-ticks", "14", "--sound", "speaker", "--fullscreen",
                                      "--finish-marker", "1", "--random-rivals", "1", "--weather-fix", "1",
                                      "--weight", "1", "--res-scale", "2", "--classic", "--keys",
                                      "accelerate=0x11,mouse=0x0", "--car", "CROAD", "--course", "S --x", "--skill",
                                      "1"}));
}

TEST(GameArguments, RelativeProgramIsMadeAbsolute) {
  LauncherSettings s = DefaultSettings(kPaths);
  s.program = "hcdash-enhanced";
  // A relative program path becomes absolute and keeps its file name.
  wxString first = BuildGameArguments(s)[0];
  EXPECT_TRUE(wxFileName(first).IsAbsolute()) << first;
  EXPECT_EQ(wxFileName(first).GetFullName(), "hcdash-enhanced");
}

TEST(LaunchGame, FailuresAreReportedWithTheirTexts) {
  std::string dir = test_temp_dir("launch");
  std::string plain = dir + "/not-a-program";
  WriteTextFile(plain, "data\n");
  // The file has no execute bits, so starting it fails with the system's own message.
  chmod(plain.c_str(), 0644);
  struct Row {
    std::string program;
    std::string error;
  };
  // A missing path and a directory both get the "isn't there" text with the full path. A file that
  // exists but won't start gets its file name and the system error.
  const Row rows[] = {
      {dir + "/missing", "The game's program isn't there:\n\n" + dir + "/missing"},
      {dir, "The game's program isn't there:\n\n" + dir},
      {plain, "Couldn't start not-a-program.\n\nPermission denied"},
  };
  for (const Row &row : rows) {
    LauncherSettings s = DefaultSettings(kPaths);
    s.program = wxString::FromUTF8(row.program);
    wxString error;
    EXPECT_FALSE(LaunchGame(s, &error)) << row.program;
    EXPECT_EQ(error.utf8_string(), row.error);
  }
  test_remove_tree(dir);
}

}  // namespace

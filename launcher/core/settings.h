// The launcher's settings: the record, the settings file, the default paths.
#pragma once

#include <array>
#include <optional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxFileConfig;

extern const char *const kAppName;  // "Hillcrest Dash Enhanced"

struct LauncherSettings {
  wxString program;      // the game program's path
  wxString game_folder;  // --game-dir
  wxString car;          // empty: the game's last choice
  wxString course;
  int skill = 0;  // 0: the game's last choice
  int frame_ticks = 14;
  bool speaker = false;
  int scale = 3;
  bool fullscreen = false;
  bool finish_marker = true;
  bool random_rivals = true;
  bool weather_fix = true;
  int weight = 1;
  bool classic = false;
  int resolution = 4;
  int anti_aliasing = 2;
  int motion = 100;
  int haze = 70;
  int draw_distance = 7;
  bool far_lod = false;
  int fog_start = 10;
  bool enhanced_lights = true;
  int beam_night = 100;
  int beam_day = 35;
  int beam_soft = 3;
  wxString key_list;  // --keys, built from the key bindings

  bool operator==(const LauncherSettings &) const = default;
};

// The seven numeric settings of the enhanced view, one row each, in the
// order the Graphics page shows them.
struct EnhancedSetting {
  int group;  // 0 "Motion, distance and fog", 1 "Lights"
  const char *key;
  const char *label;
  const char *tooltip;
  int min, max, def;
  int LauncherSettings::*field;
  wxString (*unit)(int value);  // the text after the value
};
constexpr int kEnhancedSettingCount = 7;
const std::array<EnhancedSetting, kEnhancedSettingCount> &EnhancedSettings();
wxString EnhancedGroupTitle(int group);

// Where the game and its folder are unless the player chooses otherwise.
struct DefaultPaths {
  wxString game_folder;  // "Game" next to the launcher
  wxString program;      // hcdash-enhanced next to the launcher
};
DefaultPaths DefaultPathsBeside(const wxString &launcher_dir);
// Next to the running launcher.
DefaultPaths DefaultPathsOfLauncher();

// The record with every default (the enhanced view's from its table).
LauncherSettings DefaultSettings(const DefaultPaths &paths);
// Group "Game": each key with its default, out-of-range numbers clamped,
// values of the wrong kind read as the default, an empty path as the default.
LauncherSettings ReadSettings(const wxConfigBase &config, const DefaultPaths &paths);
// Writes every key of group "Game" (the key list lives in group "Keys"). A
// path that names the default is stored empty.
void WriteSettings(wxConfigBase &config, const LauncherSettings &s, const DefaultPaths &paths);

bool ReadAlwaysOnTop(const wxConfigBase &config);
void WriteAlwaysOnTop(wxConfigBase &config, bool on);

// The window position "x,y" of group "Windows"; nothing when the stored text
// is absent or not exactly two integers.
std::optional<wxPoint> ReadWindowPosition(const wxConfigBase &config);
void WriteWindowPosition(wxConfigBase &config, const wxPoint &pos);
std::optional<wxPoint> ParseWindowPosition(const wxString &text);

// True when both name the same file or folder.
bool SamePath(const wxString &a, const wxString &b);

// settings.ini in the user's configuration folder (on Linux the XDG one).
wxString SettingsFilePath();
// The one settings file of the run, created (with its folder) on first use.
wxFileConfig &LauncherConfig();

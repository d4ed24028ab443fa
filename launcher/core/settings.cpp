// The launcher's settings file and defaults.
#include "settings.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

// Besides naming the application, this is the name of the folder that holds settings.ini and the
// application and vendor name given to wxFileConfig.
const char *const kAppName = "Hillcrest Dash Enhanced";

namespace {

// The value is ignored; every row using this shows just "%" after its number.
wxString Percent(int) { return "%"; }

// Each row drives reading, writing and display through its member pointer. A missing key reads as
// the row's `def`, while DefaultSettings keeps the struct's initialisers, so the two agree only
// while each `def` matches its field's initialiser (motion 100, haze 70, draw distance 7 and so
// on). Rows are ordered with group 0 first, then group 1.
const std::array<EnhancedSetting, kEnhancedSettingCount> kEnhanced = {{
    {0, "Motion", "&Motion:",
     "The game moves everything about 6 times a second; the enhanced view moves the camera and the cars "
     "smoothly in between. 100 % runs a whole game frame behind and only moves between frames it has, so "
     "small steering corrections stay smooth; less guesses ahead, which answers sooner but overshoots when "
     "the steering changes.",
     0, 100, 100, &LauncherSettings::motion,
     [](int v) -> wxString { return v == 100 ? "% (smooth)" : v == 0 ? "% (most direct)" : "%"; }},
    {0, "DrawDistance", "&Draw distance:",
     "How far the scenery reaches: the enhanced view also draws the map cells around the camera that the "
     "game itself leaves out (its detail level builds 3, 6 or 10 cells ahead), with their trees and cars.",
     0, 8, 7, &LauncherSettings::draw_distance,
     [](int v) -> wxString { return v == 0 ? "cells (the game's own)" : "cells"; }},
    {0, "Haze", "F&og:",
     "How much of the sky's colour at the horizon the farthest scenery takes on. The scenery sinks into it "
     "gradually as it gets farther, the ground too; at 100 % the edge of the view fades out completely.",
     0, 100, 70, &LauncherSettings::haze, [](int v) -> wxString { return v == 0 ? "% (off)" : "%"; }},
    {0, "FogStart", "Fog &begins:",
     "Where the fog begins, as a share of the way to where it is full: lower brings it closer to the car.",
     0, 90, 10, &LauncherSettings::fog_start, Percent},
    {1, "BeamNight", "At &night:", "How strongly the headlight beams light the road at night.", 0, 100, 100,
     &LauncherSettings::beam_night, Percent},
    {1, "BeamDay", "By d&ay:",
     "How strongly the headlight beams light the road by day. The game switches them on in rain and snow, "
     "where the day's colours lit up are far brighter than the night's.",
     0, 100, 35, &LauncherSettings::beam_day, Percent},
    {1, "BeamSoft", "Soft &edge:",
     "How far the beams' edges fade out, in the original's pixels on each side of the edge; 0 is the "
     "original's hard edge.",
     0, 10, 3, &LauncherSettings::beam_soft, [](int v) -> wxString { return v == 0 ? "px (hard edge)" : "px"; }},
}};

// An absolute config path, so the config's current group never matters: "Skill" becomes
// "/Game/Skill".
wxString GameKey(const char *key) { return wxString("/Game/") + key; }

// An integer as stored; nothing when absent or not a number.
std::optional<long long> ReadNumber(const wxConfigBase &config, const wxString &key) {
  wxString text;
  if (!config.Read(key, &text)) return std::nullopt;
  // Surrounding blanks are dropped, so " 7 " reads as 7.
  text.Trim(true).Trim(false);
  wxLongLong_t value;
  // ToLongLong rejects trailing text such as "7x" and values beyond long long, so both count as
  // absent.
  if (text.empty() || !text.ToLongLong(&value)) return std::nullopt;
  return value;
}

// Clamping happens in long long before narrowing, so a stored 99999999999 becomes `max` without
// overflowing int. For Skill, "12" reads as 9, "-3" as 0, and "abc" as 0 (the default).
int ReadInt(const wxConfigBase &config, const char *key, int def, int min, int max) {
  long long v = ReadNumber(config, GameKey(key)).value_or(def);
  return int(std::clamp<long long>(v, min, max));
}

// Any nonzero number is true ("2" reads as on); text that isn't a number, such as "yes", falls
// back to `def`.
bool ReadBool(const wxConfigBase &config, const wxString &key, bool def) {
  auto v = ReadNumber(config, key);
  return v ? *v != 0 : def;
}

// A missing or empty entry means the default path. Because defaults are computed from the
// launcher's folder at each start, a launcher moved elsewhere follows its new location.
wxString ReadPath(const wxConfigBase &config, const char *key, const wxString &def) {
  wxString text;
  if (!config.Read(GameKey(key), &text) || text.empty()) return def;
  return text;
}

// The text passes through the toolkit's file-name encoding before std::filesystem sees it.
std::filesystem::path FsPath(const wxString &s) { return std::filesystem::path(std::string(s.fn_str())); }

}  // namespace

const std::array<EnhancedSetting, kEnhancedSettingCount> &EnhancedSettings() { return kEnhanced; }

// Any group other than 0 gets the second title.
wxString EnhancedGroupTitle(int group) { return group == 0 ? "Motion, distance and fog" : "Lights"; }

// From "/opt/hcd" this gives game folder "/opt/hcd/Game" and program "/opt/hcd/hcdash-enhanced",
// with ".exe" appended on Windows.
DefaultPaths DefaultPathsBeside(const wxString &launcher_dir) {
  DefaultPaths p;
  p.game_folder = wxFileName(launcher_dir, "").GetPathWithSep() + "Game";
  wxFileName program(launcher_dir, "hcdash-enhanced");
#ifdef __WINDOWS__
  program.SetExt("exe");
#endif
  p.program = program.GetFullPath();
  return p;
}

DefaultPaths DefaultPathsOfLauncher() {
  return DefaultPathsBeside(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}

// Only the two paths differ from the struct's own initialisers.
LauncherSettings DefaultSettings(const DefaultPaths &paths) {
  LauncherSettings s;
  s.program = paths.program;
  s.game_folder = paths.game_folder;
  return s;
}

// Starting from the defaults leaves key_list empty, since its entries are read from group "Keys"
// elsewhere. A GameSpeed of "3" is clamped up to 5, and a missing one gives 14.
LauncherSettings ReadSettings(const wxConfigBase &c, const DefaultPaths &paths) {
  LauncherSettings s = DefaultSettings(paths);
  s.program = ReadPath(c, "Program", paths.program);
  s.game_folder = ReadPath(c, "GameFolder", paths.game_folder);
  c.Read(GameKey("Car"), &s.car);
  c.Read(GameKey("Course"), &s.course);
  s.skill = ReadInt(c, "Skill", 0, 0, 9);
  s.frame_ticks = ReadInt(c, "GameSpeed", 14, 5, 40);
  s.speaker = ReadBool(c, GameKey("Speaker"), false);
  s.scale = ReadInt(c, "Scale", 3, 1, 6);
  s.fullscreen = ReadBool(c, GameKey("Fullscreen"), false);
  s.finish_marker = ReadBool(c, GameKey("FinishMarker"), true);
  s.random_rivals = ReadBool(c, GameKey("RandomRivals"), true);
  s.weather_fix = ReadBool(c, GameKey("WeatherFix"), true);
  s.weight = ReadInt(c, "Weight", 1, 1, 3);
  s.classic = ReadBool(c, GameKey("Classic"), false);
  s.resolution = ReadInt(c, "Resolution", 4, 1, 8);
  s.anti_aliasing = ReadInt(c, "AntiAliasing", 2, 1, 4);
  s.far_lod = ReadBool(c, GameKey("FarLod"), false);
  s.enhanced_lights = ReadBool(c, GameKey("EnhancedLights"), true);
  // `s.*row.field` writes the member the row points at, e.g. `motion` for the "Motion" row.
  for (const auto &row : kEnhanced) s.*row.field = ReadInt(c, row.key, row.def, row.min, row.max);
  return s;
}

// Numbers are written as long and switches as 1 or 0, which ReadNumber and ReadBool read back.
// SamePath lets spellings such as "/opt/hcd/./Game" still count as the default folder.
void WriteSettings(wxConfigBase &c, const LauncherSettings &s, const DefaultPaths &paths) {
  auto num = [&](const char *key, long v) { c.Write(GameKey(key), v); };
  auto flag = [&](const char *key, bool v) { c.Write(GameKey(key), long(v ? 1 : 0)); };
  c.Write(GameKey("Program"), SamePath(s.program, paths.program) ? wxString() : s.program);
  c.Write(GameKey("GameFolder"), SamePath(s.game_folder, paths.game_folder) ? wxString() : s.game_folder);
  c.Write(GameKey("Car"), s.car);
  c.Write(GameKey("Course"), s.course);
  num("Skill", s.skill);
  num("GameSpeed", s.frame_ticks);
  flag("Speaker", s.speaker);
  num("Scale", s.scale);
  flag("Fullscreen", s.fullscreen);
  flag("FinishMarker", s.finish_marker);
  flag("RandomRivals", s.random_rivals);
  flag("WeatherFix", s.weather_fix);
  num("Weight", s.weight);
  flag("Classic", s.classic);
  num("Resolution", s.resolution);
  num("AntiAliasing", s.anti_aliasing);
  flag("FarLod", s.far_lod);
  flag("EnhancedLights", s.enhanced_lights);
  // Writes each table row under its own key, mirroring the loop in ReadSettings.
  for (const auto &row : kEnhanced) num(row.key, s.*row.field);
}

// A missing entry, or one that isn't a number, reads as off.
bool ReadAlwaysOnTop(const wxConfigBase &config) { return ReadBool(config, "/Preferences/AlwaysOnTop", false); }

void WriteAlwaysOnTop(wxConfigBase &config, bool on) { config.Write("/Preferences/AlwaysOnTop", long(on ? 1 : 0)); }

// The text is split at the first comma: "10, -20" gives (10, -20), while "10,20,30" fails because
// "20,30" is not a number. Each coordinate must lie within half the int range, so "1500000000,0"
// gives nothing.
std::optional<wxPoint> ParseWindowPosition(const wxString &text) {
  int comma = text.Find(',');
  if (comma == wxNOT_FOUND) return std::nullopt;
  wxString xs = text.Left(comma), ys = text.Mid(comma + 1);
  long x, y;
  xs.Trim(true).Trim(false);
  ys.Trim(true).Trim(false);
  if (xs.empty() || ys.empty() || !xs.ToLong(&x) || !ys.ToLong(&y)) return std::nullopt;
  if (x < INT_MIN / 2 || x > INT_MAX / 2 || y < INT_MIN / 2 || y > INT_MAX / 2) return std::nullopt;
  return wxPoint(int(x), int(y));
}

std::optional<wxPoint> ReadWindowPosition(const wxConfigBase &config) {
  wxString text;
  if (!config.Read("/Windows/Game", &text)) return std::nullopt;
  return ParseWindowPosition(text);
}

void WriteWindowPosition(wxConfigBase &config, const wxPoint &pos) {
  config.Write("/Windows/Game", wxString::Format("%d,%d", pos.x, pos.y));
}

// Empty matches only empty. Both paths are made absolute and normalised first, so "/a/b/" equals
// "/a/./b". After that, std::filesystem::equivalent catches links and other spellings of one
// existing file; it yields false with `ec` set when either path is missing.
bool SamePath(const wxString &a, const wxString &b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  namespace fs = std::filesystem;
  std::error_code ec;
  auto normal = [&](const wxString &s) {
    fs::path p = fs::absolute(FsPath(s), ec).lexically_normal();
    // A normalised "/a/b/" has an empty file name, so it is trimmed to "/a/b". The root "/" is
    // kept as is.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
  };
  if (normal(a) == normal(b)) return true;
  return fs::equivalent(FsPath(a), FsPath(b), ec) && !ec;
}

wxString SettingsFilePath() {
  wxStandardPaths &paths = wxStandardPaths::Get();
#ifdef __UNIX__
  // With the XDG layout the user config folder follows XDG_CONFIG_HOME, usually ~/.config.
  paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
#endif
  wxFileName file(paths.GetUserConfigDir(), "settings.ini");
  file.AppendDir(kAppName);
  return file.GetFullPath();
}

// The function-local static is initialised once, on the first call. Its folder is created first
// because wxFileConfig writes into an existing folder. wxConfigBase::Set returns the previous
// global config, which is deleted here.
wxFileConfig &LauncherConfig() {
  static wxFileConfig *config = [] {
    wxString path = SettingsFilePath();
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    auto *c = new wxFileConfig(kAppName, kAppName, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // The toolkit flushes and deletes it when the application ends.
    delete wxConfigBase::Set(c);
    return c;
  }();
  return *config;
}

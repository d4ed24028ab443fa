// Starting the game program.
#include "launch.h"

#include <cerrno>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#ifdef __UNIX__
#include <unistd.h>
#endif

// wxFileName::MakeAbsolute resolves a relative path against the process's current working
// directory, so "bin/game" with a working directory of "/opt/x" becomes "/opt/x/bin/game"; an
// absolute path comes back normalised but otherwise unchanged.
wxString AbsoluteProgramPath(const wxString &program) {
  wxFileName name(program);
  name.MakeAbsolute();
  return name.GetFullPath();
}

// The vector always starts with the program, then game folder, scale, frame ticks and sound.
// Switches take "1"/"0", but --fullscreen and --classic appear bare and only when set. Classic
// mode leaves out every enhanced-view option. Car, course, key list and skill appear only when
// chosen, so skill 0 sends nothing and skill 3 sends "--skill 3".
std::vector<wxString> BuildGameArguments(const LauncherSettings &r) {
  auto num = [](int v) { return wxString::Format("%d", v); };
  auto flag = [](bool v) { return wxString(v ? "1" : "0"); };
  std::vector<wxString> a = {AbsoluteProgramPath(r.program),
                             "--game-dir", r.game_folder,
                             "--scale", num(r.scale),
                             "--frame-ticks", num(r.frame_ticks),
                             "--sound", r.speaker ? "speaker" : "adlib"};
  if (r.fullscreen) a.push_back("--fullscreen");
  a.insert(a.end(), {"--finish-marker", flag(r.finish_marker), "--random-rivals", flag(r.random_rivals),
                     "--weather-fix", flag(r.weather_fix), "--weight", num(r.weight), "--res-scale",
                     num(r.resolution)});
  if (r.classic) {
    a.push_back("--classic");
  } else {
    a.insert(a.end(), {"--aa", num(r.anti_aliasing), "--motion-delay", num(r.motion), "--haze", num(r.haze),
                       "--draw-distance", num(r.draw_distance), "--far-lod", flag(r.far_lod), "--fog-start",
                       num(r.fog_start), "--enh-lights", flag(r.enhanced_lights), "--beam-night",
                       num(r.beam_night), "--beam-day", num(r.beam_day), "--beam-soft", num(r.beam_soft)});
  }
  // An empty key list means every action keeps its default key, so --keys is left out entirely.
  if (!r.key_list.empty()) a.insert(a.end(), {"--keys", r.key_list});
  if (!r.car.empty()) a.insert(a.end(), {"--car", r.car});
  if (!r.course.empty()) a.insert(a.end(), {"--course", r.course});
  if (r.skill >= 1) a.insert(a.end(), {"--skill", num(r.skill)});
  return a;
}

// `error` must point to a string, because each failing branch writes into it. Existence and, on
// Unix, executability are checked first so the player gets a specific message before any process
// is created.
bool LaunchGame(const LauncherSettings &record, wxString *error) {
  wxString program = AbsoluteProgramPath(record.program);
  // Only the bare file name, e.g. "hcdash-enhanced", goes into the messages.
  wxString file_name = wxFileName(program).GetFullName();
  if (!wxFileName::FileExists(program)) {
    *error = wxString::Format("The game's program isn't there:\n\n%s", program);
    return false;
  }
#ifdef __UNIX__
  // A program that can't be run would otherwise fail unseen in the child.
  if (access(program.fn_str(), X_OK) != 0) {
    *error = wxString::Format("Couldn't start %s.\n\n%s", file_name, wxSysErrorMsgStr(unsigned(errno)));
    return false;
  }
#endif
  std::vector<wxString> args = BuildGameArguments(record);
  // The array of raw pointers ends with a null entry, as the array form of wxExecute expects. That
  // form hands over each argument as one piece, so paths with spaces need no quoting.
  std::vector<const wchar_t *> argv;
  for (const wxString &arg : args) argv.push_back(arg.wc_str());
  argv.push_back(nullptr);
  long pid;
  {
    // wxLogNull mutes the toolkit's own logging for this scope, so a failed start is reported only
    // through `error`.
    wxLogNull quiet;
    pid = wxExecute(argv.data(), wxEXEC_ASYNC);
  }
  // In asynchronous mode wxExecute returns 0 when no process could be created. wxSysErrorMsgStr()
  // without an argument describes the last system error.
  if (pid == 0) {
    *error = wxString::Format("Couldn't start %s.\n\n%s", file_name, wxSysErrorMsgStr());
    return false;
  }
  // True only means the process started; its exit status is never collected here.
  return true;
}

// The launcher's application object: its command line and its window.
#include <wx/app.h>
#include <wx/cmdline.h>

#include "core/settings.h"
#include "frame.h"

class LauncherApp : public wxApp {
 public:
  // The name is set in the constructor so it is already in place when start-up code asks for it.
  LauncherApp() { SetAppName(kAppName); }

  bool OnInit() override {
    SetVendorName(kAppName);
    // wxApp::OnInit parses the command line through OnInitCmdLine and OnCmdLineParsed, so
    // game_dir_ is filled before the frame is built. A false result, e.g. after --help or an
    // unknown option, ends start-up.
    if (!wxApp::OnInit()) return false;
    auto *frame = new LauncherFrame(game_dir_);
    frame->Show();
    return true;
  }

  void OnInitCmdLine(wxCmdLineParser &parser) override {
    wxApp::OnInitCmdLine(parser);
    parser.AddLongOption("game-dir", "Folder with the original game files (preselects in the launcher)",
                         wxCMD_LINE_VAL_STRING);
  }

  bool OnCmdLineParsed(wxCmdLineParser &parser) override {
    // When the option is absent, game_dir_ stays empty.
    parser.Found("game-dir", &game_dir_);
    return wxApp::OnCmdLineParsed(parser);
  }

 private:
  wxString game_dir_;
};

wxIMPLEMENT_APP(LauncherApp);

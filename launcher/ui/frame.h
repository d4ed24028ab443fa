// The launcher's window: the main page with the game files and Play, and the
// four settings pages reached from the menu.
#pragma once

#include <array>

#include <wx/frame.h>

#include "core/game_folder.h"
#include "core/keys.h"
#include "core/settings.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSimplebook;
class wxSlider;
class wxSpinCtrl;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

// Menu commands of the "Game settings" menu and the About command.
enum {
  kCmdStartPage = 6000,
  kCmdOptionsPage = 6001,
  kCmdGraphicsPage = 6002,
  kCmdKeysPage = 6003,
  kCmdAbout = 6004,
};

class LauncherFrame : public wxFrame {
 public:
  enum Page { kMainPage, kStartPage, kOptionsPage, kGraphicsPage, kKeysPage, kPageCount };

  // `game_dir`, when not empty, replaces the stored game folder for this run
  // only: the settings file keeps its own unless the player changes the
  // folder in the window.
  explicit LauncherFrame(const wxString &game_dir = wxString());

  Page CurrentPage() const { return page_; }
  wxWindow *PageWindow(Page page) const { return pages_[page]; }
  const LauncherSettings &Settings() const { return settings_; }
  const keys::Bindings &KeyBindings() const { return keys_; }
  const GameLists &Lists() const { return lists_; }
  // The --keys text of the applied bindings.
  wxString BuildKeyList() const;
  // Applies the Preferences dialog's flag: stored and set at once.
  void SetAlwaysOnTop(bool on);

 private:
  void CreateMenus();
  wxWindow *CreateMainPage(wxSimplebook *book);
  wxWindow *CreateStartPage(wxSimplebook *book);
  wxWindow *CreateOptionsPage(wxSimplebook *book);
  wxWindow *CreateGraphicsPage(wxSimplebook *book);
  wxWindow *CreateKeysPage(wxSimplebook *book);
  // Apply and Cancel, with an optional Default button before them.
  wxSizer *PageButtons(wxWindow *page, Page which, wxButton *default_button);

  void LoadSettings(const wxString &game_dir);
  void SaveSettings();
  void RestorePosition();

  void ShowPage(Page page);
  // The client area to the shown page's best size (at least 520 wide, at
  // least 780 when it needs more than 520).
  void FitToPage();
  // A page that grew the window past the display's edge moves it back in.
  void KeepOnDisplay();
  void ApplyPage();
  void CancelPage();
  // Controls of one page from the record, and back.
  void PutControls(Page page);
  void TakeControls(Page page);

  void RefreshLists(const wxString &car, const wxString &course);
  void CheckFolder();
  void Play();

  void PutGraphicsControls(const LauncherSettings &s);
  void UpdateGraphicsEnabled();
  void UpdateUnit(int row);
  void AskKey(int action);
  void RelabelKeys();
  void ShowPreferences();
  void ShowAbout();

  LauncherSettings settings_;
  // The stored game folder, saved in place of a command-line folder that
  // still stands (empty `run_folder_`: none was given).
  wxString stored_folder_;
  wxString run_folder_;
  DefaultPaths defaults_;
  keys::Bindings keys_;       // applied
  keys::Bindings page_keys_;  // on the Key bindings page
  GameLists lists_;
  bool always_on_top_ = false;
  Page page_ = kMainPage;

  wxSimplebook *book_ = nullptr;
  std::array<wxWindow *, kPageCount> pages_{};
  std::array<wxButton *, kPageCount> apply_{};

  // Main page.
  wxTextCtrl *folder_ = nullptr;
  wxTextCtrl *program_ = nullptr;
  wxStaticBitmap *status_icon_ = nullptr;
  wxStaticText *status_text_ = nullptr;
  wxButton *play_ = nullptr;
  // Start page.
  wxChoice *car_ = nullptr;
  wxChoice *course_ = nullptr;
  wxChoice *skill_ = nullptr;
  // Options page.
  wxSpinCtrl *speed_ = nullptr;
  wxChoice *sound_ = nullptr;
  wxChoice *weight_ = nullptr;
  wxCheckBox *finish_marker_ = nullptr;
  wxCheckBox *random_rivals_ = nullptr;
  wxCheckBox *weather_fix_ = nullptr;
  // Graphics page.
  wxChoice *scale_ = nullptr;
  wxCheckBox *fullscreen_ = nullptr;
  wxChoice *graphics_ = nullptr;
  wxChoice *resolution_ = nullptr;
  wxChoice *aa_ = nullptr;
  wxCheckBox *enhanced_lights_ = nullptr;
  wxCheckBox *far_lod_ = nullptr;
  struct EnhancedRow {
    wxStaticText *label;
    wxSlider *slider;
    wxSpinCtrl *spin;
    wxStaticText *unit;
  };
  std::array<EnhancedRow, kEnhancedSettingCount> rows_{};
  // Key bindings page.
  std::array<wxButton *, keys::kActionCount> key_buttons_{};
};

// The launcher's window: construction, settings, pages, the folder check and
// the launch.
#include "frame.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <wx/artprov.h>

#include "app_icon.h"
#include "core/launch.h"
#include "key_dialog.h"

namespace {

// The code of the entry a car or course choice stands on, empty on "Default".
wxString SelectedCode(const wxChoice *choice, const std::vector<GameEntry> &entries) {
  int at = choice->GetSelection();
  // Item 0 of the choice is the Default line, so selection n names entries[n-1]: with three
  // entries, selection 3 gives entries[2].code. No selection (wxNOT_FOUND, -1), 0 or a selection
  // past the list all give an empty code, which stands for Default.
  return at > 0 && size_t(at) <= entries.size() ? entries[size_t(at - 1)].code : wxString();
}

}  // namespace

LauncherFrame::LauncherFrame(const wxString &game_dir) : wxFrame(nullptr, wxID_ANY, kAppName) {
  SetIcons(IconBundle());
  // Settings must be loaded before the pages are built, because CreateMainPage fills the folder
  // and program boxes from settings_. The always-on-top flag read here is applied to the style
  // before the window is first shown.
  LoadSettings(game_dir);
  if (always_on_top_) SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
  CreateMenus();

  // pages_ is indexed by Page, and ShowPage uses the Page value as the book's page index, so pages
  // must be created and added in enum order.
  book_ = new wxSimplebook(this, wxID_ANY);
  pages_[kMainPage] = CreateMainPage(book_);
  pages_[kStartPage] = CreateStartPage(book_);
  pages_[kOptionsPage] = CreateOptionsPage(book_);
  pages_[kGraphicsPage] = CreateGraphicsPage(book_);
  pages_[kKeysPage] = CreateKeysPage(book_);
  for (wxWindow *page : pages_) book_->AddPage(page, wxString());
  // The main page has no record to fill, so only the settings pages are filled. Car and course are
  // filled again just below, once RefreshLists has read lists_ from the game folder; RefreshLists
  // also calls CheckFolder, which needs the main page's status controls, so it can only run after
  // every page exists.
  for (int p = kStartPage; p < kPageCount; p++) PutControls(Page(p));
  RefreshLists(settings_.car, settings_.course);

  // The page is shown and fitted first so that RestorePosition tests the saved place against the
  // window's real size.
  ShowPage(kMainPage);
  RestorePosition();

  // Closing is never vetoed: the settings are written, then the window is destroyed.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) {
    SaveSettings();
    Destroy();
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent &event) {
    if (event.GetActive()) {
      // Files may have come or gone while the window was in the background.
      if (ReadGameLists(settings_.game_folder) != lists_) {
        // On the Start page the player may have unapplied choices, so the refill keeps what the
        // choices show; on other pages it keeps the applied car and course. When the lists are
        // unchanged only the folder check is run again, since the program file may have come or
        // gone.
        bool editing = page_ == kStartPage;
        RefreshLists(editing ? SelectedCode(car_, lists_.cars) : settings_.car,
                     editing ? SelectedCode(course_, lists_.courses) : settings_.course);
      } else {
        CheckFolder();
      }
    }
    // Skipped so the frame's own activation handling still runs.
    event.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    // Esc on a settings page acts as its Cancel button; on the main page the key goes on to normal
    // handling.
    if (event.GetKeyCode() == WXK_ESCAPE && page_ != kMainPage)
      CancelPage();
    else
      event.Skip();
  });
}

// ---------------------------------------------------------------- settings

void LauncherFrame::LoadSettings(const wxString &game_dir) {
  wxFileConfig &config = LauncherConfig();
  defaults_ = DefaultPathsOfLauncher();
  always_on_top_ = ReadAlwaysOnTop(config);
  keys_ = keys::LoadBindings(config);
  // The Key bindings page edits a working copy that starts equal to the applied bindings.
  page_keys_ = keys_;
  settings_ = ReadSettings(config, defaults_);
  // The stored folder is kept before a command-line folder replaces it, so SaveSettings can write
  // it back.
  stored_folder_ = settings_.game_folder;
  run_folder_ = game_dir;
  if (!game_dir.empty()) settings_.game_folder = game_dir;
}

void LauncherFrame::SaveSettings() {
  wxFileConfig &config = LauncherConfig();
  WriteAlwaysOnTop(config, always_on_top_);
  keys::SaveBindings(config, keys_);
  LauncherSettings saved = settings_;
  // A command-line folder is never written unless the player changed it. Example: stored folder A,
  // run folder B; left as B, A is saved; typed over with C, C is saved.
  if (!run_folder_.empty() && saved.game_folder == run_folder_) saved.game_folder = stored_folder_;
  WriteSettings(config, saved, defaults_);
  // While iconized the position is not written, so the last position of the normal window stays
  // stored.
  if (!IsIconized()) WriteWindowPosition(config, GetPosition());
  config.Flush();
}

void LauncherFrame::RestorePosition() {
  std::optional<wxPoint> pos = ReadWindowPosition(LauncherConfig());
  if (pos) {
    wxSize size = GetSize();
    // The saved place is used when either the top middle or a point near the top-left corner lies
    // on some display; a place on a display that is no longer attached finds neither and the
    // window is centred.
    if (wxDisplay::GetFromPoint(wxPoint(pos->x + size.x / 2, pos->y + 8)) != wxNOT_FOUND ||
        wxDisplay::GetFromPoint(wxPoint(pos->x + 8, pos->y + 8)) != wxNOT_FOUND) {
      Move(*pos);
      return;
    }
  }
  Centre();
}

void LauncherFrame::SetAlwaysOnTop(bool on) {
  always_on_top_ = on;
  wxFileConfig &config = LauncherConfig();
  // Written and flushed at once, not only when the window closes.
  WriteAlwaysOnTop(config, on);
  config.Flush();
  long style = GetWindowStyleFlag();
  SetWindowStyleFlag(on ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

wxString LauncherFrame::BuildKeyList() const { return keys::BuildKeyList(keys_); }

// ---------------------------------------------------------------- menus

void LauncherFrame::CreateMenus() {
  auto *file = new wxMenu;
  file->Append(wxID_PREFERENCES, wxString::FromUTF8("&Preferences\xE2\x80\xA6"));
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit\tAlt+F4");
  auto *game = new wxMenu;
  game->Append(kCmdStartPage, wxString::FromUTF8("&Start\xE2\x80\xA6"));
  game->Append(kCmdOptionsPage, wxString::FromUTF8("&Options\xE2\x80\xA6"));
  game->Append(kCmdGraphicsPage, wxString::FromUTF8("&Graphics\xE2\x80\xA6"));
  game->Append(kCmdKeysPage, wxString::FromUTF8("&Key bindings\xE2\x80\xA6"));
  // Menu bars here hold only menus: the About command gets a menu of its own.
  auto *about = new wxMenu;
  about->Append(kCmdAbout, wxString::FromUTF8("&About Hillcrest Dash Enhanced\xE2\x80\xA6"));
  auto *bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(game, "&Game settings");
  bar->Append(about, "A&bout");
  SetMenuBar(bar);

  Bind(wxEVT_MENU, [this](wxCommandEvent &) { ShowPreferences(); }, wxID_PREFERENCES);
  Bind(wxEVT_MENU, [this](wxCommandEvent &) { Close(); }, wxID_EXIT);
  // One handler covers the four page commands by offset: kCmdGraphicsPage (6002) gives kStartPage
  // + 2, the Graphics page. The command ids and the Page enum must keep the same order.
  Bind(wxEVT_MENU, [this](wxCommandEvent &e) { ShowPage(Page(kStartPage + e.GetId() - kCmdStartPage)); },
       kCmdStartPage, kCmdKeysPage);
  // Opened once the menu has closed.
  Bind(wxEVT_MENU, [this](wxCommandEvent &) { CallAfter([this] { ShowAbout(); }); }, kCmdAbout);
}

// ---------------------------------------------------------------- pages

void LauncherFrame::ShowPage(Page page) {
  page_ = page;
  book_->ChangeSelection(size_t(page));
  wxMenuBar *bar = GetMenuBar();
  // Page commands are enabled only on the main page, so a settings page is left only through Apply
  // or Cancel.
  for (int id = kCmdStartPage; id <= kCmdKeysPage; id++) bar->Enable(id, page == kMainPage);

  FitToPage();
  // Controls can ask for more room once they are shown: fit again then.
  CallAfter([this, page] {
    // The second fit is dropped if another page is shown before it runs.
    if (page_ == page) FitToPage();
  });
  // The main page has no Apply button (apply_[kMainPage] stays null), hence the test.
  if (page != kMainPage) apply_[page]->SetFocus();
}

void LauncherFrame::FitToPage() {
  wxWindow *window = pages_[page_];
  window->InvalidateBestSize();
  window->Layout();
  wxSize best = window->GetBestSize();
  int best_width = ToDIP(best.x);
  // The width in DIP snaps to two sizes unless the page needs more: best 400 gives 520, best 600
  // gives 780, best 900 stays 900. The height is the page's best height as it is.
  int width = best_width <= 520 ? 520 : std::max(780, best_width);
  wxSize client(FromDIP(width), best.y);
  // Resized only when the size differs.
  if (GetClientSize() != client) SetClientSize(client);
  KeepOnDisplay();
}

void LauncherFrame::KeepOnDisplay() {
  if (!IsShown()) return;
  int display = wxDisplay::GetFromWindow(this);
  if (display == wxNOT_FOUND) return;
  wxRect area = wxDisplay(unsigned(display)).GetClientArea();
  wxRect rect = GetRect();
  wxPoint pos = rect.GetPosition();
  // Only overflow past the right and bottom edges is corrected, and never past the area's left or
  // top edge. Example: area from x 0 to 1919, window at x 1500 and 600 wide: its right edge 2099
  // is past 1919, so x becomes max(0, 1920 - 600) = 1320.
  if (rect.GetRight() > area.GetRight()) pos.x = std::max(area.x, area.GetRight() + 1 - rect.width);
  if (rect.GetBottom() > area.GetBottom()) pos.y = std::max(area.y, area.GetBottom() + 1 - rect.height);
  if (pos != rect.GetPosition()) Move(pos);
}

void LauncherFrame::ApplyPage() {
  // Apply writes the page into settings_ and saves the settings file at once.
  TakeControls(page_);
  SaveSettings();
  ShowPage(kMainPage);
}

void LauncherFrame::CancelPage() {
  // Cancel puts the record back on the page's controls, so the next visit starts from the applied
  // values.
  PutControls(page_);
  ShowPage(kMainPage);
}

wxSizer *LauncherFrame::PageButtons(wxWindow *page, Page which, wxButton *default_button) {
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  if (default_button) row->Add(default_button);
  row->AddStretchSpacer();
  auto *apply = new wxButton(page, wxID_ANY, "&Apply");
  apply->SetName("apply");
  apply->SetToolTip("Keep these settings and go back.");
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { ApplyPage(); });
  auto *cancel = new wxButton(page, wxID_ANY, "Cancel");
  cancel->SetName("cancel");
  cancel->SetToolTip("Go back without changing the settings (Esc).");
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { CancelPage(); });
  row->Add(apply, wxSizerFlags().Border(wxRIGHT, page->FromDIP(6)));
  row->Add(cancel);
  // Kept so ShowPage can focus this page's Apply button.
  apply_[which] = apply;
  return row;
}

void LauncherFrame::PutControls(Page page) {
  const LauncherSettings &s = settings_;
  switch (page) {
    case kMainPage:
      break;
    case kStartPage:
      car_->SetSelection(ChoiceIndexOf(lists_.cars, s.car));
      course_->SetSelection(ChoiceIndexOf(lists_.courses, s.course));
      skill_->SetSelection(s.skill);
      break;
    case kOptionsPage:
      speed_->SetValue(s.frame_ticks);
      // The choice lists the sound card first (index 0) and the PC speaker second (index 1).
      sound_->SetSelection(s.speaker ? 1 : 0);
      // Weight is stored as 1 to 3; the choice indexes 0 to 2.
      weight_->SetSelection(s.weight - 1);
      finish_marker_->SetValue(s.finish_marker);
      random_rivals_->SetValue(s.random_rivals);
      weather_fix_->SetValue(s.weather_fix);
      break;
    case kGraphicsPage:
      PutGraphicsControls(s);
      break;
    case kKeysPage:
      // Unapplied key changes are dropped by resetting the working copy.
      page_keys_ = keys_;
      RelabelKeys();
      break;
    case kPageCount:
      break;
  }
}

void LauncherFrame::TakeControls(Page page) {
  LauncherSettings &s = settings_;
  switch (page) {
    case kMainPage:
      break;
    case kStartPage:
      s.car = SelectedCode(car_, lists_.cars);
      s.course = SelectedCode(course_, lists_.courses);
      // No selection (-1) is stored as 0, the Default line.
      s.skill = std::max(0, skill_->GetSelection());
      break;
    case kOptionsPage:
      s.frame_ticks = speed_->GetValue();
      s.speaker = sound_->GetSelection() == 1;
      s.weight = weight_->GetSelection() + 1;
      s.finish_marker = finish_marker_->GetValue();
      s.random_rivals = random_rivals_->GetValue();
      s.weather_fix = weather_fix_->GetValue();
      break;
    case kGraphicsPage:
      // The stored values count from 1 where the choices index from 0.
      s.scale = scale_->GetSelection() + 1;
      s.fullscreen = fullscreen_->GetValue();
      s.classic = graphics_->GetSelection() == 1;
      s.resolution = resolution_->GetSelection() + 1;
      s.anti_aliasing = aa_->GetSelection() + 1;
      s.enhanced_lights = enhanced_lights_->GetValue();
      s.far_lod = far_lod_->GetValue();
      for (int i = 0; i < kEnhancedSettingCount; i++)
        s.*EnhancedSettings()[size_t(i)].field = rows_[size_t(i)].spin->GetValue();
      break;
    case kKeysPage:
      // Only Apply copies the working bindings into the applied ones.
      keys_ = page_keys_;
      break;
    case kPageCount:
      break;
  }
}

// ---------------------------------------------------------------- folder

void LauncherFrame::RefreshLists(const wxString &car, const wxString &course) {
  // Each call rereads the folder. Every choice is rebuilt as the Default line followed by one item
  // per entry, then selects the given code.
  lists_ = ReadGameLists(settings_.game_folder);
  auto fill = [](wxChoice *choice, const std::vector<GameEntry> &entries, int last, const wxString &code) {
    choice->Clear();
    choice->Append(DefaultItem(entries, last));
    for (const GameEntry &e : entries) choice->Append(e.name);
    choice->SetSelection(ChoiceIndexOf(entries, code));
  };
  fill(car_, lists_.cars, lists_.last_car, car);
  fill(course_, lists_.courses, lists_.last_course, course);
  // Skill item 0, the Default line, is relabelled from the folder's lists; levels 1 to 9 keep
  // their items.
  skill_->SetString(0, DefaultSkillItem(lists_.last_skill));
  CheckFolder();
}

void LauncherFrame::CheckFolder() {
  wxString missing = MissingGameFile(settings_.game_folder);
  FolderStatus st = FolderStatusOf(missing, lists_, settings_.program, ProgramExists(settings_.program));
  status_icon_->SetBitmap(wxArtProvider::GetBitmapBundle(st.ready ? wxART_INFORMATION : wxART_WARNING,
                                                         wxART_OTHER, wxSize(16, 16)));
  status_text_->SetLabel(st.text);
  status_text_->Wrap(FromDIP(448));
  car_->Enable(st.cars_enabled);
  course_->Enable(st.courses_enabled);
  play_->Enable(st.ready);
  wxWindow *main = pages_[kMainPage];
  main->InvalidateBestSize();
  main->Layout();
  // The window only grows here, and only when the main page is shown and its status text needs
  // more height than the client area has.
  if (page_ == kMainPage && main->GetBestSize().y > GetClientSize().y) FitToPage();
}

void LauncherFrame::Play() {
  // The launch record takes car, course and skill from the Start page's choices and adds the key
  // list; only this copy carries the key list.
  LauncherSettings record = settings_;
  record.car = SelectedCode(car_, lists_.cars);
  record.course = SelectedCode(course_, lists_.courses);
  record.skill = std::max(0, skill_->GetSelection());
  record.key_list = BuildKeyList();
  // The settings are saved before the game starts. A failed launch shows its error text in a
  // message box.
  SaveSettings();
  wxString error;
  if (!LaunchGame(record, &error)) wxMessageBox(error, kAppName, wxOK | wxICON_ERROR, this);
}

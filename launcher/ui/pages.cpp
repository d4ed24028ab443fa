// The launcher's pages: main, Start, Options, Graphics and Key bindings.
#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "frame.h"
#include "key_dialog.h"

namespace {

const wxString kTimes = wxString::FromUTF8("\xC3\x97");

// A label whose tooltip is that of the control it names.
wxStaticText *Label(wxWindow *parent, const wxString &text, const wxString &tip) {
  auto *label = new wxStaticText(parent, wxID_ANY, text);
  if (!tip.empty()) label->SetToolTip(tip);
  return label;
}

template <typename T>
T *Named(T *window, const char *name, const wxString &tip = wxString()) {
  // Returns the pointer it was given, so a new window can be created, named and given a tip in one
  // expression; an empty tip leaves the tooltip unset.
  window->SetName(name);
  if (!tip.empty()) window->SetToolTip(tip);
  return window;
}

wxFlexGridSizer *Grid(wxWindow *page, int cols, int growable) {
  // Gaps of 8 by 6 DIP between cells; a negative growable column leaves every column at its
  // natural width.
  auto *grid = new wxFlexGridSizer(cols, page->FromDIP(wxSize(8, 6)));
  if (growable >= 0) grid->AddGrowableCol(size_t(growable), 1);
  return grid;
}

// Shared by every label so labels stay centred on their controls.
const wxSizerFlags kLabelFlags = wxSizerFlags().CentreVertical();

// A labelled control in a grid of two columns.
void AddRow(wxFlexGridSizer *grid, wxWindow *parent, const wxString &label, const wxString &tip, wxWindow *control) {
  // The label gets the control's tip, so pointing at either shows the same text.
  grid->Add(Label(parent, label, tip), kLabelFlags);
  grid->Add(control, wxSizerFlags().Expand());
}

// A settings page of an introductory line over two columns of boxes.
struct TwoColumnPage {
  // The page panel, its vertical top sizer and the two column sizers, plus the DIP-scaled gap used
  // for every border.
  wxPanel *page;
  wxBoxSizer *top, *left, *right;
  int gap;
};

TwoColumnPage StartTwoColumnPage(wxSimplebook *book, const wxString &intro_text) {
  // The column sizers are not yet attached; the caller fills them and FinishTwoColumnPage puts
  // them below the introduction.
  auto *page = new wxPanel(book);
  TwoColumnPage p{page, new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL),
                  page->FromDIP(10)};
  auto *intro = new wxStaticText(page, wxID_ANY, intro_text);
  // The introduction wraps at 720 DIP.
  intro->Wrap(page->FromDIP(720));
  p.top->Add(intro, wxSizerFlags().Border(wxALL, p.gap));
  return p;
}

void FinishTwoColumnPage(const TwoColumnPage &p, wxSizer *buttons) {
  auto *columns = new wxBoxSizer(wxHORIZONTAL);
  // Both columns get proportion 1 and share the width equally, with a gap between them.
  columns->Add(p.left, wxSizerFlags(1).Border(wxRIGHT, p.gap));
  columns->Add(p.right, wxSizerFlags(1));
  p.top->Add(columns, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, p.gap));
  p.top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, p.gap));
  p.page->SetSizer(p.top);
}

}  // namespace

// ---------------------------------------------------------------- main page

wxWindow *LauncherFrame::CreateMainPage(wxSimplebook *book) {
  auto *page = new wxPanel(book);
  auto *top = new wxBoxSizer(wxVERTICAL);
  int gap = page->FromDIP(10);

  auto *files = new wxStaticBoxSizer(wxVERTICAL, page, "Game files");
  wxWindow *box = files->GetStaticBox();
  // Three columns, with the text box column growing to fill the box's width.
  auto *grid = Grid(box, 3, 1);
  const wxString folder_tip = "The folder with the original game's files (HDASH.EXE or HCD.EXE and the rest).";
  const wxString program_tip = "hcdash-enhanced, the game.";
  // The boxes start from settings_, which LoadSettings has filled by the time the constructor
  // calls this.
  folder_ = Named(new wxTextCtrl(box, wxID_ANY, settings_.game_folder), "folder", folder_tip);
  program_ = Named(new wxTextCtrl(box, wxID_ANY, settings_.program), "program", program_tip);
  auto *browse_folder = Named(new wxButton(box, wxID_ANY, "B&rowse..."), "browseFolder", folder_tip);
  auto *browse_program = Named(new wxButton(box, wxID_ANY, "B&rowse..."), "browseProgram", program_tip);
  grid->Add(Label(box, "&Folder:", folder_tip), kLabelFlags);
  grid->Add(folder_, wxSizerFlags().Expand().CentreVertical());
  grid->Add(browse_folder);
  grid->Add(Label(box, "&Program:", program_tip), kLabelFlags);
  grid->Add(program_, wxSizerFlags().Expand().CentreVertical());
  grid->Add(browse_program);
  // At least 300 DIP so a typical path fits without scrolling.
  folder_->SetMinSize(wxSize(page->FromDIP(300), -1));
  files->Add(grid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
  top->Add(files, wxSizerFlags().Expand().Border(wxALL, gap));

  auto *status = new wxBoxSizer(wxHORIZONTAL);
  // A warning icon until the first CheckFolder sets the real status.
  status_icon_ = Named(new wxStaticBitmap(page, wxID_ANY, wxArtProvider::GetBitmapBundle(
                                                              wxART_WARNING, wxART_OTHER, wxSize(16, 16))),
                       "statusIcon");
  status_text_ = Named(new wxStaticText(page, wxID_ANY, ""), "status");
  status->Add(status_icon_, wxSizerFlags().Border(wxRIGHT, page->FromDIP(6)));
  status->Add(status_text_, wxSizerFlags(1));
  top->Add(status, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, gap));
  // The spacer keeps Play and Close at the bottom when the page is taller than its content.
  top->AddStretchSpacer();

  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  play_ = Named(new wxButton(page, wxID_ANY, "&Play"), "play");
  auto *close = Named(new wxButton(page, wxID_ANY, "Close"), "close");
  buttons->AddStretchSpacer();
  buttons->Add(play_, wxSizerFlags().Border(wxRIGHT, page->FromDIP(6)));
  buttons->Add(close);
  top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, gap));
  page->SetSizer(top);

  // Each edit of the folder box, typed or set by Browse, since wxTextCtrl::SetValue also sends
  // wxEVT_TEXT, rereads the lists and keeps the applied car and course selected.
  folder_->Bind(wxEVT_TEXT, [this](wxCommandEvent &) {
    settings_.game_folder = folder_->GetValue();
    RefreshLists(settings_.car, settings_.course);
  });
  // A new program path needs no new lists, only a new folder check.
  program_->Bind(wxEVT_TEXT, [this](wxCommandEvent &) {
    settings_.program = program_->GetValue();
    CheckFolder();
  });
  browse_folder->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    wxDirDialog dialog(this, "Choose the folder with the game's files", folder_->GetValue(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) folder_->SetValue(dialog.GetPath());
  });
  browse_program->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    // The dialog opens in the current program's folder with its file name filled in.
    wxFileName current(program_->GetValue());
    wxFileDialog dialog(this, "Choose hcdash-enhanced", current.GetPath(), current.GetFullName(),
                        "Programs (*.exe)|*.exe|All files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
#ifndef __WINDOWS__
    // The game has no .exe extension here: start on "All files".
    dialog.SetFilterIndex(1);
#endif
    if (dialog.ShowModal() == wxID_OK) program_->SetValue(dialog.GetPath());
  });
  play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Play(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Close(); });
  return page;
}

// ---------------------------------------------------------------- Start page

wxWindow *LauncherFrame::CreateStartPage(wxSimplebook *book) {
  auto *page = new wxPanel(book);
  const wxString page_tip = "As if chosen in the game's menus.";
  page->SetToolTip(page_tip);
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *grid = Grid(page, 2, 1);
  car_ = Named(new wxChoice(page, wxID_ANY), "car", "The car the game starts with.");
  course_ = Named(new wxChoice(page, wxID_ANY), "course", "The course (scenery) the game starts with.");
  skill_ = Named(new wxChoice(page, wxID_ANY), "skill",
                 "The game's skill level. 1-3 have an automatic gearbox; from 4 on you shift yourself and "
                 "over-revving damages the engine.");
  // Item 0 is the Default line; levels 1 to 9 follow at indexes 1 to 9, so TakeControls stores the
  // selection as the skill level.
  skill_->Append(DefaultSkillItem(0));
  for (int level = 1; level <= 9; level++)
    skill_->Append(level <= 3 ? wxString::Format("%d (automatic gearbox)", level) : wxString::Format("%d", level));
  AddRow(grid, page, "&Car:", page_tip, car_);
  AddRow(grid, page, "C&ourse:", page_tip, course_);
  // Every label carries the page's tip, while each choice keeps its own tip.
  AddRow(grid, page, "&Skill level:", page_tip, skill_);
  top->Add(grid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(10)));
  top->AddStretchSpacer();
  top->Add(PageButtons(page, kStartPage, nullptr), wxSizerFlags().Expand().Border(wxALL, page->FromDIP(10)));
  page->SetSizer(top);
  return page;
}

// ---------------------------------------------------------------- Options page

wxWindow *LauncherFrame::CreateOptionsPage(wxSimplebook *book) {
  auto *page = new wxPanel(book);
  auto *top = new wxBoxSizer(wxVERTICAL);
  const wxString speed_tip =
      "Timer ticks per frame while driving (145.6 ticks a second). The game moves the cars once per frame, "
      "so fewer ticks make everything faster. The race clock always counts real seconds. 14 is the "
      "recommended speed; at 10 the scenery passes about as fast as the speedometer says; 23 is the faithful "
      "port's default; 5 is the original program's limit.";
  const wxString sound_tip =
      "The sound device the game uses. Ctrl+S and Ctrl+Q switch sound and music in the game.";
  const wxString weight_tip =
      "Scales gravity so cars stay planted over hills. Higher values make the car heavier (less air over "
      "crests, faster fall, more climbing resistance and grip).";
  // Three columns with none growing: the third holds the speed unit, and the other rows fill it
  // with an empty spacer.
  auto *grid = Grid(page, 3, -1);
  // Range 5 to 40, starting at 14 before PutControls sets the stored value.
  speed_ = Named(new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 5, 40, 14),
                 "gameSpeed", speed_tip);
  sound_ = Named(new wxChoice(page, wxID_ANY), "sound", sound_tip);
  sound_->Append("AdLib / Sound Blaster");
  sound_->Append("PC speaker");
  weight_ = Named(new wxChoice(page, wxID_ANY), "weight", weight_tip);
  // Index 0 to 2 for weights 1 to 3.
  for (const char *w : {"1x (original)", "2x", "3x"}) weight_->Append(w);
  grid->Add(Label(page, "Game &speed:", speed_tip), kLabelFlags);
  grid->Add(speed_);
  grid->Add(Label(page, "ticks a frame", speed_tip), kLabelFlags);
  AddRow(grid, page, "So&und:", sound_tip, sound_);
  grid->AddSpacer(0);
  AddRow(grid, page, "Car w&eight:", weight_tip, weight_);
  grid->AddSpacer(0);
  top->Add(grid, wxSizerFlags().Border(wxALL, page->FromDIP(10)));

  finish_marker_ = Named(new wxCheckBox(page, wxID_ANY, "Finis&h direction on the compass"), "finishMarker",
                         "A green mark on the compass points to the gas station at the end of the leg (an arrow "
                         "at the compass's edge when it lies further to the side).");
  random_rivals_ = Named(new wxCheckBox(page, wxID_ANY, "Random rival &cars"), "randomRivals",
                         "The two computer cars drive a different pair of cars from the play disk on each "
                         "course, including the two expansion cars. Off: the original's selection from the "
                         "three-car game. The choice stays the same through all legs of a course.");
  weather_fix_ = Named(new wxCheckBox(page, wxID_ANY, "Weather &trigger fix"), "weatherFix",
                       "Give wind, rain and snow their own trigger direction and don't lose a weather trigger "
                       "crossed during an external view. Off: the original's shared direction, which can make "
                       "rain or snow fail to deactivate.");
  for (wxCheckBox *box : {finish_marker_, random_rivals_, weather_fix_})
    top->Add(box, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, page->FromDIP(10)));
  top->AddStretchSpacer();
  top->Add(PageButtons(page, kOptionsPage, nullptr), wxSizerFlags().Expand().Border(wxALL, page->FromDIP(10)));
  page->SetSizer(top);
  return page;
}

// ---------------------------------------------------------------- Graphics page

wxWindow *LauncherFrame::CreateGraphicsPage(wxSimplebook *book) {
  TwoColumnPage p = StartTwoColumnPage(book,
                                       "The enhanced view draws the 3D view and the mirror again, smoothly and at a "
                                       "high resolution. Point at a setting for what it does.");
  wxPanel *page = p.page;
  wxBoxSizer *left = p.left, *right = p.right;
  int gap = p.gap;

  // Window.
  auto *window = new wxStaticBoxSizer(wxVERTICAL, page, "Window");
  wxWindow *wbox = window->GetStaticBox();
  const wxString scale_tip = "The window's size when the game starts. Alt+Enter switches to full screen.";
  scale_ = Named(new wxChoice(wbox, wxID_ANY), "windowSize", scale_tip);
  // Entry n is 320n by 240n at index n - 1, stored as scale n: the third entry is 960 by 720.
  for (int n = 1; n <= 6; n++) scale_->Append(wxString::Format("%d %s %d", 320 * n, kTimes, 240 * n));
  fullscreen_ = Named(new wxCheckBox(wbox, wxID_ANY, "Start in f&ull screen (Alt+Enter switches)"), "fullscreen");
  auto *wgrid = Grid(wbox, 2, 1);
  AddRow(wgrid, wbox, "&Window size:", scale_tip, scale_);
  window->Add(wgrid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
  window->Add(fullscreen_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, page->FromDIP(6)));
  left->Add(window, wxSizerFlags().Expand().Border(wxBOTTOM, gap));

  // Picture.
  auto *picture = new wxStaticBoxSizer(wxVERTICAL, page, "Picture");
  wxWindow *pbox = picture->GetStaticBox();
  const wxString graphics_tip =
      "Enhanced: the 3D view and the mirror drawn again at the resolution below, anti-aliased, and moving "
      "smoothly at the screen's rate between the game's own frames (about 6 a second). Original: the game's "
      "own 320 x 200 picture, scaled up.";
  const wxString resolution_tip =
      "The size of the picture the game draws. The window shows it scaled to fit; lower it on a slow computer.";
  const wxString aa_tip = "Smooth polygon edges: every pixel of the 3D view is the average of several samples.";
  graphics_ = Named(new wxChoice(pbox, wxID_ANY), "graphics", graphics_tip);
  graphics_->Append("Enhanced: smooth, high resolution");
  graphics_->Append("Original: 320 x 200, as the game drew it");
  resolution_ = Named(new wxChoice(pbox, wxID_ANY), "resolution", resolution_tip);
  // Entry r is 320r by 200r; stored resolution 3 is index 2 and 960 by 600.
  for (int r = 1; r <= 8; r++)
    resolution_->Append(wxString::Format("%d %s %d%s", 320 * r, kTimes, 200 * r, r == 1 ? " (original)" : ""));
  aa_ = Named(new wxChoice(pbox, wxID_ANY), "antiAliasing", aa_tip);
  aa_->Append("Off");
  // Off sits at index 0 and is stored as 1; 2 to 4 samples sit at indexes 1 to 3 and are stored as
  // 2 to 4.
  for (int a = 2; a <= 4; a++) aa_->Append(wxString::Format("%d %s %d samples", a, kTimes, a));
  auto *pgrid = Grid(pbox, 2, 1);
  AddRow(pgrid, pbox, "&Graphics:", graphics_tip, graphics_);
  AddRow(pgrid, pbox, "&Resolution:", resolution_tip, resolution_);
  AddRow(pgrid, pbox, "Anti-a&liasing:", aa_tip, aa_);
  picture->Add(pgrid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
  left->Add(picture, wxSizerFlags().Expand().Border(wxBOTTOM, gap));

  far_lod_ = Named(new wxCheckBox(page, wxID_ANY, "Use original &far models at distance"), "farLod",
                   "Off: the full-detail models at every distance, as a powerful computer can. On: the "
                   "original's reduced models for vehicles and some buildings beyond half a map cell, as the "
                   "original game drew them.");
  left->Add(far_lod_);

  // The slider rows, one box per group.
  for (int group = 0; group < 2; group++) {
    auto *box_sizer = new wxStaticBoxSizer(wxVERTICAL, page, EnhancedGroupTitle(group));
    wxWindow *box = box_sizer->GetStaticBox();
    auto *grid = Grid(box, 4, 1);
    for (int i = 0; i < kEnhancedSettingCount; i++) {
      const EnhancedSetting &row = EnhancedSettings()[size_t(i)];
      if (row.group != group) continue;
      EnhancedRow &r = rows_[size_t(i)];
      r.label = Label(box, row.label, row.tooltip);
      // Slider and spin box share the row's range and default; the stored value replaces the
      // default in PutGraphicsControls.
      r.slider = new wxSlider(box, wxID_ANY, row.def, row.min, row.max);
      r.slider->SetName(wxString("slider") + row.key);
      r.slider->SetToolTip(row.tooltip);
      r.slider->SetMinSize(wxSize(page->FromDIP(140), -1));
      r.spin = new wxSpinCtrl(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, row.min,
                              row.max, row.def);
      r.spin->SetName(wxString("spin") + row.key);
      r.spin->SetToolTip(wxString::Format("%s (%d - %d)", row.tooltip, row.min, row.max));
      r.unit = new wxStaticText(box, wxID_ANY, row.unit(row.def));
      r.unit->SetName(wxString("unit") + row.key);
      // Room for the widest wording, so the row keeps its width as it changes.
      int unit_width = 0;
      // Every value from min to max is measured. Example: a range of 0 to 100 measures 101 texts,
      // and the widest sets the minimum width.
      for (int v = row.min; v <= row.max; v++) unit_width = std::max(unit_width, r.unit->GetTextExtent(row.unit(v)).x);
      r.unit->SetMinSize(wxSize(unit_width, -1));
      grid->Add(r.label, kLabelFlags);
      grid->Add(r.slider, wxSizerFlags().Expand().CentreVertical());
      grid->Add(r.spin, kLabelFlags);
      grid->Add(r.unit, kLabelFlags);
      // Slider and spin box mirror each other, and each refreshes the unit text from the spin
      // box's value.
      r.slider->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent &) {
        rows_[size_t(i)].spin->SetValue(rows_[size_t(i)].slider->GetValue());
        UpdateUnit(i);
      });
      r.spin->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent &) {
        rows_[size_t(i)].slider->SetValue(rows_[size_t(i)].spin->GetValue());
        UpdateUnit(i);
      });
    }
    box_sizer->Add(grid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
    // The lights check box sits in the second group's box, below its rows.
    if (group == 1) {
      enhanced_lights_ = Named(new wxCheckBox(box, wxID_ANY, "&Enhanced lights"), "enhancedLights",
                               "Headlight beams with soft edges and their own strength by day and at night. Off: "
                               "the original's beams, at full strength with a hard edge.");
      box_sizer->Add(enhanced_lights_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, page->FromDIP(6)));
    }
    right->Add(box_sizer, wxSizerFlags().Expand().Border(wxBOTTOM, gap));
  }
  graphics_->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { UpdateGraphicsEnabled(); });
  auto *defaults = Named(new wxButton(page, wxID_ANY, "&Default"), "default",
                         "Put every setting back as it was when the launcher was new.");
  // Only the controls take the defaults; settings_ changes on Apply, and Cancel puts the applied
  // values back.
  defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PutGraphicsControls(DefaultSettings(defaults_)); });
  FinishTwoColumnPage(p, PageButtons(page, kGraphicsPage, defaults));
  return page;
}

void LauncherFrame::UpdateUnit(int row) {
  const EnhancedRow &r = rows_[size_t(row)];
  // Reads the spin box, which both handlers keep equal to the slider.
  r.unit->SetLabel(EnhancedSettings()[size_t(row)].unit(r.spin->GetValue()));
}

void LauncherFrame::UpdateGraphicsEnabled() {
  // Anything but Original, including no selection, counts as enhanced. Window size and full screen
  // stay enabled in both modes.
  bool enhanced = graphics_->GetSelection() != 1;
  for (wxWindow *w : std::initializer_list<wxWindow *>{resolution_, aa_, enhanced_lights_, far_lod_})
    w->Enable(enhanced);
  for (const EnhancedRow &r : rows_) {
    r.slider->Enable(enhanced);
    r.spin->Enable(enhanced);
    r.unit->Enable(enhanced);
  }
}

void LauncherFrame::PutGraphicsControls(const LauncherSettings &s) {
  scale_->SetSelection(s.scale - 1);
  fullscreen_->SetValue(s.fullscreen);
  graphics_->SetSelection(s.classic ? 1 : 0);
  resolution_->SetSelection(s.resolution - 1);
  aa_->SetSelection(s.anti_aliasing - 1);
  enhanced_lights_->SetValue(s.enhanced_lights);
  far_lod_->SetValue(s.far_lod);
  for (int i = 0; i < kEnhancedSettingCount; i++) {
    // Reads the field through the same member pointer TakeControls writes.
    int v = s.*EnhancedSettings()[size_t(i)].field;
    rows_[size_t(i)].slider->SetValue(v);
    rows_[size_t(i)].spin->SetValue(v);
    UpdateUnit(i);
  }
  // Enabling follows the Original selection just set.
  UpdateGraphicsEnabled();
}

// ---------------------------------------------------------------- Key bindings page

wxWindow *LauncherFrame::CreateKeysPage(wxSimplebook *book) {
  TwoColumnPage p = StartTwoColumnPage(book,
                                       "Click a key to change it. Keys are the keyboard's places, whatever its "
                                       "layout. They apply while you drive; the menus keep the game's own keys.");
  wxPanel *page = p.page;
  wxBoxSizer *left = p.left, *right = p.right;
  int gap = p.gap;
  // One box per key group; each action's button goes into the box of its group.
  for (int g = 0; g < keys::kGroupCount; g++) {
    auto *box_sizer = new wxStaticBoxSizer(wxVERTICAL, page, keys::GroupTitle(keys::Group(g)));
    wxWindow *box = box_sizer->GetStaticBox();
    auto *grid = Grid(box, 2, 0);
    for (int i = 0; i < keys::kActionCount; i++) {
      const keys::Action &action = keys::Actions()[size_t(i)];
      if (action.group != g) continue;
      // The first label is the default key; RelabelKeys sets the bound one when the page is
      // filled.
      auto *button = new wxButton(box, wxID_ANY, keys::ButtonLabel(action.default_code));
      button->SetName(wxString("key_") + action.name);
      button->SetMinSize(wxSize(page->FromDIP(130), -1));
      button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent &) { AskKey(i); });
      key_buttons_[size_t(i)] = button;
      grid->Add(new wxStaticText(box, wxID_ANY, action.label), kLabelFlags);
      grid->Add(button, wxSizerFlags().Expand());
    }
    box_sizer->Add(grid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
    (g == keys::kDriving || g == keys::kCar ? left : right)
        ->Add(box_sizer, wxSizerFlags().Expand().Border(wxBOTTOM, gap));
  }
  auto *kept = new wxStaticBoxSizer(wxVERTICAL, page, "Keys that keep their job");
  wxWindow *kbox = kept->GetStaticBox();
  auto *kgrid = Grid(kbox, 2, 1);
  // Display only: these keys are not bindable.
  const char *const pairs[][2] = {{"Keypad 8 2 4 6", "accelerate, brake, steer"},
                                  {"Enter + Up / Down", "the gear gates"},
                                  {"Esc", "leave the race or the game"},
                                  {"Alt+Enter", "full screen"}};
  for (const auto &pair : pairs) {
    auto *key = new wxStaticText(kbox, wxID_ANY, pair[0]);
    key->SetFont(key->GetFont().Bold());
    kgrid->Add(key);
    kgrid->Add(new wxStaticText(kbox, wxID_ANY, pair[1]));
  }
  kept->Add(kgrid, wxSizerFlags().Expand().Border(wxALL, page->FromDIP(6)));
  right->Add(kept, wxSizerFlags().Expand());
  auto *defaults = Named(new wxButton(page, wxID_ANY, "&Default"), "default", "Put every key back as the game has it.");
  // Only the working copy changes; Apply makes it the applied bindings.
  defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    page_keys_ = keys::DefaultBindings();
    RelabelKeys();
  });
  FinishTwoColumnPage(p, PageButtons(page, kKeysPage, defaults));
  return page;
}

void LauncherFrame::RelabelKeys() {
  // Uses the Keys page font when the page exists, else the frame's.
  const wxFont normal = pages_[kKeysPage] ? pages_[kKeysPage]->GetFont() : GetFont();
  for (int i = 0; i < keys::kActionCount; i++) {
    const keys::Action &action = keys::Actions()[size_t(i)];
    int code = page_keys_[size_t(i)];
    wxButton *button = key_buttons_[size_t(i)];
    button->SetLabel(keys::ButtonLabel(code));
    // Bold marks a key that differs from the game's default.
    button->SetFont(code != action.default_code ? normal.Bold() : normal);
    button->SetToolTip(wxString::Format("%s: %s. Click to change it.", action.label, keys::DisplayText(code)));
  }
  // New labels can change the buttons' widths, so the page is laid out again.
  if (pages_[kKeysPage]) pages_[kKeysPage]->Layout();
}

void LauncherFrame::AskKey(int action) {
  keys::KeyDialog dialog(this, keys::Actions()[size_t(action)].label);
  // Cancel in the dialog leaves the working bindings as they were.
  if (dialog.ShowModal() != wxID_OK) return;
  // Assign may ask a yes/no question through this callback, shown as a message box; only the
  // working copy changes.
  keys::Assign(page_keys_, action, dialog.Code(), [this](const wxString &question) {
    wxMessageDialog ask(this, question, "Key bindings", wxYES_NO | wxICON_QUESTION);
    return ask.ShowModal() == wxID_YES;
  });
  RelabelKeys();
}

// The launcher's window under a display: opening, pages, Apply, Cancel and
// Esc, the folder check, the key editor, the preferences, the window
// position, and Play starting a stand-in game.
#include "window_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hcd_test_support.h"
#include "launcher_fixture.h"
#include "ui/frame.h"
#include "ui/key_dialog.h"

namespace {

// Answers the modal dialogs the window opens: message boxes are recorded
// and answered, other dialogs go to `handler`.
class DialogScript : public wxModalDialogHook {
 public:
  // Registering in the constructor hooks every modal dialog opened while the script object exists.
  // Tests therefore declare it just before the action that opens the dialog.
  DialogScript() { Register(); }
  // In wxModalDialogHook, a return value other than wxID_NONE makes ShowModal return that value
  // without showing the dialog. Returning wxID_NONE lets the dialog run its own modal loop.
  int Enter(wxDialog *dialog) override {
    // Message boxes are never shown. Their captions and texts are kept in the order they came, so
    // index 0 is the first box.
    if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
      captions.push_back(box->GetCaption());
      messages.push_back(box->GetMessage());
      return answer;
    }
    // With no handler, an unexpected dialog fails the test and is answered Cancel, so the run
    // continues instead of blocking.
    if (handler) return handler(dialog);
    ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_string();
    return wxID_CANCEL;
  }
  void Exit(wxDialog *) override {}

  // The default answer is OK. Tests that face a yes/no question set wxID_YES.
  int answer = wxID_OK;
  std::vector<wxString> captions, messages;
  std::function<int(wxDialog *)> handler;
};

// True while a process that this one started has not ended yet.
bool ChildRunning() {
  // Scans /proc, so it works only on Linux. A child in state Z (exited, not yet reaped) or X
  // (dead) counts as ended.
  const pid_t self = getpid();
  for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold anything but ends at
    // the last parenthesis.
    size_t name_end = line.rfind(')');
    char state = 0;
    int ppid = 0;
    // Entries without a readable stat line or without this shape are skipped, for example files in
    // /proc that are not process folders.
    if (name_end == std::string::npos || sscanf(line.c_str() + name_end + 1, " %c %d", &state, &ppid) != 2)
      continue;
    if (ppid == self && state != 'Z' && state != 'X') return true;
  }
  return false;
}

// A key press as the toolkit delivers it: X11 key code = Linux key code + 8.
wxKeyEvent KeyPress(int wx_key, int evdev, bool ctrl = false, bool shift = false) {
  // wxEVT_CHAR_HOOK is the event the dialog's key handling receives. m_rawFlags carries the X11
  // key code, for example Linux code 106 becomes 114.
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = wx_key;
  event.m_rawFlags = wxUint32(evdev + 8);
  // Both the control and the raw control flags are set, so a check on either one sees Ctrl.
  event.SetControlDown(ctrl);
  event.SetRawControlDown(ctrl);
  event.SetShiftDown(shift);
  return event;
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped tests would pass unseen: without a display they fail.
    if (!g_have_display) GTEST_FAIL() << "no display could be opened: run the window tests under Xvfb "
                                         "(scripts/test.sh does)";
    game_ = test_temp_dir("window-game");
    WriteGameFolder(game_, OneCarTwoCourses());
    record_dir_ = test_temp_dir("window-record");
    record_ = record_dir_ + "/argv";
    setenv("HCD_STUB_RECORD", record_.c_str(), 1);
    Store({{"/Game/GameFolder", game_}, {"/Game/Program", HCD_LAUNCHER_STUB}});
  }
  void TearDown() override {
    // Close(true) closes without asking. The pump then lets the toolkit finish destroying the
    // window before the folders go.
    if (frame_) {
      frame_->Close(true);
      Pump();
    }
    test_remove_tree(game_);
    test_remove_tree(record_dir_);
  }

  // The settings file holds exactly these entries.
  static void Store(const std::vector<std::pair<const char *, std::string>> &entries) {
    // The frame uses the same config object. Flush puts the entries on disk before the frame reads
    // them.
    wxFileConfig &config = LauncherConfig();
    config.DeleteAll();
    for (const auto &[key, value] : entries) config.Write(key, wxString::FromUTF8(value));
    config.Flush();
  }
  static wxString Stored(const char *key) {
    // A separate reader on the file sees only what the launcher has flushed to disk, never unsaved
    // changes in memory. A missing key reads as "(absent)".
    wxFileConfig check("t", "t", SettingsFilePath(), "", wxCONFIG_USE_LOCAL_FILE);
    return check.Read(key, "(absent)");
  }
  static void Pump() {
    // Several rounds are run so that events posted by handlers in one round are handled in a later
    // one.
    for (int i = 0; i < 3; i++) {
      wxTheApp->ProcessPendingEvents();
      wxYield();
      wxTheApp->ProcessIdle();
    }
  }

  LauncherFrame *Open(const wxString &game_dir = wxString()) {
    // frame_ is kept so TearDown can close it. An empty game_dir means no command-line folder.
    frame_ = new LauncherFrame(game_dir);
    frame_->Show();
    Pump();
    return frame_;
  }
  template <typename T>
  T *Find(const char *name, LauncherFrame::Page page) {
    // The search covers only the given page's window tree, by window name. A missing control is
    // reported and gives null, and so does a control of another type.
    wxWindow *w = wxWindow::FindWindowByName(name, frame_->PageWindow(page));
    EXPECT_NE(w, nullptr) << name;
    return dynamic_cast<T *>(w);
  }
  void Click(wxWindow *button) {
    ASSERT_NE(button, nullptr);
    // The event is sent straight to the button's handlers. Command events then travel up to the
    // frame, as a real click would.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    Pump();
  }
  void Command(int id) {
    // Goes to the frame as if the menu item had been chosen.
    wxCommandEvent event(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(event);
    Pump();
  }
  void Key(int wx_key) {
    // Unlike KeyPress, this carries only the key code, with no raw code and no modifiers.
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = wx_key;
    frame_->ProcessWindowEvent(event);
    Pump();
  }
  wxString Status() { return Find<wxStaticText>("status", LauncherFrame::kMainPage)->GetLabel(); }
  std::vector<std::string> Items(wxChoice *choice) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < choice->GetCount(); i++) items.push_back(choice->GetString(i).utf8_string());
    return items;
  }
  // The arguments the stand-in game recorded: it writes them and exits, so
  // this waits until the record is there or no process this one started
  // still runs. The deadline only turns a hang into a failure.
  std::vector<std::string> RecordedArguments() {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (access(record_.c_str(), F_OK) != 0 && ChildRunning() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string bytes = ReadTextFile(record_);
    std::vector<std::string> args;
    // Arguments end with NUL, so "a\0bc\0" splits into "a" and "bc". An empty or missing record
    // gives no arguments.
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find('\0', at);
      args.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    return args;
  }

  LauncherFrame *frame_ = nullptr;
  std::string game_, record_dir_, record_;
};

TEST_F(Window, OpensOnTheMainPageWithTheFolderChecked) {
  Open();
  EXPECT_EQ(frame_->GetTitle(), "Hillcrest Dash Enhanced");
  EXPECT_EQ(frame_->CurrentPage(), LauncherFrame::kMainPage);
  // The fixture's course_choice of 1 shows as Coast Road, and its stored skill of 2 shows as 3.
  EXPECT_EQ(frame_->GetIcons().GetIconCount(), 7u);
  EXPECT_EQ(Status(), "Found 1 car and 2 courses.");
  EXPECT_TRUE(Find<wxButton>("play", LauncherFrame::kMainPage)->IsEnabled());
  EXPECT_EQ(Items(Find<wxChoice>("car", LauncherFrame::kStartPage)),
            (std::vector<std::string>{"Default (the game's last choice: Roadster)", "Roadster"}));
  EXPECT_EQ(Items(Find<wxChoice>("course", LauncherFrame::kStartPage)),
            (std::vector<std::string>{"Default (the game's last choice: Coast Road)", "Hill Country", "Coast Road"}));
  EXPECT_EQ(Find<wxChoice>("skill", LauncherFrame::kStartPage)->GetString(0), "Default (the game's last choice: 3)");
  // The loop relies on the page commands having consecutive ids from the Start page to the Keys
  // page.
  for (int id = kCmdStartPage; id <= kCmdKeysPage; id++) EXPECT_TRUE(frame_->GetMenuBar()->IsEnabled(id));
  EXPECT_GE(frame_->GetClientSize().x, frame_->FromDIP(520));
}

TEST_F(Window, FolderAndProgramTextsAreCheckedAsTyped) {
  Open();
  auto *folder = Find<wxTextCtrl>("folder", LauncherFrame::kMainPage);
  auto *program = Find<wxTextCtrl>("program", LauncherFrame::kMainPage);
  auto *play = Find<wxButton>("play", LauncherFrame::kMainPage);
  auto *car = Find<wxChoice>("car", LauncherFrame::kStartPage);
  // The new folder is empty, so the folder check fails. Play and the car list are turned off, and
  // the list falls back to a default entry with no name in it.
  std::string empty = test_temp_dir("window-empty");
  folder->SetValue(wxString::FromUTF8(empty));
  Pump();
  EXPECT_EQ(Status(), "This folder needs the game's files: HDASH.EXE is missing.");
  EXPECT_FALSE(play->IsEnabled());
  EXPECT_FALSE(car->IsEnabled());
  EXPECT_EQ(Items(car), std::vector<std::string>{"Default (the game's last choice)"});
  folder->SetValue(wxString::FromUTF8(game_));
  Pump();
  EXPECT_EQ(Status(), "Found 1 car and 2 courses.");
  // Only the program path is bad here. Play is off, but the car list stays on because the folder
  // is fine.
  program->SetValue(wxString::FromUTF8(empty + "/hcdash-enhanced"));
  Pump();
  EXPECT_EQ(Status(), "hcdash-enhanced isn't there.");
  EXPECT_FALSE(play->IsEnabled());
  EXPECT_TRUE(car->IsEnabled());
  test_remove_tree(empty);
}

// A folder given on the launcher's command line is for that run: saving
// keeps the stored folder, unless the player types another one.
TEST_F(Window, CommandLineFolderReplacesTheStoredOneForThisRunOnly) {
  std::string other = test_temp_dir("window-other"), typed = test_temp_dir("window-typed");
  Open(wxString::FromUTF8(other));
  EXPECT_EQ(Find<wxTextCtrl>("folder", LauncherFrame::kMainPage)->GetValue(), wxString::FromUTF8(other));
  EXPECT_EQ(Status(), "This folder needs the game's files: HDASH.EXE is missing.");
  // The folder is in use for this run. Apply below still stores the folder from the settings file.
  EXPECT_EQ(frame_->Settings().game_folder, wxString::FromUTF8(other));
  Command(kCmdOptionsPage);
  Click(Find<wxButton>("apply", LauncherFrame::kOptionsPage));  // saves
  EXPECT_EQ(Stored("/Game/GameFolder"), wxString::FromUTF8(game_));
  frame_->Close(true);
  Pump();
  frame_ = nullptr;
  // Closing saves too, and the stored folder still doesn't change.
  EXPECT_EQ(Stored("/Game/GameFolder"), wxString::FromUTF8(game_)) << "saved on closing";

  Open(wxString::FromUTF8(other));
  // A folder typed by the player replaces the command-line one, and closing stores it.
  Find<wxTextCtrl>("folder", LauncherFrame::kMainPage)->SetValue(wxString::FromUTF8(typed));
  Pump();
  frame_->Close(true);
  Pump();
  frame_ = nullptr;
  EXPECT_EQ(Stored("/Game/GameFolder"), wxString::FromUTF8(typed));
  test_remove_tree(other);
  test_remove_tree(typed);
}

TEST_F(Window, SettingsPagesComeFromTheMenuAndGoBack) {
  Open();
  const std::pair<int, LauncherFrame::Page> pages[] = {{kCmdStartPage, LauncherFrame::kStartPage},
                                                       {kCmdOptionsPage, LauncherFrame::kOptionsPage},
                                                       {kCmdGraphicsPage, LauncherFrame::kGraphicsPage},
                                                       {kCmdKeysPage, LauncherFrame::kKeysPage}};
  for (const auto &[command, page] : pages) {
    SCOPED_TRACE(command);
    Command(command);
    EXPECT_EQ(frame_->CurrentPage(), page);
    EXPECT_TRUE(frame_->PageWindow(page)->IsShown());
    for (int id = kCmdStartPage; id <= kCmdKeysPage; id++) EXPECT_FALSE(frame_->GetMenuBar()->IsEnabled(id));
    // The page's width: 520, or its best width and at least 780. The tests'
    // display has no window manager to overrule it: the size is there at once.
    int best = frame_->ToDIP(frame_->PageWindow(page)->GetBestSize().x);
    EXPECT_EQ(frame_->ToDIP(frame_->GetClientSize().x), best <= 520 ? 520 : std::max(780, best));
    Click(Find<wxButton>("cancel", page));
    EXPECT_EQ(frame_->CurrentPage(), LauncherFrame::kMainPage);
    for (int id = kCmdStartPage; id <= kCmdKeysPage; id++) EXPECT_TRUE(frame_->GetMenuBar()->IsEnabled(id));
  }
}

TEST_F(Window, ApplyKeepsAndSavesCancelAndEscPutBack) {
  Open();
  // Pages exist while hidden, so their controls can be found before the page is opened.
  auto *speed = Find<wxSpinCtrl>("gameSpeed", LauncherFrame::kOptionsPage);
  auto *sound = Find<wxChoice>("sound", LauncherFrame::kOptionsPage);
  Command(kCmdOptionsPage);
  // The fixture stores no game speed, so the control shows 14.
  EXPECT_EQ(speed->GetValue(), 14);
  speed->SetValue(20);
  // Selection 1 of the sound choice is stored as Speaker 1.
  sound->SetSelection(1);
  Click(Find<wxButton>("apply", LauncherFrame::kOptionsPage));
  EXPECT_EQ(frame_->CurrentPage(), LauncherFrame::kMainPage);
  EXPECT_EQ(frame_->Settings().frame_ticks, 20);
  EXPECT_TRUE(frame_->Settings().speaker);
  EXPECT_EQ(Stored("/Game/GameSpeed"), "20");
  EXPECT_EQ(Stored("/Game/Speaker"), "1");
  // The default folder is not the one in use: it is stored as typed.
  EXPECT_EQ(Stored("/Game/GameFolder"), wxString::FromUTF8(game_));

  Command(kCmdOptionsPage);
  speed->SetValue(30);
  // Cancel puts back the last applied value, 20, not the value first shown, 14.
  Click(Find<wxButton>("cancel", LauncherFrame::kOptionsPage));
  EXPECT_EQ(speed->GetValue(), 20);
  EXPECT_EQ(frame_->Settings().frame_ticks, 20);
  EXPECT_EQ(Stored("/Game/GameSpeed"), "20");

  Command(kCmdGraphicsPage);
  auto *graphics = Find<wxChoice>("graphics", LauncherFrame::kGraphicsPage);
  graphics->SetSelection(1);
  // On a settings page, Esc acts like Cancel.
  Key(WXK_ESCAPE);
  EXPECT_EQ(frame_->CurrentPage(), LauncherFrame::kMainPage);
  EXPECT_EQ(graphics->GetSelection(), 0);
  EXPECT_FALSE(frame_->Settings().classic);
  // Esc on the main page does nothing.
  Key(WXK_ESCAPE);
  EXPECT_EQ(frame_->CurrentPage(), LauncherFrame::kMainPage);
}

TEST_F(Window, GraphicsPageSlidersOriginalAndDefault) {
  // Stored Classic 1 opens in the original view. Stored Resolution 2 shows as selection 1.
  Store({{"/Game/GameFolder", game_}, {"/Game/Program", HCD_LAUNCHER_STUB}, {"/Game/Haze", "40"},
         {"/Game/Classic", "1"}, {"/Game/Resolution", "2"}});
  Open();
  Command(kCmdGraphicsPage);
  const auto page = LauncherFrame::kGraphicsPage;
  auto *slider = Find<wxSlider>("sliderHaze", page);
  auto *spin = Find<wxSpinCtrl>("spinHaze", page);
  auto *unit = Find<wxStaticText>("unitHaze", page);
  auto *resolution = Find<wxChoice>("resolution", page);
  EXPECT_EQ(slider->GetValue(), 40);
  EXPECT_EQ(resolution->GetSelection(), 1);
  // Original: the enhanced view's controls are off.
  EXPECT_FALSE(slider->IsEnabled());
  EXPECT_FALSE(resolution->IsEnabled());
  EXPECT_FALSE(Find<wxCheckBox>("enhancedLights", page)->IsEnabled());
  EXPECT_TRUE(Find<wxChoice>("windowSize", page)->IsEnabled());

  // SetValue on a spin control sends no event, so the test sends wxEVT_SPINCTRL itself to make the
  // slider and unit label follow.
  spin->SetValue(0);
  wxSpinEvent changed(wxEVT_SPINCTRL, spin->GetId());
  changed.SetEventObject(spin);
  spin->ProcessWindowEvent(changed);
  EXPECT_EQ(slider->GetValue(), 0);
  // A value of 0 labels the haze as off.
  EXPECT_EQ(unit->GetLabel(), "% (off)");

  // Default returns to the enhanced view (selection 0), with haze 70 and resolution selection 3.
  // Apply then stores Classic as 0.
  Click(Find<wxButton>("default", page));
  EXPECT_EQ(Find<wxChoice>("graphics", page)->GetSelection(), 0);
  EXPECT_TRUE(slider->IsEnabled());
  EXPECT_EQ(slider->GetValue(), 70);
  EXPECT_EQ(spin->GetValue(), 70);
  EXPECT_EQ(unit->GetLabel(), "%");
  EXPECT_EQ(resolution->GetSelection(), 3);
  EXPECT_EQ(Find<wxStaticText>("unitMotion", page)->GetLabel(), "% (smooth)");
  Click(Find<wxButton>("apply", page));
  EXPECT_FALSE(frame_->Settings().classic);
  EXPECT_EQ(frame_->Settings().haze, 70);
  EXPECT_EQ(Stored("/Game/Classic"), "0");
}

TEST_F(Window, KeyEditorTakesAKeyAndAsksBeforeTakingAnother) {
  Open();
  DialogScript script;
  script.answer = wxID_YES;
  wxString refusal;
  // Ctrl alone waits; Keypad 8 is refused; Ctrl+Right is taken.
  script.handler = [&](wxDialog *dialog) {
    auto *keys_dialog = dynamic_cast<keys::KeyDialog *>(dialog);
    EXPECT_NE(keys_dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Press new key");
    // Because the handler returns wxID_NONE, the dialog really runs. CallAfter feeds the keys once
    // its modal loop is going, and ending the modal loop if it is still open keeps a miss from
    // hanging the test.
    dialog->CallAfter([keys_dialog, &refusal] {
      keys_dialog->TakeKey(KeyPress(WXK_CONTROL, 29, true));
      keys_dialog->TakeKey(KeyPress(WXK_NUMPAD8, 72));
      // Read between the keypad press and Ctrl+Right, while the refusal text is still set.
      refusal = keys_dialog->Refusal();
      keys_dialog->TakeKey(KeyPress(WXK_RIGHT, 106, true));
      if (keys_dialog->IsModal()) keys_dialog->EndModal(wxID_CANCEL);
    });
    return int(wxID_NONE);
  };
  Command(kCmdKeysPage);
  auto *left = Find<wxButton>("key_steer_left", LauncherFrame::kKeysPage);
  auto *right = Find<wxButton>("key_steer_right", LauncherFrame::kKeysPage);
  EXPECT_EQ(left->GetLabel(), "Left");
  Click(left);
  EXPECT_EQ(refusal, "The keypad's 8, 2, 4 and 6 keep their job: accelerate, brake and steer.");
  EXPECT_EQ(left->GetLabel(), "Ctrl+Right");
  // A key nobody holds is taken without a question box.
  EXPECT_TRUE(script.messages.empty());  // Ctrl+Right belonged to nobody

  // Plain Right belongs to "Steer right": asked, and Yes takes it.
  script.handler = [&](wxDialog *dialog) {
    auto *keys_dialog = dynamic_cast<keys::KeyDialog *>(dialog);
    dialog->CallAfter([keys_dialog] { keys_dialog->TakeKey(KeyPress(WXK_RIGHT, 106)); });
    return int(wxID_NONE);
  };
  Click(left);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.captions[0], "Key bindings");
  EXPECT_EQ(script.messages[0],
            "Right is already the key for Steer right.\n\nUse it for Steer left instead? Steer right will have no key.");
  EXPECT_EQ(left->GetLabel(), "Right");
  EXPECT_EQ(right->GetLabel(), "(none)");
  // A bold label marks a binding that differs from its default. After Default below, Right on
  // Steer right is normal weight again.
  EXPECT_TRUE(left->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(right->GetToolTipText(), "Steer right: (none). Click to change it.");
  // Edits on the page don't reach the key list until Apply.
  EXPECT_EQ(frame_->BuildKeyList(), "");  // not applied yet
  Click(Find<wxButton>("apply", LauncherFrame::kKeysPage));
  // A cleared key is stored as 0 and listed as 0x0.
  EXPECT_EQ(frame_->BuildKeyList(), "steer_left=0x14D,steer_right=0x0");
  EXPECT_EQ(Stored("/Keys/steer_right"), "0");

  // Esc in the dialog cancels; No key clears; Cancel on the page puts back.
  Command(kCmdKeysPage);
  // Esc in the dialog cancels, so the binding stays "Right".
  script.handler = [&](wxDialog *dialog) {
    auto *keys_dialog = dynamic_cast<keys::KeyDialog *>(dialog);
    dialog->CallAfter([keys_dialog] { keys_dialog->TakeKey(KeyPress(WXK_ESCAPE, 1)); });
    return int(wxID_NONE);
  };
  Click(left);
  EXPECT_EQ(left->GetLabel(), "Right");
  script.handler = [&](wxDialog *dialog) {
    // Presses the dialog's noKey button by event, which leaves the action with no key.
    dialog->CallAfter([dialog] {
      wxWindow *none = wxWindow::FindWindowByName("noKey", dialog);
      wxCommandEvent pressed(wxEVT_BUTTON, none->GetId());
      pressed.SetEventObject(none);
      none->ProcessWindowEvent(pressed);
    });
    return int(wxID_NONE);
  };
  Click(left);
  EXPECT_EQ(left->GetLabel(), "(none)");
  // Default changes only the page. The following Cancel puts back the applied bindings, so the key
  // list is unchanged.
  Click(Find<wxButton>("default", LauncherFrame::kKeysPage));
  EXPECT_EQ(right->GetLabel(), "Right");
  EXPECT_FALSE(right->GetFont().GetWeight() > wxFONTWEIGHT_NORMAL);
  Click(Find<wxButton>("cancel", LauncherFrame::kKeysPage));
  EXPECT_EQ(left->GetLabel(), "Right");
  EXPECT_EQ(frame_->BuildKeyList(), "steer_left=0x14D,steer_right=0x0");
}

TEST_F(Window, PlayStartsTheProgramWithTheArgumentVector) {
  // These turn into arguments: GameSpeed 20 gives "--frame-ticks 20", Classic 1 gives "--classic",
  // and the decimal key 17 gives "accelerate=0x11".
  Store({{"/Game/GameFolder", game_},
         {"/Game/Program", HCD_LAUNCHER_STUB},
         {"/Game/GameSpeed", "20"},
         {"/Game/Classic", "1"},
         {"/Keys/accelerate", "17"}});
  Open();
  Command(kCmdStartPage);
  // Index 0 of each choice is the default entry, so car 1 is CROAD and skill 3 gives "--skill 3".
  Find<wxChoice>("car", LauncherFrame::kStartPage)->SetSelection(1);
  Find<wxChoice>("skill", LauncherFrame::kStartPage)->SetSelection(3);
  Click(Find<wxButton>("apply", LauncherFrame::kStartPage));
  // The script is declared before Play, so any error box would be caught and recorded. None is
  // expected.
  DialogScript script;
  Click(Find<wxButton>("play", LauncherFrame::kMainPage));
  EXPECT_TRUE(script.messages.empty());
  // The first recorded argument is the program path itself.
  EXPECT_EQ(RecordedArguments(),
            (std::vector<std::string>{HCD_LAUNCHER_STUB, "--game-dir", game_, "--scale", "3", "--frame-ticks", "20",
                                      "--sound", "adlib", "--finish-marker", "1", "--random-rivals", "1",
                                      "--weather-fix", "1", "--weight", "1", "--res-scale", "4", "--classic",
                                      "--keys", "accelerate=0x11", "--car", "CROAD", "--skill", "3"}));
  // Play saved first; the launcher stays open.
  EXPECT_EQ(Stored("/Game/Car"), "CROAD");
  EXPECT_TRUE(frame_->IsShown());
}

TEST_F(Window, PlayReportsAProgramThatCannotStart) {
  // A plain text file with mode 0644 can't be executed. The system's reason, "Permission denied",
  // appears under the launcher's message, with the window title as caption.
  std::string plain = record_dir_ + "/hcdash-enhanced";
  WriteTextFile(plain, "not a program\n");
  chmod(plain.c_str(), 0644);
  Store({{"/Game/GameFolder", game_}, {"/Game/Program", plain}});
  Open();
  DialogScript script;
  Click(Find<wxButton>("play", LauncherFrame::kMainPage));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.captions[0], "Hillcrest Dash Enhanced");
  EXPECT_EQ(script.messages[0], "Couldn't start hcdash-enhanced.\n\nPermission denied");
}

TEST_F(Window, PreferencesSetAlwaysOnTop) {
  Open();
  EXPECT_FALSE(frame_->GetWindowStyleFlag() & wxSTAY_ON_TOP);
  DialogScript script;
  // The handler ticks the box and returns OK without showing the dialog. The frame then applies
  // and stores what the dialog holds.
  script.handler = [](wxDialog *dialog) {
    EXPECT_EQ(dialog->GetTitle(), "Preferences");
    dynamic_cast<wxCheckBox *>(wxWindow::FindWindowByName("alwaysOnTop", dialog))->SetValue(true);
    return int(wxID_OK);
  };
  Command(wxID_PREFERENCES);
  EXPECT_TRUE(frame_->GetWindowStyleFlag() & wxSTAY_ON_TOP);
  EXPECT_EQ(Stored("/Preferences/AlwaysOnTop"), "1");
}

TEST_F(Window, StoredPositionIsUsedOnlyWhenItIsOnADisplay) {
  // Where a window without a stored position goes: the centre.
  Open();
  // With no stored position, the window is centred. That position is the reference for the rows
  // that are rejected.
  wxPoint centred = frame_->GetPosition();
  frame_->Close(true);
  Pump();
  frame_ = nullptr;
  EXPECT_NE(Stored("/Windows/Game"), "(absent)");  // closing saved it

  // Only two numbers, "x,y", that fall on a display are used. Text, one number, three numbers, an
  // off-screen point and an empty string all fall back to the centre.
  const std::pair<const char *, std::optional<wxPoint>> rows[] = {
      {"40,50", wxPoint(40, 50)}, {"abc", std::nullopt},        {"40", std::nullopt},
      {"40,50,60", std::nullopt}, {"-5000,-5000", std::nullopt}, {"", std::nullopt},
  };
  for (const auto &[text, expected] : rows) {
    SCOPED_TRACE(text);
    // Store clears everything, so each row is the only stored position.
    Store({{"/Game/GameFolder", game_}, {"/Game/Program", HCD_LAUNCHER_STUB}, {"/Windows/Game", text}});
    Open();
    EXPECT_EQ(frame_->GetPosition(), expected.value_or(centred));
    frame_->Close(true);
    Pump();
    frame_ = nullptr;
  }
}

}  // namespace

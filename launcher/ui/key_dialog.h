// The "Press new key" dialog of the Key bindings page.
#pragma once

#include <wx/dialog.h>

class wxKeyEvent;
class wxStaticText;

namespace keys {

class KeyDialog : public wxDialog {
 public:
  KeyDialog(wxWindow *parent, const wxString &label);
  // The chosen code after wxID_OK (0 for "No key").
  int Code() const { return code_; }
  // Takes one key press, as the dialog does before any control sees it.
  void TakeKey(const wxKeyEvent &event);
  // The refusal line.
  wxString Refusal() const;

 private:
  void Finish(int result);

  int code_ = 0;
  wxStaticText *refusal_ = nullptr;
};

// The key's set-1 scan code and extended flag from a key event, 0 when the
// platform gives none the game knows.
int HardwareCode(const wxKeyEvent &event);

}  // namespace keys

// The "Press new key" dialog.
#include "key_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/keys.h"

namespace keys {

KeyDialog::KeyDialog(wxWindow *parent, const wxString &label)
    : wxDialog(parent, wxID_ANY, "Press new key") {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *ask = new wxStaticText(this, wxID_ANY, "Press the new key for " + label + ".");
  ask->SetFont(ask->GetFont().Bold());
  top->Add(ask, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(12)));
  top->Add(new wxStaticText(this, wxID_ANY, "Shift, Ctrl or Alt can be held with it. Esc cancels."),
           wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(12)));
  // Fixed size with a 420 DIP minimum width, so a refusal text does not resize the dialog.
  refusal_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  refusal_->SetName("refusal");
  refusal_->SetMinSize(FromDIP(wxSize(420, -1)));
  top->Add(refusal_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(12)));

  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *none = new wxButton(this, wxID_ANY, "&No key");
  none->SetName("noKey");
  none->SetToolTip("Leave this action without a key.");
  none->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    // Code 0 stands for no key and ends the dialog as accepted.
    code_ = 0;
    Finish(wxID_OK);
  });
  // The wxID_CANCEL id gives this button the dialog's standard cancel handling.
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->AddStretchSpacer();
  buttons->Add(none, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
  buttons->Add(cancel);
  top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, FromDIP(12)));
  SetSizerAndFit(top);
  CentreOnParent();

  // Keys are taken before any control sees them, Enter and Space included.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) { TakeKey(event); });
}

void KeyDialog::TakeKey(const wxKeyEvent &event) {
  Press press = InterpretPress(event.GetKeyCode(), HardwareCode(event), event.ShiftDown(),
                               event.RawControlDown(), event.AltDown());
  // Cancel and Accept end the dialog; Refuse shows the reason and keeps it open for another key;
  // Ignore, for example a modifier pressed alone, does nothing.
  switch (press.kind) {
    case Press::kCancel:
      Finish(wxID_CANCEL);
      break;
    case Press::kIgnore:
      break;
    case Press::kRefuse:
      refusal_->SetLabel(press.reason);
      break;
    case Press::kAccept:
      code_ = press.code;
      Finish(wxID_OK);
      break;
  }
}

wxString KeyDialog::Refusal() const { return refusal_->GetLabel(); }

void KeyDialog::Finish(int result) {
  // When TakeKey is called without ShowModal, only the return code is set, so the dialog can be
  // driven outside a modal loop.
  if (IsModal())
    EndModal(result);
  else
    SetReturnCode(result);
}

int HardwareCode(const wxKeyEvent &event) {
#if defined(__WXGTK__)
  // X11 and Wayland key codes are the Linux input codes plus 8.
  return ScanCodeFromEvdev(int(event.GetRawKeyFlags()) - 8);
#elif defined(__WXMSW__)
  // The message's lParam: scan code in bits 16-23, extended key in bit 24.
  unsigned flags = event.GetRawKeyFlags();
  // Keeps the low seven bits of the lParam byte and adds kExtended for bit 24. Example: lParam
  // 0x011C0001 gives 0x1C with kExtended set.
  int code = int((flags >> 16) & 0x7F);
  if (flags & (1u << 24)) code |= kExtended;
  return code;
#else
  (void)event;
  // Other platforms have no hardware code to give.
  return 0;
#endif
}

}  // namespace keys

// The Preferences dialog and the About box.
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app_icon.h"
#include "frame.h"

// The modal dialog lives on the stack and owns its controls. The box starts from always_on_top_,
// and its value is applied only when OK closes the dialog; Cancel changes nothing.
void LauncherFrame::ShowPreferences() {
  wxDialog dialog(this, wxID_ANY, "Preferences");
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *on_top = new wxCheckBox(&dialog, wxID_ANY, "Always on &top");
  on_top->SetName("alwaysOnTop");
  on_top->SetToolTip("Keep the launcher above other windows.");
  on_top->SetValue(always_on_top_);
  // FromDIP scales the 12-pixel border with the screen's DPI, giving 24 pixels at 200 %.
  top->Add(on_top, wxSizerFlags().Border(wxALL, FromDIP(12)));
  top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL),
           wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12)));
  dialog.SetSizerAndFit(top);
  dialog.CentreOnParent();
  if (dialog.ShowModal() == wxID_OK) SetAlwaysOnTop(on_top->GetValue());
}

// A plain dialog with the icon and the links: this platform has no task
// dialog.
void LauncherFrame::ShowAbout() {
  wxDialog dialog(this, wxID_ANY, "About Hillcrest Dash Enhanced");
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  int gap = FromDIP(12);
  // The icon takes the size of standard message-box art, so it looks like a message box's icon.
  // Only the width is passed, since IconImage makes a square of one side.
  wxSize icon_size = wxArtProvider::GetSizeHint(wxART_MESSAGE_BOX, &dialog);
  row->Add(new wxStaticBitmap(&dialog, wxID_ANY, wxBitmap(IconImage(icon_size.x))),
           wxSizerFlags().Border(wxRIGHT, gap));
  auto *text = new wxBoxSizer(wxVERTICAL);
  auto *title = new wxStaticText(&dialog, wxID_ANY, "Hillcrest Dash Enhanced 0.4.0");
  // The title is bold and 1.2 times the dialog's normal font size.
  title->SetFont(title->GetFont().Bold().Scaled(1.2f));
  text->Add(title, wxSizerFlags().Border(wxBOTTOM, FromDIP(8)));
  auto *content = new wxStaticText(&dialog, wxID_ANY,
                                   "Starts hcdash-enhanced, Hillcrest Dash: Open Road (Larkspur, 1990) on SDL3 with "
                                   "a smooth, high-resolution view.");
  // Wrapping at 380 DIP breaks the description into lines instead of widening the dialog.
  content->Wrap(FromDIP(380));
  text->Add(content, wxSizerFlags().Border(wxBOTTOM, FromDIP(8)));
  text->Add(new wxStaticText(&dialog, wxID_ANY, "Written by the Hillcrest Dash Enhanced developers."),
            wxSizerFlags().Border(wxBOTTOM, FromDIP(8)));
  // Clicking a link opens it in the default browser.
  text->Add(new wxHyperlinkCtrl(&dialog, wxID_ANY, "SDL, which runs the game", "https://www.libsdl.org/"));
  text->Add(new wxHyperlinkCtrl(&dialog, wxID_ANY, "wxWidgets, which draws this launcher",
                                "https://www.wxwidgets.org/"));
  row->Add(text, wxSizerFlags(1));
  top->Add(row, wxSizerFlags().Expand().Border(wxALL, gap));
  // With only an OK button, ShowModal's result is ignored.
  top->Add(dialog.CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gap));
  dialog.SetSizerAndFit(top);
  dialog.CentreOnParent();
  dialog.ShowModal();
}

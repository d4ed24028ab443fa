// hcd-launcher-icon DIR SIZE...: writes the launcher's icon as
// DIR/SIZExSIZE/apps/hillcrest-dash-enhanced.png for each size.
#include <cstdio>
#include <cstdlib>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include "ui/app_icon.h"

int main(int argc, char **argv) {
  // At least DIR and one size are needed. Usage errors exit with 2, failures while writing with 1.
  if (argc < 3) {
    fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
    return 2;
  }
  // wxInitializer starts the toolkit without an event loop. The PNG handler must be registered
  // before SaveFile can write PNG.
  wxInitializer init;
  if (!init.IsOk()) return 1;
  wxImage::AddHandler(new wxPNGHandler);
  for (int i = 2; i < argc; i++) {
    // atoi gives 0 for text that isn't a number, which the range check rejects; "48" writes
    // DIR/48x48/apps/hillcrest-dash-enhanced.png.
    int side = atoi(argv[i]);
    if (side < 1 || side > 1024) {
      fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
      return 2;
    }
    wxString dir = wxString::Format("%s/%dx%d/apps", argv[1], side, side);
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxString path = dir + "/hillcrest-dash-enhanced.png";
    if (!IconImage(side).SaveFile(path, wxBITMAP_TYPE_PNG)) {
      fprintf(stderr, "%s: cannot write %s\n", argv[0], static_cast<const char *>(path.utf8_str()));
      return 1;
    }
  }
  return 0;
}

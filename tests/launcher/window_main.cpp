// The launcher's window tests. They need a display (scripts/test.sh runs
// them under Xvfb) and fail when none can be opened.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "hcd_test_support.h"
#include "launcher_fixture.h"
#include "window_test.h"

bool g_have_display = false;

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// A failed toolkit assertion fails the test instead of opening a dialog.
void FailOnAssert(const wxString &file, int line, const wxString &func, const wxString &cond, const wxString &msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string()
                                       << ": " << msg.utf8_string();
}

}  // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  std::string home = IsolateUserFolders();
  wxApp::SetInstance(new TestApp);
  int wx_argc = 1;
  g_have_display = wxEntryStart(wx_argc, argv) && wxTheApp->CallOnInit();
  if (g_have_display) wxSetAssertHandler(FailOnAssert);
  int rc = RUN_ALL_TESTS();
  if (g_have_display) {
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  test_remove_tree(home);
  return rc;
}

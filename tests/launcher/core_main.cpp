// The launcher's logic tests: wxWidgets' base library only, no display.
#include <gtest/gtest.h>

#include <wx/init.h>

#include "hcd_test_support.h"
#include "launcher_fixture.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string home = IsolateUserFolders();
  int rc = 1;
  {
    wxInitializer init;
    if (init.IsOk()) rc = RUN_ALL_TESTS();
  }
  test_remove_tree(home);
  return rc;
}

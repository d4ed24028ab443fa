// The game program from the title through the menus and out again, headless,
// driven by scripted keys: options that persist in PLAYDISK.DAT, car and
// course browsing, the quit question, snapshots of the menu screens.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hcd_test_support.h"
#include "snapshot_probe.h"

namespace {

TEST(GameRun, TitleMenusOptionsBrowsingAndQuit) {
  std::string dir = test_sample_game_dir();
  std::string snaps = test_temp_dir("snaps");
  // Every key waits until a screen looks for it (key_wait). Return skips
  // the title. Esc asks the quit question; N, 3 s of timer ticks later,
  // answers no: the main menu comes back whole and, snapshots being 2 s of
  // ticks apart, is snapshotted. Right, Return: options; 9, Return: skill 9;
  // 1, Return: two players. Right twice, Return: the car; Down: the next
  // car, kept 3 s on screen (the strip scrolls all the while, so a snapshot
  // falls in them); Return. Right three times, Return: the course; Down;
  // Return. Esc asks the quit question again, Y answers it.
  const char *keys =
      "@key_wait=1,0:1C,"
      "@key_wait=1,0:01,@key_wait=1,3:31,"
      "@key_wait=1,0:E04D,@key_wait=1,0:1C,@key_wait=1,0:0A,@key_wait=1,0:1C,"
      "@key_wait=1,0:02,@key_wait=1,0:1C,"
      "@key_wait=1,0:E04D,@key_wait=1,0:E04D,@key_wait=1,0:1C,@key_wait=1,0:E050,"
      "@key_wait=1,3:1C,"
      "@key_wait=1,0:E04D,@key_wait=1,0:E04D,@key_wait=1,0:E04D,@key_wait=1,0:1C,"
      "@key_wait=1,0:E050,@key_wait=1,0:1C,"
      "@key_wait=1,0:01,@key_wait=1,0:15";
  run_result r = test_run({HCD_GAME_BIN, "--game-dir", dir},
                          {std::string("HCD_KEYS=") + keys, "HCD_SNAPSHOT_DIR=" + snaps});
  EXPECT_EQ(r.code, 0) << r.err;

  std::vector<unsigned char> disk = test_read_file(dir + "/PLAYDISK.DAT");
  ASSERT_EQ(disk.size(), 179u);
  EXPECT_EQ(disk[166], 1);  // car_choice: the second car
  EXPECT_EQ(disk[170], 1);  // course_choice: the second course
  EXPECT_EQ(disk[172], 8);  // skill 9
  EXPECT_EQ(disk[176], 2);  // two players
  EXPECT_EQ(disk[177], 0);  // no rivals

  int main_menus = 0, car_screens = 0, count = 0;
  for (const auto &entry : std::filesystem::directory_iterator(snaps)) {
    SDL_Surface *s = SDL_LoadBMP(entry.path().c_str());
    ASSERT_NE(s, nullptr) << entry.path();
    count++;
    if (matches(s, MAIN_MENU, std::size(MAIN_MENU))) main_menus++;
    if (matches(s, CAR_SCREEN, std::size(CAR_SCREEN))) car_screens++;
    SDL_DestroySurface(s);
  }
  EXPECT_GE(count, 3);  // the first picture, the main menu, the car
  EXPECT_GE(main_menus, 1);
  EXPECT_GE(car_screens, 1);
  test_remove_tree(snaps);
  test_remove_tree(dir);
}

}  // namespace

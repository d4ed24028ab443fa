// The sample game generator as a player runs it: it writes into an empty
// folder or over its own earlier output, refuses a folder with a game
// program it did not write unless forced, and keeps the archive directory
// clear of the data the game overwrites.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "sample/sample_files.h"
#include "sample/sample_game.h"

namespace {

struct folder_row {
  const char *what;
  std::function<void(const std::string &dir)> before;  // what the folder holds
  bool force;
  int code;
  const char *foreign;  // the program named in the refusal, "" when written
};

std::vector<unsigned char> own_program() { return sample_program_file(); }

// Every file of a folder with its bytes (nothing when the folder is not there).
std::map<std::string, std::vector<unsigned char>> folder_contents(const std::string &dir) {
  std::map<std::string, std::vector<unsigned char>> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    files[it->path().filename().string()] = test_read_file(it->path().string());
  return files;
}

TEST(SampleGenerator, RefusesAFolderWithAGameProgramItDidNotWrite) {
  const std::vector<unsigned char> player_program = {'M', 'Z', 'p', 'l', 'a', 'y', 'e', 'r'};
  const folder_row rows[] = {
      {"an empty folder", [](const std::string &) {}, false, 0, ""},
      {"a folder not there yet", [](const std::string &d) { std::filesystem::remove(d); }, false, 0, ""},
      {"its own earlier output",
       [](const std::string &d) { ASSERT_EQ(test_run({HCD_SAMPLE_BIN, d}).code, 0); }, false, 0, ""},
      {"the player's HDASH.EXE",
       [&](const std::string &d) { test_write_file(d + "/HDASH.EXE", player_program); }, false, 1,
       "HDASH.EXE"},
      {"the player's hcd.exe",
       [&](const std::string &d) { test_write_file(d + "/hcd.exe", player_program); }, false, 1, "hcd.exe"},
      {"its own HDASH.EXE beside an HCD.EXE",
       [&](const std::string &d) {
         ASSERT_EQ(test_run({HCD_SAMPLE_BIN, d}).code, 0);
         test_write_file(d + "/HCD.EXE", player_program);
       },
       false, 1, "HCD.EXE"},
      {"its HDASH.EXE replaced by the player's",
       [&](const std::string &d) {
         ASSERT_EQ(test_run({HCD_SAMPLE_BIN, d}).code, 0);
         test_write_file(d + "/HDASH.EXE", player_program);
       },
       false, 1, "HDASH.EXE"},
      {"its HDASH.EXE without the marker",
       [](const std::string &d) { test_write_file(d + "/HDASH.EXE", own_program()); }, false, 1, "HDASH.EXE"},
      {"the player's HDASH.EXE, forced",
       [&](const std::string &d) { test_write_file(d + "/HDASH.EXE", player_program); }, true, 0, ""},
  };
  for (const folder_row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string dir = test_temp_dir("generator");
    r.before(dir);
    auto before = folder_contents(dir);
    std::vector<std::string> argv = {HCD_SAMPLE_BIN};
    if (r.force) argv.push_back("--force");
    argv.push_back(dir);
    run_result run = test_run(argv);
    EXPECT_EQ(run.code, r.code) << run.err;
    if (r.code == 0) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(test_read_file(dir + "/HDASH.EXE"), own_program());
      std::string marker = sample_marker_text(own_program());
      EXPECT_EQ(test_read_file(dir + "/" + SAMPLE_MARKER), std::vector<unsigned char>(marker.begin(), marker.end()));
      EXPECT_EQ(test_run({HCD_GAME_BIN, "--check", "--game-dir", dir}).code, 0);
    } else {
      EXPECT_EQ(run.err, std::string(HCD_SAMPLE_BIN) + ": " + dir + " holds " + r.foreign +
                             ", which is not the sample game's: it may be your own copy of the game. Choose an "
                             "empty folder, or give --force to write the sample game over it.\n");
      EXPECT_EQ(folder_contents(dir), before) << "nothing written";
    }
    test_remove_tree(dir);
  }
}

TEST(SampleGenerator, UsageText) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"--force"}, {"--fuzz-seeds"}, {"--bogus", "dir"}, {"a", "b", "c"}};
  for (const auto &args : wrong) {
    std::vector<std::string> argv = {HCD_SAMPLE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    run_result run = test_run(argv);
    EXPECT_EQ(run.code, 2) << testing::PrintToString(args);
    EXPECT_EQ(run.err, std::string("usage: ") + HCD_SAMPLE_BIN + " [--force] DIR\n       " + HCD_SAMPLE_BIN +
                           " --fuzz-seeds DIR\n");
  }
}

// car_lst_load writes the car list's last block from DS:074C on at every car
// load: the directory, end marker included, must end before it.
TEST(SampleGenerator, TheArchiveDirectoryEndsBeforeTheCarListsLastBlock) {
  EXPECT_LE(sample_archive_dir_end(), uint32_t(ds::car_lst_tail));
}

}  // namespace

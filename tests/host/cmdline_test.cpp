// The game program's command line: the real binary's exit codes and texts,
// and what parsing leaves in the settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "dos/portcfg.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "host/main_args.h"

namespace {

// The usage text after the program name, compared verbatim with standard error.
const std::string USAGE_TAIL =
    " [--game-dir DIR] [--scale N] [--fullscreen] [--frame-ticks N] [--sound adlib|speaker]\n"
    "          [--car CODE] [--course CODE] [--skill N] [--res-scale N] [--aa N] [--motion-delay P]\n"
    "          [--haze P] [--draw-distance N] [--fog-start P] [--beam-night P] [--beam-day P]\n"
    "          [--beam-soft N] [--enh-lights 0|1] [--far-lod 0|1] [--keys NAME=CODE,...]\n"
    "          [--random-rivals 0|1] [--finish-marker 0|1] [--weight 1|2|3] [--weather-fix 0|1]\n"
    "          [--classic] [--check]\n";

std::string usage() { return std::string("usage: ") + HCD_GAME_BIN + USAGE_TAIL; }

class CommandLine : public ::testing::Test {
 protected:
  // One sample game folder is shared by every CommandLine test and removed after the last one.
  static void SetUpTestSuite() { dir = test_sample_game_dir(); }
  static void TearDownTestSuite() { test_remove_tree(dir); }
  static std::string dir;
};
std::string CommandLine::dir;

struct cli_case {
  std::vector<std::string> args;
  int code;
  std::string out;  // "@" stands for the sample folder
  std::string err;  // "USAGE" stands for the usage text
};

std::string expand(std::string s, const std::string &dir) {
  size_t at;
  while ((at = s.find('@')) != std::string::npos) s.replace(at, 1, dir);
  size_t u = s.find("USAGE");
  if (u != std::string::npos) s.replace(u, 5, usage());
  return s;
}

TEST_F(CommandLine, ExitCodesAndTexts) {
  const std::string ok = "@/HDASH.EXE ok: image 166544 bytes at 1000:0000, DGROUP 2BE4, frame pacing ";
  // The default pacing is 14 ticks. 0 and -5 give 1, while 300 and an overflowing number give 255.
  // "  +20x" reads as 20. A repeated option takes its last value, and --sound ignores case. A
  // missing program is reported under the HCD.EXE name, and a --game-dir with no folder after it
  // takes the next option as its folder.
  const cli_case cases[] = {
      {{"--check", "--game-dir", "@"}, 0, ok + "14 ticks\n", ""},
      {{"--game-dir", "@", "--frame-ticks", "0", "--check"}, 0, ok + "1 ticks\n", ""},
      {{"--game-dir", "@", "--frame-ticks", "-5", "--check"}, 0, ok + "1 ticks\n", ""},
      {{"--game-dir", "@", "--frame-ticks", "300", "--check"}, 0, ok + "255 ticks\n", ""},
      {{"--game-dir", "@", "--frame-ticks", "  +20x", "--check"}, 0, ok + "20 ticks\n", ""},
      {{"--game-dir", "@", "--frame-ticks", "99999999999999", "--check"}, 0, ok + "255 ticks\n", ""},
      {{"--game-dir", "/nonexistent", "--frame-ticks", "9", "--frame-ticks", "7", "--game-dir", "@",
        "--check"}, 0, ok + "7 ticks\n", ""},
      {{"--game-dir", "@", "--sound", "AdLib", "--check"}, 0, ok + "14 ticks\n", ""},
      {{"--game-dir", "@", "--sound", "sb", "--check"}, 2, "", "USAGE"},
      {{"--game-dir", "@", "--weight", "0"}, 2, "", "bad --weight: 0 (expected 1, 2, or 3)\nUSAGE"},
      {{"--game-dir", "@", "--weight", "4"}, 2, "", "bad --weight: 4 (expected 1, 2, or 3)\nUSAGE"},
      {{"--game-dir", "@", "--weight", "x"}, 2, "", "bad --weight: x (expected 1, 2, or 3)\nUSAGE"},
      {{"--game-dir", "@", "--weight", "3", "--check"}, 0, ok + "14 ticks\n", ""},
      {{"--game-dir", "@", "--keys", "brake"}, 2, "", "bad --keys list: brake\nUSAGE"},
      {{"--game-dir", "@", "--keys", "accelerate=0x11,,pause=0x19", "--check"}, 0, ok + "14 ticks\n", ""},
      {{"--game-dir", "@", "--scale"}, 2, "", "USAGE"},
      {{"--game-dir", "@", "--Check"}, 2, "", "USAGE"},
      {{"--bogus"}, 2, "", "USAGE"},
      {{"--game-dir", "/nonexistent", "--check"}, 1, "",
       "cannot read /nonexistent/HCD.EXE: No such file or directory\n"},
      {{"--game-dir", "--fullscreen", "--check"}, 1, "",
       "cannot read --fullscreen/HCD.EXE: No such file or directory\n"},
  };
  for (const auto &c : cases) {
    // argv[0] is the binary's path, as test_run needs.
    std::vector<std::string> argv = {HCD_GAME_BIN};
    for (const auto &a : c.args) argv.push_back(expand(a, dir));
    SCOPED_TRACE(testing::PrintToString(argv));
    run_result r = test_run(argv);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, expand(c.out, dir));
    EXPECT_EQ(r.err, expand(c.err, dir));
  }
}

TEST_F(CommandLine, ProgramFileFoundInAnyCaseAndHcdExeFallback) {
  namespace fs = std::filesystem;
  std::string lower = test_temp_dir("lower"), hcd = test_temp_dir("hcd");
  fs::copy_file(dir + "/HDASH.EXE", lower + "/hdash.exe");
  fs::copy_file(dir + "/HDASH.EXE", hcd + "/HCD.EXE");
  for (const auto &[folder, file] : {std::pair{lower, "hdash.exe"}, std::pair{hcd, "HCD.EXE"}}) {
    run_result r = test_run({HCD_GAME_BIN, "--check", "--game-dir", folder});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, folder + "/" + file +
                         " ok: image 166544 bytes at 1000:0000, DGROUP 2BE4, frame pacing 14 ticks\n");
  }
  // A folder named like the program is not the program.
  fs::create_directory(hcd + "/HDASH.EXE");
  // A folder named HDASH.EXE is passed over, and HCD.EXE is still used.
  EXPECT_EQ(test_run({HCD_GAME_BIN, "--check", "--game-dir", hcd}).code, 0);
  test_remove_tree(lower);
  test_remove_tree(hcd);
}

// Which program file a folder gives. The rows run as an unprivileged user
// (root reads any file), in a child process of their own (which makes its
// own folder: only the file name is compared).
struct program_row {
  const char *what;
  std::vector<std::pair<const char *, mode_t>> files;  // name, permissions
  const char *chosen;                                  // name of the path returned
};

TEST(ProgramFile, AnHdashExeThatCannotBeReadGivesWayToHcdExe) {
  // In the threadsafe style the death test's block runs in a fresh child process, so the uid
  // change below never reaches the test process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const program_row rows[] = {
      {"both readable", {{"HDASH.EXE", 0644}, {"HCD.EXE", 0644}}, "HDASH.EXE"},
      {"HDASH.EXE unreadable", {{"HDASH.EXE", 0000}, {"HCD.EXE", 0644}}, "HCD.EXE"},
      {"hdash.exe unreadable, hcd.exe", {{"hdash.exe", 0000}, {"hcd.exe", 0644}}, "hcd.exe"},
      {"only an unreadable HDASH.EXE", {{"HDASH.EXE", 0000}}, "HCD.EXE"},
      {"only HCD.EXE, unreadable", {{"HCD.EXE", 0000}}, "HCD.EXE"},
  };
  for (const program_row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string dir = test_temp_dir("program");
    // mkdtemp makes the folder 0700, and the unprivileged child must be able to enter it.
    chmod(dir.c_str(), 0755);
    for (const auto &[name, mode] : r.files) {
      test_write_file(dir + "/" + name, {'M', 'Z'});
      chmod((dir + "/" + name).c_str(), mode);
    }
    // When run as root the child drops to uid and gid 65534, since root reads files whatever their
    // bits. It exits 2 if that fails. The path must be absolute and end in the chosen name, and
    // HCD.EXE is returned even when it is missing or unreadable.
    EXPECT_EXIT(
        {
          if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) exit(2);
          fprintf(stderr, "%s\n", main_program_path(dir.c_str()).c_str());
          exit(0);
        },
        testing::ExitedWithCode(0), std::string("^/.*/") + r.chosen + "\n$");
    test_remove_tree(dir);
  }
}

TEST_F(CommandLine, AHostThatCannotStartEndsWithCode1) {
  // The SDL_VIDEO_DRIVER given here replaces offscreen in the child's environment.
  run_result r = test_run({HCD_GAME_BIN, "--game-dir", dir}, {"SDL_VIDEO_DRIVER=no-such-driver"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("SDL_Init failed: ", 0), 0u) << r.err;
  // Exactly one line of standard error.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// The test runner's own deadline turns a hang into a failure that keeps the
// output.
TEST(TestRun, AProgramThatHangsIsKilledAtTheDeadline) {
  // A 1-second deadline on a 1000-second sleep makes the kill certain.
  run_result r = test_run({"/bin/sleep", "1000"}, {}, 1);
  EXPECT_EQ(r.code, 128 + SIGKILL);
  EXPECT_EQ(r.err, "\n[test_run: killed after 1 s]\n");
}

TEST_F(CommandLine, ADamagedProgramFailsWithTheLoadersText) {
  std::string bad = test_temp_dir("bad");
  // A four-byte file beginning with "MZ".
  test_write_file(bad + "/HDASH.EXE", {'M', 'Z', 0, 0});
  run_result r = test_run({HCD_GAME_BIN, "--check", "--game-dir", bad});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, bad + "/HDASH.EXE is not a DOS executable\n");
  test_remove_tree(bad);
}

// What parsing leaves in the settings, without running the program.
struct parse_case {
  std::vector<const char *> args;
  std::function<void(const main_settings &)> check;
};

TEST(ParseArgs, SettingsAndPortConfiguration) {
  const parse_case cases[] = {
      {{}, [](const main_settings &s) {
         EXPECT_STREQ(s.game_dir, "Game");
         EXPECT_EQ(s.scale, 3);
         EXPECT_TRUE(s.enhanced);
         EXPECT_EQ(s.res_scale, 4);
         EXPECT_EQ(s.aa, 2);
         EXPECT_EQ(host_frame_ticks(), 14);
         EXPECT_EQ(portcfg.sound, -1);
         EXPECT_EQ(portcfg.weight, 1);
         EXPECT_EQ(portcfg.finish_marker, 1);
       }},
      {{"--car", "CABCDEFGHI", "--course", "SABCDEFGHIJK"}, [](const main_settings &) {
         // --car keeps its first 7 characters and --course its first 9.
         EXPECT_STREQ(portcfg.car, "CABCDEF");
         EXPECT_STREQ(portcfg.course, "SABCDEFGH");
       }},
      {{"--classic"}, [](const main_settings &s) {
         EXPECT_FALSE(s.enhanced);
         EXPECT_EQ(s.res_scale, 1);
       }},
      {{"--res-scale", "-2", "--classic"}, [](const main_settings &s) { EXPECT_EQ(s.res_scale, 1); }},
      {{"--res-scale", "-2"}, [](const main_settings &s) { EXPECT_EQ(s.res_scale, 4); }},
      {{"--res-scale", "0"}, [](const main_settings &s) { EXPECT_EQ(s.res_scale, 0); }},
      {{"--classic", "--res-scale", "3", "--fullscreen"}, [](const main_settings &s) {
         EXPECT_FALSE(s.enhanced);
         EXPECT_EQ(s.res_scale, 3);
         EXPECT_TRUE(s.fullscreen);
       }},
      {{"--sound", "SPEAKER", "--skill", "7", "--weight", "2"}, [](const main_settings &) {
         EXPECT_EQ(portcfg.sound, 0);
         EXPECT_EQ(portcfg.skill, 7);
         EXPECT_EQ(portcfg.weight, 2);
       }},
      {{"--random-rivals", "0", "--finish-marker", "x", "--weather-fix", "-3", "--far-lod", "2"},
       [](const main_settings &s) {
         // Any other number than 0 turns a switch on, so -3 and 2 give 1. "x" reads as 0.
         EXPECT_EQ(portcfg.random_rivals, 0);
         EXPECT_EQ(portcfg.finish_marker, 0);
         EXPECT_EQ(portcfg.weather_fix, 1);
         EXPECT_EQ(s.far_lod, 1);
       }},
      {{"--scale", "1000000", "--haze", "-7"}, [](const main_settings &s) {
         EXPECT_EQ(s.scale, MAIN_SCALE_MAX);
         EXPECT_EQ(s.haze, -7);  // the enhanced view clamps its own values
       }},
  };
  for (const auto &c : cases) {
    // The argv vector is built the way main receives it, with a program name first.
    std::vector<char *> argv = {const_cast<char *>("hcdash-enhanced")};
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    main_settings s;
    main_settings_default(&s);
    // 0 means parsing succeeded and the program should go on.
    ASSERT_EQ(main_parse_args(int(argv.size()), argv.data(), &s), 0);
    c.check(s);
  }
}

TEST(ParseArgs, AtoiSaturates) {
  const std::pair<const char *, int> cases[] = {
      {"42", 42},          {"  -17abc", -17},        {"+5", 5},        {"x", 0},
      {"", 0},             {"2147483647", 2147483647}, {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto &[text, value] : cases) EXPECT_EQ(main_atoi(text), value) << text;
}

}  // namespace

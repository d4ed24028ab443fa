// The window and presentation: sizes, the 4:3 letterbox, the frame source
// and its 8 ms pacing, repaints, snapshots, game files, the close request and
// fatal errors; and the real program opening its window on the sample game.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <filesystem>

#include "hcd_test_support.h"
#include "host_fixture.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

using host_fixture::window;

// A BMP file's pixels as 0x00RRGGBB, row after row; empty when unreadable.
std::vector<uint32_t> load_bmp(const std::string &path, int *w, int *h) {
  std::vector<uint32_t> px;
  SDL_Surface *bmp = SDL_LoadBMP(path.c_str());
  SDL_Surface *x = bmp ? SDL_ConvertSurface(bmp, SDL_PIXELFORMAT_XRGB8888) : nullptr;
  *w = x ? x->w : 0;
  *h = x ? x->h : 0;
  for (int y = 0; y < *h; y++) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(x->pixels) + y * x->pitch);
    for (int i = 0; i < *w; i++) px.push_back(row[i] & 0xFFFFFF);
  }
  SDL_DestroySurface(x);
  SDL_DestroySurface(bmp);
  return px;
}

TEST(HostWindow, ScaleGivesTheWindowSize) {
  host_fixture::headless_env();
  struct row {
    int scale, w, h;
  };
  const row rows[] = {{0, 960, 720}, {-2, 960, 720}, {1, 320, 240}, {4, 1280, 960}};
  for (const auto &r : rows) {
    ASSERT_TRUE(host_init(".", r.scale, false));
    int w = 0, h = 0;
    SDL_GetWindowSize(window(), &w, &h);
    EXPECT_EQ(w, r.w) << "scale " << r.scale;
    EXPECT_EQ(h, r.h) << "scale " << r.scale;
    EXPECT_STREQ(SDL_GetWindowTitle(window()), "Hillcrest Dash Enhanced");
    EXPECT_TRUE(SDL_GetWindowFlags(window()) & SDL_WINDOW_RESIZABLE);
    host_shutdown();
  }
}

TEST(HostWindow, FullScreenAtStartWhenAsked) {
  host_fixture::headless_env();
  ASSERT_TRUE(host_init(".", 3, true));
  SDL_SyncWindow(window());
  EXPECT_TRUE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN);
  host_shutdown();
}

// ---- frame source ----------------------------------------------------------------

int source_calls;
int source_w, source_h;
bool source_fresh;
// A known picture: red is x, green is y, blue a constant.
bool pattern_source(uint32_t *frame, int w, int h) {
  source_calls++;
  source_w = w;
  source_h = h;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) frame[y * w + x] = uint32_t((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A);
  return source_fresh;
}

class HostPresent : public HostTest {
 protected:
  void SetUp() override {
    snaps = test_temp_dir("snap");
    setenv("HCD_SNAPSHOT_DIR", snaps.c_str(), 1);
    HostTest::SetUp();
    unsetenv("HCD_SNAPSHOT_DIR");
    source_calls = 0;
    source_fresh = true;
  }
  void TearDown() override {
    HostTest::TearDown();
    test_remove_tree(snaps);
  }
  int snapshot_count() {
    int n = 0;
    for (const auto &e : fs::directory_iterator(snaps)) n += e.path().extension() == ".bmp";
    return n;
  }
  std::string snaps;
};

TEST_F(HostPresent, TheFrameBufferIsClampedAndShownAt4To3) {
  struct row {
    int w, h;          // asked
    int fw, fh;        // the frame buffer
    int lw, lh;        // the logical presentation
  };
  const row rows[] = {
      {320, 200, 320, 200, 320, 240},    {1280, 800, 1280, 800, 1280, 960},
      {5000, 0, 2560, 1, 2560, 1920},    {-4, 1700, 1, 1600, 1, 1},
  };
  SDL_Renderer *renderer = SDL_GetRenderer(window());
  uint64_t t = 0;
  for (const auto &r : rows) {
    host_set_frame_source(pattern_source, r.w, r.h);
    t += 100000000;
    at(t);
    host_pump();
    EXPECT_EQ(source_w, r.fw);
    EXPECT_EQ(source_h, r.fh);
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode;
    SDL_GetRenderLogicalPresentation(renderer, &lw, &lh, &mode);
    EXPECT_EQ(lw, r.lw);
    EXPECT_EQ(lh, r.lh);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);
  }
}

TEST_F(HostPresent, AnyWindowShapeShowsTheLargestCentred4To3Picture) {
  struct row {
    int ww, wh;
    SDL_FRect picture;
  };
  const row rows[] = {
      {960, 720, {0, 0, 960, 720}},
      {1200, 720, {120, 0, 960, 720}},
      {960, 1000, {0, 140, 960, 720}},
      {400, 300, {0, 0, 400, 300}},
  };
  host_set_frame_source(pattern_source, 320, 200);
  for (const auto &r : rows) {
    SDL_SetWindowSize(window(), r.ww, r.wh);
    SDL_SyncWindow(window());
    host_pump();
    SDL_FRect rect;
    ASSERT_TRUE(SDL_GetRenderLogicalPresentationRect(SDL_GetRenderer(window()), &rect));
    EXPECT_FLOAT_EQ(rect.x, r.picture.x) << r.ww << "x" << r.wh;
    EXPECT_FLOAT_EQ(rect.y, r.picture.y) << r.ww << "x" << r.wh;
    EXPECT_FLOAT_EQ(rect.w, r.picture.w) << r.ww << "x" << r.wh;
    EXPECT_FLOAT_EQ(rect.h, r.picture.h) << r.ww << "x" << r.wh;
  }
}

TEST_F(HostPresent, TheSourceIsAskedAtMostEvery8Ms) {
  host_set_frame_source(pattern_source, 320, 200);
  struct row {
    uint64_t at_us;
    int calls;
  };
  const row rows[] = {{20000, 1}, {24000, 1}, {27999, 1}, {28000, 2}, {30000, 2}, {36000, 3}};
  for (const auto &r : rows) {
    at(r.at_us * 1000);
    host_pump();
    EXPECT_EQ(source_calls, r.calls) << "at " << r.at_us << " us";
  }
}

TEST_F(HostPresent, APresentedFrameIsSavedAsASnapshot) {
  host_set_frame_source(pattern_source, 320, 200);
  at(20000000);
  host_pump();
  ASSERT_EQ(snapshot_count(), 1);
  int w = 0, h = 0;
  std::vector<uint32_t> px = load_bmp(snaps + "/snap0000.bmp", &w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  int wrong = 0;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) wrong += px[size_t(y * 320 + x)] != uint32_t((x & 0xFF) << 16 | y << 8 | 0x5A);
  EXPECT_EQ(wrong, 0);
}

TEST_F(HostPresent, TenSecondsOfPicturesGiveFiveOrSixSnapshots) {
  host_set_frame_source(pattern_source, 320, 200);
  for (uint64_t t = 0; t <= 10000; t += 100) {
    at(t * 1000000 + 8000000);
    host_pump();
  }
  EXPECT_GE(source_calls, 100);
  // 2 s of timer ticks apart, each at the first picture after that: at the
  // ticks of 0.007, 2.108, 4.202, 6.207 and 8.308 s.
  EXPECT_EQ(snapshot_count(), 5);
  for (int i = 0; i < 5; i++) {
    char name[32];
    snprintf(name, sizeof name, "/snap%04d.bmp", i);
    EXPECT_TRUE(fs::exists(snaps + name)) << name;
  }
}

TEST_F(HostPresent, AnUnchangedPictureIsPresentedAgainOnlyForARepaint) {
  host_set_frame_source(pattern_source, 320, 200);
  at(100000000);
  host_pump();
  EXPECT_EQ(snapshot_count(), 1);
  source_fresh = false;
  run_to(3000000000);  // snapshots are 2 s of ticks apart at least
  EXPECT_GE(source_calls, 2);
  EXPECT_EQ(snapshot_count(), 1);  // nothing new: nothing presented
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_EXPOSED;
  e.window.windowID = SDL_GetWindowID(window());
  ASSERT_TRUE(SDL_PushEvent(&e));
  host_pump();
  EXPECT_EQ(snapshot_count(), 2);
}

// ---- game files -----------------------------------------------------------------

TEST(HostGamePath, ExactThenAnyCaseRegularFilesOnly) {
  host_fixture::headless_env();
  std::string dir = test_temp_dir("gamepath");
  for (const char *f : {"playdisk.dat", "EXACT.DAT", "exact.DAT", "Mixed.Lst"})
    ASSERT_TRUE(test_write_file(dir + "/" + f, {1}));
  fs::create_directory(dir + "/SUB.DAT");
  ASSERT_TRUE(host_init(dir.c_str(), 1, false));
  struct row {
    const char *name;
    bool allow_missing;
    const char *found;  // relative to the folder; null: none
  };
  const row rows[] = {
      {"PLAYDISK.DAT", false, "playdisk.dat"},
      {"playdisk.dat", false, "playdisk.dat"},
      {"EXACT.DAT", false, "EXACT.DAT"},  // the exact name wins over other cases
      {"exact.DAT", false, "exact.DAT"},
      {"MIXED.LST", false, "Mixed.Lst"},
      {"MISSING.DAT", false, nullptr},
      {"MISSING.DAT", true, "MISSING.DAT"},
      {"SUB.DAT", false, nullptr},  // a folder is no game file
      {"sub.dat", true, "sub.dat"},
      {".", true, nullptr},
      {"..", true, nullptr},
      {"../playdisk.dat", true, nullptr},
      {"x/playdisk.dat", true, nullptr},
      {"x\\playdisk.dat", true, nullptr},
      {"", true, nullptr},
  };
  for (const auto &r : rows) {
    char *path = host_game_path(r.name, r.allow_missing);
    if (r.found) {
      ASSERT_NE(path, nullptr) << r.name;
      EXPECT_EQ(std::string(path), dir + "/" + r.found) << r.name;
    } else {
      EXPECT_EQ(path, nullptr) << r.name << " gave " << path;
    }
    host_free(path);
  }
  host_shutdown();
  test_remove_tree(dir);
}

// ---- ends -------------------------------------------------------------------------

class HostEnds : public HostTest {
 protected:
  void SetUp() override {
    host_fixture::headless_env();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override {}
};

TEST_F(HostEnds, TheWindowsCloseRequestEndsTheProgramWithCode0) {
  EXPECT_EXIT(
      {
        HostTest::SetUp();
        SDL_Event e{};
        e.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&e);
        host_pump();
        fprintf(stderr, "still running\n");
        _Exit(9);
      },
      testing::ExitedWithCode(0), "^$");
}

TEST_F(HostEnds, AFatalErrorPrintsItsMessageAndExitsWith3) {
  EXPECT_EXIT(
      {
        HostTest::SetUp();
        host_fatal("out of %s at %d", "luck", 7);
      },
      testing::ExitedWithCode(3), "^fatal: out of luck at 7\n$");
  std::string long_text(700, 'x');
  EXPECT_EXIT(host_fatal("%s", long_text.c_str()), testing::ExitedWithCode(3),
              "^fatal: x{511}\n$");
}

// A hook (a fuzz target's) sees the message first: one that jumps back
// takes the end over, one that returns lets the program end as ever.
std::jmp_buf fatal_return;
std::string fatal_seen;
void fatal_note(const char *message) { fatal_seen = message; }
void fatal_note_and_jump(const char *message) {
  fatal_seen = message;
  std::longjmp(fatal_return, 1);
}

TEST_F(HostEnds, AFatalHookSeesTheMessageAndMayTakeTheEndOver) {
  host_test_set_fatal_hook(fatal_note_and_jump);
  if (setjmp(fatal_return) == 0) host_fatal("run-time error R%d", 6003);
  host_test_set_fatal_hook(nullptr);
  EXPECT_EQ(fatal_seen, "run-time error R6003");
  EXPECT_EXIT(
      {
        host_test_set_fatal_hook(fatal_note);
        host_fatal("out of %s", "luck");
      },
      testing::ExitedWithCode(3), "^fatal: out of luck\n$");
}

// The program itself: it opens its window on the sample game, shows a black
// 4:3 picture, goes on running its clock, sound and pictures, and ends with
// code 0 on the window's close request (SDL turns SIGTERM into that
// request). Returns the exit code and standard error.
run_result run_until_second_picture(const std::string &game, const std::string &snaps, const char *audio_driver) {
  std::string out = snaps + "/stderr.txt";
  // The test's environment (sanitizer options included) without a display
  // and without debugging aids of its own.
  std::vector<std::string> env_strings;
  for (char **e = environ; *e; e++) {
    bool drop = false;
    for (const char *name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEO_DRIVER=", "SDL_AUDIO_DRIVER=", "HCD_"})
      drop = drop || strncmp(*e, name, strlen(name)) == 0;
    if (!drop) env_strings.push_back(*e);
  }
  env_strings.push_back("SDL_VIDEO_DRIVER=offscreen");
  env_strings.push_back(std::string("SDL_AUDIO_DRIVER=") + audio_driver);
  env_strings.push_back("HCD_SNAPSHOT_DIR=" + snaps);
  std::vector<char *> envp;
  for (auto &e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string bin = HCD_GAME_BIN, dir_opt = "--game-dir", dir = game;
  std::vector<char *> argv = {bin.data(), dir_opt.data(), dir.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  run_result r{-1, "", ""};
  int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return r;

  // Until the second snapshot is there: snapshots are at least 2 s of the
  // program's own timer ticks apart, so by then it has run that long past
  // its first picture, pumping, ticking and queueing sound. Or until the
  // program has ended on its own (then its code tells). The files are looked
  // for every few milliseconds; the deadline only turns a hang into a
  // failure, far beyond what a correct run takes on a loaded machine.
  std::string second = snaps + "/snap0001.bmp";
  int status = 0;
  pid_t ended = 0;
  uint64_t give_up = SDL_GetTicks() + uint64_t(TEST_RUN_DEADLINE_S) * 1000;
  while (!fs::exists(second) && (ended = waitpid(pid, &status, WNOHANG)) == 0 && SDL_GetTicks() < give_up)
    SDL_Delay(5);
  if (ended != pid) {
    kill(pid, SIGTERM);
    ended = waitpid(pid, &status, 0);
  }
  if (ended == pid) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::vector<unsigned char> err = test_read_file(out);
  r.err.assign(err.begin(), err.end());
  return r;
}

TEST(HostProgram, OpensItsWindowOnTheSampleGameAndClosesCleanly) {
  struct row {
    const char *audio_driver;
    const char *err_start;  // standard error starts with this
    bool err_only;          // ... and holds nothing else
  };
  const row rows[] = {
      {"dummy", "", true},
      {"no-such-driver", "audio unavailable: ", false},  // then silent play
  };
  std::string game = test_sample_game_dir();
  for (const auto &r : rows) {
    SCOPED_TRACE(r.audio_driver);
    std::string snaps = test_temp_dir("runsnap");
    run_result run = run_until_second_picture(game, snaps, r.audio_driver);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err.substr(0, strlen(r.err_start)), r.err_start) << run.err;
    if (r.err_only) {
      EXPECT_EQ(run.err, r.err_start);
    }
    int w = 0, h = 0;
    std::vector<uint32_t> px = load_bmp(snaps + "/snap0000.bmp", &w, &h);
    // The enhanced view's default resolution, 4 x 320 by 4 x 200, all black
    // until the game draws.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), 1280 * 800);
    test_remove_tree(snaps);
  }
  test_remove_tree(game);
}

}  // namespace

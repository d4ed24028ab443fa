// Helpers shared by the tests.
#include "hcd_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "dos/timer.h"
#include "enhanced/enhanced.h"
#include "flow/flow.h"
#include "flow/flow_start.h"
#include "gfx/vga.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "render/render.h"
#include "sample/sample_course_things.h"
#include "sample/sample_game.h"

extern char **environ;

// mkdtemp fills in the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
// template. Failure aborts, so callers never get an empty path.
std::string test_temp_dir(const char *tag) {
  std::string templ = (std::filesystem::temp_directory_path() / (std::string("hcd-") + tag + "-XXXXXX")).string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) abort();
  return buf.data();
}

void test_remove_tree(const std::string &dir) {
  std::error_code ec;
  // The error_code overload ignores failures, including a folder that is already gone, instead of
  // throwing.
  std::filesystem::remove_all(dir, ec);
}

std::string test_sample_game_dir() {
  std::string dir = test_temp_dir("game");
  char err[512];
  // The sample game's files are written into the fresh folder. A failure aborts with the writer's
  // message.
  if (!sample_write_game(dir.c_str(), err, sizeof err)) {
    fprintf(stderr, "sample game: %s\n", err);
    abort();
  }
  return dir;
}

void test_sample_sprites_load() {
  std::vector<uint8_t> file = sample_sprite_file();
  // The sprite file's bytes are copied into DS byte by byte from ds::sprite_file.
  for (size_t i = 0; i < file.size(); i++) ds_set_u8(uint16_t(ds::sprite_file + i), file[i]);
  uint8_t attrs[48];
  uint16_t successors[48];
  sample_sprite_leg_data(attrs, successors);
  for (uint16_t i = 0; i < 48; i++) {
    ds_set_u8(uint16_t(ds::sprite_kind_attr + i), attrs[i]);
    // Successors are 16-bit words, two bytes apart; attributes are one byte apart.
    ds_set_u16(uint16_t(ds::sprite_successor + 2 * i), successors[i]);
  }
  ds_set_u8(ds::sprite_scale_count, SAMPLE_SCALE_COUNT);
  ds_set_u16(ds::sprite_proj_word, 64);
}

void test_load_sample_image() {
  // Built once per process and reused by every later load.
  static const std::vector<uint8_t> file = sample_program_file();
  char err[256];
  if (!mem_load_exe_buffer("HDASH.EXE", file.data(), file.size(), err, sizeof err)) {
    fprintf(stderr, "sample image: %s\n", err);
    abort();
  }
}

// The order is enhanced settings, then the VGA compositor, then the module entries, then the
// game's own start-up, as the header describes.
void test_game_screen_start() {
  enh_init(false, 1, 2, 100, 70, 7);
  vga_init();
  modules_init();
  game_start();
}

namespace {

std::string slurp_fd(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
  return s;
}

}  // namespace

namespace {

// The text before the first '='. An entry with no '=' gives itself, since find returns npos.
std::string env_name(const std::string &entry) { return entry.substr(0, entry.find('=')); }

// The test's environment without a display, with SDL headless, and with
// `extra` added or put in place of the variables of the same names.
std::vector<std::string> run_environment(const std::vector<std::string> &extra) {
  std::vector<std::string> envs;
  for (char **e = environ; *e; e++) {
    // Both display variables are dropped so that the child cannot reach a real display.
    if (strncmp(*e, "DISPLAY=", 8) == 0 || strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0) continue;
    envs.push_back(*e);
  }
  std::vector<std::string> added = {"SDL_VIDEO_DRIVER=offscreen", "SDL_AUDIO_DRIVER=dummy"};
  added.insert(added.end(), extra.begin(), extra.end());
  for (const auto &a : added) {
    std::string name = env_name(a);
    // Any earlier variable of the same name is removed before the new one is appended. An entry of
    // `extra` therefore also replaces the two SDL defaults: SDL_VIDEO_DRIVER=no-such-driver
    // replaces offscreen.
    std::erase_if(envs, [&](const std::string &e) { return env_name(e) == name; });
    envs.push_back(a);
  }
  return envs;
}

// Waits for `pid`; kills it when it outlives the deadline. Returns the exit
// code (128 + signal) and whether the deadline killed it.
int wait_with_deadline(pid_t pid, int deadline_s, bool *killed) {
  *killed = false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(deadline_s);
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, so the loop polls every 2 ms.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    // SIGKILL is sent once. The loop keeps waiting until the killed child is reaped, so its status
    // is still read.
    if (!*killed && std::chrono::steady_clock::now() >= give_up) {
      kill(pid, SIGKILL);
      *killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // An exit gives its code, and a signal gives 128 + the signal. SIGKILL gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

run_result test_run(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                    int deadline_s) {
  // Output goes to files so that a chatty program cannot block on a pipe.
  std::string dir = test_temp_dir("run");
  std::string out_path = dir + "/out", err_path = dir + "/err";

  std::vector<std::string> envs = run_environment(env);
  std::vector<char *> args, envp;
  for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  for (const auto &e : envs) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard input is /dev/null, so a program that reads input gets end of file at once.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  run_result r{-1, "", ""};
  bool killed = false;
  // args[0] is used as the path with no PATH search. If the spawn fails, code stays -1 and the
  // output files were never created, so out and err stay empty.
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) == 0)
    r.code = wait_with_deadline(pid, deadline_s, &killed);
  posix_spawn_file_actions_destroy(&fa);
  int fd = open(out_path.c_str(), O_RDONLY);
  if (fd >= 0) { r.out = slurp_fd(fd); close(fd); }
  fd = open(err_path.c_str(), O_RDONLY);
  if (fd >= 0) { r.err = slurp_fd(fd); close(fd); }
  // The note goes after the program's own standard error.
  if (killed) r.err += "\n[test_run: killed after " + std::to_string(deadline_s) + " s]\n";
  // The output files are read before their folder is removed.
  test_remove_tree(dir);
  return r;
}

std::vector<unsigned char> test_read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

bool test_write_file(const std::string &path, const std::vector<unsigned char> &data) {
  // trunc replaces any earlier contents. The return is false when opening or writing failed.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
  return bool(f);
}

// Helpers shared by the tests: temporary folders, the sample game, running
// the real programs.
#pragma once

#include <string>
#include <vector>

struct run_result {
  int code;  // exit code, or 128 + signal
  std::string out;
  std::string err;
};

// A fresh empty folder under the system's temporary folder.
std::string test_temp_dir(const char *tag);
// Removes a folder and everything in it.
void test_remove_tree(const std::string &dir);
// A fresh folder holding the sample game.
std::string test_sample_game_dir();

// Loads the sample game's program image into `mem` (aborts on failure).
void test_load_sample_image();
// The sample's sprite file at DS:2500 and what its leg map says of the
// sprites: attributes, successors, the number of scale steps, the
// projection word.
void test_sample_sprites_load();

// The game program's start-up on a host already initialised (headless, with
// a game folder) as main and game_main make it: the enhanced view off, the
// VGA compositor, every module's entries (modules_init), then the game's own
// start-up (game_start): mode 19 and page 1, the keyboard, the sound driver
// and its timer, the memory blocks, the view and mirror buffers.
void test_game_screen_start();

// Runs `argv` (argv[0] the program path) with the environment extended by
// `env` ("NAME=value", replacing a variable of that name), with no display,
// and collects its output. A program still running after `deadline_s`
// seconds is killed (its code is then 128 + SIGKILL and standard error ends
// with a note saying so): the deadline only turns a hang into a failure with
// the output kept, it is far beyond what any correct run takes.
constexpr int TEST_RUN_DEADLINE_S = 240;
run_result test_run(const std::vector<std::string> &argv,
                    const std::vector<std::string> &env = {},
                    int deadline_s = TEST_RUN_DEADLINE_S);

std::vector<unsigned char> test_read_file(const std::string &path);
bool test_write_file(const std::string &path, const std::vector<unsigned char> &data);

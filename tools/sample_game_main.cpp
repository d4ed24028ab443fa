// hcdash-sample-game [--force] DIR: writes the sample game folder into DIR.
// hcdash-sample-game --fuzz-seeds DIR: writes the fuzzers' seed inputs.
#include <cstdio>
#include <cstring>

#include "sample/sample_game.h"

int main(int argc, char **argv) {
  bool seeds = argc == 3 && strcmp(argv[1], "--fuzz-seeds") == 0;
  bool force = argc == 3 && strcmp(argv[1], "--force") == 0;
  bool plain = argc == 2 && strncmp(argv[1], "--", 2) != 0;
  if (!plain && !seeds && !force) {
    fprintf(stderr, "usage: %s [--force] DIR\n       %s --fuzz-seeds DIR\n", argv[0], argv[0]);
    return 2;
  }
  const char *dir = argv[argc - 1];
  char err[512];
  bool ok = seeds ? sample_write_fuzz_seeds(dir, err, sizeof err) : sample_write_game(dir, err, sizeof err, force);
  if (!ok) {
    fprintf(stderr, "%s: %s\n", argv[0], err);
    return 1;
  }
  return 0;
}

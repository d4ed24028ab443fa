// hcdash-sample-game DIR: writes the sample game folder into DIR.
// hcdash-sample-game --fuzz-seeds DIR: writes the fuzzers' seed inputs.
#include <cstdio>
#include <cstring>

#include "sample/sample_game.h"

int main(int argc, char **argv) {
  bool seeds = argc == 3 && strcmp(argv[1], "--fuzz-seeds") == 0;
  if (argc != 2 && !seeds) {
    fprintf(stderr, "usage: %s DIR\n       %s --fuzz-seeds DIR\n", argv[0], argv[0]);
    return 2;
  }
  char err[512];
  bool ok = seeds ? sample_write_fuzz_seeds(argv[2], err, sizeof err)
                  : sample_write_game(argv[1], err, sizeof err);
  if (!ok) {
    fprintf(stderr, "%s: %s\n", argv[0], err);
    return 1;
  }
  return 0;
}

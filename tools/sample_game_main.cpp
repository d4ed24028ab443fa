// hcdash-sample-game DIR: writes the sample game folder into DIR.
#include <cstdio>

#include "sample/sample_game.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  char err[512];
  if (!sample_write_game(argv[1], err, sizeof err)) {
    fprintf(stderr, "%s: %s\n", argv[0], err);
    return 1;
  }
  return 0;
}

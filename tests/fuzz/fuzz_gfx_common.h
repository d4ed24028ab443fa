// Shared by the picture decoder fuzzers: the sample image loaded once, and
// a check that a run changed `mem` only where it may.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/dos.h"
#include "image/mem.h"
#include "sample/sample_game.h"

// Loads the sample image and sets the DOS arena up (once).
inline void fuzz_gfx_setup() {
  std::vector<uint8_t> exe = sample_program_file();
  char err[256];
  if (!mem_load_exe_buffer("HDASH.EXE", exe.data(), exe.size(), err, sizeof err)) {
    fprintf(stderr, "%s\n", err);
    abort();
  }
  plat_heap_init();
}

// Aborts when a byte differs from `before` outside what `allowed` admits,
// then puts `before` back. Whole 4 KiB chunks are compared first.
template <typename Allowed>
void fuzz_check_and_restore(const std::vector<uint8_t> &before, Allowed allowed) {
  constexpr uint32_t CHUNK = 4096;
  for (uint32_t at = 0; at < MEM_SIZE; at += CHUNK) {
    if (memcmp(mem + at, before.data() + at, CHUNK) == 0) continue;
    for (uint32_t lin = at; lin < at + CHUNK; lin++)
      if (mem[lin] != before[lin] && !allowed(lin)) {
        fprintf(stderr, "wrote outside the target at %05X\n", unsigned(lin));
        abort();
      }
    memcpy(mem + at, before.data() + at, CHUNK);
  }
}

inline std::vector<uint8_t> fuzz_mem_copy() {
  std::vector<uint8_t> v(MEM_SIZE);
  mem_read_block(0, v.data(), MEM_SIZE);
  return v;
}

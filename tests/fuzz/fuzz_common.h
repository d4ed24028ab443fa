// Shared by the fuzz targets: the sample image and DOS arena loaded once, a
// sample game folder that the DOS services look in, and the checks that a
// run changed `mem` only where it may.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "host/host.h"
#include "image/mem.h"
#include "sample/sample_game.h"

[[noreturn]] inline void fuzz_fail(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vfprintf(stderr, format, ap);
  va_end(ap);
  fputc('\n', stderr);
  abort();
}

// Loads the sample image and sets the DOS arena up.
inline void fuzz_load_sample() {
  static const std::vector<uint8_t> exe = sample_program_file();
  char err[256];
  if (!mem_load_exe_buffer("HDASH.EXE", exe.data(), exe.size(), err, sizeof err)) fuzz_fail("%s", err);
  plat_heap_init();
}

inline std::vector<uint8_t> fuzz_mem_copy() { return std::vector<uint8_t>(mem, mem + MEM_SIZE); }

// Aborts when a byte differs from `before` outside what `allowed` admits,
// then puts `before` back. Whole 4 KiB chunks are compared first. Not
// instrumented for coverage: its compares are no paths of the code under
// test, and they cost as much as a frame of the race does.
template <typename Allowed>
__attribute__((no_sanitize("coverage"))) void fuzz_check_and_restore(const std::vector<uint8_t> &before, Allowed allowed) {
  constexpr uint32_t CHUNK = 4096;
  for (uint32_t at = 0; at < MEM_SIZE; at += CHUNK) {
    if (memcmp(mem + at, before.data() + at, CHUNK) == 0) continue;
    for (uint32_t lin = at; lin < at + CHUNK; lin++)
      if (mem[lin] != before[lin] && !allowed(lin)) {
        if (lin >= DS_LINEAR && lin - DS_LINEAR < 0x10000)
          fuzz_fail("wrote outside the target at DS:%04X", unsigned(lin - DS_LINEAR));
        fuzz_fail("wrote outside the target at %05X", unsigned(lin));
      }
    memcpy(mem + at, before.data() + at, CHUNK);
  }
}

inline bool fuzz_in(uint32_t lin, uint32_t start, uint32_t len) { return lin >= start && lin - start < len; }
inline bool fuzz_in_ds(uint32_t lin, uint16_t first, uint16_t last) {
  return lin >= ds_lin(first) && lin <= ds_lin(last);
}

// A block of the DOS arena: its header's linear address, its owner (0 =
// free) and the bytes it holds.
struct fuzz_block {
  uint32_t header;
  uint16_t owner;
  uint32_t bytes;
};

// Walks the DOS arena's chain: true when it reaches its last block inside
// the arena. The blocks go to `blocks`.
inline bool fuzz_arena_whole(std::vector<fuzz_block> *blocks = nullptr) {
  uint32_t seg = ARENA_FIRST_SEG;
  for (;;) {
    uint8_t sig = mem_rd8(seg * 16);
    if (sig != 'M' && sig != 'Z') return false;
    uint16_t size = mem_rd16(seg * 16 + 3);
    if (blocks) blocks->push_back({seg * 16, mem_rd16(seg * 16 + 1), uint32_t(size) * 16});
    uint32_t next = seg + size + 1;
    if (next > ARENA_END_SEG) return false;
    if (sig == 'Z') return true;
    seg = next;
  }
}

// A sample game folder in a fresh temporary folder (made once, removed at
// exit) in which the DOS services look for the game's files.
inline const std::string &fuzz_game_dir() {
  static std::string dir;
  if (dir.empty()) {
    std::string templ = (std::filesystem::temp_directory_path() / "hcd-fuzz-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) fuzz_fail("cannot make a temporary folder");
    dir = buf.data();
    char err[512];
    if (!sample_write_game(dir.c_str(), err, sizeof err)) fuzz_fail("sample game: %s", err);
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
  }
  host_set_game_dir(dir.c_str());
  return dir;
}

// The sample folder's file `name` as the sample game wrote it.
inline std::vector<uint8_t> fuzz_game_file(const char *name) {
  std::vector<uint8_t> data;
  FILE *f = fopen((fuzz_game_dir() + "/" + name).c_str(), "rb");
  if (!f) fuzz_fail("no %s in the sample game", name);
  for (int c; (c = fgetc(f)) != EOF;) data.push_back(uint8_t(c));
  fclose(f);
  return data;
}

// Replaces the folder's file `name` by `size` bytes.
inline void fuzz_put_file(const char *name, const uint8_t *data, size_t size) {
  std::string path = fuzz_game_dir() + "/" + name;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) fuzz_fail("cannot write %s", path.c_str());
}

// Feeds arbitrary bytes to the program loader: it must fail cleanly or load,
// never read or write outside its buffers.
#include <cstddef>
#include <cstdint>

#include "image/mem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char err[256];
  mem_load_exe_buffer("fuzz.exe", data, size, err, sizeof err);
  return 0;
}

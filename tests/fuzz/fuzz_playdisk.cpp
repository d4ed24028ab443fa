// Feeds arbitrary bytes as PLAYDISK.DAT to playdisk_load, over the sample
// folder's car and course lists and score file. Whatever the disk holds,
// what the game later indexes, shows and computes with stays in range:
// the counts within their tables, the choices inside them, one to four
// players, skill 0..8 (levels 1..9), steering sensitivity 1..9, at most
// nine legs; a disk that loads names a car code starting with "C" and a
// course code starting with "S"; no file stays open.
#include <cstddef>
#include <cstdint>

#include "fuzz_files_common.h"

namespace {

std::vector<uint8_t> clean;

void setup() {
  fuzz_files_bench(false);
  clean = fuzz_mem_copy();
}

void expect(bool ok, const char *what) {
  if (!ok) fuzz_fail("after playdisk_load: %s", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  mem_write_block(0, clean.data(), MEM_SIZE);
  fuzz_put_file("PLAYDISK.DAT", data, size);
  int rc = playdisk_load();
  fuzz_files_all_closed();
  if (size < PLAYDISK_SIZE - 1) {
    expect(rc != 0, "a short disk loaded");
    return 0;
  }
  expect(ds_u8(ds::car_count) <= 14 && ds_u8(ds::course_count) <= 8, "counts within the tables");
  expect(ds_u16(ds::car_choice) < 14 && ds_u16(ds::course_choice) < 8, "choices inside the tables");
  expect(ds_u8(ds::player_count) >= 1 && ds_u8(ds::player_count) <= 4, "one to four players");
  expect(ds_u16(ds::skill) <= 8, "skill 0..8");
  expect(ds_u8(ds::steer_sensitivity) >= 1 && ds_u8(ds::steer_sensitivity) <= 9, "sensitivity 1..9");
  if (rc == 0) {
    expect(ds_u8(ds::playdisk_loaded) == 1, "the disk marked loaded");
    expect(ds_u8(uint16_t(ds::car_table + 6 * ds_u16(ds::car_choice))) == 'C', "a car code");
    expect(ds_u8(uint16_t(ds::course_table + 8 * ds_u16(ds::course_choice))) == 'S', "a course code");
    expect(ds_u8(ds::leg_count) <= 9, "at most nine legs");
  }
  return 0;
}

// Feeds arbitrary bytes as the sample car's .LST file (bit 0 of the first
// byte clear) or the sample course's (set) to car_lst_load or
// scene_lst_load. A file loads exactly when it holds all its blocks; the
// name is its first 19 bytes; a course keeps at most nine legs and reads
// its score file; no file stays open.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_files_common.h"

namespace {

std::vector<uint8_t> clean;
std::string car_file, course_file;

void setup() {
  fuzz_files_bench(true);
  car_file = std::string(SAMPLE_CAR_CODE) + ".LST";
  course_file = std::string(SAMPLE_COURSE_CODE) + ".LST";
  clean = fuzz_mem_copy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  if (size < 1) return 0;
  bool course = data[0] & 1;
  data++;
  size--;
  mem_write_block(0, clean.data(), MEM_SIZE);
  ds_set_u32(ds::top_scores, 0);
  fuzz_put_file(course ? course_file.c_str() : car_file.c_str(), data, size);
  int rc = course ? scene_lst_load(ds_u16(ds::course_choice), ds::scene_path, ds::course_name)
                  : car_lst_load(ds_u16(ds::car_choice), ds::car_path, ds::car_name, ds::car_words);
  fuzz_files_all_closed();
  size_t whole = course ? COURSE_LST_SIZE : CAR_LST_SIZE;
  if ((rc == 0) != (size >= whole)) fuzz_fail("%zu bytes gave %d", size, rc);
  const uint16_t name = course ? ds::course_name : ds::car_name;
  for (uint16_t i = 0; i < 19 && i < size; i++)
    if (ds_u8(uint16_t(name + i)) != data[i]) fuzz_fail("name byte %u", unsigned(i));
  if (course && rc == 0) {
    if (ds_u8(ds::leg_count) > 9) fuzz_fail("%u legs", unsigned(ds_u8(ds::leg_count)));
    if (ds_u32(ds::top_scores) == 0) fuzz_fail("the score file was not read");
  }
  return 0;
}

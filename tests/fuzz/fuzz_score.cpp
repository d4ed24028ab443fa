// Feeds arbitrary bytes as the sample course's score file to
// scene_lst_load: the score table takes the file's 449 bytes exactly when
// the file is 450 bytes long and its check byte matches; otherwise the
// table is the cleared one, as with no file at all.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_files_common.h"

namespace {

constexpr uint16_t BLOCK = SCORE_FILE_SIZE - 1;
std::vector<uint8_t> clean;
std::string score_file;
uint8_t cleared[BLOCK];  // the table after a load without a score file

void load_course() {
  if (scene_lst_load(ds_u16(ds::course_choice), ds::scene_path, ds::course_name) != 0)
    fuzz_fail("the sample course does not load");
}

void setup() {
  fuzz_files_bench(true);
  score_file = std::string(SAMPLE_COURSE_CODE) + ".HI";
  clean = fuzz_mem_copy();
  remove((fuzz_game_dir() + "/" + score_file).c_str());
  load_course();
  mem_read_block(ds_lin(ds::score_block), cleared, BLOCK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  mem_write_block(0, clean.data(), MEM_SIZE);
  fuzz_put_file(score_file.c_str(), data, size);
  load_course();
  fuzz_files_all_closed();
  bool good = size == SCORE_FILE_SIZE && score_check_byte(data) == data[BLOCK];
  uint8_t table[BLOCK];
  mem_read_block(ds_lin(ds::score_block), table, BLOCK);
  if (memcmp(table, good ? data : cleared, BLOCK) != 0)
    fuzz_fail("a %s score file of %zu bytes gave another table", good ? "good" : "bad", size);
  return 0;
}

// PLAYDISK.DAT and .LST files for the sample game and the tests.
#include "sample/sample_playdisk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// `text` into a NUL-padded field of `width` bytes at `at` (cut to fit).
void put_field(std::vector<uint8_t> &out, size_t at, size_t width, const std::string &text) {
  // No terminator is written: the padding is the zeros already in `out`, so a text of `width`
  // bytes or more fills the field with none.
  memcpy(&out[at], text.data(), std::min(width, text.size()));
}

// Little-endian: 0x1234 becomes the bytes 34 12.
void put_word(std::vector<uint8_t> &out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

// Empty slots are skipped, so the slots {"A", "", "B"} count 2, not 3.
uint8_t codes_in_use(const std::vector<std::string> &codes, size_t most) {
  size_t n = std::min(codes.size(), most);
  return uint8_t(std::count_if(codes.begin(), codes.begin() + long(n), [](const std::string &c) { return !c.empty(); }));
}

}  // namespace

// The layout is title 0..17, 14 six-byte car codes from 18, 8 eight-byte course codes from 102,
// words from 166 and bytes 174..178; slots past the limits are dropped.
std::vector<uint8_t> sample_playdisk_bytes(const sample_playdisk &disk) {
  std::vector<uint8_t> out(SAMPLE_PLAYDISK_SIZE, 0);
  put_field(out, 0, 18, disk.title);
  for (size_t i = 0; i < disk.cars.size() && i < SAMPLE_PLAYDISK_CARS; i++) put_field(out, 18 + 6 * i, 6, disk.cars[i]);
  for (size_t i = 0; i < disk.courses.size() && i < SAMPLE_PLAYDISK_COURSES; i++)
    put_field(out, 102 + 8 * i, 8, disk.courses[i]);
  put_word(out, 166, disk.car_choice);
  put_word(out, 168, 0);  // carried along by the game, never read
  put_word(out, 170, disk.course_choice);
  put_word(out, 172, disk.skill);
  out[174] = codes_in_use(disk.cars, SAMPLE_PLAYDISK_CARS);
  out[175] = codes_in_use(disk.courses, SAMPLE_PLAYDISK_COURSES);
  out[176] = disk.player_count;
  out[177] = disk.rivals_on;
  out[178] = disk.sensitivity;
  return out;
}

std::vector<uint8_t> sample_car_lst(const std::string &name) {
  std::vector<uint8_t> out(SAMPLE_CAR_LST_SIZE, 0);
  put_field(out, 0, 18, name);  // the 19th byte stays the name's end
  return out;
}

std::vector<uint8_t> sample_course_lst(const std::string &name, uint8_t legs) {
  std::vector<uint8_t> out(SAMPLE_COURSE_LST_SIZE, 0);
  put_field(out, 0, 18, name);
  out[19] = legs;  // leg count
  const size_t letters = 19 + 1 + 58, names = letters + 10;
  // Letters sit from 78 and leg names from 88, 48 bytes a leg; only nine legs get them, while byte
  // 19 keeps `legs` as given.
  for (uint8_t i = 0; i < legs && i < 9; i++) {
    out[letters + i] = uint8_t('A' + i);
    char leg[13];
    // "LEG " plus a number left-justified in 8 is 12 characters, filling `leg` together with its
    // NUL; put_field copies the 12.
    snprintf(leg, sizeof leg, "LEG %-8d", i + 1);
    put_field(out, names + 48 * i, 12, leg);
    put_field(out, names + 48 * i + 12, 12, "HARBOUR     ");
    put_field(out, names + 48 * i + 24, 12, "LIGHTHOUSE  ");
    put_field(out, names + 48 * i + 36, 12, "OLD MILL    ");
  }
  return out;
}

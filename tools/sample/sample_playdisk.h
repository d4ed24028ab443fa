// PLAYDISK.DAT and the car and course .LST files in the game's formats,
// holding the fields the launcher lists: the play-disk title, the car and
// course codes, the last choices and the skill; the .LST names. The rest of
// each .LST file (the car's and the course's parameters) is left zero: enough
// to list, not enough to drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t SAMPLE_PLAYDISK_SIZE = 179;
constexpr size_t SAMPLE_CAR_LST_SIZE = 675;
constexpr size_t SAMPLE_COURSE_LST_SIZE = 1638;
constexpr int SAMPLE_PLAYDISK_CARS = 14;
constexpr int SAMPLE_PLAYDISK_COURSES = 8;

struct sample_playdisk {
  std::string title;                 // at most 18 bytes
  std::vector<std::string> cars;     // slot i = car code i ("" = unused), at most 14, 6 bytes each
  std::vector<std::string> courses;  // at most 8, 8 bytes each
  uint16_t car_choice = 0;
  uint16_t course_choice = 0;
  uint16_t skill = 0;  // 0..8
  uint8_t player_count = 1;
  uint8_t rivals_on = 1;
  uint8_t sensitivity = 5;
};

// The 179 bytes of PLAYDISK.DAT; the car and course counts are the codes in use.
std::vector<uint8_t> sample_playdisk_bytes(const sample_playdisk &disk);
// A car .LST file whose name (19 bytes, NUL-padded) is `name`.
std::vector<uint8_t> sample_car_lst(const std::string &name);
// A course .LST file whose name is `name`, with `legs` legs (letters A..,
// leg and end-point names of our own).
std::vector<uint8_t> sample_course_lst(const std::string &name, uint8_t legs = 1);

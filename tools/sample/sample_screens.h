// The sample game's screens: font, messages, credits, title pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_files.h"
#include "sample/sample_image.h"

constexpr int SAMPLE_MESSAGES = 52;
constexpr uint16_t SAMPLE_CREDITS = 0x1C5C;
constexpr uint16_t SAMPLE_PLAYDISK_TEXT = 0x1F7E;
constexpr int SAMPLE_TITLE_FILES = 14;

extern const char *const SAMPLE_TITLE_NAMES[SAMPLE_TITLE_FILES];
extern const uint16_t SAMPLE_TITLE_OFFSETS[SAMPLE_TITLE_FILES];

// The title's first picture as pixels (picture colours), for tests that
// compare what the game shows.
struct sample_picture_art {
  int width, height;
  std::vector<uint8_t> pixels;  // top row first
};
sample_picture_art sample_title_sky();

// The title's pictures and palettes, as files of the sample game.
std::vector<sample_file> sample_screen_files();

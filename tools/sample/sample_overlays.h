// The sample game's resident pictures (the top bar with its compass strip,
// the replay panel, water over the windscreen and the broken windscreen,
// the last two also for the modes other than 19) and the replay panel's
// texts.
#pragma once

#include <cstdint>
#include <vector>

// In the order of their names at DS:0042, DS:004D, DS:0056, DS:0062,
// DS:006B and DS:0074.
enum sample_resident {
  SAMPLE_RES_TOP_BAR,
  SAMPLE_RES_WATER,
  SAMPLE_RES_WATER_OTHER,
  SAMPLE_RES_REPLAY,
  SAMPLE_RES_GLASS,
  SAMPLE_RES_GLASS_OTHER,
  SAMPLE_RES_COUNT
};

// What the game's callers know of each picture: the pairs they paint, the
// width and rows these cover, and the block the game loads the file into.
struct sample_resident_shape {
  uint16_t pairs, width, rows, bytes;
};
extern const sample_resident_shape SAMPLE_RESIDENT_SHAPES[SAMPLE_RES_COUNT];

// The picture's file: an LZW stream of exactly its pairs, within its block.
std::vector<uint8_t> sample_resident_picture(int which);

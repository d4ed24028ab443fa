// A picture being drawn for the sample game (palette indices, top row
// first) and its encoding into a picture file of an exact pair count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct sample_canvas {
  int w, h;
  std::vector<uint8_t> px;
  sample_canvas(int width, int height, uint8_t colour)
      : w(width), h(height), px(size_t(width * height), colour) {}
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y * w + x)] = c;
  }
  uint8_t at(int x, int y) const { return (x >= 0 && x < w && y >= 0 && y < h) ? px[size_t(y * w + x)] : 0; }
  void fill(int x1, int x2, int y1, int y2, uint8_t c) {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) put(x, y, c);
  }
  void frame(int x1, int x2, int y1, int y2, uint8_t c) {
    fill(x1, x2, y1, y1, c);
    fill(x1, x2, y2, y2, c);
    fill(x1, x1, y1, y2, c);
    fill(x2, x2, y1, y2, c);
  }
};

// Splits runs until the pairs number exactly `target` (never fewer than the
// picture's own runs; a picture with more runs, or too few pixels, stops
// the generator).
std::vector<uint8_t> sample_pairs_to_count(const std::vector<uint8_t> &pairs, size_t target);

// The picture file (LZW over the run-length pairs) and its number of pairs.
struct sample_picture_file {
  std::vector<uint8_t> data;
  uint16_t pairs;
};
// A target of 0 keeps the picture's own runs.
sample_picture_file sample_encode_canvas(const sample_canvas &c, size_t target = 0);

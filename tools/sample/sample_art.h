// The sample game's picture art: a canvas in picture colours, a landscape
// and a car to paint on it, the picture file it encodes to, and the
// pictures' palettes (sample_menus.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sample_art {

struct canvas {
  int w, h;
  std::vector<uint8_t> px;
  canvas(int width, int height, uint8_t colour) : w(width), h(height), px(size_t(width * height), colour) {}
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y * w + x)] = c;
  }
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

// Picture colours: 0..15 the fixed colours; from 16 the palettes' ramps.
constexpr uint8_t SKY = 16, HILL = 32, ROAD = 48, CAR = 64, SEA = 96;

// Sky bands, a line of hills and a road running into the distance.
void landscape(canvas &c, int phase);
// A car seen from the side, `len` pixels long, its lowest row at `base`.
void car_shape(canvas &c, int x, int base, int len);

// The picture file (LZW over the pairs) and its number of pairs.
struct picture_file {
  std::vector<uint8_t> data;
  uint16_t pairs;
};
// A target of 0 keeps the picture's own runs; any other splits runs until
// the pairs number exactly `target`.
picture_file encode(const canvas &c, size_t target = 0);
// A palette of 112 entries for picture colours 16..127: ramps of sky,
// hills, road, the car's body (from `body`) and the sea.
std::vector<uint8_t> palette(const uint8_t body[3], int warmth);

}  // namespace sample_art

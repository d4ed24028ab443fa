// The sample game's picture art: a canvas in picture colours, a landscape
// and a car to paint on it, the picture file it encodes to, and the
// pictures' palettes (sample_menus.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sample/sample_canvas.h"

namespace sample_art {

using canvas = sample_canvas;

// Picture colours: 0..15 the fixed colours; from 16 the palettes' ramps.
constexpr uint8_t SKY = 16, HILL = 32, ROAD = 48, CAR = 64, SEA = 96;

// Sky bands, a line of hills and a road running into the distance.
void landscape(canvas &c, int phase);
// A car seen from the side, `len` pixels long, its lowest row at `base`.
void car_shape(canvas &c, int x, int base, int len);

using picture_file = sample_picture_file;
// A target of 0 keeps the picture's own runs; any other splits runs until
// the pairs number exactly `target`.
picture_file encode(const canvas &c, size_t target = 0);
// A palette of 112 entries for picture colours 16..127: ramps of sky,
// hills, road, the car's body (from `body`) and the sea.
std::vector<uint8_t> palette(const uint8_t body[3], int warmth);

}  // namespace sample_art

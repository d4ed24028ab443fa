// The launcher's icon: a road running over green hills under a blue sky,
// drawn as a 16 x 16 picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kIconSide = 16;
// Sizes of the window's icon bundle.
constexpr std::array<int, 7> kIconSizes = {16, 20, 24, 32, 48, 64, 256};

struct IconRgb {
  uint8_t r, g, b;
  bool operator==(const IconRgb &) const = default;
};

IconRgb IconPixel(int x, int y);
// All pixels, row after row, three bytes each.
std::array<uint8_t, kIconSide * kIconSide * 3> IconPixels();

// The launcher's icon.
#include "icon.h"

namespace {

// Rows 6-11 alternate by the row's lowest bit, the rows below by bit 1.
bool DarkRow(int y) { return y < 12 ? (y & 1) != 0 : (y & 2) != 0; }

}  // namespace

// Rows 0..5 are sky. Below them, the road's half-width is 7 * (y - 6) / 9. Row 6 has its edges at
// x = 7 and 8, and row 15 has them at x = 0 and 15. The yellow centre dashes are tested before the
// edges and the road surface.
IconRgb IconPixel(int x, int y) {
  if (y < 6) return {74, 127, 208};
  if ((y == 8 || y == 11 || y == 12 || y == 15) && (x == 7 || x == 8)) return {255, 255, 85};
  int w = 7 * (y - 6) / 9;
  int left = 7 - w, right = 8 + w;
  if (x == left || x == right) return {200, 200, 200};
  if (x > left && x < right) return DarkRow(y) ? IconRgb{46, 46, 46} : IconRgb{58, 58, 58};
  return DarkRow(y) ? IconRgb{30, 110, 30} : IconRgb{42, 138, 42};
}

// Row-major RGB: pixel (x, y) starts at byte 3 * (16 * y + x).
std::array<uint8_t, kIconSide * kIconSide * 3> IconPixels() {
  std::array<uint8_t, kIconSide * kIconSide * 3> px{};
  for (int y = 0; y < kIconSide; y++)
    for (int x = 0; x < kIconSide; x++) {
      IconRgb c = IconPixel(x, y);
      uint8_t *p = &px[size_t(y * kIconSide + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return px;
}

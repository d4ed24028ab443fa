// Pictures of the sample game: encoders for the game's two picture formats
// (run-length pairs, and the LZW stream that carries them), the palette file
// writer, and a test card picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The 16 EGA colours as 6-bit DAC values.
extern const uint8_t SAMPLE_EGA_COLOURS[16][3];

// Run-length pairs (colour - colour_base, count 1..255) of a picture given
// row after row, top row first. The pairs start at the bottom row's left
// pixel and go along each row and then up, runs continuing across row ends.
std::vector<uint8_t> sample_rle_encode(const std::vector<uint8_t> &pixels, int width, int height,
                                       uint8_t colour_base);

// A picture being drawn: palette indices, row after row, top row first;
// pixels outside it are dropped.
struct sample_canvas {
  int w, h;
  std::vector<uint8_t> px;
  sample_canvas(int width, int height, uint8_t colour) : w(width), h(height), px(size_t(width * height), colour) {}
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y * w + x)] = c;
  }
  uint8_t at(int x, int y) const { return px[size_t(y * w + x)]; }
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

// Run-length pairs split until they number exactly `target` (the game
// paints a picture by the pair count its caller knows): the first runs are
// cut into pieces. Aborts when the picture has more runs than that, or too
// few pixels.
std::vector<uint8_t> sample_pairs_to_count(const std::vector<uint8_t> &pairs, size_t target);

// When the LZW encoder sends the reset code: when the next free code reaches
// `reset_at` (at most 4096). SAMPLE_LZW_NO_RESET keeps the full dictionary
// instead, as the decoder does at 12 bits.
constexpr int SAMPLE_LZW_RESET_FULL = 4096;
constexpr int SAMPLE_LZW_NO_RESET = 0;
// The LZW stream of `data`: a reset code first, codes of 9 to 12 bits least
// significant bit first, growing as the game's decoder expects, the end code.
// `resets`, when not null, receives the number of resets sent after the first.
std::vector<uint8_t> sample_lzw_encode(const std::vector<uint8_t> &data,
                                       int reset_at = SAMPLE_LZW_RESET_FULL, int *resets = nullptr);

// A palette file: `entries` entries of red, green, blue 6-bit values (each
// taken modulo 64); 112 entries make a picture palette, 32 a small one.
std::vector<uint8_t> sample_palette_file(const uint8_t *rgb6, int entries);

constexpr int SAMPLE_PIC_PALETTE_ENTRIES = 112;
struct sample_picture {
  int width, height;
  std::vector<uint8_t> pixels;   // palette indices, top row first
  std::vector<uint8_t> palette;  // 112 entries for picture colours 16..127
};
// A 320 x 200 test card in picture colours 0..127: colour bars, a gradient,
// a checkerboard, lines and a patch of noise.
sample_picture sample_test_card();
// The test card's run-length pairs (picture colours, as painted with
// pic_colour_base 0).
std::vector<uint8_t> sample_test_card_pairs();

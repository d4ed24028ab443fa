// Pictures of the sample game: encoders for the game's two picture formats
// (run-length pairs, and the LZW stream that carries them), the palette file
// writer, and a test card picture.
#pragma once

#include <cstdint>
#include <vector>

// The 16 EGA colours as 6-bit DAC values.
extern const uint8_t SAMPLE_EGA_COLOURS[16][3];

// Run-length pairs (colour - colour_base, count 1..255) of a picture given
// row after row, top row first. The pairs start at the bottom row's left
// pixel and go along each row and then up, runs continuing across row ends.
std::vector<uint8_t> sample_rle_encode(const std::vector<uint8_t> &pixels, int width, int height,
                                       uint8_t colour_base);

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

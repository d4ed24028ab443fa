// Picture and palette encoders of the sample game.
#include "sample/sample_pic.h"

#include <cstddef>
#include <unordered_map>

const uint8_t SAMPLE_EGA_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

std::vector<uint8_t> sample_rle_encode(const std::vector<uint8_t> &pixels, int width, int height,
                                       uint8_t colour_base) {
  std::vector<uint8_t> pairs;
  int run = 0;
  uint8_t colour = 0;
  auto flush = [&] {
    if (run) {
      pairs.push_back(uint8_t(colour - colour_base));
      pairs.push_back(uint8_t(run));
    }
    run = 0;
  };
  for (int y = height - 1; y >= 0; y--)
    for (int x = 0; x < width; x++) {
      uint8_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      if (run && (p != colour || run == 255)) flush();
      colour = p;
      run++;
    }
  flush();
  return pairs;
}

namespace {

constexpr uint16_t CODE_RESET = 256, CODE_END = 257, FIRST_FREE = 258;
constexpr int MIN_WIDTH = 9, MAX_WIDTH = 12;
constexpr int DICT_SIZE = 4096;

struct bit_writer {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  void put(uint16_t code, int width) {
    acc |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  void flush() {
    if (bits > 0) out.push_back(uint8_t(acc));
    acc = 0;
    bits = 0;
  }
};

// The encoder, tracking the code width the decoder will read with: the
// decoder adds an entry for every code after the first one following a
// reset, and widens once its next free code reaches 2^width.
struct lzw_encoder {
  bit_writer w;
  std::unordered_map<uint32_t, uint16_t> dict;  // prefix << 8 | byte -> code
  uint16_t enc_next = FIRST_FREE, dec_next = FIRST_FREE;
  int width = MIN_WIDTH;
  bool first_after_reset = true;

  void emit(uint16_t code) {
    w.put(code, width);
    if (first_after_reset) {
      first_after_reset = false;
      return;
    }
    dec_next++;
    if (dec_next >= (1u << width) && width < MAX_WIDTH) width++;
  }
  void reset() {
    w.put(CODE_RESET, width);
    dict.clear();
    enc_next = dec_next = FIRST_FREE;
    width = MIN_WIDTH;
    first_after_reset = true;
  }
};

}  // namespace

std::vector<uint8_t> sample_lzw_encode(const std::vector<uint8_t> &data, int reset_at, int *resets) {
  int limit = reset_at <= 0 || reset_at > DICT_SIZE ? DICT_SIZE : reset_at;
  lzw_encoder e;
  int sent = 0;
  // The first code after a reset is always taken as a byte: an empty
  // stream is the end code alone.
  if (!data.empty()) {
    e.reset();
    uint16_t prefix = data[0];
    for (size_t i = 1; i < data.size(); i++) {
      uint8_t c = data[i];
      uint32_t key = uint32_t(prefix) << 8 | c;
      auto found = e.dict.find(key);
      if (found != e.dict.end()) {
        prefix = found->second;
        continue;
      }
      e.emit(prefix);
      if (e.enc_next < limit) e.dict[key] = e.enc_next++;
      if (reset_at > 0 && e.enc_next >= limit) {
        e.reset();
        sent++;
      }
      prefix = c;
    }
    e.emit(prefix);
  }
  e.w.put(CODE_END, e.width);
  e.w.flush();
  if (resets) *resets = sent;
  return e.w.out;
}

std::vector<uint8_t> sample_palette_file(const uint8_t *rgb6, int entries) {
  std::vector<uint8_t> out;
  for (int i = 0; i < 3 * entries; i++) out.push_back(uint8_t(rgb6[i] & 63));
  return out;
}

sample_picture sample_test_card() {
  sample_picture pic;
  pic.width = 320;
  pic.height = 200;
  pic.pixels.assign(size_t(pic.width) * size_t(pic.height), 0);
  auto at = [&](int x, int y) -> uint8_t & { return pic.pixels[size_t(y) * 320 + size_t(x)]; };
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      uint8_t c;
      if (y < 60) {
        c = uint8_t(16 + x / 40);  // eight bars, runs crossing the row ends
      } else if (y < 110) {
        c = uint8_t(24 + ((x / 8 + y / 5) % 64));  // gradient of short runs
      } else if (y < 150) {
        c = ((x / 4 + y / 4) & 1) ? 15 : uint8_t(100 + (x / 80));  // checkerboard
      } else {
        c = uint8_t(110 + (y - 150) / 10);
      }
      at(x, y) = c;
    }
  // A patch of noise, which fills the LZW dictionary quickly.
  uint32_t seed = 12345;
  for (int y = 160; y < 190; y++)
    for (int x = 210; x < 310; x++) {
      seed = seed * 1103515245u + 12345u;
      at(x, y) = uint8_t(16 + (seed >> 16) % 112);
    }
  // Two diagonals and a frame.
  for (int i = 0; i < 200; i++) {
    at(60 + i, i) = 7;
    at(259 - i, i) = 12;
  }
  for (int x = 0; x < 320; x++) at(x, 0) = at(x, 199) = 14;
  for (int y = 0; y < 200; y++) at(0, y) = at(319, y) = 14;

  pic.palette.resize(3 * SAMPLE_PIC_PALETTE_ENTRIES);
  for (int i = 0; i < SAMPLE_PIC_PALETTE_ENTRIES; i++) {
    pic.palette[3 * size_t(i)] = uint8_t((i * 9) % 64);
    pic.palette[3 * size_t(i) + 1] = uint8_t((i * 23 + 7) % 64);
    pic.palette[3 * size_t(i) + 2] = uint8_t(63 - i / 2);
  }
  return pic;
}

std::vector<uint8_t> sample_test_card_pairs() {
  sample_picture card = sample_test_card();
  return sample_rle_encode(card.pixels, card.width, card.height, 0);
}

// Encoding the sample game's pictures to an exact number of pairs.
#include "sample/sample_canvas.h"

#include <cstdio>
#include <cstdlib>

#include "sample/sample_pic.h"

// Spends the extra pairs greedily on the first runs, splitting each into near-equal pieces: one
// run (5, 10) with a target of 3 gives pieces of 10/3 = 3, then 7/2 = 3, then 4, so the result is
// (5,3)(5,3)(5,4).
std::vector<uint8_t> sample_pairs_to_count(const std::vector<uint8_t> &pairs, size_t target) {
  size_t n = pairs.size() / 2;
  if (n > target) {
    fprintf(stderr, "sample picture has %zu runs, more than %zu\n", n, target);
    abort();
  }
  size_t extra = target - n;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; i++) {
    uint8_t colour = pairs[2 * i], count = pairs[2 * i + 1];
    // A run of count pixels splits into at most count pieces, so it can absorb at most count - 1
    // extra pairs.
    size_t pieces = 1 + (extra < size_t(count - 1) ? extra : size_t(count - 1));
    extra -= pieces - 1;
    size_t left = count;
    for (size_t p = 0; p < pieces; p++) {
      size_t take = left / (pieces - p);
      out.push_back(colour);
      out.push_back(uint8_t(take));
      left -= take;
    }
  }
  // Extra pairs remain only when every run is already cut to single pixels.
  if (extra) {
    fprintf(stderr, "sample picture has too few pixels for %zu pairs\n", target);
    abort();
  }
  return out;
}

sample_picture_file sample_encode_canvas(const sample_canvas &c, size_t target) {
  std::vector<uint8_t> pairs = sample_rle_encode(c.px, c.w, c.h, 0);
  if (target) pairs = sample_pairs_to_count(pairs, target);
  return {sample_lzw_encode(pairs), uint16_t(pairs.size() / 2)};
}

// The resident pictures the game loads at start: each decodes, through the
// game's own decoder, to exactly the pairs its caller paints, covering the
// caller's width and rows, from a file that fits the block the game loads
// it into; the compass strip turns round every 128 columns.
#include <gtest/gtest.h>

#include <vector>

#include "dos/dos.h"
#include "gfx/pic.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_overlays.h"

namespace {

class ResidentPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    plat_heap_init();
    ASSERT_EQ(lzw_alloc(), 1);
  }

  // The picture's pairs as the game's decoder leaves them in pic_buf.
  std::vector<uint8_t> decoded(const std::vector<uint8_t> &file) {
    int err = 0;
    uint16_t seg = dos21_alloc(uint16_t(file.size() / 16 + 2), &err);
    EXPECT_EQ(err, 0);
    mem_write_block(uint32_t(seg) * 16, file.data(), uint32_t(file.size()));
    lzw_decode(far_make(seg, 0), ds_far(ds::pic_buf));
    std::vector<uint8_t> out(uint16_t(ds_u16(ds::lzw_dst) - ds::pic_buf));
    if (!out.empty()) mem_read_block(ds_lin(ds::pic_buf), out.data(), uint32_t(out.size()));
    return out;
  }
};

// The pixels of the pairs, top row first.
std::vector<uint8_t> pixels_of(const std::vector<uint8_t> &pairs, int width, int rows) {
  std::vector<uint8_t> px(size_t(width * rows));
  size_t at = 0;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    for (int n = 0; n < pairs[i + 1] && at < px.size(); n++, at++)
      px[size_t((rows - 1 - int(at) / width) * width + int(at) % width)] = pairs[i];
  return px;
}

const char *const NAMES[SAMPLE_RES_COUNT] = {"top bar", "water", "water, other modes", "replay panel", "glass",
                                             "glass, other modes"};

TEST_F(ResidentPictures, EachDecodesToItsCallersPairsWithinItsBlock) {
  for (int i = 0; i < SAMPLE_RES_COUNT; i++) {
    SCOPED_TRACE(NAMES[i]);
    const sample_resident_shape &shape = SAMPLE_RESIDENT_SHAPES[i];
    std::vector<uint8_t> file = sample_resident_picture(i);
    EXPECT_LE(file.size(), shape.bytes);
    std::vector<uint8_t> pairs = decoded(file);
    EXPECT_EQ(pairs.size(), 2u * shape.pairs);
    uint32_t pixels = 0;
    for (size_t k = 1; k < pairs.size(); k += 2) pixels += pairs[k];
    EXPECT_EQ(pixels, uint32_t(shape.width) * shape.rows);
  }
}

// The compass strip's columns 128..151 are its columns 0..23 again, and
// the north letter (in the cockpit's colour 12 once painted 128 up)
// stands around column 28.
TEST_F(ResidentPictures, TheCompassStripTurnsRoundIn128Columns) {
  const sample_resident_shape &shape = SAMPLE_RESIDENT_SHAPES[SAMPLE_RES_TOP_BAR];
  std::vector<uint8_t> px = pixels_of(decoded(sample_resident_picture(SAMPLE_RES_TOP_BAR)), shape.width, shape.rows);
  for (int y = 0; y < shape.rows; y++)
    for (int x = 0; x < 24; x++) EXPECT_EQ(px[size_t(y * 152 + x + 128)], px[size_t(y * 152 + x)]) << x << "," << y;
  int north = 0;
  for (int y = 0; y < shape.rows; y++)
    for (int x = 0; x < 128; x++)
      if (uint8_t(px[size_t(y * 152 + x)] + 128) == 12) {
        EXPECT_NEAR(x, 28, 2);
        north++;
      }
  EXPECT_GT(north, 5);
}

}  // namespace

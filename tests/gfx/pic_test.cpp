// Picture decoding: LZW streams made by the sample game's encoder and by
// hand, damaged streams, and the two run-length painters.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dos/dos.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_pic.h"

namespace {

// A DOS block holding `bytes`; its paragraph.
uint16_t put_block(const std::vector<uint8_t> &bytes) {
  int err = 0;
  uint16_t seg = dos21_alloc(uint16_t((bytes.size() + 15) / 16 + 1), &err);
  EXPECT_EQ(err, 0);
  mem_write_block(uint32_t(seg) * 16, bytes.data(), uint32_t(bytes.size()));
  return seg;
}

// Decodes the stream at seg:0 into pic_buf; the bytes written.
std::vector<uint8_t> decode_at(uint16_t seg) {
  lzw_decode(far_make(seg, 0), ds_far(ds::pic_buf));
  uint16_t end = ds_u16(ds::lzw_dst);
  std::vector<uint8_t> out(uint16_t(end - ds::pic_buf));
  if (!out.empty()) mem_read_block(ds_lin(ds::pic_buf), out.data(), uint32_t(out.size()));
  return out;
}

std::vector<uint8_t> decode(const std::vector<uint8_t> &stream) { return decode_at(put_block(stream)); }

// Packs codes of the given widths, least significant bit first.
std::vector<uint8_t> pack(const std::vector<std::pair<uint16_t, int>> &codes) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    acc |= uint32_t(code) << bits;
    bits += width;
    for (; bits >= 8; bits -= 8, acc >>= 8) out.push_back(uint8_t(acc));
  }
  if (bits) out.push_back(uint8_t(acc));
  return out;
}

std::vector<uint8_t> noise(size_t n, uint32_t seed, int range) {
  std::vector<uint8_t> v(n);
  for (auto &b : v) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t((seed >> 16) % uint32_t(range));
  }
  return v;
}

std::vector<uint8_t> page_rect(uint16_t seg, int x, int y, int w, int h) {
  std::vector<uint8_t> v;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) v.push_back(mem_rd8(page_lin(seg, x + c, y + r)));
  return v;
}

// Writes pairs to pic_buf.
void put_pairs(const std::vector<uint8_t> &pairs) {
  mem_write_block(ds_lin(ds::pic_buf), pairs.data(), uint32_t(pairs.size()));
}

}  // namespace

TEST_F(GfxTest, LzwHandMadeStreams) {
  struct row {
    const char *what;
    std::vector<std::pair<uint16_t, int>> codes;
    std::vector<uint8_t> out;
  };
  std::vector<std::pair<uint16_t, int>> widen = {{256, 9}};
  std::vector<uint8_t> widened;
  for (int i = 0; i < 255; i++) {
    widen.push_back({65, 9});
    widened.push_back(65);
  }
  widen.push_back({66, 10});
  widen.push_back({257, 10});
  widened.push_back(66);
  const row rows[] = {
      {"a code equal to the next code", {{256, 9}, {65, 9}, {258, 9}, {257, 9}}, {65, 65, 65}},
      {"the previous string and its own first byte",
       {{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}},
       {'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
      {"after 254 additions codes are 10 bits wide", widen, widened},
      {"a reset in the middle",
       {{256, 9}, {'x', 9}, {'y', 9}, {258, 9}, {256, 9}, {'z', 9}, {258, 9}, {257, 9}},
       {'x', 'y', 'x', 'y', 'z', 'z', 'z'}},
      {"the end code alone", {{257, 9}}, {}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(decode(pack(r.codes)), r.out);
  }
  EXPECT_EQ(ds_u16(ds::lzw_width), 9);
  EXPECT_EQ(ds_u8(ds::mirror_clobbered), 1);
}

TEST_F(GfxTest, LzwWidthAfterTheGrowth) {
  std::vector<std::pair<uint16_t, int>> codes = {{256, 9}};
  for (int i = 0; i < 255; i++) codes.push_back({uint16_t(i), 9});
  codes.push_back({257, 10});
  decode(pack(codes));
  EXPECT_EQ(ds_u16(ds::lzw_width), 10);
  EXPECT_EQ(ds_u16(ds::lzw_max_code), 1024);
  EXPECT_EQ(ds_u16(ds::lzw_next_code), 512);
}

TEST_F(GfxTest, LzwRoundTrips) {
  struct row {
    const char *what;
    std::function<std::vector<uint8_t>()> data;
    int reset_at;
    bool resets;  // the stream holds resets after the first
  };
  const row rows[] = {
      {"the test card's pairs", sample_test_card_pairs, SAMPLE_LZW_RESET_FULL, true},
      {"noise through full dictionaries", [] { return noise(20000, 1, 256); }, SAMPLE_LZW_RESET_FULL,
       true},
      {"small dictionaries", [] { return noise(5000, 2, 16); }, 300, true},
      {"a full dictionary kept at 12 bits", [] { return noise(27000, 3, 200); }, SAMPLE_LZW_NO_RESET,
       false},
      // 27596 bytes fill the picture room to its last byte.
      {"one long run", [] { return std::vector<uint8_t>(27596, 9); }, SAMPLE_LZW_RESET_FULL, false},
      {"one byte", [] { return std::vector<uint8_t>{42}; }, SAMPLE_LZW_RESET_FULL, false},
      {"nothing", [] { return std::vector<uint8_t>{}; }, SAMPLE_LZW_RESET_FULL, false},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> data = r.data();
    int resets = -1;
    std::vector<uint8_t> stream = sample_lzw_encode(data, r.reset_at, &resets);
    EXPECT_EQ(resets > 0, r.resets) << resets;
    EXPECT_EQ(decode(stream), data);
  }
}

TEST_F(GfxTest, LzwDamagedStreamsStayInTheirTarget) {
  // What the decoder may write: its variables and input window, the
  // mirror flag, the dictionary block and the picture room (pic_buf up to
  // the page paragraphs).
  const uint16_t dict = ds_u16(ds::lzw_dict_seg);
  auto allowed = [dict](uint32_t lin) {
    return (lin >= ds_lin(ds::lzw_src) && lin <= ds_lin(uint16_t(ds::lzw_bitpos + 1))) ||
           lin == ds_lin(ds::mirror_clobbered) ||
           (lin >= uint32_t(dict) * 16 && lin < uint32_t(dict) * 16 + 12288) ||
           (lin >= ds_lin(ds::pic_buf) && lin < ds_lin(ds::page0_seg));
  };
  for (uint32_t seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE(seed);
    std::vector<uint8_t> garbage = noise(6000, seed, 256);
    if (seed % 2) garbage[0] = 0;  // a first code below 256 without a reset
    uint16_t seg = put_block(garbage);
    std::vector<uint8_t> before(mem, mem + MEM_SIZE);
    decode_at(seg);
    for (uint32_t lin = 0; lin < MEM_SIZE; lin++)
      if (mem[lin] != before[lin] && !allowed(lin)) FAIL() << "wrote " << std::hex << lin;
    dos21_free(seg);
  }
}

TEST_F(GfxTest, LzwOutputStaysInThePictureRoom) {
  // The room is pic_buf up to the page paragraphs (DS:2500..DS:90CB); a
  // damaged picture used to run on over the graphics state and the sound
  // driver's routine pointers to the segment's end.
  std::vector<uint8_t> data = noise(600, 4, 256);
  uint16_t seg = put_block(sample_lzw_encode(data));
  int err = 0;
  uint16_t other = dos21_alloc(0x100, &err);
  ASSERT_EQ(err, 0);
  struct row {
    const char *what;
    uint32_t dst;
    uint32_t written;  // bytes of `data` that land at dst
  };
  const uint16_t near_end = uint16_t(ds::page0_seg - 0xCC);
  const row rows[] = {
      {"a stream longer than the room's rest", ds_far(near_end), 0xCC},
      {"a destination past the room", ds_far(0xFF00), 0},
      {"a destination below the room", ds_far(uint16_t(ds::pic_buf - 0x10)), 0},
      {"a destination in another segment", far_make(other, 0), 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> before(mem, mem + MEM_SIZE);
    lzw_decode(far_make(seg, 0), r.dst);
    for (uint32_t i = 0; i < r.written; i++) ASSERT_EQ(mem[far_lin(r.dst) + i], data[i]) << i;
    EXPECT_EQ(ds_u16(ds::lzw_dst), uint16_t(far_off(r.dst) + r.written));
    // Nothing else but the decoder's own variables, window and dictionary.
    const uint16_t dict = ds_u16(ds::lzw_dict_seg);
    for (uint32_t lin = 0; lin < MEM_SIZE; lin++) {
      bool own = (lin >= ds_lin(ds::lzw_src) && lin <= ds_lin(uint16_t(ds::lzw_bitpos + 1))) ||
                 lin == ds_lin(ds::mirror_clobbered) ||
                 (lin >= uint32_t(dict) * 16 && lin < uint32_t(dict) * 16 + 12288) ||
                 (lin >= far_lin(r.dst) && lin < far_lin(r.dst) + r.written);
      if (mem[lin] != before[lin] && !own) FAIL() << "wrote " << std::hex << lin;
    }
  }
}

TEST_F(GfxTest, LzwStreamWithoutAnEndStopsAtTheRoomsEnd) {
  // A whole segment of (reset, 'A') pairs and no end code: 18 bits give one
  // byte, so the room (27596 bytes) is full after about 62 KiB of input,
  // before the input wraps in its segment.
  std::vector<std::pair<uint16_t, int>> unit;
  for (int i = 0; i < 4; i++) unit.insert(unit.end(), {{256, 9}, {'A', 9}});
  std::vector<uint8_t> nine = pack(unit);
  ASSERT_EQ(nine.size(), 9u);
  int err = 0;
  uint16_t seg = dos21_alloc(0x1000, &err);
  ASSERT_EQ(err, 0);
  for (uint32_t i = 0; i < 0x10000; i++) mem_wr8(uint32_t(seg) * 16 + i, nine[i % 9]);
  const uint16_t page0_before = ds_u16(ds::page0_seg);
  std::vector<uint8_t> out = decode_at(seg);
  EXPECT_EQ(out, std::vector<uint8_t>(27596, 'A'));
  EXPECT_EQ(ds_u16(ds::lzw_dst), ds::page0_seg);
  EXPECT_EQ(ds_u16(ds::page0_seg), page0_before);
}

TEST_F(GfxTest, LzwExpansionLoopStops) {
  // A dictionary entry whose prefix is itself: the expansion stack fills
  // and the decoder stops without output.
  const uint16_t dict = ds_u16(ds::lzw_dict_seg);
  seg_wr16(dict, 3 * 300, 300);
  seg_wr8(dict, 3 * 300 + 2, 'z');
  ds_set_u16(ds::lzw_old_code, 300);
  EXPECT_TRUE(decode(pack({{300, 9}, {'q', 9}, {257, 9}})).empty());
}

TEST_F(GfxTest, LzwAllocAndFree) {
  uint16_t seg = ds_u16(ds::lzw_dict_seg);
  EXPECT_EQ(ds_u16(ds::mirror_block_ptr), 0);
  EXPECT_EQ(ds_u16(uint16_t(ds::mirror_block_ptr + 2)), seg);
  lzw_free();
  // The arena full: the error code takes the paragraph's place.
  int err = 0;
  while (err == 0) dos21_alloc(0x800, &err);
  while (dos21_alloc(LZW_DICT_PARAGRAPHS, &err) != 0) {
  }
  EXPECT_EQ(lzw_alloc(), 0);
  EXPECT_EQ(ds_u16(ds::lzw_dict_seg), DOS_ERR_NO_MEMORY);
  EXPECT_EQ(ds_u16(uint16_t(ds::mirror_block_ptr + 2)), DOS_ERR_NO_MEMORY);
}

TEST_F(GfxTest, RlePageRunCrossingTheRowEnd) {
  ds_set_u8(ds::pic_colour_base, 10);
  put_pairs({5, 200, 6, 200});
  rle_draw_page(ds::pic_buf, 2, 320, 0, 199);
  std::vector<uint8_t> row199 = page_rect(page0(), 0, 199, 320, 1);
  std::vector<uint8_t> row198 = page_rect(page0(), 0, 198, 320, 1);
  for (int x = 0; x < 320; x++) {
    EXPECT_EQ(row199[x], x < 200 ? 15 : 16) << x;
    EXPECT_EQ(row198[x], x < 80 ? 16 : 0) << x;
  }
  EXPECT_EQ(page_rect(page0(), 0, 197, 320, 1), std::vector<uint8_t>(320, 0));
}

TEST_F(GfxTest, RlePageRoundTrips) {
  struct row {
    const char *what;
    int width, height, x, y;  // the picture and its bottom-left pixel
    uint8_t base;
    uint32_t seed;  // 0: the test card
  };
  const row rows[] = {
      {"the test card", 320, 200, 0, 199, 0, 0},
      {"the test card with colours from 128", 320, 200, 0, 199, 128, 0},
      {"a narrow picture, runs over many rows", 3, 120, 101, 150, 16, 7},
      {"a picture in the middle", 57, 33, 40, 100, 16, 9},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> pic;
    if (r.seed == 0) {
      pic = sample_test_card().pixels;
    } else {
      // Long runs of few colours, so that runs cross row ends.
      pic = noise(size_t(r.width * r.height), r.seed, 3);
      for (size_t i = 1; i < pic.size(); i++)
        if (pic[i] == 2) pic[i] = pic[i - 1];
    }
    gfx_set_colour(0);
    gfx_clear_page();
    ds_set_u8(ds::pic_colour_base, r.base);
    std::vector<uint8_t> pairs = sample_rle_encode(pic, r.width, r.height, 0);
    put_pairs(pairs);
    pic_draw(ds::pic_buf, uint16_t(pairs.size() / 2), uint16_t(r.width), int16_t(r.x), int16_t(r.y));
    int top = r.y - r.height + 1;
    std::vector<uint8_t> want = pic;
    for (auto &p : want) p = uint8_t(p + r.base);
    EXPECT_EQ(page_rect(page0(), r.x, top, r.width, r.height), want);
    // Nothing outside the picture.
    int outside = 0;
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
        if ((x < r.x || x >= r.x + r.width || y < top || y > r.y) && mem_rd8(page_lin(page0(), x, y)))
          outside++;
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(GfxTest, RlePageOnTheWorkPageOnlyInMode19) {
  put_pairs({1, 10, 2, 0, 3, 5});
  ds_set_u8(ds::pic_colour_base, 0);
  ds_set_u16(ds::work_page, 1);
  pic_draw(ds::pic_buf, 3, 320, 0, 10);
  EXPECT_EQ(page_window(page1(), 0, 10, 16, 1), "111111111133333.\n");
  EXPECT_EQ(page_window(page0(), 0, 10, 16, 1), "................\n");
  pic_draw(ds::pic_buf, 0, 320, 0, 11);  // no pairs
  EXPECT_EQ(page_window(page1(), 0, 11, 4, 1), "....\n");
  ds_set_u16(ds::gfx_mode_chosen, 13);
  pic_draw(ds::pic_buf, 3, 320, 0, 12);
  EXPECT_EQ(page_window(page1(), 0, 12, 4, 1), "....\n");
}

TEST_F(GfxTest, RleViewBufferRoundTrip) {
  // An overlay of 40 rows bottom-up from row 95; colour 15 keeps the view.
  const int rows = 40;
  std::vector<uint8_t> overlay = noise(size_t(320 * rows), 5, 4);
  for (size_t i = 1; i < overlay.size(); i++) {
    if (overlay[i] == 3) overlay[i] = overlay[i - 1];
    if (overlay[i] == 2) overlay[i] = 15;
  }
  uint16_t view = ds_u16(ds::view_buf_seg);
  page_pattern(view, 2);
  std::vector<uint8_t> before = page_rect(view, 0, 96 - rows, 320, rows);
  std::vector<uint8_t> pairs = sample_rle_encode(overlay, 320, rows, 0);
  put_pairs(pairs);
  rle_draw_viewbuf(ds::pic_buf, uint16_t(pairs.size() / 2), 95);
  std::vector<uint8_t> after = page_rect(view, 0, 96 - rows, 320, rows);
  for (size_t i = 0; i < after.size(); i++)
    ASSERT_EQ(after[i], overlay[i] == 15 ? before[i] : overlay[i]) << i;
}

TEST_F(GfxTest, RleViewBufferColumnComesBackAfterAWrap) {
  // After a run of another colour than 15 passes the row's end, the next
  // runs go on in the row above from the right column.
  struct row {
    const char *what;
    std::vector<uint8_t> pairs;
    const char *golden;  // columns 0..39 of rows 48..50, then 250..269 of row 50
  };
  const row rows[] = {
      {"an opaque run wraps", {3, 250, 4, 100, 5, 10},
       "........................................\n"
       "4444444444444444444444444444445555555555\n"
       "3333333333333333333333333333333333333333\n"
       "44444444444444444444\n"},
      {"a transparent run wraps", {3, 250, 15, 100, 5, 10},
       "........................................\n"
       "..............................5555555555\n"
       "3333333333333333333333333333333333333333\n"
       "....................\n"},
      {"a run ends on the row's end", {3, 255, 4, 65, 5, 3},
       "........................................\n"
       "555.....................................\n"
       "3333333333333333333333333333333333333333\n"
       "33333444444444444444\n"},
  };
  uint16_t view = ds_u16(ds::view_buf_seg);
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    mem_fill(uint32_t(view) * 16, 0, 0x10000);
    put_pairs(r.pairs);
    rle_draw_viewbuf(ds::pic_buf, uint16_t(r.pairs.size() / 2), 50);
    std::string got = page_window(view, 0, 48, 40, 3) + page_window(view, 250, 50, 20, 1);
    EXPECT_EQ(got, r.golden);
    int written = 0;
    for (uint32_t i = 0; i < 0x10000; i++) written += mem_rd8(uint32_t(view) * 16 + i) != 0;
    int opaque = 0;
    for (size_t i = 0; i < r.pairs.size(); i += 2) opaque += r.pairs[i] == 15 ? 0 : r.pairs[i + 1];
    EXPECT_EQ(written, opaque);
  }
}

TEST_F(GfxTest, RlePaintersWriteOnlyInsideTheirBlock) {
  // Runs that leave the target's arena block would overwrite the next
  // block's header: those pixels are dropped; rows that wrap inside the
  // block, and anything on page 0 (video memory, a whole segment), are
  // painted as before.
  struct row {
    const char *what;
    bool view;  // the view-buffer painter, else the page painter on `page`
    int page;
    std::vector<uint8_t> pairs;
    uint16_t width;
    int16_t x, y;
    std::vector<std::pair<uint16_t, uint8_t>> painted;  // (offset, value) spot checks
  };
  const row rows[] = {
      {"page 1: the row above row 0 lies past the block", false, 1, {5, 255, 5, 255, 5, 130}, 320, 0, 0,
       {{0, 5}, {319, 5}}},
      {"page 1: a row wrapping into the next screen line", false, 1, {6, 40}, 40, 300, 10,
       {{10 * 320 + 300, 6}, {10 * 320 + 319, 6}, {11 * 320 + 19, 6}}},
      {"page 0: the whole segment is video memory", false, 0, {7, 200}, 320, 0, -1,
       {{0xFEC0, 7}, {0xFEC0 + 199, 7}}},
      {"page 1: width 0 is an empty picture", false, 1, {8, 10, 8, 200}, 0, 0, 199, {}},
      {"view buffer: rows from 96 on lie past the block", true, 0, {9, 255, 9, 65}, 0, 0, 100, {}},
      {"view buffer: the row above row 0", true, 0, {3, 200, 4, 200}, 0, 0, 0, {{0, 3}, {199, 3}}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    uint16_t seg = r.view ? ds_u16(ds::view_buf_seg) : r.page ? page1() : page0();
    uint32_t room = dos_block_room(far_make(seg, 0));
    ASSERT_EQ(room, r.view ? 30752u : r.page ? 64000u : 0x10000u);
    ds_set_u16(ds::work_page, uint16_t(r.page));
    ds_set_u8(ds::pic_colour_base, 0);
    put_pairs(r.pairs);
    std::vector<uint8_t> before(mem, mem + MEM_SIZE);
    if (r.view)
      rle_draw_viewbuf(ds::pic_buf, uint16_t(r.pairs.size() / 2), r.y);
    else
      rle_draw_page(ds::pic_buf, uint16_t(r.pairs.size() / 2), r.width, r.x, r.y);
    for (auto [off, value] : r.painted) {
      EXPECT_EQ(mem[seg_lin(seg, off)], value) << off;
    }
    uint32_t changed = 0;
    for (uint32_t lin = 0; lin < MEM_SIZE; lin++) {
      if (mem[lin] == before[lin]) continue;
      changed++;
      ASSERT_TRUE(lin >= uint32_t(seg) * 16 && lin < uint32_t(seg) * 16 + room) << std::hex << lin;
    }
    if (r.painted.empty()) {
      EXPECT_EQ(changed, 0u);
    }
    // The next block's header is whole: the arena still gives blocks.
    int err = 0;
    uint16_t probe = dos21_alloc(0x100, &err);
    EXPECT_EQ(err, 0);
    dos21_free(probe);
  }
}

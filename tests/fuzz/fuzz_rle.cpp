// Feeds arbitrary run-length pairs to the two painters, set up as the game
// sets them up: page 0 in video memory, page 1 a 64000-byte arena block,
// the view buffer the 30720 bytes behind the first paragraph of its
// 30736-byte block. Each painter writes only inside its target's block (so
// the next block's header stays whole), and the view-buffer painter no more
// bytes than the opaque runs hold. Header: width (u16, any, 0 included),
// x, y, the view row (i16 each, any), the work page (u8, bit 0).
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "gfx/pic.h"
#include "image/ds_map.h"

namespace {

constexpr size_t HEADER = 9;
constexpr uint16_t PAGE1_PARAGRAPHS = 64000 / 16;
constexpr uint32_t WORK_BLOCK_BYTES = 30736;
std::vector<uint8_t> clean, with_pairs;  // mem at the start, and with this run's pairs

void setup() {
  fuzz_load_sample();
  int err = 0;
  uint16_t page1 = dos21_alloc(PAGE1_PARAGRAPHS, &err);
  uint32_t work = crt_fmalloc(WORK_BLOCK_BYTES);
  if (err || !work || !crt_fmalloc(16)) fuzz_fail("no room for the pages");
  ds_set_u16(ds::page0_seg, 0xA000);
  ds_set_u16(ds::page1_seg, page1);
  ds_set_u16(ds::view_buf_seg, uint16_t(far_seg(work) + 1));
  ds_set_u16(ds::work_page, 0);
  clean = fuzz_mem_copy();
  with_pairs = clean;
}

// The bytes from seg:0 that the target's block holds.
uint32_t block_bytes(uint16_t seg) {
  if (seg == 0xA000) return 0x10000;
  return seg == ds_u16(ds::page1_seg) ? 64000 : WORK_BLOCK_BYTES - 16;
}

void check_whole_arena() {
  if (!fuzz_arena_whole()) fuzz_fail("the arena's chain is broken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  if (size < HEADER) return 0;
  uint16_t width = uint16_t(data[0] | data[1] << 8);
  int16_t x = int16_t(data[2] | data[3] << 8), y = int16_t(data[4] | data[5] << 8);
  int16_t view_row = int16_t(data[6] | data[7] << 8);
  uint16_t page = data[8] & 1;
  data += HEADER;
  size -= HEADER;
  size_t max_pairs = (0x10000 - ds::pic_buf) / 2;
  uint16_t pairs = uint16_t(size / 2 < max_pairs ? size / 2 : max_pairs);
  const uint32_t buf = ds_lin(ds::pic_buf);
  ds_set_u16(ds::work_page, page);
  with_pairs[ds_lin(ds::work_page)] = uint8_t(page);
  mem_write_block(buf, data, uint32_t(pairs) * 2);
  memcpy(with_pairs.data() + buf, data, size_t(pairs) * 2);

  const uint16_t page_seg = ds_u16(uint16_t(ds::page0_seg + 2 * page));
  rle_draw_page(ds::pic_buf, pairs, width, x, y);
  check_whole_arena();
  fuzz_check_and_restore(with_pairs, [&](uint32_t lin) {
    return fuzz_in(lin, uint32_t(page_seg) * 16, block_bytes(page_seg));
  });

  const uint16_t view = ds_u16(ds::view_buf_seg);
  rle_draw_viewbuf(ds::pic_buf, pairs, view_row);
  check_whole_arena();
  uint32_t opaque = 0, changed = 0;
  for (uint16_t i = 0; i < pairs; i++)
    if (data[2 * i] != 15) opaque += data[2 * i + 1];
  for (uint32_t i = uint32_t(view) * 16; i < uint32_t(view) * 16 + 0x10000; i++)
    changed += mem[i] != with_pairs[i];
  if (changed > opaque) fuzz_fail("view painter changed %u bytes for %u opaque pixels", changed, opaque);
  fuzz_check_and_restore(with_pairs, [&](uint32_t lin) {
    return fuzz_in(lin, uint32_t(view) * 16, block_bytes(view));
  });
  memcpy(with_pairs.data() + buf, clean.data() + buf, size_t(pairs) * 2);
  mem_write_block(buf, clean.data() + buf, uint32_t(pairs) * 2);
  return 0;
}

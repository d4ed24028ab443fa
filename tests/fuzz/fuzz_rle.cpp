// Feeds arbitrary run-length pairs to the two painters. The page painter
// writes only inside its page's segment; the view-buffer painter writes
// only inside the view buffer's segment, and no more bytes than the opaque
// runs hold. Header: width (u16, 1..640), x, y (i16), the view row (u8).
#include <cstddef>
#include <cstdint>

#include "fuzz_gfx_common.h"
#include "gfx/pic.h"
#include "image/ds_map.h"

namespace {

constexpr size_t HEADER = 7;
constexpr uint16_t VIEW_SEG = 0x5000;
std::vector<uint8_t> clean, with_pairs;  // mem at the start, and with this run's pairs

void setup() {
  fuzz_gfx_setup();
  ds_set_u16(ds::page0_seg, 0xA000);
  ds_set_u16(ds::work_page, 0);
  ds_set_u16(ds::view_buf_seg, VIEW_SEG);
  clean = fuzz_mem_copy();
  with_pairs = clean;
}

bool in_seg(uint32_t lin, uint16_t seg) { return lin >= uint32_t(seg) * 16 && lin < uint32_t(seg) * 16 + 0x10000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  if (size < HEADER) return 0;
  uint16_t width = uint16_t(1 + (data[0] | data[1] << 8) % 640);
  int16_t x = int16_t(data[2] | data[3] << 8), y = int16_t(data[4] | data[5] << 8);
  int16_t view_row = int16_t(data[6] % 96);
  data += HEADER;
  size -= HEADER;
  size_t max_pairs = (0x10000 - ds::pic_buf) / 2;
  uint16_t pairs = uint16_t(size / 2 < max_pairs ? size / 2 : max_pairs);
  const uint32_t buf = ds_lin(ds::pic_buf);
  mem_write_block(buf, data, uint32_t(pairs) * 2);
  memcpy(with_pairs.data() + buf, data, size_t(pairs) * 2);

  rle_draw_page(ds::pic_buf, pairs, width, x, y);
  fuzz_check_and_restore(with_pairs, [](uint32_t lin) { return in_seg(lin, 0xA000); });

  rle_draw_viewbuf(ds::pic_buf, pairs, view_row);
  uint32_t opaque = 0, changed = 0;
  for (uint16_t i = 0; i < pairs; i++)
    if (data[2 * i] != 15) opaque += data[2 * i + 1];
  for (uint32_t i = uint32_t(VIEW_SEG) * 16; i < uint32_t(VIEW_SEG) * 16 + 0x10000; i++)
    changed += mem[i] != with_pairs[i];
  if (changed > opaque) {
    fprintf(stderr, "view painter changed %u bytes for %u opaque pixels\n", unsigned(changed),
            unsigned(opaque));
    abort();
  }
  fuzz_check_and_restore(with_pairs, [](uint32_t lin) { return in_seg(lin, VIEW_SEG); });
  memcpy(with_pairs.data() + buf, clean.data() + buf, size_t(pairs) * 2);
  mem_write_block(buf, clean.data() + buf, uint32_t(pairs) * 2);
  return 0;
}

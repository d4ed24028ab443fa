// Feeds arbitrary streams to the LZW picture decoder: it must stop (at the
// end code, on a runaway expansion, at the end of the picture room) and
// write only its variables, its input window, its dictionary and the
// picture room (pic_buf up to the page paragraphs, DS:2500..DS:90CB); not
// even its own input. The first two bytes choose the output offset in the
// data segment (any offset: outside the room nothing may be written).
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "gfx/pic.h"
#include "image/ds_map.h"

namespace {

uint16_t src_seg;
std::vector<uint8_t> baseline;  // mem as it was, with this run's input in place

void setup() {
  fuzz_load_sample();
  lzw_alloc();
  int err = 0;
  src_seg = dos21_alloc(0x1000, &err);
  if (err) fuzz_fail("no room for the input");
  baseline = fuzz_mem_copy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (baseline.empty()) setup();
  uint16_t dst = ds::pic_buf;
  if (size >= 2) {
    dst = uint16_t(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
  }
  if (size > 0x10000) size = 0x10000;
  // The input block holds the stream and zeros behind it (literal codes 0
  // without an end).
  const uint32_t src = uint32_t(src_seg) * 16;
  memset(baseline.data() + src, 0, 0x10000);
  memcpy(baseline.data() + src, data, size);
  mem_write_block(src, baseline.data() + src, 0x10000);
  const uint32_t dict = uint32_t(ds_u16(ds::lzw_dict_seg)) * 16;
  lzw_decode(far_make(src_seg, 0), ds_far(dst));
  fuzz_check_and_restore(baseline, [&](uint32_t lin) {
    return fuzz_in_ds(lin, ds::lzw_src, uint16_t(ds::lzw_inbuf + LZW_WINDOW - 1)) ||
           fuzz_in_ds(lin, ds::lzw_cur_code, ds::lzw_suffix) ||
           fuzz_in_ds(lin, ds::lzw_bitpos, uint16_t(ds::lzw_bitpos + 1)) ||
           lin == ds_lin(ds::mirror_clobbered) || fuzz_in(lin, dict, LZW_DICT_PARAGRAPHS * 16u) ||
           (lin >= ds_lin(ds::pic_buf) && lin < ds_lin(ds::page0_seg));
  });
  return 0;
}

// Feeds arbitrary streams to the LZW picture decoder: it must stop (at the
// end code, on a runaway expansion, at its destination segment's end or
// after 64 KiB of input) and write only its variables, its window, its
// dictionary and its output. The first two bytes choose the output offset
// in the data segment (from pic_buf up).
#include <cstddef>
#include <cstdint>

#include "fuzz_gfx_common.h"
#include "gfx/pic.h"
#include "image/ds_map.h"

namespace {

uint16_t src_seg;
std::vector<uint8_t> clean;

void setup() {
  fuzz_gfx_setup();
  lzw_alloc();
  int err = 0;
  src_seg = dos21_alloc(0x1000, &err);
  if (err) abort();
  clean = fuzz_mem_copy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  uint16_t dst = ds::pic_buf;
  if (size >= 2) {
    dst = uint16_t(ds::pic_buf + (data[0] | data[1] << 8) % (0x10000 - ds::pic_buf));
    data += 2;
    size -= 2;
  }
  if (size > 0x10000) size = 0x10000;
  mem_write_block(uint32_t(src_seg) * 16, data, uint32_t(size));
  const uint32_t dict = uint32_t(ds_u16(ds::lzw_dict_seg)) * 16;
  const uint32_t src = uint32_t(src_seg) * 16;
  lzw_decode(far_make(src_seg, 0), ds_far(dst));
  fuzz_check_and_restore(clean, [&](uint32_t lin) {
    return (lin >= ds_lin(ds::lzw_src) && lin <= ds_lin(uint16_t(ds::lzw_bitpos + 1))) ||
           lin == ds_lin(ds::mirror_clobbered) || (lin >= dict && lin < dict + 12288) ||
           (lin >= ds_lin(dst) && lin < DS_LINEAR + 0x10000) || (lin >= src && lin < src + 0x10000);
  });
  return 0;
}

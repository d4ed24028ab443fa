// Feeds arbitrary music blocks to the sequencer through snd_tick, on the
// AdLib or the speaker back-end (bit 0 of the first byte), with effects
// sounding beside the music. The blocks that never advance time are
// stopped; the driver must write only its own variables.
#include <cstddef>
#include <cstdint>

#include "fuzz_sound_common.h"

namespace {

constexpr int TICKS = 1500;
constexpr uint32_t BLOCK_BYTES = 65520;  // the largest block the arena gives
uint32_t block;
std::vector<uint8_t> clean[2];  // the driver started on the AdLib, on the speaker

void setup() {
  fuzz_sound_bench();
  block = crt_fmalloc(BLOCK_BYTES);
  if (!block) fuzz_fail("no room for the music block");
  const int16_t devices[2] = {SND_DEVICE_ADLIB, SND_DEVICE_SPEAKER};
  std::vector<uint8_t> bench = fuzz_mem_copy();
  for (int d = 0; d < 2; d++) {
    mem_write_block(0, bench.data(), MEM_SIZE);
    fuzz_sound_start(devices[d]);
    clean[d] = fuzz_mem_copy();
    snd_shutdown();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean[0].empty()) setup();
  if (size < 1) return 0;
  std::vector<uint8_t> &before = clean[data[0] & 1];
  data++;
  size--;
  if (size > BLOCK_BYTES) size = BLOCK_BYTES;
  // The block holds the input and zeros behind it, in `mem` and in the
  // state the run is checked against.
  const uint32_t at = far_lin(block);
  memset(before.data() + at, 0, BLOCK_BYTES);
  memcpy(before.data() + at, data, size);
  mem_write_block(0, before.data(), MEM_SIZE);
  music_play(block);
  fuzz_sound_ticks(TICKS, [](int t) {
    if (t == 100) sfx_play(1);
    if (t == 400) sfx_play(13);
    if (t == 700) sfx_play(15);
  });
  fuzz_check_and_restore(before, [](uint32_t lin) { return fuzz_sound_owns(lin, false); });
  return 0;
}

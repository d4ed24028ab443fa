// Feeds arbitrary bytes as INSTR.DAT to the AdLib driver's start (the bank
// is loaded twice, by the effects' and the music's start), then plays the
// title theme with effects over it, so that the header's channel map,
// volume corrections, drum pitches and program map all drive the music and
// the effects. The driver must write only its own variables, the arena's
// block headers and the new bank block, and must leave no file open.
#include <cstddef>
#include <cstdint>

#include "fuzz_sound_common.h"

namespace {

constexpr int TICKS = 400;
uint32_t theme;
std::vector<uint8_t> clean;

void setup() {
  fuzz_sound_bench();
  theme = fuzz_far_block(sample_theme_music());
  clean = fuzz_mem_copy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  fuzz_put_file("INSTR.DAT", data, size);
  fuzz_sound_start(SND_DEVICE_ADLIB);
  music_play(theme);
  static const uint8_t effects[] = {1, 15, 13, 7, 3, 20, 2};
  fuzz_sound_ticks(TICKS, [](int t) {
    if (t % 50 == 0) sfx_play(effects[t / 50 % sizeof effects]);
  });
  snd_shutdown();

  // Besides its variables the driver may write the arena's headers, the
  // new bank block, and the blocks it freed again.
  std::vector<fuzz_block> blocks;
  if (!fuzz_arena_whole(&blocks)) fuzz_fail("the arena's chain is broken");
  const uint32_t bank = far_lin(ds_u32(ds::bank_ptr));
  fuzz_check_and_restore(clean, [&](uint32_t lin) {
    if (fuzz_sound_owns(lin, true) || lin == ds_lin(ds::sound_on) ||
        fuzz_in_ds(lin, ds::sound_device, uint16_t(ds::sound_device + 1)))
      return true;
    for (const fuzz_block &b : blocks)
      if (fuzz_in(lin, b.header, 16) ||
          (fuzz_in(lin, b.header + 16, b.bytes) && (b.owner == 0 || b.header + 16 == bank)))
        return true;
    return false;
  });
  // Every file the driver opened is closed again: the next handle is the first.
  int handle = dos_open_read(ds::instr_file_name);
  if (handle != DOS_FIRST_HANDLE) fuzz_fail("a file was left open (next handle %d)", handle);
  dos_close(handle);
  return 0;
}

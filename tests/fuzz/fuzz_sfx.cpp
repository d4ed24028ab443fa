// Feeds arbitrary effect programs to the effect interpreter through
// snd_tick: the program (16-bit words) becomes effect 5's, at DS:F000, with
// the first byte as its priority, and sounds beside the engine effect and
// the title theme. Behind the program the room holds end opcodes. The driver
// must write only its own variables.
#include <cstddef>
#include <cstdint>

#include "fuzz_sound_common.h"

namespace {

constexpr int TICKS = 600;
constexpr uint8_t EFFECT = 5;
constexpr uint16_t PROGRAM_AT = 0xF000;  // beyond the image's part of the data segment
constexpr uint16_t PROGRAM_ROOM = 0x800;
constexpr uint16_t END_OPCODE = 0xFFFF;  // opcodes from 13 on act as opcode 9, the end
std::vector<uint8_t> clean;

void setup() {
  fuzz_sound_bench();
  fuzz_sound_start(SND_DEVICE_ADLIB);
  music_play(fuzz_far_block(sample_theme_music()));
  ds_set_u16(uint16_t(ds::sfx_program + 2 * EFFECT), PROGRAM_AT);
  clean = fuzz_mem_copy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  if (size < 1) return 0;
  const uint32_t room = ds_lin(PROGRAM_AT);
  for (uint16_t i = 0; i < PROGRAM_ROOM; i += 2) mem_wr16(room + i, END_OPCODE);
  mem_write_block(room, data + 1, uint32_t(size - 1 < PROGRAM_ROOM ? size - 1 : PROGRAM_ROOM));
  ds_set_u8(uint16_t(ds::sfx_prio + EFFECT), data[0]);
  std::vector<uint8_t> before = fuzz_mem_copy();
  sfx_play(1);
  fuzz_sound_ticks(TICKS, [](int t) {
    if (t % 200 == 0) sfx_play(EFFECT);
    if (t == 300) engine_sound();
  });
  fuzz_check_and_restore(before, [](uint32_t lin) { return fuzz_sound_owns(lin, false); });
  mem_write_block(0, clean.data(), MEM_SIZE);
  return 0;
}

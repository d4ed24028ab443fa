// Shared by the sound fuzzers: the driver started over the sample game
// folder, a music block to play beside what is fuzzed, and the bytes that
// the driver may write.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "host/host_test.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "sample/sample_sound.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/sfx.h"

// The image loaded, the sample folder in place and the driver's routines
// registered; the driver itself not yet started.
inline void fuzz_sound_bench() {
  fuzz_load_sample();
  fuzz_game_dir();
  codeptr_reset();
  sound_register_codeptrs();
  host_audio_reset();
}

// Starts the driver on `device` (4 AdLib, 0 the speaker).
inline void fuzz_sound_start(int16_t device) {
  ds_set_i16(ds::sound_device, device);
  snd_init();
}

// A far block holding `bytes` (a music block).
inline uint32_t fuzz_far_block(const std::vector<uint8_t> &bytes) {
  uint32_t p = crt_fmalloc(uint32_t(bytes.size()));
  if (!p) fuzz_fail("no room for a block of %zu bytes", bytes.size());
  mem_write_block(far_lin(p), bytes.data(), uint32_t(bytes.size()));
  return p;
}

// The driver's own variables, which a tick, an effect request or the music
// may write; `bank` adds the instrument bank's header (a bank load).
inline bool fuzz_sound_owns(uint32_t lin, bool bank) {
  return fuzz_in_ds(lin, ds::music_volume, ds::bd_shadow) ||
         (bank && fuzz_in_ds(lin, ds::bank_map, ds::bank_size)) ||
         fuzz_in_ds(lin, ds::music_wait, ds::cur_owner) ||
         fuzz_in_ds(lin, ds::rt_note_on, uint16_t(ds::freq_step + 1)) ||
         fuzz_in_ds(lin, ds::bank_ptr, uint16_t(ds::bank_ptr + 3)) ||
         fuzz_in_ds(lin, ds::force_off, uint16_t(ds::cur_handler + 1)) ||
         fuzz_in_ds(lin, ds::op_level, uint16_t(ds::voice_instr - 1)) ||
         fuzz_in_ds(lin, ds::voice_sfx, uint16_t(ds::sfx_slot_voice + 2)) ||
         fuzz_in_ds(lin, ds::sfx_voice, uint16_t(ds::sfx_program - 1)) ||
         lin == ds_lin(ds::skid_playing);
}

// True when the next opcode an effect slot would run this tick names a
// routine the registry knows. An effect program that reaches an opcode
// whose table entry is no routine (opcode 0's entry is the slots' voice
// bytes) ends the game through host_fatal, as every unknown code pointer
// does: the fuzzers stop such a program before it gets there.
inline bool fuzz_sfx_next_opcodes_known() {
  for (uint16_t slot = 0; slot < 3; slot++) {
    uint16_t pc = snd_u16(ds::sfx_pc, slot);
    if (snd_u8(ds::sfx_slot_voice, slot) == SND_NO_VOICE || pc == 0 || snd_u16(ds::sfx_wait, slot))
      continue;
    if (!codeptr_known(CODESEG_SOUND, sfx_op_pointer(ds_u16(pc)))) return false;
  }
  return true;
}

// Runs up to `n` driver ticks, each after `before_tick(t)`; stops early
// when an effect program would call an unknown routine.
template <typename Before>
void fuzz_sound_ticks(int n, Before before_tick) {
  for (int t = 0; t < n; t++) {
    before_tick(t);
    if ((ds_u8(ds::drv_enable) & SND_SFX_BIT) && !fuzz_sfx_next_opcodes_known()) return;
    snd_tick(0);
  }
}

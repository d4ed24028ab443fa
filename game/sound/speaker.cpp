// The PC-speaker back-end.
#include "sound/speaker.h"

#include "host/host.h"
#include "image/ds_map.h"
#include "sound/driver.h"

namespace {

constexpr uint8_t GATE_ON = 0x03;  // timer gate and speaker data bits

// The speaker hardware as the driver last programmed it.
struct spk_state {
  uint16_t divisor;
  uint8_t gate;
};
spk_state spk_hw;
spk_out_fn out_hook;

bool gate_on() { return (spk_hw.gate & GATE_ON) == GATE_ON; }

void spk_output() {
  host_speaker(spk_hw.divisor, gate_on());
  if (out_hook) out_hook(spk_hw.divisor, gate_on());
}

// The speaker's note: two octaves below the note where that is not
// negative, else the lowest of the octaves above that is.
uint8_t spk_note(uint16_t word) {
  int n = int8_t(word >> 8);
  for (int k = -2; k <= 8; k++)
    if (n + 12 * k >= 0) return uint8_t(n + 12 * k);
  return uint8_t(n + 108);
}

// Folds the note word into 0..96 and sets the divisor for it.
void spk_tune(uint16_t word) {
  uint16_t folded = note_fold(word, SND_FOLD_RANGE, 0);
  uint16_t f = freq_lookup(&folded);
  spk_hw.divisor = uint16_t(f >> uint8_t(folded));
}

}  // namespace

void spk_set_out_hook(spk_out_fn fn) { out_hook = fn; }
uint16_t spk_divisor() { return spk_hw.divisor; }
bool spk_sounding() { return gate_on(); }

void spk_pit_mode() { spk_output(); }

void spk_note_on(uint16_t voice, uint16_t, uint16_t word, uint16_t arg) {
  if (voice > 2) return;
  uint8_t note = spk_note(word);
  if (voice_alloc_check(0, note, uint8_t(arg >> 8))) return;
  snd_set_u16(ds::note_word, 0, uint16_t((note << 8) + (word & 0xFF)));
  snd_set_u8(ds::voice_owner, 0, ds_u8(ds::cur_owner));
  snd_set_u8(ds::voice_note, 0, note);
  spk_tune(snd_u16(ds::note_word, 0));
  spk_hw.gate |= GATE_ON;
  spk_output();
}

void spk_note_off(uint16_t voice, uint16_t, uint16_t word, uint16_t) {
  if (voice > 2) return;
  if (!ds_u8(ds::force_off) && spk_note(word) != snd_u8(ds::voice_note, 0)) return;
  spk_hw.gate &= uint8_t(~GATE_ON);
  snd_set_u16(ds::note_word, 0, 0);
  snd_set_u8(ds::voice_note, 0, 0);
  spk_output();
}

void spk_set_freq(uint16_t voice, uint16_t, uint16_t word, uint16_t) {
  if (voice > 2) return;
  spk_tune(word);
  spk_output();
}

void spk_all_off(uint16_t, uint16_t, uint16_t, uint16_t) {
  spk_hw.gate &= uint8_t(~GATE_ON);
  spk_output();
}

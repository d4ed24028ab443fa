// The AdLib back-end.
#include "sound/adlib.h"

#include "host/host.h"
#include "image/ds_map.h"
#include "sound/driver.h"

namespace {

// The rhythm register holds the rhythm-mode bit and one key bit per percussion instrument.
// bd_shadow keeps a copy so that single bits can be set or cleared by read-modify-write and the
// whole byte written back.
constexpr uint8_t REG_RHYTHM = 0xBD;
constexpr uint8_t RHYTHM_MODE = 0x20;
// Bit 5 of the 0xB0+voice register keys a channel on. Masking that register with 0x1F clears this
// bit and keeps the octave and frequency bits.
constexpr uint8_t KEY_ON = 0x20;
// A voice whose carrier slot in voice_ops holds this value gets only its modulator programmed and
// levelled.
constexpr uint8_t NO_OPERATOR = 0xFF;
constexpr uint8_t PERCUSSION_VOICE = 9;
constexpr uint8_t FIRST_DRUM_NOTE = 36;
// Melodic notes are stored relative to 19, so a note byte of 19 becomes voice note 0.
constexpr uint8_t LOWEST_MELODIC_NOTE = 19;
// A record's bytes 0..3 go to the modulator's four registers and bytes 4..7 to the carrier's. Byte
// 8 goes to 0xC0+voice and its bit 0 sets op_additive. Bytes 1 and 5 are also kept in op_level as
// the modulator and carrier levels.
constexpr uint8_t RECORD_BYTES = 9;

adlib_write_fn write_hook;

// Every register write of this back-end passes through here, so the hook sees exactly the stream
// the host receives.
void opl_write(uint8_t reg, uint8_t value) {
  host_opl_write(reg, value);
  if (write_hook) write_hook(reg, value);
}

// voice_ops holds two operator numbers per voice: the modulator at 2v and the carrier at 2v+1.
uint8_t modulator(uint16_t voice) { return snd_u8(ds::voice_ops, 2u * voice); }
uint8_t carrier(uint16_t voice) { return snd_u8(ds::voice_ops, 2u * voice + 1); }

// The level of operator o: the velocity where the operator is heard, the
// instrument's own level where it only modulates.
void set_level(uint8_t o, uint8_t velocity) {
  // The level register is 0x40 plus the operator's offset from op_reg. Carriers, operators above 6
  // and operators with op_additive set take 63 - velocity/2, so velocity 127 gives 0, the loudest,
  // and velocity 0 gives 63.
  uint8_t reg = uint8_t(0x40 + snd_u8(ds::op_reg, o));
  if (snd_u8(ds::op_carrier, o) == 1 || o > 6 || snd_u8(ds::op_additive, o))
    opl_write(reg, uint8_t(63 - velocity / 2));
  else
    opl_write(reg, snd_u8(ds::op_level, o));
}

// The voice note of a melodic note: notes below 19 are raised by octaves.
uint8_t melodic_note(uint16_t word) {
  // Example: word 0x0C00 gives n = 12, which is raised to 24 and returned as voice note 5.
  unsigned n = word >> 8;
  while (n < LOWEST_MELODIC_NOTE) n += 12;
  return uint8_t(n - LOWEST_MELODIC_NOTE);
}

void write_freq(uint16_t voice, uint16_t word) {
  // note_fold brings the note into SND_FOLD_RANGE and stores the folded word in note_word.
  // freq_lookup then returns the frequency number and leaves the octave in both bytes of folded,
  // so q is the octave.
  uint16_t folded = note_fold(word, SND_FOLD_RANGE, uint16_t(2 * voice));
  uint16_t f = freq_lookup(&folded);
  uint8_t q = uint8_t(folded);
  opl_write(uint8_t(0xA0 + voice), uint8_t(f));
  // The octave goes in bits 2..4 and f's high bits in the low bits. The key bit is taken from the
  // shadow, so a frequency change alone never keys a channel on or off.
  uint8_t b = uint8_t((q << 2) | (snd_u8(ds::b_shadow, voice) & KEY_ON) | (f >> 8));
  snd_set_u8(ds::b_shadow, voice, b);
  opl_write(uint8_t(0xB0 + voice), b);
}

void drum_note_on(uint16_t word, uint16_t arg) {
  uint8_t n = uint8_t(word >> 8);
  // Notes below 36 have no drum. A drum_instr entry above 10 means the note plays nothing.
  if (n < FIRST_DRUM_NOTE) return;
  uint8_t d = snd_u8(ds::drum_instr, n - FIRST_DRUM_NOTE);
  if (d > 10) return;
  uint8_t velocity = uint8_t(arg);
  set_level(modulator(d), velocity);
  // Only instruments 0..6 have a carrier of their own to level.
  if (d < 7) set_level(carrier(d), velocity);
  uint8_t bd = uint8_t(ds_u8(ds::bd_shadow) | snd_u8(ds::drum_bits, d));
  ds_set_u8(ds::bd_shadow, bd);
  opl_write(REG_RHYTHM, bd);
  // write_freq keeps bit 5 of this byte, so the low byte of word decides whether the channel's key
  // bit is set. Instruments 9 and 10 get no frequency write.
  snd_set_u8(ds::b_shadow, d, uint8_t(word));
  if (d <= 8)
    write_freq(d, uint16_t((snd_u8(ds::drum_pitch, n - FIRST_DRUM_NOTE) << 8) | (word & 0xFF)));
}

void forced_off(uint16_t voice) {
  // Setting force_off makes adlib_note_off skip its note-match test. The previous value is
  // restored afterwards, so a caller that had already set it keeps its setting.
  uint8_t saved = ds_u8(ds::force_off);
  ds_set_u8(ds::force_off, 1);
  adlib_note_off(voice, uint16_t(2 * voice), 0, 0);
  ds_set_u8(ds::force_off, saved);
}

}  // namespace

void adlib_set_write_hook(adlib_write_fn fn) { write_hook = fn; }

int adlib_detect_reset() {
  // Nothing is read back from the chip, so this routine returns 1 in every case. It ends with
  // rhythm mode on and every percussion key bit clear.
  static const uint8_t probe[][2] = {{4, 0x60}, {4, 0x80}, {2, 0xFF}, {4, 0x21}, {4, 0x60}, {4, 0x80}};
  for (const auto &w : probe) opl_write(w[0], w[1]);
  for (int reg = 0xF5; reg >= 1; reg--) opl_write(uint8_t(reg), 0);
  opl_write(4, 0x60);
  ds_set_u8(ds::bd_shadow, RHYTHM_MODE);
  opl_write(REG_RHYTHM, RHYTHM_MODE);
  opl_write(1, 0x20);  // waveform selection enabled
  return 1;
}

int adlib_load_bank() {
  // Section 0 of the bank file is loaded first. Then each voice from 10 down to 0 takes its
  // default instrument from voice_instr as its program, with the record index in word's high byte
  // as adlib_load_instrument expects.
  if (!instr_load(0)) return 0;
  for (int v = 10; v >= 0; v--) {
    uint8_t record = snd_u8(ds::voice_instr, v);
    snd_set_u8(ds::voice_program, v, record);
    ds_set_u16(ds::cur_voice, uint16_t(v));
    adlib_load_instrument(uint16_t(v), uint16_t(2 * v), uint16_t(record << 8));
  }
  return 1;
}

void adlib_load_instrument(uint16_t voice, uint16_t, uint16_t word) {
  // bank_ptr is a far pointer stored as offset then segment. The record index times 9 locates the
  // record, so index 3 starts at byte 27.
  uint32_t bank = far_make(ds_u16(uint16_t(ds::bank_ptr + 2)), ds_u16(ds::bank_ptr));
  uint32_t r = far_add(bank, uint16_t(RECORD_BYTES * (word >> 8)));
  uint8_t rec[RECORD_BYTES];
  for (int i = 0; i < RECORD_BYTES; i++) rec[i] = far_rd8(far_add(r, uint16_t(i)));
  snd_set_u8(ds::op_additive, voice, rec[8] & 1);
  uint8_t ops[2] = {modulator(voice), carrier(voice)};
  snd_set_u8(ds::op_level, ops[0], rec[1]);
  if (ops[1] != NO_OPERATOR) snd_set_u8(ds::op_level, ops[1], rec[5]);
  // The loop stops at the first missing operator, so a voice without a carrier gets four register
  // writes instead of eight.
  for (int k = 0; k < 2 && ops[k] != NO_OPERATOR; k++)
    for (int i = 0; i < 4; i++)
      opl_write(uint8_t(snd_u8(ds::op_regs4, i) + snd_u8(ds::op_reg, ops[k])), rec[4 * k + i]);
  opl_write(uint8_t(0xC0 + voice), rec[8]);
}

void adlib_program(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t) {
  if (voice <= 5) {
    uint8_t program = uint8_t(word >> 8);
    snd_set_u8(ds::voice_program, voice, program);
    // bank_map turns the program number into a record index.
    adlib_load_instrument(voice, voice2, uint16_t(snd_u8(ds::bank_map, program) << 8));
  } else {
    // The percussion voices keep the instrument they got at start.
    snd_set_u8(ds::voice_program, voice, snd_u8(ds::voice_instr, voice));
  }
}

void adlib_note_on(uint16_t voice, uint16_t, uint16_t word, uint16_t arg) {
  if (voice == PERCUSSION_VOICE) {
    drum_note_on(word, arg);
    return;
  }
  if (voice > 8) return;
  uint8_t note = melodic_note(word);
  // A nonzero result from voice_alloc_check means the voice is refused and nothing changes. arg
  // carries the priority in its high byte and the velocity in its low byte.
  if (voice_alloc_check(voice, note, uint8_t(arg >> 8))) return;
  snd_set_u8(ds::voice_owner, voice, ds_u8(ds::cur_owner));
  // force_off bypasses the note-match test, so any note still on this channel is keyed off before
  // the new one starts.
  forced_off(voice);
  snd_set_u16(ds::note_word, voice, uint16_t((note << 8) + (word & 0xFF)));
  snd_set_u8(ds::voice_note, voice, note);
  uint8_t velocity = uint8_t(arg);
  set_level(modulator(voice), velocity);
  if (carrier(voice) != NO_OPERATOR) set_level(carrier(voice), velocity);
  // Setting only KEY_ON here makes write_freq key the channel on together with the new frequency.
  snd_set_u8(ds::b_shadow, voice, KEY_ON);
  write_freq(voice, snd_u16(ds::note_word, voice));
}

void adlib_drum_off(uint8_t d) {
  uint8_t bd = uint8_t(ds_u8(ds::bd_shadow) & ~snd_u8(ds::drum_bits, d));
  ds_set_u8(ds::bd_shadow, bd);
  opl_write(REG_RHYTHM, bd);
  snd_set_u16(ds::note_word, PERCUSSION_VOICE, 0);
  snd_set_u8(ds::voice_note, d, 0);
}

void adlib_note_off(uint16_t voice, uint16_t, uint16_t word, uint16_t) {
  if (voice == PERCUSSION_VOICE) {
    uint8_t n = uint8_t(word >> 8);
    // Unlike note-on, a note below 36 is clamped to the first drum instead of being ignored.
    if (n < FIRST_DRUM_NOTE) n = FIRST_DRUM_NOTE;
    uint8_t d = snd_u8(ds::drum_instr, n - FIRST_DRUM_NOTE);
    if (d <= 10) adlib_drum_off(d);
    return;
  }
  if (voice > 8) return;
  // Unless forced, a note-off for a note other than the current one is ignored, so releasing an
  // earlier note cannot cut off the note that replaced it.
  if (!ds_u8(ds::force_off) && melodic_note(word) != snd_u8(ds::voice_note, voice)) return;
  uint8_t b = uint8_t(snd_u8(ds::b_shadow, voice) & 0x1F);
  snd_set_u8(ds::b_shadow, voice, b);
  opl_write(uint8_t(0xB0 + voice), b);
  snd_set_u16(ds::note_word, voice, 0);
  snd_set_u8(ds::voice_note, voice, 0);
}

void adlib_set_freq(uint16_t voice, uint16_t, uint16_t word, uint16_t) {
  if (voice <= 8) write_freq(voice, word);
}

// Keys every melodic channel off and silences the percussion.
void adlib_all_off(uint16_t, uint16_t, uint16_t, uint16_t) {
  for (uint16_t v = 0; v <= 8; v++) {
    uint8_t b = uint8_t(snd_u8(ds::b_shadow, v) & 0x1F);
    snd_set_u8(ds::b_shadow, v, b);
    opl_write(uint8_t(0xB0 + v), b);
  }
  // Masking with 0xE0 keeps rhythm mode and the top bits and clears the five percussion key bits.
  uint8_t bd = uint8_t(ds_u8(ds::bd_shadow) & 0xE0);
  ds_set_u8(ds::bd_shadow, bd);
  opl_write(REG_RHYTHM, bd);
}

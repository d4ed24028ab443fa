// The sound-effect interpreter.
#include "sound/sfx.h"

#include "image/ds_map.h"
#include "sound/adlib.h"
#include "sound/driver.h"

namespace {

// Slot 0 carries the music's slide and vibrato in sfx_modulate; sfx_start only ever places effects
// in slots 1 and 2.
constexpr int SLOTS = 3;
constexpr uint16_t OPCODE_FALLBACK = 9;  // opcodes 13 and above use entry 9
// Above SND_MUSIC_PRIORITY, so while the engine loop holds a voice, sfx_start refuses any effect
// with a priority below 0x60 on it.
constexpr uint8_t ENGINE_PRIORITY = 0x60;

bool sfx_enabled() { return ds_u8(ds::drv_enable) & SND_SFX_BIT; }

// Operand i is the i-th 16-bit word from `at`, so operand(at, 1) reads DS:at+2.
uint16_t operand(uint16_t at, int i) { return ds_u16(uint16_t(at + 2 * i)); }

uint8_t slot_voice(uint16_t slot) { return snd_u8(ds::sfx_slot_voice, slot); }

// The slot's program counter and voice are left alone. Wait and vib_count become 1, not 0. The
// next sfx_step then only counts down, and the next sfx_modulate reaches 0 without flipping the
// vibrato's sign.
void slot_clear(uint16_t slot) {
  for (uint16_t table : {ds::sfx_loop_start, ds::sfx_loop_count, ds::vib_delta, ds::vib_period,
                         ds::sfx_slot_aux, ds::sfx_slide})
    snd_set_u16(table, slot, 0);
  snd_set_u16(ds::vib_count, slot, 1);
  snd_set_u16(ds::sfx_wait, slot, 1);
}

// Lets sfx_op_goto_engine start the engine loop only when no voice already carries it.
bool engine_sounding() {
  for (int v = 0; v < SND_VOICES; v++)
    if (snd_u8(ds::voice_sfx, v) == SND_ENGINE_EFFECT) return true;
  return false;
}

}  // namespace

// The tables are reset before the routines are chosen. AdLib is chosen only when its bank loads;
// any other outcome keeps the speaker routines. The effect bit is enabled last.
void sfx_init(int16_t device) {
  snd_reset_tables();
  uint8_t set = SND_SET_SPEAKER;
  if (snd_device_wants_adlib(device)) {
    adlib_detect_reset();
    if (adlib_load_bank()) set = SND_SET_ADLIB;
  }
  snd_select_routines(set);
  ds_set_u8(ds::drv_enable, uint8_t(ds_u8(ds::drv_enable) | SND_SFX_BIT));
}

uint8_t sfx_start(uint16_t program, uint8_t priority) {
  if (!sfx_enabled()) return SND_NO_VOICE;
  ds_set_u8(ds::drv_active, uint8_t(ds_u8(ds::drv_active) | SND_SFX_BIT));
  // Channel 1's voice is the fallback. Channels 8 down to 2 are scanned, and the first whose voice
  // is 0..8 wins. Example: chan_voice[8] = 0xFF and chan_voice[7] = 5 give voice 5.
  uint8_t voice = snd_u8(ds::chan_voice, 1);
  for (int ch = 8; ch >= 2; ch--) {
    if (snd_u8(ds::chan_voice, ch) <= 8) {
      voice = snd_u8(ds::chan_voice, ch);
      break;
    }
  }
  // A damaged INSTR.DAT header can map channel 1 to a voice the 16-entry
  // voice tables do not have: that effect is ignored.
  if (voice >= SND_VOICES) return SND_NO_VOICE;
  // Slot 2 plays on the effect voice, slot 1 on the voice below it; a new
  // effect replaces the weaker of the two.
  uint16_t slot = 2;
  // Owner 3 is slot 2's effect (owner = slot + 1). Example: voice 5 has owner 3 and priority 0x30,
  // and voice 4 has owner 1. Then below_stronger is false, and the effect goes to slot 1 on voice
  // 4.
  if (voice != 0 && snd_u8(ds::voice_owner, voice) == 3) {
    uint8_t below = uint8_t(voice - 1);
    bool below_stronger = snd_u8(ds::voice_owner, below) == 2 &&
                          snd_u8(ds::voice_prio, below) >= snd_u8(ds::voice_prio, voice);
    if (!below_stronger) {
      slot = 1;
      voice = below;
    }
  }
  // An equal priority replaces the sounding effect; only a lower one is refused.
  if (priority < snd_u8(ds::voice_prio, voice)) return SND_NO_VOICE;
  snd_forced_note_off(voice, uint16_t(snd_u8(ds::voice_note, voice) << 8));
  // Slot + 1 (2 or 3) is the owner value tested above and set as cur_owner by sfx_modulate.
  snd_set_u8(ds::voice_owner, voice, uint8_t(slot + 1));
  snd_set_u8(ds::voice_prio, voice, priority);
  snd_set_u8(ds::sfx_slot_voice, slot, voice);
  snd_set_u16(ds::sfx_pc, slot, program);
  // With a wait of 1, the first sfx_step after the start only clears the wait, and the program's
  // first opcode runs on the second step.
  snd_set_u16(ds::sfx_wait, slot, 1);
  return voice;
}

uint16_t sfx_op_pointer(uint16_t opcode) {
  return snd_u16(ds::sfx_op_table, opcode >= 13 ? OPCODE_FALLBACK : opcode);
}

void sfx_stop_all() {
  ds_set_u8(ds::drv_active, uint8_t(ds_u8(ds::drv_active) & ~SND_SFX_BIT));
  for (int s = SLOTS - 1; s >= 0; s--) voice_release(slot_voice(uint16_t(s)));
}

// The program counter points at an opcode word, and its operands follow it. The handler returns
// the next counter; 0 stops the slot for good. A handler that resolves to snd_nop is skipped, and
// only its opcode word is consumed.
void sfx_step() {
  if (!sfx_enabled()) return;
  for (int s = SLOTS - 1; s >= 0; s--) {
    uint16_t slot = uint16_t(s);
    uint16_t pc = snd_u16(ds::sfx_pc, slot);
    if (slot_voice(slot) == SND_NO_VOICE || pc == 0) continue;
    uint16_t wait = snd_u16(ds::sfx_wait, slot);
    // A wait of n set by sfx_op_wait holds the slot for n ticks. The next opcode runs on tick n +
    // 1.
    if (wait) {
      snd_set_u16(ds::sfx_wait, slot, uint16_t(wait - 1));
      continue;
    }
    uint16_t handler = sfx_op_pointer(ds_u16(pc));
    ds_set_u16(ds::cur_handler, handler);
    sfx_op_fn fn = snd_routine_as<sfx_op_fn>(handler);
    uint16_t operands = uint16_t(pc + 2);
    snd_set_u16(ds::sfx_pc, slot, fn ? fn(slot, uint16_t(2 * slot), operands) : operands);
  }
}

// Both offsets are added to the stored note word with 16-bit wrap, and the result is kept as the
// new word. Example: word 0x3C00 with vib_delta 0x0010 and no slide becomes 0x3C10 and goes to
// rt_set_freq. An unchanged word whose high byte matches voice_note sends nothing.
void voice_modulate(uint16_t voice, uint16_t slot2) {
  uint16_t slot = slot2 / 2;
  uint16_t word = snd_u16(ds::note_word, voice);
  uint16_t moved = uint16_t(word + snd_u16(ds::vib_delta, slot) + snd_u16(ds::sfx_slide, slot));
  if (moved == word && (moved >> 8) == snd_u8(ds::voice_note, voice)) return;
  snd_set_u16(ds::note_word, voice, moved);
  snd_backend(ds::rt_set_freq, voice, moved, 0);
}

void sfx_modulate() {
  for (int s = SLOTS - 1; s >= 0; s--) {
    // The counters run even while effects are disabled. Example: a period of 4 starts the count at
    // 3. The delta's sign flips on the 4th tick and then every 5th tick.
    int16_t count = int16_t(snd_u16(ds::vib_count, s) - 1);
    if (count < 0) {
      snd_set_u16(ds::vib_delta, s, uint16_t(-snd_u16(ds::vib_delta, s)));
      count = int16_t(snd_u16(ds::vib_period, s));
    }
    snd_set_u16(ds::vib_count, s, uint16_t(count));
  }
  if (!sfx_enabled()) return;
  // The index is unsigned, so the loop covers only slots 2 and 1 and ends when s wraps past 1.
  // cur_owner is set so that back-end calls see the effect as the voice's owner.
  for (uint16_t s = 2; s >= 1; s--) {
    ds_set_u8(ds::cur_owner, uint8_t(s + 1));
    if (slot_voice(s) < SND_VOICES) voice_modulate(slot_voice(s), uint16_t(2 * s));
  }
  // Slot 0 holds the music's own slide and vibrato.
  ds_set_u8(ds::cur_owner, SND_OWNER_MUSIC);
  // Slot 0's vibrato and slide move every music channel's voice that sounds a note.
  for (int ch = 8; ch >= 0; ch--) {
    uint8_t voice = snd_u8(ds::chan_voice, ch);
    if (snd_u8(ds::voice_owner, ch) == SND_OWNER_MUSIC && voice < SND_VOICES &&
        snd_u8(ds::voice_note, voice) != 0)
      voice_modulate(voice, 0);
  }
}

// ---- opcodes -------------------------------------------------------------------

uint16_t sfx_op_note(uint16_t slot, uint16_t, uint16_t at) {
  // Operand 0's low byte is the note and operand 1 is the velocity. A velocity of 0 only silences
  // the voice, acting as a rest. The voice's priority rides in the high byte of the note-on
  // argument. Two operands are consumed.
  uint8_t voice = slot_voice(slot);
  ds_set_u8(ds::cur_owner, uint8_t(slot + 1));
  if (snd_u8(ds::voice_note, voice))
    snd_forced_note_off(voice, uint16_t(snd_u8(ds::voice_note, voice) << 8));
  uint16_t velocity = operand(at, 1);
  snd_set_u8(ds::voice_velocity, voice, uint8_t(velocity));
  if (velocity) {
    uint16_t arg = uint16_t((snd_u8(ds::voice_prio, voice) << 8) | uint8_t(velocity));
    snd_backend(ds::rt_note_on, voice, uint16_t((operand(at, 0) & 0xFF) << 8), arg);
  }
  return uint16_t(at + 4);
}

uint16_t sfx_op_wait(uint16_t slot, uint16_t, uint16_t at) {
  snd_set_u16(ds::sfx_wait, slot, operand(at, 0));
  return uint16_t(at + 2);
}

// Operand 0 indexes bank_map, and the mapped program goes to the back-end in the high byte.
uint16_t sfx_op_program(uint16_t slot, uint16_t, uint16_t at) {
  uint8_t program = snd_u8(ds::bank_map, operand(at, 0));
  snd_backend(ds::rt_program, slot_voice(slot), uint16_t(program << 8), 0);
  return uint16_t(at + 2);
}

// A zero direction negates the step. Example: a step of 8 with direction 0 stores 0xFFF8, lowering
// the note word by 8 each tick.
uint16_t sfx_op_slide(uint16_t slot, uint16_t, uint16_t at) {
  uint16_t step = operand(at, 1);
  snd_set_u16(ds::sfx_slide, slot, operand(at, 0) ? step : uint16_t(-step));
  return uint16_t(at + 4);
}

// Takes no operands, so execution continues at `at`.
uint16_t sfx_op_slide_off(uint16_t slot, uint16_t, uint16_t at) {
  snd_set_u16(ds::sfx_slide, slot, 0);
  return at;
}

uint16_t sfx_op_vibrato(uint16_t slot, uint16_t, uint16_t at) {
  uint16_t period = operand(at, 0);
  snd_set_u16(ds::vib_period, slot, period);
  // The count starts at half the period, forced odd, so the first swing is about half as long as
  // the later ones.
  snd_set_u16(ds::vib_count, slot, uint16_t((period >> 1) | 1));
  snd_set_u16(ds::vib_delta, slot, operand(at, 1));
  return uint16_t(at + 4);
}

uint16_t sfx_op_vibrato_off(uint16_t slot, uint16_t, uint16_t at) {
  snd_set_u16(ds::vib_delta, slot, 0);
  snd_set_u16(ds::vib_period, slot, 0);
  return at;
}

// One operand word is skipped, and the word after it becomes the loop's start.
uint16_t sfx_op_loop_start(uint16_t slot, uint16_t, uint16_t at) {
  snd_set_u16(ds::sfx_loop_start, slot, uint16_t(at + 2));
  return uint16_t(at + 2);
}

// Example: an operand-1 count of 3 jumps back on the 1st, 2nd and 3rd arrivals and falls through
// on the 4th, so the body runs 4 times. The count ends at 0, so the next pass re-arms it. Operand
// 0 is not read here.
uint16_t sfx_op_loop_end(uint16_t slot, uint16_t, uint16_t at) {
  int16_t count = int16_t(snd_u16(ds::sfx_loop_count, slot));
  if (count == 0) {
    // First arrival: a count of 0 loops for ever.
    count = int16_t(operand(at, 1));
    snd_set_u16(ds::sfx_loop_count, slot, uint16_t(count == 0 ? -1 : count));
    return snd_u16(ds::sfx_loop_start, slot);
  }
  if (count == -1) return snd_u16(ds::sfx_loop_start, slot);
  count = int16_t(count - 1);
  snd_set_u16(ds::sfx_loop_count, slot, uint16_t(count));
  return count == 0 ? uint16_t(at + 4) : snd_u16(ds::sfx_loop_start, slot);
}

// Returning 0 makes sfx_step store a zero counter, which skips the slot from then on.
uint16_t sfx_op_end(uint16_t slot, uint16_t, uint16_t) {
  voice_release(slot_voice(slot));
  slot_clear(slot);
  return 0;
}

// Takes no operands and continues at the same offset.
uint16_t sfx_slot_reset(uint16_t slot, uint16_t, uint16_t at) {
  slot_clear(slot);
  return at;
}

// The engine loop starts only when the game allows engine sound and no voice already plays it. The
// voice takes priority 0x60 and is recorded in sfx_voice[1], and the program jumps to operand 0.
// Otherwise the effect ends as sfx_op_end would.
uint16_t sfx_op_goto_engine(uint16_t slot, uint16_t slot2, uint16_t at) {
  uint8_t voice = slot_voice(slot);
  if (ds_u8(ds::engine_sound_off) == 0 && !engine_sounding()) {
    snd_set_u8(ds::voice_prio, voice, ENGINE_PRIORITY);
    snd_set_u8(ds::voice_sfx, voice, SND_ENGINE_EFFECT);
    snd_set_u8(ds::sfx_voice, SND_ENGINE_EFFECT, voice);
    return operand(at, 0);
  }
  return sfx_op_end(slot, slot2, at);
}

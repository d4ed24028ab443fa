// The sound driver's core: the music sequencer, the voice table that music
// and effects share, note-to-frequency conversion, the instrument bank and
// the choice of back-end routines. Its tables live in the game data segment
// (DS:C5DE..CB56); the back-end routines are reached through near pointers
// of code segment 1ACE that the code-pointer registry resolves.
#pragma once

#include <cstdint>
#include <type_traits>

#include "image/codeptr.h"
#include "image/mem.h"

// Element i of a byte or word table of the data segment (16-bit offsets).
inline uint8_t snd_u8(uint16_t table, uint32_t i) { return ds_u8(uint16_t(table + i)); }
inline void snd_set_u8(uint16_t table, uint32_t i, uint8_t v) { ds_set_u8(uint16_t(table + i), v); }
inline uint16_t snd_u16(uint16_t table, uint32_t i) { return ds_u16(uint16_t(table + 2 * i)); }
inline void snd_set_u16(uint16_t table, uint32_t i, uint16_t v) {
  ds_set_u16(uint16_t(table + 2 * i), v);
}

// Signatures of the routines the driver calls through stored pointers.
// Back-end routines: (voice, 2 x voice, note word, priority << 8 | velocity);
// only note-on uses the last word.
typedef void (*snd_backend_fn)(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
// Music event handlers: (voice, 2 x voice, data << 8 | 4, word argument,
// offset of the next event) -> the offset to continue from.
typedef uint16_t (*mus_event_fn)(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg,
                                 uint16_t next);
// The per-tick effect routines (sfx_step, sfx_modulate).
typedef void (*snd_routine_fn)();

constexpr uint16_t SND_BANK_HEADER = 354;      // INSTR.DAT header bytes loaded to DS:C638
constexpr uint16_t SND_DEFAULT_BYTES = 160;    // defaults copied back by snd_reset_tables
constexpr uint8_t SND_DEVICE_SPEAKER = 0;
constexpr uint8_t SND_DEVICE_ADLIB = 4;
constexpr uint8_t SND_SET_SPEAKER = 0;
constexpr uint8_t SND_SET_ADLIB = 3;
constexpr uint8_t SND_OWNER_MUSIC = 1;
constexpr int SND_VOICES = 16;
constexpr uint8_t SND_NO_VOICE = 0xFF;
constexpr uint8_t SND_ENGINE_EFFECT = 1;
constexpr uint16_t SND_FOLD_RANGE = 0x6000;  // note_fold's range of the back-ends: 0..96
// drv_enable and drv_active bits.
constexpr uint8_t SND_MUSIC_BIT = 0x01;
constexpr uint8_t SND_SFX_BIT = 0x04;
constexpr uint8_t SND_MUSIC_PRIORITY = 0x40;
// Events handled in one tick before a block that never advances time is
// stopped (legitimate groups hold a few dozen events at most).
constexpr int SND_MAX_EVENTS_PER_TICK = 256;

// True for the device numbers that ask for the AdLib back-end.
bool snd_device_wants_adlib(int16_t device);

void music_init(int16_t device);
void snd_reset_tables();
void snd_select_routines(uint8_t set);
int instr_load(uint16_t section);

void music_play(uint32_t far_ptr);
void music_stop(uint16_t n);
void music_notes_off();

void voice_release(uint16_t voice);
int voice_alloc_check(uint16_t voice, uint8_t note, uint8_t priority);
uint16_t note_fold(uint16_t word, uint16_t range, uint16_t voice2);
uint16_t freq_lookup(uint16_t *word);

void snd_tick(int unused);
void snd_nop();

// The routine of a near pointer of the driver's code segment, of the
// caller's kind F (a function pointer type); null for snd_nop, the DOS
// driver's bare return, which stands in any table and is never called. A
// routine of another kind is fatal (the registry's look-up).
template <typename F>
inline F snd_routine_as(uint16_t pointer) {
  if (codeptr_is(CODESEG_SOUND, pointer, snd_nop)) return nullptr;
  return codeptr_lookup_as<std::remove_pointer_t<F>>(CODESEG_SOUND, pointer);
}

// Calls the back-end routine named by the pointer cell at DS:`cell`
// (rt_note_on ... rt_set_freq, rt_hook); a pointer to snd_nop is not called.
void snd_backend(uint16_t cell, uint16_t voice, uint16_t word, uint16_t arg);
// A note-off that acts whatever note the voice sounds.
void snd_forced_note_off(uint16_t voice, uint16_t word);

uint16_t mus_ev_note_off(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);
uint16_t mus_ev_note_on(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);
uint16_t mus_ev_program(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);
uint16_t mus_ev_loop(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);
uint16_t mus_ev_loop_exit(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg,
                          uint16_t next);
uint16_t mus_ev_stop_point(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg,
                           uint16_t next);
uint16_t mus_ev_hook(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);
uint16_t mus_ev_end(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next);

// Registers the 46 routines of code segment 1ACE that the game image names.
void sound_register_codeptrs();

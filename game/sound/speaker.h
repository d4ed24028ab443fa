// The PC-speaker back-end: one square-wave voice set through a timer
// divisor and a gate. Voices 0..2 are accepted and share the bookkeeping of
// voice 0.
#pragma once

#include <cstdint>

void spk_pit_mode();
void spk_note_on(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void spk_note_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void spk_set_freq(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void spk_all_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);

// The speaker's divisor and gate as last set (0 divisor = 65536).
uint16_t spk_divisor();
bool spk_sounding();

// Every change passed to the host also goes to this observer when one is set.
typedef void (*spk_out_fn)(uint16_t divisor, bool on);
void spk_set_out_hook(spk_out_fn fn);

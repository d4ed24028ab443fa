// The AdLib back-end: programs the OPL synthesiser register by register
// through the host. Rhythm mode is always on: voices 0..8 are melodic
// channels, voice 9 plays the percussion instruments 6..10.
#pragma once

#include <cstdint>

int adlib_detect_reset();
int adlib_load_bank();
void adlib_load_instrument(uint16_t voice, uint16_t voice2, uint16_t word);
void adlib_program(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void adlib_note_on(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void adlib_note_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void adlib_set_freq(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void adlib_all_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
// Clears percussion instrument d's bit of the rhythm register.
void adlib_drum_off(uint8_t d);

// Every register write also goes to this observer when one is set (tests
// record the chip's register stream with it).
typedef void (*adlib_write_fn)(int reg, int value);
void adlib_set_write_hook(adlib_write_fn fn);

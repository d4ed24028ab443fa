// The back-ends that the game image names but the game never selects:
// Tandy 3-voice sound, the Creative Music System and an MPU-401 MIDI
// interface. Their routines are registered so that every stored pointer
// resolves; they do nothing.
#pragma once

#include <cstdint>

void tandy_note_on(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void tandy_note_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void tandy_all_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void tandy_set_freq(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void cms_note_on(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void cms_note_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void cms_reset(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void cms_set_freq(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void mpu_note_on(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void mpu_note_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void mpu_program(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void mpu_all_off(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
void mpu_set_freq(uint16_t voice, uint16_t voice2, uint16_t word, uint16_t arg);
int mpu_reset();
int mpu_command(uint8_t command);
int cms_detect();
int mpu_load_bank();

// The Tandy, CMS and MPU-401 back-ends: registered, never selected, silent.
#include "sound/parked.h"

#include "image/ds_map.h"
#include "image/mem.h"

// Each routine takes the four words of snd_backend_fn, so it fits any back-end pointer cell. None
// reads its arguments or touches the voice tables.
void tandy_note_on(uint16_t, uint16_t, uint16_t, uint16_t) {}
void tandy_note_off(uint16_t, uint16_t, uint16_t, uint16_t) {}
void tandy_all_off(uint16_t, uint16_t, uint16_t, uint16_t) {}
void tandy_set_freq(uint16_t, uint16_t, uint16_t, uint16_t) {}
void cms_note_on(uint16_t, uint16_t, uint16_t, uint16_t) {}
void cms_note_off(uint16_t, uint16_t, uint16_t, uint16_t) {}
void cms_reset(uint16_t, uint16_t, uint16_t, uint16_t) {}
void cms_set_freq(uint16_t, uint16_t, uint16_t, uint16_t) {}
void mpu_note_on(uint16_t, uint16_t, uint16_t, uint16_t) {}
void mpu_note_off(uint16_t, uint16_t, uint16_t, uint16_t) {}
void mpu_program(uint16_t, uint16_t, uint16_t, uint16_t) {}
void mpu_all_off(uint16_t, uint16_t, uint16_t, uint16_t) {}
void mpu_set_freq(uint16_t, uint16_t, uint16_t, uint16_t) {}

// These report 0 without reaching any hardware.
int mpu_reset() { return 0; }
int mpu_command(uint8_t) { return 0; }
int cms_detect() { return 0; }

// The only parked routine with an effect: it clears the byte at ds::mpu_bank_flag before returning
// 0.
int mpu_load_bank() {
  ds_set_u8(ds::mpu_bank_flag, 0);
  return 0;
}

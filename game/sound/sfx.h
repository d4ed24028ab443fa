// The sound-effect interpreter: effect programs of 16-bit words in the data
// segment, run one opcode per slot and tick on voices taken from the music,
// and the slides and vibratos of effects and music.
#pragma once

#include <cstdint>

// Opcode routines: (slot, 2 x slot, DS offset of the first operand) -> the
// next program offset, 0 when the program ends.
typedef uint16_t (*sfx_op_fn)(uint16_t slot, uint16_t slot2, uint16_t operand);

void sfx_init(int16_t device);
uint8_t sfx_start(uint16_t program, uint8_t priority);
void sfx_stop_all();
void sfx_step();
// The near pointer that runs `opcode` (from sfx_op_table; opcodes from 13
// on use opcode 9's).
uint16_t sfx_op_pointer(uint16_t opcode);
void sfx_modulate();
void voice_modulate(uint16_t voice, uint16_t slot2);

uint16_t sfx_op_note(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_wait(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_program(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_slide(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_slide_off(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_vibrato(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_vibrato_off(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_loop_start(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_loop_end(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_end(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_slot_reset(uint16_t slot, uint16_t slot2, uint16_t operand);
uint16_t sfx_op_goto_engine(uint16_t slot, uint16_t slot2, uint16_t operand);

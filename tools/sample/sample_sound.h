// The sample game's sound: the driver's tables in the image, an instrument
// bank, music of our own composition and the effect programs.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_files.h"

// Effect opcode numbers of the sample's opcode table (DS:CB3C + 2 x opcode).
enum sample_sfx_opcode : uint16_t {
  SFX_NOTE = 1,       // note, velocity
  SFX_WAIT = 2,       // ticks
  SFX_PROGRAM = 3,    // program
  SFX_SLIDE = 4,      // direction (0 down), step
  SFX_SLIDE_OFF = 5,
  SFX_VIBRATO = 6,    // period, step
  SFX_VIBRATO_OFF = 7,
  SFX_LOOP_START = 8,  // ignored word
  SFX_END = 9,        // also serves opcodes 13 and above
  SFX_LOOP_END = 10,  // ignored word, count
  SFX_SLOT_RESET = 11,
  SFX_GOTO_ENGINE = 12,  // DS offset
};

// Music event types of the sample's handler table (status bits 4..6).
enum sample_music_event : uint8_t {
  MUS_NOTE_OFF = 0,
  MUS_NOTE_ON = 1,
  MUS_PROGRAM = 2,
  MUS_LOOP = 3,
  MUS_LOOP_EXIT = 4,
  MUS_STOP_POINT = 5,
  MUS_HOOK = 6,
  MUS_END = 7,
};
constexpr uint8_t SAMPLE_EVENT_LENGTH = 4;

// File names of the sample's music (the menu music is named by the shared
// scene at DS:117A).
extern const char SAMPLE_THEME_FILE[];
extern const char SAMPLE_RADIO_TAIL[];

// The instrument bank INSTR.DAT.
std::vector<uint8_t> sample_instr_dat();
// The music blocks: the title theme, the menu music, the radio's tunes 0..2
// (a course names the tune of each of its stations).
std::vector<uint8_t> sample_theme_music();
std::vector<uint8_t> sample_menu_music();
std::vector<uint8_t> sample_radio_music(int tune);
// The loose sound files of the folder (bank, theme, radio stations).
std::vector<sample_file> sample_sound_files();

// The sample's frequency tables (12 words each) and effect programs, as
// placed in the data segment.
struct sample_sound_layout {
  uint16_t adlib_freq, adlib_step, speaker_freq, speaker_step;
  uint16_t effect_program[24];
  uint8_t effect_priority[24];
};
sample_sound_layout sample_sound_places();
// The words of effect n's program as placed (its engine jump resolved).
std::vector<uint16_t> sample_effect_program(int n);

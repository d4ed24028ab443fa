// The sample game's sound: driver tables, instrument bank, music and
// effect programs, all of our own making.
#include "sample/sample_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "image/ds_map.h"
#include "sample/sample_course_data.h"
#include "sample/sample_tables.h"
#include "sound/driver.h"

const char SAMPLE_THEME_FILE[] = "THEME.MUS";
const char SAMPLE_RADIO_TAIL[] = ".MUS";

namespace {

// ---- the instrument bank ---------------------------------------------------------

constexpr int RECORD = 9;
constexpr int INSTRUMENTS = 16;

// Programs of the bank (the bank maps program p to record p).
enum sample_program : uint8_t {
  PRG_LEAD, PRG_EPIANO, PRG_BASS, PRG_PAD, PRG_BRASS, PRG_ENGINE, PRG_SQUEAL, PRG_NOISE,
  PRG_SINE, PRG_BELL, PRG_KICK, PRG_SNARE, PRG_TOM, PRG_CYMBAL, PRG_HIHAT, PRG_GLASS,
};

// Modulator 0x20/0x40/0x60/0x80, carrier the same, feedback/connection.
const uint8_t INSTRUMENT_RECORDS[INSTRUMENTS][RECORD] = {
    {0x22, 0x1C, 0xF2, 0x13, 0x21, 0x00, 0xF2, 0x15, 0x0A},  // lead
    {0x01, 0x4F, 0xF1, 0x53, 0x11, 0x00, 0xD2, 0x74, 0x06},  // electric piano
    {0x01, 0x15, 0xF6, 0x26, 0x01, 0x00, 0xF4, 0x36, 0x08},  // bass
    {0x21, 0x1E, 0x73, 0x14, 0x21, 0x00, 0x74, 0x15, 0x0C},  // pad
    {0x21, 0x16, 0x85, 0x17, 0x21, 0x00, 0x75, 0x18, 0x0C},  // brass
    {0x21, 0x0D, 0xF0, 0x0F, 0x21, 0x00, 0xF0, 0x0F, 0x0E},  // engine buzz
    {0x24, 0x20, 0xF0, 0x0F, 0x22, 0x00, 0xF0, 0x0F, 0x0C},  // tyre squeal
    {0x0F, 0x00, 0xF4, 0x06, 0x01, 0x00, 0xF4, 0x07, 0x0E},  // noise burst
    {0x21, 0x3F, 0xF0, 0x0F, 0x21, 0x00, 0xF0, 0x0F, 0x00},  // sine (siren)
    {0x07, 0x15, 0xF3, 0x15, 0x01, 0x00, 0xF3, 0x25, 0x04},  // bell
    {0x00, 0x0B, 0xA8, 0x4C, 0x00, 0x00, 0xD6, 0x4F, 0x00},  // bass drum
    {0x00, 0x00, 0xF8, 0xB5, 0x00, 0x00, 0x00, 0x00, 0x00},  // snare (one operator)
    {0x02, 0x00, 0xF6, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00},  // tom
    {0x01, 0x00, 0xF8, 0xB5, 0x00, 0x00, 0x00, 0x00, 0x00},  // cymbal
    {0x00, 0x00, 0xF8, 0xB7, 0x00, 0x00, 0x00, 0x00, 0x00},  // hi-hat
    {0x0C, 0x18, 0xF4, 0x35, 0x01, 0x00, 0xF5, 0x35, 0x04},  // glass
};
const int8_t PROGRAM_VOLUME[INSTRUMENTS] = {0, 4, 8, -16, 0, 0, 0, 0, 0, 0, 12, 8, 4, 0, -8, 0};

// Rhythm-mode voices: 6 bass drum, 7 snare, 8 tom, 9 cymbal, 10 hi-hat.
constexpr uint8_t DRUM_BASS = 6, DRUM_SNARE = 7, DRUM_TOM = 8, DRUM_CYMBAL = 9, DRUM_HIHAT = 10;
constexpr uint8_t NO_DRUM = 0xFF;
constexpr uint8_t NOTE_KICK = 36, NOTE_SNARE = 38, NOTE_HIHAT = 42, NOTE_CRASH = 49;

// Music channels: 0 lead, 1 harmony, 2 bass, 3 pad, 9 percussion; channel 8
// names the effect voice (slot 2 takes voice 5, slot 1 voice 4).
constexpr uint8_t CH_LEAD = 0, CH_HARMONY = 1, CH_BASS = 2, CH_PAD = 3, CH_DRUMS = 9;
constexpr uint8_t CH_EFFECTS = 8;

uint8_t drum_instrument(int note) {
  switch (note) {
    case 35: case 36: return DRUM_BASS;
    case 38: case 40: return DRUM_SNARE;
    case 42: case 44: case 46: return DRUM_HIHAT;
    case 41: case 43: case 45: case 47: case 48: case 50: return DRUM_TOM;
    case 49: case 51: case 52: case 55: case 57: return DRUM_CYMBAL;
    default: return NO_DRUM;
  }
}

// Pitch (voice note) of each percussion note - 36.
uint8_t drum_pitch(int note) {
  switch (drum_instrument(note)) {
    case DRUM_BASS: return 14;
    case DRUM_SNARE: case DRUM_HIHAT: return 36;
    case DRUM_TOM: return uint8_t(29 + (note - 41) / 2);
    default: return 40;
  }
}

void put16(std::vector<uint8_t> &v, uint16_t w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(w >> 8));
}

// ---- image tables ----------------------------------------------------------------

// Operators 0..8 modulate voices 0..8, 9..17 are their carriers; the rhythm
// voices 7..10 use one operator each.
const uint8_t OP_REG[18] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12,
                            0x03, 0x04, 0x05, 0x0B, 0x0C, 0x0D, 0x13, 0x14, 0x15};
const uint8_t VOICE_OPS[22] = {0, 9,  1, 10, 2, 11, 3, 12, 4, 13, 5, 14,
                               6, 15, 16, 0xFF, 8, 0xFF, 17, 0xFF, 7, 0xFF};
const uint8_t VOICE_INSTR[11] = {PRG_LEAD, PRG_EPIANO, PRG_BASS, PRG_PAD, PRG_ENGINE, PRG_ENGINE,
                                 PRG_KICK, PRG_SNARE, PRG_TOM,  PRG_CYMBAL, PRG_HIHAT};

// Free room of the data segment that holds the frequency tables and the
// effect programs: gaps inside the driver's own table area and the bytes
// behind its last table.
struct ds_region {
  uint16_t start, end;  // [start, end)
};
const ds_region SOUND_ROOM[] = {{0xC5E8, 0xC638}, {0xC990, 0xC9BC}, {0xCA70, 0xCAF5}, {0xCB56, 0xCC50}};

// Frequencies: AdLib F-numbers at block 0 from the note G of octave 0 (voice
// note 0 = MIDI note 19), speaker divisors at octave 0 from C (speaker note
// 0 = MIDI note 24); steps per sixteenth of a semitone.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
uint16_t adlib_fnum(double note) { return uint16_t(std::lround(midi_hz(note) * 1048576.0 / 49716.0)); }
uint16_t speaker_divisor(double note) { return uint16_t(std::lround(1193182.0 / midi_hz(note))); }

struct freq_tables {
  uint16_t adlib[12], adlib_step[12], speaker[12], speaker_step[12];
};

freq_tables make_freq_tables() {
  freq_tables t;
  for (int s = 0; s < 12; s++) {
    t.adlib[s] = adlib_fnum(19 + s);
    t.speaker[s] = speaker_divisor(24 + s);
  }
  for (int s = 0; s < 12; s++) {
    // Rounded down, so that a note's highest sixteenth stays below the next
    // octave's F-number limit of 1023.
    int next = s == 11 ? 2 * t.adlib[0] : t.adlib[s + 1];
    t.adlib_step[s] = uint16_t((next - t.adlib[s]) / 16);
    int next_div = s == 11 ? t.speaker[0] / 2 : t.speaker[s + 1];
    t.speaker_step[s] = uint16_t(int16_t((next_div - t.speaker[s]) / 16));
  }
  return t;
}

// ---- effect programs -------------------------------------------------------------

struct effect_def {
  std::vector<uint16_t> words;  // ENGINE_TARGET stands for the engine program's address
  uint8_t priority;
};
constexpr uint16_t ENGINE_TARGET = 0xFFFF;

std::vector<uint16_t> op(uint16_t opcode, std::initializer_list<uint16_t> operands = {}) {
  std::vector<uint16_t> v{opcode};
  v.insert(v.end(), operands);
  return v;
}

std::vector<uint16_t> program(std::initializer_list<std::vector<uint16_t>> ops) {
  std::vector<uint16_t> v = op(SFX_SLOT_RESET);
  for (const auto &o : ops) v.insert(v.end(), o.begin(), o.end());
  return v;
}

// The sample's distinct effect programs, and which effect number uses which.
enum effect_kind {
  FX_ENGINE, FX_GLASS, FX_CRASH, FX_PLATE, FX_WATER, FX_GATE, FX_THUNDER, FX_DAMAGE,
  FX_RADAR, FX_SKID, FX_GRAVEL, FX_RUMBLE, FX_SIREN, FX_SIREN_TWO_TONE, FX_BLIP, FX_KINDS
};
const effect_kind EFFECT_OF_NUMBER[24] = {
    FX_BLIP,   FX_ENGINE, FX_GLASS,  FX_CRASH, FX_PLATE,  FX_BLIP,   FX_WATER,  FX_GATE,
    FX_GATE,   FX_THUNDER, FX_DAMAGE, FX_DAMAGE, FX_DAMAGE, FX_CRASH, FX_RADAR,  FX_SKID,
    FX_GRAVEL, FX_RUMBLE, FX_BLIP,   FX_CRASH, FX_SIREN,  FX_BLIP,   FX_BLIP,   FX_SIREN_TWO_TONE,
};
// Effect 3, the collision, stops every other effect first (0x7F); its
// crash then turns back into the engine note.
const uint8_t EFFECT_PRIORITY[24] = {
    0x44, 0x60, 0x70, 0x7F, 0x68, 0x44, 0x68, 0x50, 0x50, 0x68, 0x6C, 0x6C,
    0x6C, 0x70, 0x50, 0x58, 0x58, 0x58, 0x44, 0x6C, 0x48, 0x44, 0x44, 0x48,
};

std::vector<effect_def> make_effects() {
  std::vector<effect_def> e(FX_KINDS);
  e[FX_ENGINE].words = program({op(SFX_PROGRAM, {PRG_ENGINE}), op(SFX_NOTE, {42, 100}),
                                op(SFX_LOOP_START, {0}), op(SFX_WAIT, {200}), op(SFX_LOOP_END, {0, 0})});
  e[FX_GLASS].words = program({op(SFX_PROGRAM, {PRG_GLASS}), op(SFX_NOTE, {96, 110}),
                               op(SFX_SLIDE, {0, 64}), op(SFX_WAIT, {20}), op(SFX_END)});
  e[FX_CRASH].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {40, 127}),
                               op(SFX_SLIDE, {0, 60}), op(SFX_WAIT, {40}), op(SFX_SLIDE_OFF),
                               op(SFX_GOTO_ENGINE, {ENGINE_TARGET})});
  e[FX_PLATE].words = program({op(SFX_PROGRAM, {PRG_BELL}), op(SFX_NOTE, {64, 110}),
                               op(SFX_WAIT, {10}), op(SFX_END)});
  e[FX_WATER].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {60, 100}),
                               op(SFX_SLIDE, {1, 30}), op(SFX_WAIT, {30}), op(SFX_END)});
  e[FX_GATE].words = program({op(SFX_PROGRAM, {PRG_BELL}), op(SFX_LOOP_START, {0}),
                              op(SFX_NOTE, {84, 90}), op(SFX_WAIT, {18}), op(SFX_LOOP_END, {0, 3}),
                              op(SFX_END)});
  e[FX_THUNDER].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {30, 127}),
                                 op(SFX_WAIT, {80}), op(SFX_END)});
  e[FX_DAMAGE].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {45, 110}),
                                op(SFX_VIBRATO, {2, 128}), op(SFX_WAIT, {30}), op(SFX_END)});
  e[FX_RADAR].words = program({op(SFX_PROGRAM, {PRG_SINE}), op(SFX_NOTE, {88, 100}),
                               op(SFX_WAIT, {8}), op(SFX_END)});
  e[FX_SKID].words = program({op(SFX_PROGRAM, {PRG_SQUEAL}), op(SFX_NOTE, {84, 100}),
                              op(SFX_VIBRATO, {2, 40}), op(SFX_LOOP_START, {0}), op(SFX_WAIT, {200}),
                              op(SFX_LOOP_END, {0, 0})});
  e[FX_GRAVEL].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {70, 80}),
                                op(SFX_LOOP_START, {0}), op(SFX_WAIT, {200}), op(SFX_LOOP_END, {0, 0})});
  e[FX_RUMBLE].words = program({op(SFX_PROGRAM, {PRG_NOISE}), op(SFX_NOTE, {28, 100}),
                                op(SFX_WAIT, {12}), op(SFX_END)});
  e[FX_SIREN].words = program({op(SFX_PROGRAM, {PRG_SINE}), op(SFX_NOTE, {79, 100}),
                               op(SFX_LOOP_START, {0}), op(SFX_SLIDE, {1, 40}), op(SFX_WAIT, {36}),
                               op(SFX_SLIDE, {0, 40}), op(SFX_WAIT, {36}), op(SFX_LOOP_END, {0, 0})});
  e[FX_SIREN_TWO_TONE].words = program({op(SFX_PROGRAM, {PRG_SINE}), op(SFX_LOOP_START, {0}),
                                        op(SFX_NOTE, {83, 100}), op(SFX_WAIT, {30}),
                                        op(SFX_NOTE, {76, 100}), op(SFX_WAIT, {30}),
                                        op(SFX_LOOP_END, {0, 0})});
  e[FX_BLIP].words = program({op(SFX_PROGRAM, {PRG_BELL}), op(SFX_NOTE, {76, 80}),
                              op(SFX_WAIT, {4}), op(SFX_END)});
  return e;
}

struct placed_effects {
  uint16_t at[FX_KINDS];
  std::vector<std::pair<uint16_t, std::vector<uint16_t>>> blocks;  // address, words
};

// Places the frequency tables and the programs into the free room.
void place_sound(sample_sound_layout *layout, placed_effects *placed) {
  std::vector<ds_region> room(std::begin(SOUND_ROOM), std::end(SOUND_ROOM));
  auto take = [&](uint16_t bytes) -> uint16_t {
    for (ds_region &r : room) {
      if (r.end - r.start >= bytes) {
        uint16_t at = r.start;
        r.start = uint16_t(r.start + bytes);
        return at;
      }
    }
    return 0;  // the room is too small: caught by the sample's tests
  };
  layout->adlib_freq = take(24);
  layout->adlib_step = take(24);
  layout->speaker_freq = take(24);
  layout->speaker_step = take(24);
  std::vector<effect_def> effects = make_effects();
  for (int k = 0; k < FX_KINDS; k++) {
    placed->at[k] = take(uint16_t(2 * effects[k].words.size()));
    placed->blocks.push_back({placed->at[k], effects[k].words});
  }
  for (auto &b : placed->blocks)
    for (uint16_t &w : b.second)
      if (w == ENGINE_TARGET) w = placed->at[FX_ENGINE];
  for (int n = 0; n < 24; n++) {
    layout->effect_program[n] = placed->at[EFFECT_OF_NUMBER[n]];
    layout->effect_priority[n] = EFFECT_PRIORITY[n];
  }
}

// ---- music -----------------------------------------------------------------------

struct music_event {
  uint32_t tick;
  int order;  // within a tick: loop start, note-offs, programs, note-ons, loop end / end
  uint8_t status, data;
  uint16_t arg;
};

enum event_order { ORD_LOOP_START, ORD_OFF, ORD_PROGRAM, ORD_ON, ORD_LAST };

struct song {
  std::vector<music_event> events;
};

uint8_t status(uint8_t type, uint8_t channel) { return uint8_t((type << 4) | channel); }

void add(song &s, uint32_t tick, int order, uint8_t type, uint8_t ch, uint8_t data, uint16_t arg) {
  s.events.push_back({tick, order, status(type, ch), data, arg});
}

void note(song &s, uint8_t ch, uint32_t tick, uint32_t length, uint8_t n, uint8_t velocity) {
  add(s, tick, ORD_ON, MUS_NOTE_ON, ch, n, velocity);
  add(s, tick + length, ORD_OFF, MUS_NOTE_OFF, ch, n, 0);
}

// Groups the events by tick, marks the last of each group and writes the
// delays: the block the sequencer reads.
std::vector<uint8_t> encode(song s) {
  std::stable_sort(s.events.begin(), s.events.end(), [](const music_event &a, const music_event &b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> out = {'H', 'M'};
  for (size_t i = 0; i < s.events.size(); i++) {
    const music_event &e = s.events[i];
    bool last = i + 1 == s.events.size() || s.events[i + 1].tick != e.tick;
    out.push_back(uint8_t(e.status | (last ? 0x80 : 0)));
    out.push_back(e.data);
    put16(out, e.arg);
    if (!last) continue;
    uint32_t delay = i + 1 < s.events.size() ? s.events[i + 1].tick - e.tick : 1;
    if (delay < 0x80) {
      out.push_back(uint8_t(delay));
    } else {
      out.push_back(uint8_t(0x80 | (delay & 0x7F)));
      out.push_back(uint8_t(((delay >> 8) << 1) | ((delay >> 7) & 1)));
    }
  }
  return out;
}

// A tune of bars of eight eighth notes: a lead line, two held chord tones,
// a bass on the root and a drum pattern.
struct tune {
  uint16_t eighth;          // ticks per eighth note
  int bars;
  const uint8_t *melody;    // 8 notes a bar, 0 = rest
  const uint8_t *roots;     // bass root of each bar
  const uint8_t *chords;    // two chord tones a bar
  const char *kick, *snare, *hat;  // 8 steps, 'x' = hit
  uint8_t lead_program;
  bool bass_octaves;        // the bass jumps an octave on the off-beats
  uint8_t loop_count;       // 1 = for ever
};

std::vector<uint8_t> compose(const tune &t) {
  song s;
  const uint32_t bar = 8u * t.eighth;
  add(s, 0, ORD_PROGRAM, MUS_PROGRAM, CH_LEAD, t.lead_program, 0);
  add(s, 0, ORD_PROGRAM, MUS_PROGRAM, CH_HARMONY, PRG_EPIANO, 0);
  add(s, 0, ORD_PROGRAM, MUS_PROGRAM, CH_BASS, PRG_BASS, 0);
  add(s, 0, ORD_PROGRAM, MUS_PROGRAM, CH_PAD, PRG_PAD, 0);
  // The loop starts behind the programs, so that a repeat only replays notes.
  uint32_t start = 1;
  add(s, start, ORD_LOOP_START, MUS_LOOP, CH_LEAD, 0, 0);
  for (int b = 0; b < t.bars; b++) {
    uint32_t t0 = start + uint32_t(b) * bar;
    for (int i = 0; i < 8; i++) {
      uint32_t at = t0 + uint32_t(i) * t.eighth;
      uint8_t m = t.melody[8 * b + i];
      if (m) note(s, CH_LEAD, at, t.eighth - 4u, m, 100);
      uint8_t root = uint8_t(t.roots[b] + (t.bass_octaves && (i & 1) ? 12 : 0));
      note(s, CH_BASS, at, t.eighth - 6u, root, 110);
      if (t.kick[i] == 'x') note(s, CH_DRUMS, at, 8, NOTE_KICK, 120);
      if (t.snare[i] == 'x') note(s, CH_DRUMS, at, 8, NOTE_SNARE, 110);
      if (t.hat[i] == 'x') note(s, CH_DRUMS, at, 6, NOTE_HIHAT, 80);
    }
    note(s, CH_HARMONY, t0, bar - 8, t.chords[2 * b], 80);
    note(s, CH_PAD, t0, bar - 8, t.chords[2 * b + 1], 70);
  }
  uint32_t end = start + uint32_t(t.bars) * bar;
  add(s, end, ORD_LAST, MUS_LOOP, CH_LEAD, t.loop_count, 0);
  if (t.loop_count != 1) {
    // After the last repeat: a crash cymbal, then the end of the music.
    note(s, CH_DRUMS, end + 1, t.eighth, NOTE_CRASH, 110);
    s.events.push_back({end + 2u * t.eighth, ORD_LAST, 0xFC, 0, 0});
  }
  return encode(s);
}

// The title theme, A minor, played twice.
const uint8_t THEME_MELODY[] = {76, 81, 84, 83, 81, 76, 72, 76, 77, 81, 84, 81, 77, 72, 69, 72,
                                76, 79, 84, 79, 76, 74, 72, 74, 74, 79, 83, 86, 83, 79, 74, 71};
const uint8_t THEME_ROOTS[] = {45, 41, 48, 43};
const uint8_t THEME_CHORDS[] = {64, 60, 65, 57, 64, 55, 62, 59};

// The menus: D dorian, relaxed, for ever.
const uint8_t MENU_MELODY[] = {74, 0, 77, 0, 81, 0, 79, 77, 79, 0, 74, 0, 71, 0, 74, 0,
                               77, 0, 81, 0, 84, 0, 81, 79, 79, 0, 76, 0, 72, 0, 0, 0};
const uint8_t MENU_ROOTS[] = {38, 43, 41, 48};
const uint8_t MENU_CHORDS[] = {65, 60, 62, 59, 65, 57, 64, 55};

// Radio stations: rock in E, a G minor groove, synth pop in C.
const uint8_t ROCK_MELODY[] = {76, 76, 79, 76, 81, 79, 76, 74, 74, 74, 78, 74, 76, 74, 71, 69,
                               69, 73, 76, 73, 81, 76, 73, 69, 71, 0, 76, 0, 79, 78, 76, 0};
const uint8_t ROCK_ROOTS[] = {40, 38, 45, 40};
const uint8_t ROCK_CHORDS[] = {68, 64, 66, 62, 69, 61, 68, 59};
const uint8_t GROOVE_MELODY[] = {67, 0, 70, 72, 0, 70, 67, 65, 72, 0, 76, 0, 74, 72, 70, 0,
                                 67, 0, 70, 72, 74, 72, 70, 67, 65, 67, 0, 62, 65, 0, 67, 0};
const uint8_t GROOVE_ROOTS[] = {43, 48, 43, 41};
const uint8_t GROOVE_CHORDS[] = {70, 65, 70, 64, 70, 62, 69, 60};
const uint8_t POP_MELODY[] = {72, 76, 79, 84, 79, 76, 72, 76, 69, 72, 76, 81, 76, 72, 69, 72,
                              65, 69, 72, 77, 72, 69, 65, 69, 67, 71, 74, 79, 74, 71, 67, 71};
const uint8_t POP_ROOTS[] = {36, 45, 41, 43};
const uint8_t POP_CHORDS[] = {64, 60, 64, 60, 65, 60, 62, 59};

const char BEAT_KICK[] = "x...x...", BEAT_SNARE[] = "..x...x.", BEAT_HAT[] = "xxxxxxxx";

}  // namespace

std::vector<uint8_t> sample_theme_music() {
  return compose({32, 4, THEME_MELODY, THEME_ROOTS, THEME_CHORDS, BEAT_KICK, BEAT_SNARE, BEAT_HAT,
                  PRG_LEAD, true, 2});
}

std::vector<uint8_t> sample_menu_music() {
  return compose({40, 4, MENU_MELODY, MENU_ROOTS, MENU_CHORDS, "x.......", "....x...", "x.x.x.x.",
                  PRG_LEAD, false, 1});
}

std::vector<uint8_t> sample_radio_music(int tune) {
  switch (tune) {
    case 0:
      return compose({28, 4, ROCK_MELODY, ROCK_ROOTS, ROCK_CHORDS, "x..xx...", BEAT_SNARE,
                      BEAT_HAT, PRG_BRASS, true, 1});
    case 1:
      return compose({34, 4, GROOVE_MELODY, GROOVE_ROOTS, GROOVE_CHORDS, "x..x..x.", "..x..x.x",
                      "x.xxx.xx", PRG_EPIANO, true, 1});
    default:
      return compose({30, 4, POP_MELODY, POP_ROOTS, POP_CHORDS, BEAT_KICK, BEAT_SNARE, BEAT_HAT,
                      PRG_LEAD, false, 1});
  }
}

std::vector<uint8_t> sample_instr_dat() {
  const char name[] = "HILLCREST SAMPLE BANK";
  std::vector<uint8_t> section(name, name + sizeof name);  // with its zero byte
  std::vector<uint8_t> header(SND_BANK_HEADER, 0);
  auto at = [&](uint16_t var) -> uint8_t * { return &header[var - ds::bank_map]; };
  for (int p = 0; p < INSTRUMENTS; p++) {
    at(ds::bank_map)[p] = uint8_t(p);
    at(ds::bank_volume)[p] = uint8_t(PROGRAM_VOLUME[p]);
  }
  uint8_t *chan = at(ds::chan_voice);
  memset(chan, 0xFF, 16);
  for (uint8_t ch : {CH_LEAD, CH_HARMONY, CH_BASS, CH_PAD}) chan[ch] = ch;
  chan[CH_EFFECTS] = 5;
  chan[CH_DRUMS] = 9;
  for (int n = 36; n < 100; n++) at(ds::drum_pitch)[n - 36] = drum_pitch(n);
  *at(ds::bank_count) = INSTRUMENTS;
  *at(ds::bank_size) = RECORD;
  section.insert(section.end(), header.begin(), header.end());
  for (const auto &r : INSTRUMENT_RECORDS) section.insert(section.end(), r, r + RECORD);
  std::vector<uint8_t> file;
  put16(file, uint16_t(section.size()));
  file.insert(file.end(), section.begin(), section.end());
  return file;
}

std::vector<sample_file> sample_sound_files() {
  std::vector<sample_file> files;
  files.push_back({"INSTR.DAT", 0, sample_instr_dat()});
  files.push_back({SAMPLE_THEME_FILE, 0, sample_theme_music()});
  // The radio stations of every course (the race plays them).
  for (const sample_course *course : SAMPLE_COURSES)
    for (int station = 0; station < 3; station++) {
      std::string name = std::string(course->code) + char('A' + station) + SAMPLE_RADIO_TAIL;
      files.push_back({name, 0, sample_radio_music(course->radio[station])});
    }
  return files;
}

std::vector<uint16_t> sample_effect_program(int n) {
  sample_sound_layout layout;
  placed_effects placed;
  place_sound(&layout, &placed);
  return placed.blocks[EFFECT_OF_NUMBER[n]].second;
}

sample_sound_layout sample_sound_places() {
  sample_sound_layout layout;
  placed_effects placed;
  place_sound(&layout, &placed);
  return layout;
}

void sample_put_sound(sample_image *img) {
  sample_sound_layout layout;
  placed_effects placed;
  place_sound(&layout, &placed);

  // Routine sets 0 speaker, 1 Tandy, 2 CMS, 3 AdLib, 4 MIDI; only 0 and 3
  // have tables of their own.
  const uint8_t ids[5] = {0x00, 0x01, 0x02, 0x04, 0x80};
  const uint16_t note_on[5] = {0x0B92, 0x0C15, 0x0A59, 0x07DF, 0x064F};
  const uint16_t note_off[5] = {0x0BDE, 0x0CA0, 0x0B16, 0x08C1, 0x0703};
  const uint16_t program[5] = {0x03D5, 0x03D5, 0x03D5, 0x09A1, 0x0637};
  const uint16_t all_off[5] = {0x0C0E, 0x0CD1, 0x0B5F, 0x09C2, 0x0787};
  const uint16_t set_freq[5] = {0x0BC9, 0x0C66, 0x0ABF, 0x0884, 0x06A3};
  for (int s = 0; s < 5; s++) {
    bool adlib = s >= 3;
    sample_ds_put8(img, uint16_t(ds::set_device_ids + s), ids[s]);
    sample_ds_put16(img, uint16_t(ds::set_freq_tables + 2 * s), adlib ? layout.adlib_freq : layout.speaker_freq);
    sample_ds_put16(img, uint16_t(ds::set_step_tables + 2 * s), adlib ? layout.adlib_step : layout.speaker_step);
    sample_ds_put16(img, uint16_t(ds::set_note_on + 2 * s), note_on[s]);
    sample_ds_put16(img, uint16_t(ds::set_note_off + 2 * s), note_off[s]);
    sample_ds_put16(img, uint16_t(ds::set_program + 2 * s), program[s]);
    sample_ds_put16(img, uint16_t(ds::set_all_off + 2 * s), all_off[s]);
    sample_ds_put16(img, uint16_t(ds::set_set_freq + 2 * s), set_freq[s]);
  }
  freq_tables f = make_freq_tables();
  for (int s = 0; s < 12; s++) {
    sample_ds_put16(img, uint16_t(layout.adlib_freq + 2 * s), f.adlib[s]);
    sample_ds_put16(img, uint16_t(layout.adlib_step + 2 * s), f.adlib_step[s]);
    sample_ds_put16(img, uint16_t(layout.speaker_freq + 2 * s), f.speaker[s]);
    sample_ds_put16(img, uint16_t(layout.speaker_step + 2 * s), f.speaker_step[s]);
  }

  // The per-tick routines, the hook, the event handlers and lengths.
  sample_ds_put16(img, ds::rt_sfx_step, 0x0E55);
  sample_ds_put16(img, ds::rt_sfx_modulate, 0x0D1C);
  sample_ds_put16(img, ds::rt_hook, 0x03D5);
  const uint16_t handlers[8] = {0x04DE, 0x04E8, 0x05A6, 0x0536, 0x05B4, 0x0591, 0x05BF, 0x05CA};
  for (int t = 0; t < 8; t++) {
    sample_ds_put16(img, uint16_t(ds::ev_handlers + 2 * t), handlers[t]);
    sample_ds_put8(img, uint16_t(ds::ev_length + t), SAMPLE_EVENT_LENGTH);
  }

  // Defaults without a bank: volume corrections 0, the music's channel 0 on
  // the speaker voice, channel 8 naming voice 2 for the effects.
  uint16_t chan_defaults = uint16_t(ds::snd_defaults + (ds::chan_voice - ds::bank_volume));
  for (int ch = 0; ch < 16; ch++) sample_ds_put8(img, uint16_t(chan_defaults + ch), 0xFF);
  sample_ds_put8(img, chan_defaults, 0);
  sample_ds_put8(img, uint16_t(chan_defaults + CH_EFFECTS), 2);

  // AdLib operator tables.
  for (int o = 0; o < 18; o++) {
    sample_ds_put8(img, uint16_t(ds::op_reg + o), OP_REG[o]);
    sample_ds_put8(img, uint16_t(ds::op_carrier + o), o >= 9 ? 1 : 0);
  }
  for (int i = 0; i < 22; i++) sample_ds_put8(img, uint16_t(ds::voice_ops + i), VOICE_OPS[i]);
  const uint8_t regs4[4] = {0x20, 0x40, 0x60, 0x80};
  for (int i = 0; i < 4; i++) sample_ds_put8(img, uint16_t(ds::op_regs4 + i), regs4[i]);
  const uint8_t bits[11] = {0, 0, 0, 0, 0, 0, 0x10, 0x08, 0x04, 0x02, 0x01};
  for (int d = 0; d < 11; d++) {
    sample_ds_put8(img, uint16_t(ds::drum_bits + d), bits[d]);
    sample_ds_put8(img, uint16_t(ds::voice_instr + d), VOICE_INSTR[d]);
  }
  for (int n = 36; n < 100; n++) sample_ds_put8(img, uint16_t(ds::drum_instr + n - 36), drum_instrument(n));

  // Effects: opcode table, idle slots, priorities, programs.
  const uint16_t opcodes[13] = {0,      0x0EF4, 0x0EEA, 0x0FB1, 0x0EAB, 0x0EBE, 0x0EC5,
                                0x0EDF, 0x0F70, 0x0F78, 0x0F3E, 0x0F8D, 0x0FCB};
  for (int k = 1; k <= 12; k++) sample_ds_put16(img, uint16_t(ds::sfx_op_table + 2 * k), opcodes[k]);
  for (int s = 0; s < 3; s++) sample_ds_put8(img, uint16_t(ds::sfx_slot_voice + s), 0xFF);
  for (int n = 0; n < 24; n++) {
    sample_ds_put8(img, uint16_t(ds::sfx_prio + n), layout.effect_priority[n]);
    sample_ds_put8(img, uint16_t(ds::sfx_voice + n), 0xFF);
    sample_ds_put16(img, uint16_t(ds::sfx_program + 2 * n), layout.effect_program[n]);
  }
  for (const auto &[at, words] : placed.blocks)
    for (size_t i = 0; i < words.size(); i++) sample_ds_put16(img, uint16_t(at + 2 * i), words[i]);

  // The theme's presence check and file, and the radio stations' tail.
  sample_ds_put_text(img, ds::theme_probe_name, SAMPLE_THEME_FILE, true);
  sample_ds_put_text(img, ds::radio_file_tail, SAMPLE_RADIO_TAIL, true);
  sample_ds_put_text(img, ds::theme_file_name, SAMPLE_THEME_FILE, true);
}

// The effect interpreter: opcodes, timing, loops, slides and vibratos,
// priorities and the two effect slots.
#include "image/ds_map.h"
#include "sample/sample_sound.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/sfx.h"
#include "sound_fixture.h"

namespace {

constexpr uint8_t FX = 5;  // an effect number the tests reprogram
constexpr uint8_t SLOT2_VOICE = 5, SLOT1_VOICE = 4;  // the sample bank's effect voices

class SoundSfx : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    start(4);
    rec.opl.clear();
  }
  bool keyed(uint8_t voice) { return rec.regs[0xB0 + voice] & 0x20; }
  uint8_t voice_of(uint8_t n) { return ds_u8(uint16_t(ds::sfx_voice + n)); }
  bool sounds(uint8_t n) {
    uint8_t v = voice_of(n);
    return v != 0xFF && ds_u8(uint16_t(ds::voice_sfx + v)) == n;
  }
  uint16_t note_word(uint8_t voice) { return ds_u16(uint16_t(ds::note_word + 2 * voice)); }
};

TEST_F(SoundSfx, NoteWaitFiveEndSoundsForSevenTicks) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_WAIT, 5, SFX_END}, 0x60);
  sfx_play(FX);
  EXPECT_EQ(voice_of(FX), SLOT2_VOICE);
  int on = -1, off = -1;
  for (int t = 1; t <= 20; t++) {
    ticks(1);
    if (on < 0 && keyed(SLOT2_VOICE)) on = t;
    if (on >= 0 && off < 0 && !keyed(SLOT2_VOICE)) off = t;
  }
  EXPECT_EQ(on, 2) << "one tick idle after the start";
  EXPECT_EQ(off - on, 7);
  EXPECT_FALSE(sounds(FX));
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_owner + SLOT2_VOICE)), 0);
  EXPECT_EQ(ds_u8(uint16_t(ds::sfx_slot_voice + 2)), 0xFF);
  // Ended, it starts again on request.
  sfx_play(FX);
  EXPECT_TRUE(sounds(FX));
}

struct loop_row {
  uint16_t count;
  int plays;  // -1 = for ever
};

TEST_F(SoundSfx, LoopEndCountsPlayTheBodyOneTimeMore) {
  const loop_row rows[] = {{0, -1}, {1, 2}, {2, 3}, {4, 5}};
  for (const loop_row &r : rows) {
    SCOPED_TRACE(r.count);
    rec.opl.clear();
    // A stopped effect keeps its slot's loop counter: programs start with a
    // slot reset.
    effect(FX, SCRATCH_PROGRAMS,
           {SFX_SLOT_RESET, SFX_LOOP_START, 0, SFX_NOTE, 69, 100, SFX_WAIT, 2, SFX_LOOP_END, 0,
            r.count, SFX_END},
           0x60);
    sfx_play(FX);
    ticks(150);
    int key_ons = 0;
    bool was = false;
    for (const opl_write &w : writes_to(0xB0 + SLOT2_VOICE)) {
      bool on = w.value & 0x20;
      key_ons += on && !was;
      was = on;
    }
    if (r.plays < 0) {
      EXPECT_GT(key_ons, 20);
      EXPECT_TRUE(sounds(FX));
    } else {
      EXPECT_EQ(key_ons, r.plays);
      EXPECT_FALSE(sounds(FX));
    }
    sfx_play(0);
  }
}

TEST_F(SoundSfx, HighOpcodesActAsOpcodeNine) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_WAIT, 1, 0x40, SFX_NOTE, 72, 100}, 0x60);
  sfx_play(FX);
  ticks(10);
  EXPECT_FALSE(sounds(FX));
  EXPECT_FALSE(keyed(SLOT2_VOICE));
}

TEST_F(SoundSfx, ProgramOpcodeLoadsTheInstrumentOnTheEffectVoice) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_PROGRAM, 9, SFX_NOTE, 80, 100, SFX_WAIT, 50, SFX_END}, 0x60);
  sfx_play(FX);
  ticks(3);
  uint32_t record = far_add(ds_u32(ds::bank_ptr), 9 * 9);
  uint8_t mod = ds_u8(uint16_t(ds::op_reg + ds_u8(uint16_t(ds::voice_ops + 2 * SLOT2_VOICE))));
  uint8_t car = ds_u8(uint16_t(ds::op_reg + ds_u8(uint16_t(ds::voice_ops + 2 * SLOT2_VOICE + 1))));
  EXPECT_EQ(rec.regs[0x20 + mod], far_rd8(record));
  EXPECT_EQ(rec.regs[0x60 + car], far_rd8(far_add(record, 6)));
  EXPECT_EQ(rec.regs[0xC0 + SLOT2_VOICE], far_rd8(far_add(record, 8)));
}

TEST_F(SoundSfx, VibratoMovesTheNoteBackAndForth) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_VIBRATO, 4, 32, SFX_WAIT, 100, SFX_END}, 0x60);
  sfx_play(FX);
  ticks(3);  // idle, note, vibrato
  std::vector<int> steps;
  uint16_t previous = note_word(SLOT2_VOICE);
  for (int t = 0; t < 24; t++) {
    ticks(1);
    uint16_t now = note_word(SLOT2_VOICE);
    steps.push_back(int16_t(uint16_t(now - previous)));
    previous = now;
    // The chip follows every step.
    uint8_t b0 = rec.regs[0xB0 + SLOT2_VOICE];
    EXPECT_NEAR(opl_hz(rec.regs[0xA0 + SLOT2_VOICE], b0), midi_hz(19 + now / 256.0),
                midi_hz(69) * 0.004);
  }
  // +-32/256 semitone a tick: 4 ticks up first, then 5 ticks each way.
  const int expect[24] = {32, 32, 32, -32, -32, -32, -32, -32, 32, 32, 32, 32,
                          32, -32, -32, -32, -32, -32, 32, 32, 32, 32, 32, -32};
  for (int t = 0; t < 24; t++) EXPECT_EQ(steps[size_t(t)], expect[t]) << "tick " << t;
}

TEST_F(SoundSfx, SlideRisesEveryTickUntilSwitchedOff) {
  effect(FX, SCRATCH_PROGRAMS,
         {SFX_NOTE, 60, 100, SFX_SLIDE, 1, 64, SFX_WAIT, 7, SFX_SLIDE_OFF, SFX_WAIT, 20, SFX_END}, 0x60);
  sfx_play(FX);
  ticks(2);  // idle, note
  uint16_t start = note_word(SLOT2_VOICE);
  ticks(1);  // the slide opcode; the slide applies from the next tick
  ticks(9);  // 8 ticks of waiting, then the slide is switched off
  EXPECT_EQ(uint16_t(note_word(SLOT2_VOICE) - start), 9 * 64);
  ticks(10);
  EXPECT_EQ(uint16_t(note_word(SLOT2_VOICE) - start), 9 * 64);
  // Downwards with direction 0.
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 60, 100, SFX_SLIDE, 0, 64, SFX_WAIT, 50, SFX_END}, 0x60);
  sfx_play(0);
  sfx_play(FX);
  ticks(3);
  start = note_word(SLOT2_VOICE);
  ticks(4);
  EXPECT_EQ(int16_t(uint16_t(note_word(SLOT2_VOICE) - start)), -4 * 64);
}

// Effect requests in order, with the voice each gets (0xFF refused).
struct steal_row {
  uint8_t effect;
  uint8_t voice;
  std::vector<uint8_t> sounding;  // effects sounding afterwards
};

TEST_F(SoundSfx, PrioritiesAndVoiceStealing) {
  // Sample priorities: engine 1 0x60, skid 15 0x58, collision 13 0x70,
  // crossing gate 7 0x50, collision 3 0x7F (stops every other effect).
  const steal_row rows[] = {
      {1, SLOT2_VOICE, {1}},
      {15, SLOT1_VOICE, {1, 15}},   // slot 1 takes the voice below
      {13, SLOT1_VOICE, {1, 13}},   // replaces the weaker skid, not the engine
      {7, 0xFF, {1, 13}},           // weaker than both: refused
      {1, SLOT2_VOICE, {1, 13}},    // still sounding: not restarted
      {3, SLOT2_VOICE, {3}},        // 0x7F: everything else stops first
  };
  for (const steal_row &r : rows) {
    SCOPED_TRACE(int(r.effect));
    sfx_play(r.effect);
    EXPECT_EQ(voice_of(r.effect), r.voice);
    for (uint8_t n : {1, 3, 7, 13, 15}) {
      bool want = std::find(r.sounding.begin(), r.sounding.end(), n) != r.sounding.end();
      EXPECT_EQ(sounds(n), want) << "effect " << int(n);
    }
    ticks(1);
  }
}

TEST_F(SoundSfx, MusicTakesOnlyVoicesOfWeakEffects) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_WAIT, 200, SFX_END}, 0x40);
  sfx_play(1);   // engine 0x60 on voice 5
  sfx_play(FX);  // 0x40 on voice 4
  ASSERT_TRUE(sounds(1));
  ASSERT_TRUE(sounds(FX));
  music_play(music_block(music_bytes().ev(EV_ON, 0, 60, 100, true).delay(100).b));
  EXPECT_TRUE(sounds(1));
  EXPECT_FALSE(sounds(FX));
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_owner + SLOT1_VOICE)), 1);
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_owner + SLOT2_VOICE)), 3);
  // A music note for the engine's voice is refused.
  ds_set_u8(uint16_t(ds::chan_voice + 4), SLOT2_VOICE);
  ticks(8);
  uint16_t engine_word = note_word(SLOT2_VOICE);
  music_play(music_block(music_bytes().ev(EV_ON, 4, 90, 127, true).delay(100).b));
  ticks(1);
  EXPECT_EQ(note_word(SLOT2_VOICE), engine_word);
  EXPECT_TRUE(sounds(1));
}

TEST_F(SoundSfx, GotoEngineTurnsTheEffectIntoTheEngineNote) {
  sample_sound_layout layout = sample_sound_places();
  uint16_t engine = layout.effect_program[1];
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 40, 127, SFX_WAIT, 3, SFX_GOTO_ENGINE, engine}, 0x70);
  // Without an engine note the effect's voice becomes the engine.
  sfx_play(FX);
  ticks(12);
  EXPECT_EQ(voice_of(1), SLOT2_VOICE);
  EXPECT_TRUE(sounds(1));
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_prio + SLOT2_VOICE)), 0x60);
  EXPECT_TRUE(keyed(SLOT2_VOICE));
  uint16_t pc = ds_u16(uint16_t(ds::sfx_pc + 4));
  EXPECT_LT(uint16_t(pc - engine), 40) << "runs the engine program";
  // With the engine sounding elsewhere, or switched off, it simply ends.
  for (bool engine_off : {false, true}) {
    SCOPED_TRACE(engine_off);
    sfx_play(0);
    ds_set_u8(ds::engine_sound_off, engine_off);
    if (!engine_off) sfx_play(1);
    sfx_play(FX);
    uint8_t v = voice_of(FX);
    ASSERT_NE(v, 0xFF);
    ticks(12);
    EXPECT_FALSE(sounds(FX));
    EXPECT_EQ(ds_u8(uint16_t(ds::voice_owner + v)), 0);
    EXPECT_EQ(sounds(1), !engine_off);
  }
}

TEST_F(SoundSfx, BothSlotsRunAnOpcodeEveryTick) {
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_WAIT, 30, SFX_END}, 0x60);
  effect(18, uint16_t(SCRATCH_PROGRAMS + 0x40), {SFX_NOTE, 72, 100, SFX_WAIT, 30, SFX_END}, 0x58);
  sfx_play(FX);
  sfx_play(18);
  ticks(2);
  EXPECT_TRUE(keyed(SLOT2_VOICE));
  EXPECT_TRUE(keyed(SLOT1_VOICE));
  ticks(40);
  EXPECT_FALSE(keyed(SLOT2_VOICE));
  EXPECT_FALSE(keyed(SLOT1_VOICE));
}

TEST_F(SoundSfx, EffectVoiceFromTheChannelMap) {
  // The effect voice is the first of channels 8..2 mapped to a voice up to
  // 8, else channel 1's voice; a damaged INSTR.DAT header can make that a
  // voice the 16-entry voice tables do not have: the effect is ignored.
  struct row {
    uint8_t channel1_voice;
    uint8_t voice;  // the effect's voice, 0xFF ignored
  };
  const row rows[] = {{7, 7}, {15, 15}, {16, 0xFF}, {200, 0xFF}};
  effect(FX, SCRATCH_PROGRAMS, {SFX_NOTE, 69, 100, SFX_WAIT, 30, SFX_END}, 0x60);
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.channel1_voice));
    for (int ch = 2; ch <= 8; ch++) ds_set_u8(uint16_t(ds::chan_voice + ch), 9);
    ds_set_u8(uint16_t(ds::chan_voice + 1), r.channel1_voice);
    // Past the voice tables' end lie the driver's other tables (voice 200's
    // owner cell is the music event handlers' table).
    const uint16_t owner_cell = uint16_t(ds::voice_owner + r.channel1_voice);
    const uint16_t prio_cell = uint16_t(ds::voice_prio + r.channel1_voice);
    const uint8_t owner_before = ds_u8(owner_cell), prio_before = ds_u8(prio_cell);
    sfx_play(FX);
    EXPECT_EQ(voice_of(FX), r.voice);
    ticks(3);
    EXPECT_EQ(keyed(7), r.voice == 7);
    if (r.voice == 0xFF) {
      EXPECT_EQ(ds_u8(owner_cell), owner_before);
      EXPECT_EQ(ds_u8(prio_cell), prio_before);
      EXPECT_EQ(ds_u8(uint16_t(ds::sfx_slot_voice + 2)), 0xFF);
    }
    sfx_play(0);
  }
}

}  // namespace

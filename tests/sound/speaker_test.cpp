// The PC-speaker back-end: divisors, the one voice and its gate.
#include "image/ds_map.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/speaker.h"
#include "sound_fixture.h"

namespace {

class SoundSpeaker : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    start(0);
  }
  // Plays one group of note-ons on channel 0, then holds.
  void play_group(std::initializer_list<uint8_t> notes) {
    music_bytes m;
    size_t i = 0;
    for (uint8_t n : notes) m.ev(EV_ON, 0, n, 100, ++i == notes.size());
    m.delay(100);
    music_play(music_block(m.b));
    ticks(1);
  }
  double sounding_hz() { return 1193182.0 / spk_divisor(); }
};

TEST_F(SoundSpeaker, ChosenWithoutAdlibAndSilentAtStart) {
  EXPECT_EQ(ds_u8(ds::device_id), 0);
  EXPECT_EQ(ds_i16(ds::sound_device), 0);
  ASSERT_FALSE(rec.spk.empty());
  EXPECT_FALSE(rec.spk.back().on);
}

struct divisor_row {
  uint8_t note;
  double pitch;  // MIDI note the square wave plays
};

TEST_F(SoundSpeaker, DivisorOfANote) {
  const divisor_row rows[] = {
      {69, 69}, {60, 60}, {24, 24}, {100, 100},
      {20, 32},  // two octaves down would be negative: one octave down, from C1
      {5, 29},   // the note itself
  };
  for (const divisor_row &r : rows) {
    SCOPED_TRACE(int(r.note));
    play_group({r.note});
    ASSERT_TRUE(spk_sounding());
    EXPECT_NEAR(sounding_hz(), midi_hz(r.pitch), midi_hz(r.pitch) * 0.005);
    EXPECT_EQ(rec.spk.back().divisor, spk_divisor());
    EXPECT_TRUE(rec.spk.back().on);
    music_stop(0);
    EXPECT_FALSE(spk_sounding());
  }
}

TEST_F(SoundSpeaker, OneVoiceTheHigherNoteOfATickWins) {
  play_group({72, 60});
  EXPECT_NEAR(sounding_hz(), midi_hz(72), 1.0);
  music_stop(0);
  play_group({60, 72});
  EXPECT_NEAR(sounding_hz(), midi_hz(72), 1.0);
  music_stop(0);
  // In a later tick a lower note replaces the sounding one.
  music_play(music_block(
      music_bytes().ev(EV_ON, 0, 72, 100, true).delay(3).ev(EV_ON, 0, 60, 100, true).delay(100).b));
  ticks(1);
  EXPECT_NEAR(sounding_hz(), midi_hz(72), 1.0);
  ticks(3);
  EXPECT_NEAR(sounding_hz(), midi_hz(60), 1.0);
}

TEST_F(SoundSpeaker, NoteOffOfAnotherNoteKeepsTheGate) {
  music_play(music_block(music_bytes()
                             .ev(EV_ON, 0, 67, 100, true)
                             .delay(2)
                             .ev(EV_OFF, 0, 65, 0, true)
                             .delay(2)
                             .ev(EV_OFF, 0, 67, 0, true)
                             .delay(100)
                             .b));
  ticks(3);
  EXPECT_TRUE(spk_sounding());
  ticks(2);
  EXPECT_FALSE(spk_sounding());
  EXPECT_FALSE(rec.spk.back().on);
}

TEST_F(SoundSpeaker, MusicVoicesCarryAPermanentSlightVibrato) {
  play_group({69});
  uint16_t first = spk_divisor();
  uint16_t lowest = first, highest = first;
  for (int i = 0; i < 60; i++) {
    ticks(1);
    lowest = std::min(lowest, spk_divisor());
    highest = std::max(highest, spk_divisor());
  }
  EXPECT_LT(lowest, highest) << "the pitch moves";
  // A few 1/256 semitones: well under a quarter of a semitone.
  EXPECT_LT(double(highest) / lowest, std::pow(2.0, 0.25 / 12));
}

TEST_F(SoundSpeaker, AnEffectSoundsUntilAMusicNoteTakesTheSpeaker) {
  sfx_play(14);  // the radar beep
  ticks(5);
  EXPECT_TRUE(spk_sounding());
  EXPECT_NE(ds_u8(uint16_t(ds::sfx_voice + 14)), 0xFF);
  play_group({60});
  EXPECT_NEAR(sounding_hz(), midi_hz(60), 1.0);
  // The effect's slot lost its voice and its program.
  EXPECT_EQ(ds_u8(uint16_t(ds::sfx_slot_voice + 2)), 0xFF);
  EXPECT_EQ(ds_u16(uint16_t(ds::sfx_pc + 4)), 0);
}

}  // namespace

// The AdLib back-end's register writes, from music events through the
// sequencer to the chip.
#include "image/ds_map.h"
#include "sound/adlib.h"
#include "sound/driver.h"
#include "sound_fixture.h"

namespace {

using SoundAdlib = SoundTest;

TEST_F(SoundAdlib, ResetLeavesRhythmModeAndWaveformSelectOn) {
  adlib_detect_reset();
  ASSERT_GE(rec.opl.size(), 6u);
  const uint8_t probe[6][2] = {{4, 0x60}, {4, 0x80}, {2, 0xFF}, {4, 0x21}, {4, 0x60}, {4, 0x80}};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(rec.opl[i].reg, probe[i][0]);
    EXPECT_EQ(rec.opl[i].value, probe[i][1]);
  }
  EXPECT_EQ(rec.regs[0xBD], 0x20);
  EXPECT_EQ(rec.regs[0x01], 0x20);
  EXPECT_EQ(rec.regs[0x04], 0x60);
  for (int reg = 0x20; reg <= 0xF5; reg++) {
    if (reg == 0xBD) continue;
    EXPECT_EQ(rec.regs[reg], 0) << std::hex << reg;
  }
}

// A note on channel 0 (voice 0, the sample's lead instrument) and its
// note-off some ticks later.
struct note_row {
  uint8_t note, velocity;
  double pitch;       // MIDI note the chip must play
  uint8_t attenuation;  // carrier level register: 63 - velocity / 2
};

TEST_F(SoundAdlib, NoteOnAndOffRegisterValues) {
  start(4);
  ASSERT_EQ(ds_u8(ds::device_id), 4);
  const note_row rows[] = {
      {69, 100, 69, 13}, {60, 127, 60, 0}, {12, 64, 24, 31},  // 12 is raised to 24
      {19, 2, 19, 62},   {110, 90, 110, 18},
  };
  uint8_t lead_level = far_rd8(far_add(ds_u32(ds::bank_ptr), 1));  // record 0, modulator level
  for (const note_row &r : rows) {
    SCOPED_TRACE(int(r.note));
    music_play(music_block(music_bytes()
                               .ev(EV_ON, 0, r.note, r.velocity, true)
                               .delay(5)
                               .ev(EV_OFF, 0, r.note, 0, true)
                               .delay(50)
                               .b));
    rec.opl.clear();
    ticks(1);
    EXPECT_EQ(rec.regs[0x43], r.attenuation);  // carrier of voice 0
    EXPECT_EQ(rec.regs[0x40], lead_level);     // modulator keeps the instrument's level
    uint8_t b0 = rec.regs[0xB0];
    EXPECT_TRUE(b0 & 0x20) << "key on";
    EXPECT_NEAR(opl_hz(rec.regs[0xA0], b0), midi_hz(r.pitch), midi_hz(r.pitch) * 0.003);
    // The key-on write comes last, after the levels and the F-number.
    EXPECT_EQ(rec.opl.back().reg, 0xB0);
    ticks(4);
    EXPECT_TRUE(rec.regs[0xB0] & 0x20);
    ticks(1);
    EXPECT_EQ(rec.regs[0xB0], b0 & 0x1F) << "key off keeps block and F-number";
    music_stop(0);
  }
}

TEST_F(SoundAdlib, NoteOffForAnotherNoteLeavesTheVoiceSoundingUnlessForced) {
  start(4);
  music_play(music_block(music_bytes()
                             .ev(EV_ON, 0, 64, 100, true)
                             .delay(2)
                             .ev(EV_OFF, 0, 65, 0, true)
                             .delay(200)
                             .b));
  ticks(3);
  EXPECT_TRUE(rec.regs[0xB0] & 0x20);
  EXPECT_EQ(ds_u8(ds::voice_note), 64 - 19);
  music_stop(0);  // forced note-offs of the music's notes
  EXPECT_FALSE(rec.regs[0xB0] & 0x20);
  EXPECT_EQ(ds_u8(ds::voice_note), 0);
}

TEST_F(SoundAdlib, AdditiveInstrumentLetsBothOperatorsFollowTheVelocity) {
  start(4);
  // Program 1 of the sample bank made additive (connection bit set).
  uint32_t record = far_add(ds_u32(ds::bank_ptr), 9 * 1);
  far_wr8(far_add(record, 8), uint8_t(far_rd8(far_add(record, 8)) | 1));
  music_play(music_block(
      music_bytes().ev(EV_PROGRAM, 0, 1, 0, false).ev(EV_ON, 0, 69, 80, true).delay(100).b));
  ticks(1);
  EXPECT_EQ(rec.regs[0xC0] & 1, 1);
  int level = int8_t(ds_u8(uint16_t(ds::bank_volume + 1))) + 80;
  EXPECT_EQ(rec.regs[0x43], 63 - level / 2);
  EXPECT_EQ(rec.regs[0x40], 63 - level / 2);
}

// Percussion on channel 9: the rhythm register's bits.
struct drum_row {
  uint8_t note;
  uint8_t bd_on;   // register 0xBD after the note-on (0x20 = nothing plays)
  uint8_t off_note;
  uint8_t bd_off;  // after the note-off of off_note
};

TEST_F(SoundAdlib, PercussionNotesSetAndClearTheirRhythmBits) {
  start(4);
  const drum_row rows[] = {
      {36, 0x30, 36, 0x20},  // bass drum
      {38, 0x28, 38, 0x20},  // snare
      {42, 0x21, 42, 0x20},  // hi-hat
      {45, 0x24, 45, 0x20},  // tom
      {49, 0x22, 49, 0x20},  // cymbal
      {35, 0x20, 35, 0x20},  // no instrument below 36
      {36, 0x30, 35, 0x20},  // ...but its note-off acts on note 36's
  };
  for (const drum_row &r : rows) {
    SCOPED_TRACE(int(r.note));
    music_play(music_block(music_bytes()
                               .ev(EV_ON, 9, r.note, 100, true)
                               .delay(3)
                               .ev(EV_OFF, 9, r.off_note, 0, true)
                               .delay(100)
                               .b));
    ticks(1);
    EXPECT_EQ(rec.regs[0xBD], r.bd_on);
    ticks(3);
    EXPECT_EQ(rec.regs[0xBD], r.bd_off);
    music_stop(0);
  }
}

TEST_F(SoundAdlib, BassDrumTunesChannelSixAndLevelsItsCarrierByVelocity) {
  start(4);
  music_play(music_block(music_bytes().ev(EV_ON, 9, 36, 126, true).delay(100).b));
  ticks(1);
  uint8_t pitch = ds_u8(ds::drum_pitch);  // note 36
  EXPECT_NEAR(opl_hz(rec.regs[0xA6], rec.regs[0xB6]), midi_hz(pitch + 19), midi_hz(pitch + 19) * 0.003);
  EXPECT_FALSE(rec.regs[0xB6] & 0x20) << "rhythm channels are keyed through 0xBD only";
  EXPECT_EQ(rec.regs[0x53], 63 - 126 / 2);  // carrier of channel 6
}

}  // namespace

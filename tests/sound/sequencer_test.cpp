// The music sequencer: groups, delays, loops, stops, fades, and blocks that
// never advance time.
#include "image/ds_map.h"
#include "sound/driver.h"
#include "sound_fixture.h"

namespace {

class SoundSequencer : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    start(4);
    rec.opl.clear();
  }
  bool playing() { return ds_u8(ds::drv_active) & 1; }
  // Key-on writes of AdLib channel `voice` (register 0xB0 + voice) so far.
  int key_ons(uint8_t voice) {
    int n = 0;
    uint8_t last = 0;
    for (const opl_write &w : writes_to(uint8_t(0xB0 + voice))) {
      if ((w.value & 0x20) && !(last & 0x20)) n++;
      last = w.value;
    }
    return n;
  }
  // Ticks until voice 0 is keyed off (at most `limit`).
  int ticks_until_key_off(int limit) {
    for (int t = 1; t <= limit; t++) {
      ticks(1);
      if (!(rec.regs[0xB0] & 0x20)) return t;
    }
    return -1;
  }
};

struct delay_row {
  std::vector<uint8_t> delay;
  int ticks;
};

TEST_F(SoundSequencer, DelayBytesGiveTheTicksToTheNextGroup) {
  const delay_row rows[] = {
      {{5}, 5}, {{0x7F}, 127}, {{0x80, 0x01}, 128}, {{0x85, 0x03}, 389}, {{0xFF, 0x02}, 383},
      {{1}, 1}, {{0}, 1},  // a delay of 0 reads the next group in the next tick too
  };
  for (const delay_row &r : rows) {
    SCOPED_TRACE(r.ticks);
    music_bytes m;
    m.ev(EV_ON, 0, 60, 100, true);
    for (uint8_t b : r.delay) m.delay(b);
    m.ev(EV_OFF, 0, 60, 0, true).delay(50);
    music_play(music_block(m.b));
    ticks(1);
    ASSERT_TRUE(rec.regs[0xB0] & 0x20);
    EXPECT_EQ(ticks_until_key_off(400), r.ticks);
    music_stop(0);
  }
}

TEST_F(SoundSequencer, AGroupWhoseFirstEventEndsItHoldsThatEventOnly) {
  music_play(music_block(
      music_bytes().ev(EV_ON, 0, 60, 100, true).delay(4).ev(EV_ON, 1, 64, 100, true).delay(50).b));
  ticks(1);
  EXPECT_EQ(key_ons(0), 1);
  EXPECT_EQ(key_ons(1), 0);
  ticks(4);
  EXPECT_EQ(key_ons(1), 1);
}

TEST_F(SoundSequencer, TwoNotesForOneVoiceInOneTickTheHigherSounds) {
  for (auto notes : {std::pair<uint8_t, uint8_t>{60, 67}, {67, 60}}) {
    music_play(music_block(music_bytes()
                               .ev(EV_ON, 0, notes.first, 100, false)
                               .ev(EV_ON, 0, notes.second, 100, true)
                               .delay(50)
                               .b));
    ticks(1);
    EXPECT_EQ(ds_u8(ds::voice_note), 67 - 19);
    EXPECT_NEAR(opl_hz(rec.regs[0xA0], rec.regs[0xB0]), midi_hz(67), 1.0);
    music_stop(0);
  }
}

// A loop on channel 0 around a note of channel 1, then a note 72 behind it.
std::vector<uint8_t> loop_block(uint8_t loop_channel, uint8_t count) {
  return music_bytes()
      .ev(EV_LOOP, loop_channel, 0, 0, false)
      .ev(EV_ON, 1, 60, 100, true)
      .delay(2)
      .ev(EV_OFF, 1, 60, 0, true)
      .delay(2)
      .ev(EV_LOOP, loop_channel, count, 0, true)
      .delay(2)
      .ev(EV_ON, 1, 72, 100, true)
      .delay(0x7F)
      .b;
}

struct loop_row {
  uint8_t voice;  // the voice the loop events' channel maps to
  uint8_t count;
  int plays;  // times the body plays, -1 = for ever
};

// Every voice keeps its own loop state; a voice number of 16 or more (from a
// damaged channel map) has none, and its loop events are ignored. The rows
// that loop for ever come last for their voice.
TEST_F(SoundSequencer, LoopCountsPlayTheBodyThatOftenThenGoOn) {
  const uint8_t loop_channel = 3;
  const loop_row rows[] = {
      {0, 2, 2},  {0, 3, 3},  {0, 5, 5},    {3, 3, 3},   {9, 2, 2},     {15, 2, 2},  {15, 4, 4},
      {16, 3, 1}, {0xFF, 2, 1}, {0, 1, -1}, {3, 0xFF, -1}, {15, 1, -1},
  };
  for (const loop_row &r : rows) {
    SCOPED_TRACE(testing::Message() << "voice " << int(r.voice) << ", count " << int(r.count));
    ds_set_u8(uint16_t(ds::chan_voice + loop_channel), r.voice);
    rec.opl.clear();
    music_play(music_block(loop_block(loop_channel, r.count)));
    ticks(100);
    uint8_t last_note = ds_u8(uint16_t(ds::voice_note + 1));
    if (r.plays < 0) {
      EXPECT_GT(key_ons(1), 20);
    } else {
      EXPECT_EQ(key_ons(1), r.plays + 1);  // the body, then note 72
      EXPECT_EQ(last_note, 72 - 19);
    }
    music_stop(0);
  }
}

TEST_F(SoundSequencer, LoopsOnTwoVoicesKeepTheirOwnCounts) {
  // An outer loop on voice 0 played twice around an inner loop on voice 3
  // played three times: six passes of the inner body.
  music_play(music_block(music_bytes()
                             .ev(EV_LOOP, 0, 0, 0, false)
                             .ev(EV_LOOP, 3, 0, 0, false)
                             .ev(EV_ON, 1, 60, 100, true)
                             .delay(2)
                             .ev(EV_OFF, 1, 60, 0, true)
                             .delay(2)
                             .ev(EV_LOOP, 3, 3, 0, true)
                             .delay(2)
                             .ev(EV_LOOP, 0, 2, 0, true)
                             .delay(2)
                             .ev(EV_ON, 1, 72, 100, true)
                             .delay(0x7F)
                             .b));
  ticks(100);
  EXPECT_EQ(key_ons(1), 6 + 1);
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_note + 1)), 72 - 19);
}

TEST_F(SoundSequencer, LoopExitContinuesBehindTheLoop) {
  // Loop for ever, but an exit event at the end of a group inside the body
  // leaves it once its end was reached.
  music_play(music_block(music_bytes()
                             .ev(EV_LOOP, 0, 0, 0, false)
                             .ev(EV_ON, 1, 60, 100, true)
                             .delay(2)
                             .ev(EV_OFF, 1, 60, 0, false)
                             .ev(EV_LOOP_EXIT, 0, 0, 0, true)
                             .delay(2)
                             .ev(EV_LOOP, 0, 1, 0, true)
                             .delay(2)
                             .ev(EV_ON, 1, 72, 100, true)
                             .delay(100)
                             .b));
  ticks(60);
  EXPECT_EQ(key_ons(1), 3);  // the body, its repeat up to the exit, note 72
  EXPECT_EQ(ds_u8(uint16_t(ds::voice_note + 1)), 72 - 19);
}

TEST_F(SoundSequencer, StopAtPointRunsOnToTheNextStopEvent) {
  for (uint8_t stop_type : {EV_STOP_POINT, EV_LOOP}) {
    SCOPED_TRACE(int(stop_type));
    music_play(music_block(music_bytes()
                               .ev(EV_ON, 0, 60, 100, true)
                               .delay(10)
                               .ev(EV_ON, 1, 64, 100, true)
                               .delay(10)
                               .ev(stop_type, 0, 7, 0, true)
                               .delay(10)
                               .ev(EV_ON, 2, 67, 100, true)
                               .delay(100)
                               .b));
    ticks(2);
    music_stop(200);
    EXPECT_EQ(ds_u8(ds::music_mode), 0x80);
    ticks(10);
    EXPECT_TRUE(playing()) << "runs on";
    EXPECT_TRUE(rec.regs[0xB1] & 0x20);
    ticks(20);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(rec.regs[0xB0] & 0x20);
    EXPECT_FALSE(rec.regs[0xB1] & 0x20);
    EXPECT_FALSE(rec.regs[0xB2] & 0x20) << "nothing behind the stop plays";
  }
}

TEST_F(SoundSequencer, StopPointsAndHooksDoNothingWhilePlaying) {
  music_play(music_block(music_bytes()
                             .ev(EV_STOP_POINT, 0, 0, 0, false)
                             .ev(EV_HOOK, 0, 0, 0, false)
                             .ev(EV_ON, 0, 60, 100, true)
                             .delay(100)
                             .b));
  ticks(5);
  EXPECT_TRUE(playing());
  EXPECT_TRUE(rec.regs[0xB0] & 0x20);
}

TEST_F(SoundSequencer, EndEventStopsOnlyWithStatusFC) {
  music_play(music_block(music_bytes()
                             .ev(EV_ON, 0, 60, 100, true)
                             .delay(2)
                             .raw({0xF0, 0, 0, 0})  // an end-type event on channel 0
                             .delay(2)
                             .raw({0xFC, 0, 0, 0})
                             .delay(2)
                             .ev(EV_ON, 1, 64, 100, true)
                             .delay(100)
                             .b));
  ticks(3);
  EXPECT_TRUE(playing());
  ticks(2);
  EXPECT_FALSE(playing());
  EXPECT_FALSE(rec.regs[0xB0] & 0x20);
  ticks(5);
  EXPECT_EQ(key_ons(1), 0);
}

TEST_F(SoundSequencer, FadeLowersEveryNoteToSilenceThenStops) {
  // A note every 8 ticks, for ever.
  music_play(music_block(music_bytes()
                             .ev(EV_LOOP, 0, 0, 0, false)
                             .ev(EV_ON, 1, 69, 127, true)
                             .delay(6)
                             .ev(EV_OFF, 1, 69, 0, true)
                             .delay(2)
                             .ev(EV_LOOP, 0, 1, 0, true)
                             .b));
  ticks(1);
  EXPECT_EQ(rec.regs[0x44], 0);  // carrier of voice 1 at full level
  music_stop(3);                 // one volume step every 4 ticks
  ticks(4 * 126);
  EXPECT_TRUE(playing());
  EXPECT_EQ(ds_i8(ds::music_volume), -126);
  ticks(4);
  EXPECT_FALSE(playing());
  EXPECT_EQ(ds_i8(ds::music_volume), -127);
  EXPECT_FALSE(rec.regs[0xB1] & 0x20);
  // The carrier's attenuation only grew on the way down.
  int previous = 0;
  for (const opl_write &w : writes_to(0x44)) {
    EXPECT_GE(w.value, previous) << "tick " << w.tick;
    previous = w.value;
  }
  EXPECT_GE(previous, 62);
  size_t writes = rec.opl.size();
  ticks(50);
  EXPECT_EQ(rec.opl.size(), writes) << "silent after the fade";
}

void set_ev_length(uint8_t type, uint8_t length) { ds_set_u8(uint16_t(ds::ev_length + type), length); }

struct runaway_row {
  const char *what;
  std::vector<uint8_t> block;
  uint8_t note_on_length;
};

TEST_F(SoundSequencer, BlocksThatNeverAdvanceTimeAreStoppedNotHung) {
  std::vector<uint8_t> endless_group = music_bytes().ev(EV_ON, 0, 60, 100, false).b;
  endless_group.resize(4000, 0x10);  // note-ons of channel 0 with data 0x10, none the last
  const runaway_row rows[] = {
      {"event length 0", music_bytes().ev(EV_ON, 0, 60, 100, false).ev(EV_ON, 0, 62, 100, true).delay(5).b, 0},
      {"group without an end bit", endless_group, 4},
      {"loop body without a delay",
       music_bytes().ev(EV_LOOP, 0, 0, 0, false).ev(EV_ON, 1, 60, 100, false).ev(EV_LOOP, 0, 1, 0, true).delay(5).b,
       4},
  };
  for (const runaway_row &r : rows) {
    SCOPED_TRACE(r.what);
    set_ev_length(EV_ON, r.note_on_length);
    music_play(music_block(r.block));
    ticks(3);
    EXPECT_FALSE(playing());
    EXPECT_EQ(ds_u8(ds::music_mode), 0);
    set_ev_length(EV_ON, 4);
    // The driver goes on: a sound block plays afterwards.
    music_play(music_block(music_bytes().ev(EV_ON, 2, 50, 100, true).delay(9).b));
    ticks(1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(rec.regs[0xB2] & 0x20);
    music_stop(0);
  }
}

}  // namespace

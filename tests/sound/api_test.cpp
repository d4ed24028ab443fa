// The game's sound requests: start and stop, effect requests, the engine
// note and the music of each game state.
#include "dos/dos.h"
#include "dos/timer.h"
#include "image/ds_map.h"
#include "sample/sample_files.h"
#include "sample/sample_sound.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/speaker.h"
#include "sound_fixture.h"

namespace {

// The tests read this voice's OPL registers directly at 0xA0 + 5 and 0xB0 + 5.
constexpr uint8_t ENGINE_VOICE = 5;  // slot 2's voice with the sample bank

// Helpers that read the driver's tables in the data segment; start() and ticks() come from
// SoundTest.
class SoundApi : public SoundTest {
 protected:
  // Effect n's entry in sfx_voice; 0xFF means the effect holds no voice.
  uint8_t voice_of(uint8_t n) { return ds_u8(uint16_t(ds::sfx_voice + n)); }
  // True only when effect n has a voice and that voice's voice_sfx entry still names n, so a voice
  // since taken by another effect reads as silent.
  bool sounds(uint8_t n) {
    uint8_t v = voice_of(n);
    return v != 0xFF && ds_u8(uint16_t(ds::voice_sfx + v)) == n;
  }
  // Bit 0 of drv_active is set while music runs.
  bool music_playing() { return ds_u8(ds::drv_active) & 1; }
  // The blocks the flow allocates, and the course's path.
  void game_blocks() {
    // 3630 and 6000 bytes are the sizes the sample tunes are checked to fit in sample_sound_test.
    ds_set_u32(ds::music_buf_ptr, crt_fmalloc(3630));
    ds_set_u32(ds::stage_part3_ptr, crt_fmalloc(6000));
    std::string path = std::string("C:") + SAMPLE_COURSE_CODE;
    // Runs one past the end so the path is stored zero-terminated.
    for (size_t i = 0; i <= path.size(); i++)
      ds_set_u8(uint16_t(ds::scene_path + i), i < path.size() ? uint8_t(path[i]) : 0);
  }
  // Stops at the first differing byte; an empty list always matches.
  bool block_holds(uint32_t far, const std::vector<uint8_t> &bytes) {
    for (size_t i = 0; i < bytes.size(); i++)
      if (far_rd8(far_add(far, uint16_t(i))) != bytes[i]) return false;
    return true;
  }
};

TEST_F(SoundApi, InitChoosesTheDeviceAndInstallsTheTimerOnce) {
  // Requested device and chosen device: 4, 1 and 0x80 all end on 4; 0 and 3 end on 0.
  const std::pair<int16_t, uint8_t> rows[] = {{4, 4}, {1, 4}, {0x80, 4}, {0, 0}, {3, 0}};
  for (const auto &[asked, chosen] : rows) {
    SCOPED_TRACE(asked);
    start(asked);
    EXPECT_EQ(ds_u8(ds::sound_on), 1);
    EXPECT_EQ(ds_u8(ds::device_id), chosen);
    EXPECT_EQ(ds_i16(ds::sound_device), chosen);
    EXPECT_TRUE(timer_installed());
    // Bits 0 and 2 of drv_enable must both be set.
    EXPECT_EQ(ds_u8(ds::drv_enable) & 5, 5);
    size_t writes = rec.opl.size();
    // A second init writes no OPL register, so the count of writes stays the same.
    snd_init();  // a second start changes nothing
    EXPECT_EQ(rec.opl.size(), writes);
    snd_shutdown();
    EXPECT_EQ(ds_u8(ds::sound_on), 0);
    EXPECT_FALSE(timer_installed());
  }
}

TEST_F(SoundApi, NothingSoundsBeforeTheDriverStarts) {
  sfx_play(1);
  engine_sound();
  EXPECT_EQ(voice_of(1), 0xFF);
  ds_set_u16(ds::game_state, 4);
  // Before start, music_for_state returns 0 even for state 4.
  EXPECT_EQ(music_for_state(0), 0);
  EXPECT_FALSE(music_playing());
}

TEST_F(SoundApi, ARunningEffectIsNotRestartedButAnEndedOneIs) {
  start(4);
  sfx_play(5);
  ASSERT_TRUE(sounds(5));
  ticks(3);
  // After three ticks the program has moved on, so the unchanged word at sfx_pc + 4 shows the
  // second request did not restart it.
  uint16_t pc = ds_u16(uint16_t(ds::sfx_pc + 4));
  sfx_play(5);
  EXPECT_EQ(ds_u16(uint16_t(ds::sfx_pc + 4)), pc);
  // Thirty ticks are enough for effect 5 to end and give up its voice.
  ticks(30);
  EXPECT_FALSE(sounds(5));
  sfx_play(5);
  EXPECT_TRUE(sounds(5));
}

struct request_row {
  uint8_t chase, sfx_off, code;
  bool plays;
};

TEST_F(SoundApi, ChaseViewAndEffectSwitchRefuseRequests) {
  start(4);
  // With chase_view set, only codes 2 and 6 of those tried play. With sfx_off set, none play. Code
  // 7 plays once both flags are clear.
  const request_row rows[] = {
      {1, 0, 2, true},   {1, 0, 6, true},  {1, 0, 7, false}, {1, 0, 14, false},
      {0, 1, 2, false},  {0, 1, 6, false}, {0, 1, 7, false}, {0, 0, 7, true},
  };
  for (const request_row &r : rows) {
    SCOPED_TRACE(testing::Message() << "chase " << int(r.chase) << " off " << int(r.sfx_off) << " code "
                                    << int(r.code));
    // Code 0 stops every effect, so no effect from the previous row still holds a voice.
    sfx_play(0);
    ds_set_u8(ds::chase_view, r.chase);
    ds_set_u8(ds::sfx_off, r.sfx_off);
    sfx_play(r.code);
    EXPECT_EQ(sounds(r.code), r.plays);
  }
}

TEST_F(SoundApi, StopCodesSirenVariantSkidFlagAndRange) {
  start(4);
  sfx_play(15);
  EXPECT_TRUE(sounds(15));
  EXPECT_EQ(ds_u8(ds::skid_playing), 1);
  // The 0x80 bit makes the request a stop for effect 15.
  sfx_play(0x80 | 15);
  EXPECT_FALSE(sounds(15));
  EXPECT_EQ(voice_of(15), 0xFF);
  // Effect 20 is 23 on legs with the siren variant, for start and stop.
  ds_set_u8(ds::siren_variant, 1);
  sfx_play(20);
  EXPECT_TRUE(sounds(23));
  EXPECT_EQ(voice_of(20), 0xFF);
  // 148 is 0x80 | 20, so the stop is mapped to 23 like the start.
  sfx_play(148);
  EXPECT_FALSE(sounds(23));
  ds_set_u8(ds::siren_variant, 0);
  sfx_play(20);
  EXPECT_TRUE(sounds(20));
  // Numbers above 23 do nothing; code 0 stops everything.
  sfx_play(24);
  sfx_play(0x80 | 30);
  EXPECT_TRUE(sounds(20));
  // Stops everything through the other entry point, and all 24 slots end with no voice.
  sfx_play_ax(0);
  EXPECT_FALSE(sounds(20));
  for (int n = 0; n < 24; n++) EXPECT_EQ(voice_of(uint8_t(n)), 0xFF);
}

struct engine_row {
  uint16_t rpm;
  bool damaged;
  double pitch;  // MIDI note of the engine voice
};

TEST_F(SoundApi, EngineNoteFollowsTheRpm) {
  start(4);
  // The first request and ten ticks let the engine effect take voice 5 before the pitch is read.
  engine_sound();
  ticks(10);
  ASSERT_EQ(voice_of(1), ENGINE_VOICE);
  // Examples: rpm 1000 gives note 57.5 and 1500 gives 65. With damage 0x20 the note drops to 53.5,
  // and 1600 sounds like 1500.
  const engine_row rows[] = {
      {0, false, 42},       {1000, false, 57.5}, {1500, false, 65},
      {1000, true, 53.5},   // four semitones lower when damaged
      {1600, false, 65},    // limited to 1500
  };
  for (const engine_row &r : rows) {
    SCOPED_TRACE(r.rpm);
    ds_set_u16(ds::engine_rpm, r.rpm);
    ds_set_u16(ds::car_damage, r.damaged ? 0x20 : 0);
    engine_sound();
    ticks(1);
    // The tolerance is 0.4 % of the frequency, about seven cents.
    EXPECT_NEAR(opl_hz(rec.regs[0xA0 + ENGINE_VOICE], rec.regs[0xB0 + ENGINE_VOICE]), midi_hz(r.pitch),
                midi_hz(r.pitch) * 0.004);
    // Bit 0x20 of register 0xB0 + voice is the OPL key-on bit.
    EXPECT_TRUE(rec.regs[0xB0 + ENGINE_VOICE] & 0x20);
  }
}

struct rpm_row {
  bool engine_off, chase;
  uint16_t after;
};

TEST_F(SoundApi, EngineRpmLimitAndSwitch) {
  start(4);
  // rpm 1600 is cut to 1500 only while the engine sound is on and the chase view is off. Otherwise
  // it stays at 1600.
  const rpm_row rows[] = {{false, false, 1500}, {true, false, 1600}, {false, true, 1600}};
  for (const rpm_row &r : rows) {
    ds_set_u8(ds::engine_sound_off, r.engine_off);
    ds_set_u8(ds::chase_view, r.chase);
    ds_set_u16(ds::engine_rpm, 1600);
    engine_sound();
    EXPECT_EQ(ds_u16(ds::engine_rpm), r.after);
  }
  // Switching the engine sound off silences a running engine note.
  ds_set_u8(ds::chase_view, 0);
  ds_set_u8(ds::engine_sound_off, 0);
  engine_sound();
  ticks(10);
  ASSERT_TRUE(sounds(1));
  ds_set_u8(ds::engine_sound_off, 1);
  engine_sound();
  EXPECT_FALSE(sounds(1));
  EXPECT_FALSE(rec.regs[0xB0 + ENGINE_VOICE] & 0x20);
}

TEST_F(SoundApi, TitleThemeAndMenuMusicByState) {
  start(4);
  game_blocks();
  uint32_t block = ds_u32(ds::stage_part3_ptr);
  // States 0 and 7 start no music.
  for (uint16_t state : {0, 7}) {
    ds_set_u16(ds::game_state, state);
    EXPECT_EQ(music_for_state(0), 0);
    EXPECT_FALSE(music_playing());
  }
  ds_set_u16(ds::game_state, 1);
  EXPECT_EQ(music_for_state(0), 0);
  // State 1 loads the theme file into the stage_part3 block and plays it from there, with
  // music_seg set to that block's segment.
  EXPECT_TRUE(block_holds(block, sample_theme_music()));
  EXPECT_TRUE(music_playing());
  EXPECT_EQ(ds_u16(ds::music_seg), far_seg(block));
  // The menus play whatever the block holds (the shared scene loads it).
  std::vector<uint8_t> menu = sample_menu_music();
  // The test writes the menu tune by hand, in place of the scene that loads it.
  for (size_t i = 0; i < menu.size(); i++) far_wr8(far_add(block, uint16_t(i)), menu[i]);
  ds_set_u16(ds::game_state, 4);
  music_for_state(0);
  EXPECT_TRUE(music_playing());
  ticks(20);
  // Register 0xB2 holds the key-on of OPL channel 2.
  EXPECT_TRUE(rec.regs[0xB2] & 0x20) << "the bass plays";
  // Music switched off: nothing starts.
  music_stop(0);
  ds_set_u8(ds::music_off, 1);
  music_for_state(0);
  EXPECT_FALSE(music_playing());
}

TEST_F(SoundApi, MissingThemeLeavesTheTitleSilent) {
  start(4);
  game_blocks();
  std::string theme = dir + "/" + SAMPLE_THEME_FILE, moved = theme + ".away";
  // With the theme file moved away, the title stays silent without failing. Once it is restored,
  // the theme plays.
  ASSERT_EQ(rename(theme.c_str(), moved.c_str()), 0);
  ds_set_u16(ds::game_state, 1);
  music_play_theme();
  music_for_state(0);
  EXPECT_FALSE(music_playing());
  ASSERT_EQ(rename(moved.c_str(), theme.c_str()), 0);
  music_play_theme();
  EXPECT_TRUE(music_playing());
}

TEST_F(SoundApi, RaceRadioLoadsTheStationsFile) {
  start(4);
  game_blocks();
  ds_set_u16(ds::game_state, 5);
  for (uint8_t station = 0; station < 3; station++) {
    SCOPED_TRACE(int(station));
    // In state 5 each station returns 1 and loads its tune into the music_buf block.
    EXPECT_EQ(music_for_state(station), 1);
    EXPECT_TRUE(block_holds(ds_u32(ds::music_buf_ptr), sample_radio_music(station)));
    EXPECT_TRUE(music_playing());
  }
  // In the chase view the station is loaded but waits.
  music_stop(0);
  ds_set_u8(ds::chase_view, 1);
  EXPECT_EQ(music_for_state(0), 1);
  EXPECT_TRUE(block_holds(ds_u32(ds::music_buf_ptr), sample_radio_music(0)));
  EXPECT_FALSE(music_playing());
}

TEST_F(SoundApi, SpeakerPlaysRaceMusicOnlyWithEffectsOff) {
  start(0);
  game_blocks();
  ds_set_u16(ds::game_state, 5);
  // On the speaker, race music returns 0 and stays silent until effects are switched off.
  EXPECT_EQ(music_for_state(0), 0);
  EXPECT_FALSE(music_playing());
  ticks(50);
  EXPECT_FALSE(spk_sounding());
  ds_set_u8(ds::sfx_off, 1);
  EXPECT_EQ(music_for_state(0), 1);
  EXPECT_TRUE(music_playing());
  ticks(50);
  EXPECT_TRUE(std::any_of(rec.spk.begin(), rec.spk.end(), [](const spk_change &c) { return c.on; }));
}

}  // namespace

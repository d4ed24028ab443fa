// The sample game's sound data: it fits where it is put and every effect
// and tune plays through on both devices.
#include <algorithm>

#include "dos/dos.h"
#include "image/ds_map.h"
#include "sample/sample_sound.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/speaker.h"
#include "sound_fixture.h"

namespace {

using SampleSound = SoundTest;

TEST_F(SampleSound, TablesAndProgramsLieInFreeImageBytes) {
  sample_sound_layout l = sample_sound_places();
  std::vector<std::pair<uint16_t, uint16_t>> used;  // [start, end)
  for (uint16_t t : {l.adlib_freq, l.adlib_step, l.speaker_freq, l.speaker_step}) used.push_back({t, t + 24});
  for (uint16_t p : l.effect_program) {
    ASSERT_NE(p, 0);
    // A program's extent: up to its end, its goto or behind its endless loop.
    uint16_t at = p;
    while (true) {
      uint16_t op = ds_u16(at);
      static const int operands[13] = {0, 2, 1, 1, 2, 0, 2, 0, 1, 0, 2, 0, 1};
      ASSERT_GE(op, 1);
      ASSERT_LE(op, 12);
      at = uint16_t(at + 2 + 2 * operands[op]);
      if (op == SFX_END || op == SFX_GOTO_ENGINE || (op == SFX_LOOP_END && ds_u16(uint16_t(at - 2)) == 0)) break;
    }
    used.push_back({p, at});
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  for (size_t i = 0; i < used.size(); i++) {
    EXPECT_LE(used[i].second, IMAGE_DS_BYTES);
    if (i) {
      EXPECT_LE(used[i - 1].second, used[i].first) << "overlap at " << std::hex << used[i].first;
    }
    // Clear of the driver's named tables.
    for (uint16_t named : {ds::snd_defaults, ds::drum_instr, ds::voice_sfx, ds::sfx_op_table})
      EXPECT_FALSE(used[i].first <= named && named < used[i].second) << std::hex << named;
  }
}

TEST_F(SampleSound, MusicFitsTheBlocksItIsLoadedInto) {
  EXPECT_LE(sample_theme_music().size(), 6000u);  // stage_part3_ptr up to stage_part4_ptr
  EXPECT_LE(sample_menu_music().size(), 6000u);
  for (int s = 0; s < 3; s++) EXPECT_LE(sample_radio_music(s).size(), 3630u);  // music_buf_ptr
}

TEST_F(SampleSound, TitleThemePlaysTwiceAndEndsTheOthersLoop) {
  start(4);
  music_play(music_block(sample_theme_music()));
  int ticks_played = 0;
  while ((ds_u8(ds::drv_active) & 1) && ticks_played < 10000) {
    ticks(1);
    ticks_played++;
  }
  // Two passes of four bars of 256 ticks, and the closing cymbal.
  EXPECT_NEAR(ticks_played, 2 * 4 * 256 + 64, 8);
  for (auto tune : {sample_menu_music(), sample_radio_music(0), sample_radio_music(1), sample_radio_music(2)}) {
    music_play(music_block(tune));
    ticks(6000);
    EXPECT_TRUE(ds_u8(ds::drv_active) & 1) << "still looping after 40 s";
  }
}

TEST_F(SampleSound, EveryEffectPlaysOnBothDevices) {
  for (int16_t device : {4, 0}) {
    SCOPED_TRACE(device);
    start(device);
    for (uint8_t n = 1; n < 24; n++) {
      SCOPED_TRACE(int(n));
      sfx_play(0);
      rec.opl.clear();
      rec.spk.clear();
      sfx_play(n);
      ASSERT_NE(ds_u8(uint16_t(ds::sfx_voice + n)), 0xFF);
      ticks(400);
      if (device == 4) {
        EXPECT_FALSE(writes_to(uint8_t(0xB0 + ds_u8(uint16_t(ds::sfx_voice + n)))).empty());
      } else {
        EXPECT_TRUE(std::any_of(rec.spk.begin(), rec.spk.end(), [](const spk_change &c) { return c.on; }));
      }
      bool loops = n == 1 || n == 15 || n == 16 || n == 20 || n == 23;
      uint8_t v = ds_u8(uint16_t(ds::sfx_voice + n));
      bool sounding = v != 0xFF && ds_u8(uint16_t(ds::voice_sfx + v)) == n;
      // The collisions turn into the engine note when it is not running.
      bool to_engine = n == 3 || n == 13 || n == 19;
      if (to_engine) {
        EXPECT_EQ(ds_u8(uint16_t(ds::voice_sfx + ds_u8(uint16_t(ds::sfx_voice + 1)))), 1);
      } else {
        EXPECT_EQ(sounding, loops);
      }
    }
    snd_shutdown();
  }
}

}  // namespace

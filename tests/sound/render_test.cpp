// End to end: the sample title theme through the real OPL3 synthesiser, and
// the speaker path as a square wave.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dos/dos.h"
#include "host/host_test.h"
#include "image/ds_map.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound_fixture.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace {

constexpr int RATE = 44100;
constexpr double TICK_HZ = 1193182.0 / 8192.0;

// Frames of tick n (the fraction carried from tick to tick).
int frames_of_tick(int n) {
  return int(std::floor((n + 1) * RATE / TICK_HZ) - std::floor(n * RATE / TICK_HZ));
}

class SoundRender : public SoundTest {
 protected:
  // Plays the title theme from its file as the title screen does.
  void play_title_theme(int16_t device) {
    start(device);
    ds_set_u32(ds::stage_part3_ptr, crt_fmalloc(6000));
    ds_set_u16(ds::game_state, 1);
    music_for_state(0);
  }
  // Renders `seconds` of driver ticks through a fresh OPL3, the register
  // writes made so far first.
  std::vector<int16_t> render_opl(double seconds) {
    opl3_chip chip;
    OPL3_Reset(&chip, RATE);
    size_t fed = 0;
    std::vector<int16_t> out;
    for (int t = 0; out.size() < size_t(2 * RATE * seconds); t++) {
      ticks(1);
      for (; fed < rec.opl.size(); fed++) OPL3_WriteReg(&chip, rec.opl[fed].reg, rec.opl[fed].value);
      std::vector<int16_t> slice(2 * size_t(frames_of_tick(t)));
      OPL3_GenerateStream(&chip, slice.data(), uint32_t(slice.size() / 2));
      out.insert(out.end(), slice.begin(), slice.end());
    }
    out.resize(size_t(2 * RATE * seconds));
    return out;
  }
};

TEST_F(SoundRender, TitleThemeSecondThroughTheOpl3IsNeitherSilentNorClipped) {
  play_title_theme(4);
  ASSERT_EQ(ds_u8(ds::device_id), 4);
  std::vector<int16_t> out = render_opl(1.0);
  double sum = 0;
  size_t saturated = 0;
  int peak = 0;
  for (int16_t s : out) {
    sum += double(s) * s;
    peak = std::max(peak, std::abs(int(s)));
    if (s == 32767 || s == -32768) saturated++;
  }
  double rms = std::sqrt(sum / double(out.size()));
  EXPECT_GT(rms, 500.0) << "the theme is (nearly) silent";
  EXPECT_EQ(saturated, 0u) << "the theme clips";
  EXPECT_LT(peak, 32000);
  // Sound in every quarter of the second, not one blip.
  size_t quarter = out.size() / 4;
  for (int q = 0; q < 4; q++) {
    double e = 0;
    for (size_t i = q * quarter; i < (q + 1) * quarter; i++) e += double(out[i]) * out[i];
    EXPECT_GT(std::sqrt(e / double(quarter)), 200.0) << "quarter " << q;
  }
}

TEST_F(SoundRender, AdlibNotePlaysAtItsPitch) {
  start(4);
  // The sample's sine instrument (program 8), A4 = 440 Hz, then C6.
  for (uint8_t n : {69, 84}) {
    music_play(music_block(
        music_bytes().ev(EV_PROGRAM, 0, 8, 0, false).ev(EV_ON, 0, n, 120, true).delay(100).b));
    std::vector<int16_t> out = render_opl(0.5);
    // Rising zero crossings of the left channel over the last 0.4 s.
    int rising = 0;
    size_t from = 2 * size_t(RATE / 10);
    for (size_t i = from + 2; i < out.size(); i += 2) rising += out[i - 2] < 0 && out[i] >= 0;
    double hz = rising / 0.4;
    EXPECT_NEAR(hz, midi_hz(n), midi_hz(n) * 0.01) << "note " << int(n);
    music_stop(0);
  }
}

TEST_F(SoundRender, SpeakerPlaysASquareWaveAtTheNotesPitch) {
  start(0);
  ASSERT_EQ(ds_u8(ds::device_id), 0);
  const std::pair<uint8_t, double> notes[] = {{69, 440.0}, {60, midi_hz(60)}, {81, midi_hz(81)}};
  for (const auto &[n, hz] : notes) {
    music_play(music_block(music_bytes().ev(EV_ON, 0, n, 100, true).delay(100).b));
    rec.spk.clear();
    ticks(2);
    ASSERT_FALSE(rec.spk.empty());
    ASSERT_TRUE(rec.spk.back().on);
    // One second of the host's output: the synthesiser is silent, the
    // speaker adds its square wave.
    std::vector<int16_t> wave;
    int16_t slice[2 * 441];
    for (int i = 0; i < 100; i++) {
      host_audio_render(slice, 441);
      wave.insert(wave.end(), slice, slice + 2 * 441);
    }
    int rising = 0, peak = 0;
    for (size_t i = 2; i < wave.size(); i += 2) {
      rising += wave[i - 2] < 0 && wave[i] > 0;
      peak = std::max(peak, std::abs(int(wave[i])));
    }
    EXPECT_EQ(peak, 5000);
    EXPECT_NEAR(rising, hz, hz * 0.005 + 1) << "note " << int(n);
    music_stop(0);
  }
}

}  // namespace

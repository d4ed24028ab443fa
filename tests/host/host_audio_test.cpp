// Host audio: the OPL3 synthesiser driven through its registers, the
// speaker's square wave, and the stream fed one timer tick at a time with
// its quarter-second bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "host_fixture.h"

namespace {

constexpr int RATE = 44100;

std::vector<int16_t> render(int frames) {
  std::vector<int16_t> out;
  int16_t buf[512 * 2];
  while (frames > 0) {
    int n = frames < 303 ? frames : 303;  // one timer tick at a time
    host_audio_render(buf, n);
    out.insert(out.end(), buf, buf + 2 * n);
    frames -= n;
  }
  return out;
}

int peak(const std::vector<int16_t> &s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int(v)));
  return p;
}

// A sine of 437.7 Hz on channel 0 (block 4, F-number 0x241): the modulator
// (operator 0) muted, the carrier (operator 3) sustained at full level with
// the fastest attack and release.
const int VOICE_REGS[][2] = {
    {0x20, 0x21}, {0x40, 0x3F}, {0x60, 0xF0}, {0x80, 0x0F},
    {0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F},
    {0xC0, 0x00}, {0xA0, 0x41},
};
constexpr int KEY_ON = 0x32, KEY_OFF = 0x12;

void opl_voice_on(int reg_base) {
  for (const auto &r : VOICE_REGS) host_opl_write(reg_base | r[0], r[1]);
  host_opl_write(reg_base | 0xB0, KEY_ON);
}

TEST(HostAudio, TheSpeakerIsASquareWaveOfTheTimerDivisor) {
  struct row {
    uint16_t divisor;
    double hz;
  };
  const row rows[] = {{1193, 1000.15}, {596, 2001.98}, {11932, 100.0}, {0, 18.2065}, {100, 11931.82}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.divisor);
    host_audio_reset();
    host_speaker(r.divisor, true);
    std::vector<int16_t> s = render(2 * RATE);
    // Both channels alike, each sample 5000 above or below the silent chip.
    int rising = 0;
    for (size_t i = 0; i < s.size(); i += 2) {
      ASSERT_EQ(s[i], s[i + 1]);
      ASSERT_TRUE(s[i] == 5000 || s[i] == -5000) << s[i];
      if (i >= 2 && s[i - 2] < 0 && s[i] > 0) rising++;
    }
    EXPECT_EQ(s[0], 5000);
    // Cycles over two seconds: the phase carries across the tick slices.
    EXPECT_NEAR(rising / 2.0, r.hz, 0.5);
  }
}

TEST(HostAudio, TheSpeakerSwitchedOffIsSilentAndTheChipAtRestToo) {
  host_audio_reset();
  EXPECT_EQ(peak(render(3000)), 0);
  host_speaker(1193, true);
  EXPECT_EQ(peak(render(300)), 5000);
  host_speaker(1193, false);
  EXPECT_EQ(peak(render(3000)), 0);
}

TEST(HostAudio, TheChipSoundsAfterKeyOnAndFallsSilentAfterKeyOff) {
  // Only the low 8 bits of a register number reach the chip, so a register
  // above FF is the same register of the first bank.
  struct row {
    int on_base, off_base;  // added to the registers of key-on and key-off
  };
  const row rows[] = {{0x000, 0x000}, {0x100, 0x100}, {0x000, 0x100}, {0x100, 0x000}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "on " << r.on_base << " off " << r.off_base);
    host_audio_reset();
    opl_voice_on(r.on_base);
    render(RATE / 20);  // attack
    std::vector<int16_t> on = render(RATE / 10);
    EXPECT_GT(peak(on), 1000);
    // A steady tone: a tenth of a second crosses zero 2 * 43.77 times.
    int crossings = 0;
    for (size_t i = 2; i < on.size(); i += 2) crossings += (on[i - 2] < 0) != (on[i] < 0);
    EXPECT_NEAR(crossings, 87.5, 2);

    host_opl_write(r.off_base | 0xB0, KEY_OFF);
    render(RATE / 5);
    // Silent: a released operator leaves only the chip's lowest bit moving
    // (0 and -1, 90 dB down).
    EXPECT_LE(peak(render(RATE / 10)), 1);
  }
}

TEST(HostAudio, TheSpeakerAddsToTheChipAndSaturates) {
  host_audio_reset();
  opl_voice_on(0);
  render(RATE / 20);
  std::vector<int16_t> chip = render(303);
  host_audio_reset();
  opl_voice_on(0);
  render(RATE / 20);
  host_speaker(0, true);  // 18 Hz: the first 300 frames are all +5000
  std::vector<int16_t> both = render(303);
  for (size_t i = 0; i < chip.size(); i++)
    ASSERT_EQ(both[i], std::min(32767, chip[i] + 5000)) << i;
}

using HostStream = HostTest;

// Frames of the first k ticks: 302.776... a tick, the fraction carried.
int frames_of(int k) { return int(std::floor(double(k) * RATE * 8192 / 1193182)); }

TEST_F(HostStream, EachTickQueuesItsShareOfFrames) {
  ASSERT_GE(host_audio_queued(), 0) << "the dummy audio device should open";
  host_audio_hold(true);
  host_audio_clear();
  struct row {
    int ticks;        // ticks run in total
    bool clear;       // empty the stream first
    int bytes;        // queued afterwards
  };
  const row rows[] = {
      {1, false, 4 * 302},
      {2, false, 4 * 605},
      {3, false, 4 * frames_of(3)},
      {10, false, 4 * frames_of(10)},
      {36, false, 4 * frames_of(36)},  // 43600 bytes: under the bound
      {37, false, 4 * frames_of(37)},  // one more slice goes over it
      {40, false, 4 * frames_of(37)},  // over the bound: slices dropped
      {41, true, 4 * (frames_of(41) - frames_of(40))},  // the fraction went on meanwhile
  };
  for (const auto &r : rows) {
    if (r.clear) host_audio_clear();
    at(host_tick_offset_ns(uint64_t(r.ticks)));
    host_pump();
    EXPECT_EQ(host_ticks_run(), uint64_t(r.ticks));
    EXPECT_EQ(host_audio_queued(), r.bytes) << "after " << r.ticks << " ticks";
  }
}

TEST_F(HostStream, AStallQueuesNoMoreThanAQuarterSecond) {
  host_audio_hold(true);
  host_audio_clear();
  host_speaker(1193, true);
  // Two seconds of ticks arriving in bursts, with nothing draining the stream.
  for (int i = 1; i <= 8; i++) {
    at(uint64_t(i) * 250000000ull);
    host_pump();
  }
  EXPECT_GE(host_ticks_run(), 290u);
  int queued = host_audio_queued();
  EXPECT_GT(queued, 44100);
  EXPECT_LE(queued, 44100 + 4 * 303);
}

TEST_F(HostStream, StartsWithFiftyMillisecondsOfSilenceAndPlaysOn) {
  // The device may have taken some of the silence already: what went in
  // counts, not what is left.
  EXPECT_EQ(host_audio_put(), 8820);
  host_audio_hold(true);
  int queued = host_audio_queued();
  at(host_tick_offset_ns(1));
  host_pump();
  EXPECT_EQ(host_audio_put(), 8820 + 4 * 302);
  EXPECT_EQ(host_audio_queued(), queued + 4 * 302);
}

}  // namespace

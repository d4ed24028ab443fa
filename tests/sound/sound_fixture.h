// The sound driver's test bench: the sample image and sound files, and
// recording back-ends that keep every OPL register write and every speaker
// change the driver makes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/mem.h"

struct opl_write {
  int tick;  // ticks run by the bench when the write happened
  uint8_t reg, value;
};
struct spk_change {
  int tick;
  uint16_t divisor;
  bool on;
};

// What the recording back-ends saw.
struct sound_record {
  std::vector<opl_write> opl;
  std::vector<spk_change> spk;
  uint8_t regs[256];
  int tick;
};
extern sound_record rec;

// Scratch room of the data segment beyond the image (zero at load).
constexpr uint16_t SCRATCH_PROGRAMS = 0xF000;

class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // snd_init with `device` asked for (4 AdLib, 0 speaker).
  void start(int16_t device);
  // Runs n driver ticks.
  void ticks(int n);
  // Copies a music block into a fresh far block; returns its far pointer.
  uint32_t music_block(const std::vector<uint8_t> &bytes);
  // Writes an effect program (words) at DS:at and makes it effect n's with
  // priority `priority`.
  void effect(uint8_t n, uint16_t at, const std::vector<uint16_t> &words, uint8_t priority);

  static std::string dir;
};

// Music block builder: a 2-byte header, then events and delays.
struct music_bytes {
  std::vector<uint8_t> b = {0, 0};
  music_bytes &ev(uint8_t type, uint8_t channel, uint8_t data, uint16_t arg, bool last) {
    b.push_back(uint8_t((last ? 0x80 : 0) | (type << 4) | channel));
    b.push_back(data);
    b.push_back(uint8_t(arg));
    b.push_back(uint8_t(arg >> 8));
    return *this;
  }
  music_bytes &delay(uint8_t d) {
    b.push_back(d);
    return *this;
  }
  music_bytes &raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
};

// The sample's event types (its handler table).
constexpr uint8_t EV_OFF = 0, EV_ON = 1, EV_PROGRAM = 2, EV_LOOP = 3, EV_LOOP_EXIT = 4,
                  EV_STOP_POINT = 5, EV_HOOK = 6, EV_END = 7;

// The pitch in Hz of a MIDI note number.
inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
// The frequency an OPL channel plays with these A0 and B0 register values.
inline double opl_hz(uint8_t a0, uint8_t b0) {
  int fnum = a0 | ((b0 & 3) << 8), block = (b0 >> 2) & 7;
  return fnum * 49716.0 / std::pow(2.0, 20 - block);
}
// Register writes to `reg` recorded so far.
std::vector<opl_write> writes_to(uint8_t reg);

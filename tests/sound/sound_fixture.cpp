// The sound driver's test bench.
#include "sound_fixture.h"

#include <cstring>

#include "dos/dos.h"
#include "dos/timer.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "host/host_test.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "sample/sample_game.h"
#include "sample/sample_sound.h"
#include "sound/adlib.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/speaker.h"

// Shared by the recording hooks and every test; SetUp empties it, so each test starts with no
// writes, zeroed registers and tick 0.
sound_record rec;
std::string SoundTest::dir;

namespace {

// Appends the write stamped with the current bench tick, then mirrors it into `regs` so that table
// holds the last value of each register while `opl` keeps the history.
void record_opl(int reg, int value) {
  rec.opl.push_back({rec.tick, uint8_t(reg), uint8_t(value)});
  rec.regs[reg & 0xFF] = uint8_t(value);
}

void record_spk(uint16_t divisor, bool on) { rec.spk.push_back({rec.tick, divisor, on}); }

}  // namespace

// Keeps the recorded order, so consecutive entries show how one register changed over time.
std::vector<opl_write> writes_to(uint8_t reg) {
  std::vector<opl_write> out;
  for (const opl_write &w : rec.opl)
    if (w.reg == reg) out.push_back(w);
  return out;
}

void SoundTest::SetUpTestSuite() {
  dir = test_temp_dir("sound");
  for (const sample_file &f : sample_sound_files())
    ASSERT_TRUE(sample_write_file(dir + "/" + f.name, f.data));
}

void SoundTest::TearDownTestSuite() { test_remove_tree(dir); }

// The hooks are installed last, after `rec` is cleared.
void SoundTest::SetUp() {
  test_load_sample_image();
  codeptr_reset();
  sound_register_codeptrs();
  plat_heap_init();
  host_audio_reset();  // the host's synthesiser, which every register write reaches
  host_set_game_dir(dir.c_str());
  rec.opl.clear();
  rec.spk.clear();
  memset(rec.regs, 0, sizeof rec.regs);
  rec.tick = 0;
  adlib_set_write_hook(record_opl);
  spk_set_out_hook(record_spk);
}

// The hooks are detached only after snd_shutdown, so writes made during shutdown are still
// recorded.
void SoundTest::TearDown() {
  snd_shutdown();
  adlib_set_write_hook(nullptr);
  spk_set_out_hook(nullptr);
  dos_close_all();
  host_set_game_dir(nullptr);
}

void SoundTest::start(int16_t device) {
  ds_set_i16(ds::sound_device, device);
  snd_init();
}

// The tick count rises before each driver tick: writes made in the first tick after SetUp carry
// tick 1.
void SoundTest::ticks(int n) {
  for (int i = 0; i < n; i++) {
    rec.tick++;
    snd_tick(0);
  }
}

uint32_t SoundTest::music_block(const std::vector<uint8_t> &bytes) {
  uint32_t p = crt_fmalloc(uint32_t(bytes.size()));
  EXPECT_NE(p, 0u);
  for (size_t i = 0; i < bytes.size(); i++) far_wr8(far_add(p, uint16_t(i)), bytes[i]);
  return p;
}

// Word i lands at DS:at+2i; effect n's program pointer sits at sfx_program+2n and its priority at
// sfx_prio+n.
void SoundTest::effect(uint8_t n, uint16_t at, const std::vector<uint16_t> &words, uint8_t priority) {
  for (size_t i = 0; i < words.size(); i++) ds_set_u16(uint16_t(at + 2 * i), words[i]);
  ds_set_u16(uint16_t(ds::sfx_program + 2 * n), at);
  ds_set_u8(uint16_t(ds::sfx_prio + n), priority);
}

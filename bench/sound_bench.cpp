// The sound driver's cost: one second of the sample title theme with the
// engine note and the police siren, per timer tick, next to the cost of
// rendering the same second through the OPL3 synthesiser. Goal: the driver a
// small fraction of the rendering. Measured on the 2-core build machine:
// about 160 ns a tick for the driver (its register writes included) against
// about 115 us a tick for the synthesiser, i.e. 0.14 %.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "host/host.h"
#include "host/host_test.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_game.h"
#include "sample/sample_sound.h"
#include "sound/adlib.h"
#include "sound/api.h"
#include "sound/driver.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace {

constexpr int TICKS_PER_SECOND = 146;  // 1193182 / 8192 = 145.65
constexpr int FRAMES_PER_TICK = 302;

std::vector<std::pair<uint8_t, uint8_t>> opl_writes;
void keep_write(int reg, int value) { opl_writes.push_back({uint8_t(reg), uint8_t(value)}); }

// The sample image, its sound files and a started AdLib driver playing the
// title theme with two effects.
uint32_t sound_setup(std::string *dir) {
  std::vector<uint8_t> exe = sample_program_file();
  char err[256];
  if (!mem_load_exe_buffer("HDASH.EXE", exe.data(), exe.size(), err, sizeof err)) abort();
  std::string templ = (std::filesystem::temp_directory_path() / "hcd-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) abort();
  *dir = templ;
  for (const sample_file &f : sample_sound_files()) sample_write_file(*dir + "/" + f.name, f.data);
  host_set_game_dir(dir->c_str());
  codeptr_reset();
  sound_register_codeptrs();
  plat_heap_init();
  host_audio_reset();  // every register write also reaches the host's synthesiser
  ds_set_i16(ds::sound_device, 4);
  snd_init();
  std::vector<uint8_t> theme = sample_theme_music();
  uint32_t block = crt_fmalloc(uint32_t(theme.size()));
  for (size_t i = 0; i < theme.size(); i++) far_wr8(far_add(block, uint16_t(i)), theme[i]);
  music_play(block);
  engine_sound();
  sfx_play(20);
  return block;
}

void sound_teardown(const std::string &dir) {
  snd_shutdown();
  adlib_set_write_hook(nullptr);
  host_set_game_dir(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_DriverSecondOfMusicAndTwoEffects(benchmark::State &state) {
  std::string dir;
  uint32_t theme = sound_setup(&dir);
  uint16_t rpm = 0;
  for (auto _ : state) {
    for (int t = 0; t < TICKS_PER_SECOND; t++) {
      if (!(ds_u8(ds::drv_active) & 1)) music_play(theme);
      if (t % 14 == 0) {  // a race frame: the engine note follows the rpm
        rpm = uint16_t((rpm + 37) % 1500);
        ds_set_u16(ds::engine_rpm, rpm);
        engine_sound();
      }
      snd_tick(0);
    }
  }
  state.counters["ns_per_tick"] = benchmark::Counter(
      double(state.iterations()) * TICKS_PER_SECOND,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sound_teardown(dir);
}
BENCHMARK(BM_DriverSecondOfMusicAndTwoEffects)->Unit(benchmark::kMicrosecond);

void BM_Opl3SecondOfTheSameMusic(benchmark::State &state) {
  std::string dir;
  opl_writes.clear();
  adlib_set_write_hook(keep_write);
  uint32_t theme = sound_setup(&dir);
  opl3_chip chip;
  OPL3_Reset(&chip, 44100);
  std::vector<int16_t> buf(2 * FRAMES_PER_TICK);
  for (auto _ : state) {
    for (int t = 0; t < TICKS_PER_SECOND; t++) {
      if (!(ds_u8(ds::drv_active) & 1)) music_play(theme);
      snd_tick(0);
      for (const auto &[reg, value] : opl_writes) OPL3_WriteReg(&chip, reg, value);
      opl_writes.clear();
      OPL3_GenerateStream(&chip, buf.data(), FRAMES_PER_TICK);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["ns_per_tick"] = benchmark::Counter(
      double(state.iterations()) * TICKS_PER_SECOND,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sound_teardown(dir);
}
BENCHMARK(BM_Opl3SecondOfTheSameMusic)->Unit(benchmark::kMicrosecond);

}  // namespace

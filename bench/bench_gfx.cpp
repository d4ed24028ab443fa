// Frame composition at scales 1, 4 and 8, on a changed frame and on the
// nothing-changed one, and one picture decode.
#include <benchmark/benchmark.h>

#include <vector>

#include "dos/dos.h"
#include "enhanced/enhanced.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx/vga.h"
#include "gfx/view.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_game.h"
#include "sample/sample_pic.h"

namespace {

void load_image() {
  std::vector<uint8_t> exe = sample_program_file();
  char err[256];
  if (!mem_load_exe_buffer("HDASH.EXE", exe.data(), exe.size(), err, sizeof err)) abort();
  plat_heap_init();
}

// The classic view at `scale` with the test card on the shown page through
// a full palette; returns a frame of the size compose fills.
std::vector<uint32_t> card_on_screen(int scale) {
  load_image();
  enh_init(false, scale, 2, 100, 70, 7);
  vga_init();
  sample_picture card = sample_test_card();
  mem_write_block(uint32_t(GFX_VIDEO_SEG) * 16, card.pixels.data(), uint32_t(card.pixels.size()));
  for (int i = 0; i < 256; i++) vga_dac_write(uint8_t(i), uint8_t(i), uint8_t(i * 3), uint8_t(i * 7));
  return std::vector<uint32_t>(size_t(320 * scale) * size_t(200 * scale));
}

// Every frame a new one (the DAC changes), as during a fade.
void BM_Compose(benchmark::State &state) {
  std::vector<uint32_t> frame = card_on_screen(int(state.range(0)));
  uint8_t n = 0;
  for (auto _ : state) {
    vga_dac_write(255, n, n, n);
    n++;
    benchmark::DoNotOptimize(compose(frame.data()));
  }
  state.counters["pixels/s"] = benchmark::Counter(double(frame.size()) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compose)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The common case: the host asks for a picture every 8 ms and nothing has
// changed since the last one (no new frame, same palette and start).
void BM_ComposeNothingChanged(benchmark::State &state) {
  std::vector<uint32_t> frame = card_on_screen(int(state.range(0)));
  if (compose(frame.data()) != 1) abort();
  for (auto _ : state) benchmark::DoNotOptimize(compose(frame.data()));
  if (compose(frame.data()) != 0) abort();
}
BENCHMARK(BM_ComposeNothingChanged)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The test card's LZW stream (7.8 KB, 19 KB of pairs) into pic_buf.
void BM_LzwDecodeTestCard(benchmark::State &state) {
  load_image();
  lzw_alloc();
  std::vector<uint8_t> pairs = sample_test_card_pairs();
  std::vector<uint8_t> file = sample_lzw_encode(pairs);
  int err = 0;
  uint16_t block = dos21_alloc(uint16_t(file.size() / 16 + 1), &err);
  mem_write_block(uint32_t(block) * 16, file.data(), uint32_t(file.size()));
  for (auto _ : state) lzw_decode(far_make(block, 0), ds_far(ds::pic_buf));
  state.counters["output bytes/s"] = benchmark::Counter(double(pairs.size()) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LzwDecodeTestCard)->Unit(benchmark::kMicrosecond);

}  // namespace

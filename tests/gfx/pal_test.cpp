// The DAC, the palette routines and the page dissolve, paced by retraces and
// timer ticks that a wait hook stands in for.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/pal.h"
#include "gfx/vga.h"
#include "gfx_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

using dac_t = std::array<uint8_t, 768>;

// Reads all 256 DAC entries as red, green, blue triples into one 768-byte array. This is the same
// layout as game_palette and the work palette, so the arrays compare directly.
dac_t dac_now() {
  dac_t d;
  for (int i = 0; i < 256; i++) vga_dac_read(uint8_t(i), &d[3 * i], &d[3 * i + 1], &d[3 * i + 2]);
  return d;
}

// The DAC at every retrace, and the tick waits.
std::vector<dac_t> retraces;
// Counts the non-retrace waits since SetUp or since a test last set it to 0.
int pumps;
int key_after_pumps;  // a key arrives at this pump (0: never)

// Each retrace wait snapshots the DAC. Every other wait counts as a pump, and every third pump
// advances tick_count, so one tick costs three pumps. For example, with key_after_pumps 28, ticks
// come at pumps 3 to 27, which is nine ticks. The key then lands at pump 28, during the wait for
// the tenth tick. Since pumps is at least 1 when compared, 0 never matches.
void watch(int kind) {
  if (kind == VGA_WAIT_RETRACE) {
    retraces.push_back(dac_now());
    return;
  }
  pumps++;
  if (pumps % 3 == 0) ds_set_u16(ds::tick_count, uint16_t(ds_u16(ds::tick_count) + 1));
  if (pumps == key_after_pumps) ds_set_u8(ds::last_char, 'x');
}

// Fills game_palette from a linear congruential sequence. Bits 16 and up, taken mod 64, keep each
// byte in the DAC's six-bit range, and the same seed always gives the same palette.
void set_source(uint32_t seed) {
  for (int i = 0; i < 768; i++) {
    seed = seed * 1103515245u + 12345u;
    ds_set_u8(uint16_t(ds::game_palette + i), uint8_t((seed >> 16) % 64));
  }
}

dac_t source() {
  dac_t d;
  for (int i = 0; i < 768; i++) d[i] = ds_u8(uint16_t(ds::game_palette + i));
  return d;
}

dac_t work_palette() {
  dac_t d;
  mem_read_block(seg_lin(PAL_WORK_SEG, PAL_WORK_OFF), d.data(), 768);
  return d;
}

class PalTest : public GfxTest {
 protected:
  // The globals are reset after the base fixture's SetUp and before the hook goes in, so a test
  // sees only its own retraces and pumps.
  void SetUp() override {
    GfxTest::SetUp();
    retraces.clear();
    pumps = 0;
    key_after_pumps = 0;
    vga_set_wait_hook(watch);
  }
};

}  // namespace

TEST_F(PalTest, DacWriteKeepsSixBits) {
  // Shows the DAC keeps only the low six bits: 255 reads back as 63 and 64 as 0.
  vga_dac_write(5, 255, 64, 63);
  uint8_t r, g, b;
  vga_dac_read(5, &r, &g, &b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 63);
  // A null pointer skips that component.
  vga_dac_read(5, nullptr, &g, nullptr);
  EXPECT_EQ(g, 0);
}

TEST_F(PalTest, FadesReachTheirEndsInSixteenRetraces) {
  set_source(7);
  const dac_t s = source();
  struct row {
    const char *what;
    void (*fade)();
    int factor0;  // the factor n of the first step; later steps go by +-1
    int step;
    int entries;  // entries the fade writes
  };
  const row rows[] = {
      {"fade in", pal_fade_in_0C1C_0BE5, 1, 1, 256},
      {"fade out", pal_fade_out_0C1C_0B5B, 15, -1, 256},
      {"fade out of the lower half", pal_fade_out_low_0C1C_0BB7, 15, -1, 128},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    // A known 1, 2, 3 pattern, so entries a fade leaves alone can be told apart from written ones.
    for (int i = 0; i < 256; i++) vga_dac_write(uint8_t(i), 1, 2, 3);
    retraces.clear();
    r.fade();
    ASSERT_EQ(retraces.size(), size_t(PAL_FADE_STEPS));
    for (int k = 0; k < PAL_FADE_STEPS; k++) {
      // The expected byte (s*n+8)>>4 is s*n/16 rounded. For s=63 and n=15 that is 953>>4 = 59. At
      // n=16 it gives s itself, and at n=0 it gives 0.
      int n = r.factor0 + r.step * k;
      for (int i = 0; i < 768; i++) {
        uint8_t want = i < 3 * r.entries ? uint8_t((s[i] * n + 8) >> 4) : uint8_t(1 + i % 3);
        ASSERT_EQ(retraces[k][i], want) << "step " << k << " byte " << i;
      }
    }
    const dac_t w = work_palette();
    // The work palette ends up holding the last step's values for the entries the fade wrote.
    EXPECT_TRUE(std::equal(w.begin(), w.begin() + 3 * r.entries, retraces.back().begin()));
  }
  // The last fade out leaves the lower half black.
  dac_t d = dac_now();
  // 384 bytes are the 128 entries of the lower half.
  for (int i = 0; i < 384; i++) ASSERT_EQ(d[i], 0);
}

TEST_F(PalTest, FadeOutThenInRestoresTheSource) {
  set_source(11);
  pal_set();
  EXPECT_EQ(dac_now(), source());
  EXPECT_EQ(work_palette(), source());
  pal_fade_out_0C1C_0B5B();
  EXPECT_EQ(dac_now(), dac_t{});
  EXPECT_EQ(work_palette(), dac_t{});
  pal_fade_in_0C1C_0BE5();
  EXPECT_EQ(dac_now(), source());
  EXPECT_EQ(work_palette(), source());
  // One retrace from pal_set, then 16 for each fade.
  EXPECT_EQ(retraces.size(), size_t(1 + 2 * PAL_FADE_STEPS));
}

TEST_F(PalTest, BlackAndSetTakeOneRetraceEach) {
  set_source(3);
  pal_set();
  pal_black_0C1C_0C16();
  ASSERT_EQ(retraces.size(), 2u);
  EXPECT_EQ(retraces[0], source());
  EXPECT_EQ(retraces[1], dac_t{});
  EXPECT_EQ(work_palette(), dac_t{});
}

TEST_F(PalTest, SampleImageHoldsTheEgaColoursTwice) {
  // Without set_source this is the sample image's own palette. Its first 16 entries (48 bytes)
  // repeat from entry 128 (byte 384).
  const dac_t s = source();
  for (int i = 0; i < 48; i++) EXPECT_EQ(s[i], s[384 + i]) << i;
  EXPECT_EQ(s[3 * 15], 63);
  EXPECT_EQ(s[3 * 6 + 1], 21);  // brown
}

TEST_F(PalTest, DissolveCopiesEveryPixelOnceInSixtyFourTicks) {
  page_pattern(page1(), 9);
  gfx_set_draw_page(0);
  gfx_set_colour(0);
  gfx_clear_page();
  ds_set_u8(ds::key_skip, 0);
  ds_set_u8(ds::key_hit, 1);
  uint16_t ticks = ds_u16(ds::tick_count);
  uint32_t seed = ds_u32(ds::random_seed);

  // Every step takes 1000 new pixels, one of each 8 x 8 cell.
  std::vector<uint8_t> taken(64000, 0);
  std::vector<uint8_t> p1 = seg_bytes(page1());
  // The steps are driven one by one. 1000 pixels per step is one pixel from each of the 40 x 25
  // cells of 8 x 8, so 64 disjoint steps cover all 64000 pixels.
  for (int step = 0; step < 64; step++) {
    std::vector<uint8_t> before = seg_bytes(page0());
    dissolve_step(step);
    std::vector<uint8_t> after = seg_bytes(page0());
    int changed = 0;
    for (int i = 0; i < 64000; i++)
      if (after[i] != before[i]) {
        changed++;
        EXPECT_EQ(taken[i], 0) << "pixel " << i << " twice";
        taken[i] = 1;
      }
    ASSERT_EQ(changed, 1000) << "step " << step;
  }

  gfx_clear_page();
  dissolve_page1_to_0();
  std::vector<uint8_t> p0 = seg_bytes(page0());
  EXPECT_TRUE(std::equal(p0.begin(), p0.begin() + 64000, p1.begin()));
  // A uint16_t difference stays right even if tick_count wraps.
  EXPECT_EQ(uint16_t(ds_u16(ds::tick_count) - ticks), 64);
  EXPECT_EQ(ds_u8(ds::key_hit), 0);
  // 65 random numbers drawn.
  for (int i = 0; i < 65; i++) seed = seed * 1103515245u + 12345u;
  EXPECT_EQ(ds_u32(ds::random_seed), seed);
}

TEST_F(PalTest, DissolveStopsEarly) {
  page_pattern(page1(), 9);
  struct row {
    const char *what;
    int mode_chosen;
    uint8_t key_skip;
    uint8_t key_at_start;
    int key_after_pumps;
    int steps;  // steps done
  };
  const row rows[] = {
      {"mode 13: nothing", 13, 0, 0, 0, 0},
      {"a key at the start with key_skip", 19, 1, 'a', 0, 0},
      {"a key at the start without key_skip", 19, 0, 'a', 0, 64},
      // Seen after the step that follows the wait.
      {"a key during the tenth tick's wait", 19, 1, 0, 28, 11},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    gfx_set_colour(0);
    gfx_clear_page();
    ds_set_u16(ds::gfx_mode_chosen, uint16_t(r.mode_chosen));
    ds_set_u8(ds::key_skip, r.key_skip);
    ds_set_u8(ds::key_hit, 0);
    ds_set_u8(ds::last_char, r.key_at_start);
    pumps = 0;
    key_after_pumps = r.key_after_pumps;
    dissolve_page1_to_0();
    int copied = 0;
    std::vector<uint8_t> p0 = seg_bytes(page0());
    for (int i = 0; i < 64000; i++) copied += p0[i] != 0;
    // A pixel counts as copied when it is non-zero, so each completed step adds 1000.
    EXPECT_EQ(copied, 1000 * r.steps);
  }
}

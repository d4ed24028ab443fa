// The sample game's test card, decoded from its LZW stream and painted as
// the game paints pictures, shown through the host's window on a driven
// clock; the snapshot BMP of the shown frame must hold the expected pixels.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "gfx/pal.h"
#include "gfx/pic.h"
#include "gfx/vga.h"
#include "gfx/view.h"
#include "gfx_fixture.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_pic.h"

namespace {

// The frame the test card must give: picture colours 0..15 keep the game
// palette's EGA colours, 16..127 come from the picture's palette.
std::vector<uint32_t> expected_frame(const sample_picture &card) {
  std::vector<uint32_t> out;
  for (uint8_t p : card.pixels) {
    const uint8_t *rgb = p < 16 ? SAMPLE_EGA_COLOURS[p] : &card.palette[3 * size_t(p - 16)];
    out.push_back(view_dac_to_8bit(rgb[0]) << 16 | view_dac_to_8bit(rgb[1]) << 8 |
                  view_dac_to_8bit(rgb[2]));
  }
  return out;
}

// The BMP's pixels as 0x00RRGGBB, row after row; empty when unreadable.
std::vector<uint32_t> load_bmp(const std::string &path, int *w, int *h) {
  std::vector<uint32_t> px;
  SDL_Surface *loaded = SDL_LoadBMP(path.c_str());
  if (!loaded) return px;
  SDL_Surface *s = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_XRGB8888);
  SDL_DestroySurface(loaded);
  if (!s) return px;
  *w = s->w;
  *h = s->h;
  for (int y = 0; y < s->h; y++) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(s->pixels) +
                                                             size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; x++) px.push_back(row[x] & 0xFFFFFF);
  }
  SDL_DestroySurface(s);
  return px;
}

}  // namespace

TEST_F(GfxTest, DecodedSamplePictureThroughTheWindow) {
  const std::string snap_dir = test_temp_dir("snap");
  const std::string snap = snap_dir + "/snap0000.bmp";
  setenv("HCD_SNAPSHOT_DIR", snap_dir.c_str(), 1);
  host_fixture::headless_env();
  // A driven clock that moves 1 ms a read (the palette's retrace wait reads
  // it as it waits) and starts where SDL's stands, so that the tick clock
  // this host starts stays valid for the waits of later tests.
  host_fixture::now = SDL_GetTicksNS();
  host_fixture::step = 1000000;
  host_test_set_clock(host_fixture::driven_clock);
  ASSERT_TRUE(host_init(snap_dir.c_str(), 1, false));
  unsetenv("HCD_SNAPSHOT_DIR");
  vga_init();

  // The picture file's bytes in a DOS block, decoded into pic_buf and
  // painted on the shown page; its palette into the game palette.
  sample_picture card = sample_test_card();
  std::vector<uint8_t> pairs = sample_test_card_pairs();
  std::vector<uint8_t> file = sample_lzw_encode(pairs);
  int err = 0;
  uint16_t block = dos21_alloc(uint16_t(file.size() / 16 + 1), &err);
  ASSERT_EQ(err, 0);
  mem_write_block(uint32_t(block) * 16, file.data(), uint32_t(file.size()));
  lzw_decode(far_make(block, 0), ds_far(ds::pic_buf));
  ASSERT_EQ(uint16_t(ds_u16(ds::lzw_dst) - ds::pic_buf), pairs.size());
  ds_set_u8(ds::pic_colour_base, 0);
  std::vector<uint8_t> pal = sample_palette_file(card.palette.data(), SAMPLE_PIC_PALETTE_ENTRIES);
  mem_write_block(ds_lin(uint16_t(ds::game_palette + 3 * 16)), pal.data(), uint32_t(pal.size()));
  ds_set_u16(ds::work_page, 0);
  pic_draw(ds::pic_buf, uint16_t(pairs.size() / 2), 320, 0, 199);
  pal_set();

  // 10 ms on, past the 8 ms between presents, the host presents the picture
  // at its next pump and keeps that first frame as a snapshot.
  host_fixture::now += 10000000;
  host_pump();
  host_shutdown();
  host_test_set_clock(nullptr);

  int w = 0, h = 0;
  std::vector<uint32_t> shown = load_bmp(snap, &w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  std::vector<uint32_t> want = expected_frame(card);
  int wrong = 0;
  for (size_t i = 0; i < want.size(); i++) wrong += shown[i] != want[i];
  EXPECT_EQ(wrong, 0);
  test_remove_tree(snap_dir);
}

/*
 * Prepares the machine for the graphics tests and reads pages back for them: SetUp loads the
 * sample image, enters mode 19 showing page 0, allocates page 1 and records both pages' segments,
 * then takes a view-buffer block and the decoder's dictionary, which doubles as the mirror buffer.
 */
#include "gfx_fixture.h"

#include "dos/dos.h"
#include "enhanced/enhanced.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx/vga.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"

void GfxTest::SetUp() {
  test_load_sample_image();
  plat_heap_init();
  enh_init(false, 1, 2, 100, 70, 7);
  vga_init();
  vga_set_wait_hook(nullptr);
  ds_set_u16(ds::gfx_mode_chosen, GFX_MODE_VGA);
  gfx_set_mode(GFX_MODE_VGA);
  gfx_set_visible_page(0);
  ASSERT_EQ(gfx_alloc_page(1), 0);
  gfx_set_copy_page(1);
  // The draw segment is read with each page selected in turn; page 0 comes last, so tests draw on
  // page 0.
  gfx_set_draw_page(1);
  ds_set_u16(ds::page1_seg, gfx_get_draw_seg());
  gfx_set_draw_page(0);
  ds_set_u16(ds::page0_seg, gfx_get_draw_seg());
  ds_set_u16(ds::work_page, 0);
  int err = 0;
  uint16_t view = dos21_alloc(30736 / 16 + 1, &err);
  ASSERT_EQ(err, 0);
  ds_set_u16(ds::view_buf_seg, view);
  ASSERT_EQ(lzw_alloc(), 1);
  ds_set_u16(ds::mirror_buf_seg, ds_u16(ds::lzw_dict_seg));
}

void GfxTest::TearDown() { vga_set_wait_hook(nullptr); }

std::string page_window(uint16_t seg, int x, int y, int w, int h) {
  std::string s;
  for (int r = 0; r < h; r++) {
    for (int c = 0; c < w; c++) {
      uint8_t v = mem_rd8(page_lin(seg, x + c, y + r));
      // Values from 36 up wrap through % 26, so 36 prints as 'a' again.
      s += v == 0 ? '.' : v < 10 ? char('0' + v) : char('a' + (v - 10) % 26);
    }
    s += '\n';
  }
  return s;
}

uint32_t page_lin(uint16_t seg, int x, int y) {
  // E.g. (100, 205) gives 65700, cut to 164.
  return seg_lin(seg, uint16_t(y * 320 + x));
}

std::vector<uint8_t> seg_bytes(uint16_t seg) {
  std::vector<uint8_t> v(0x10000);
  mem_read_block(uint32_t(seg) * 16, v.data(), 0x10000);
  return v;
}

void page_pattern(uint16_t seg, uint32_t salt) {
  // The | 1 keeps every byte odd, so no pattern pixel reads as 0 or as an even colour.
  for (uint32_t i = 0; i < 64000; i++) mem_wr8(uint32_t(seg) * 16 + i, uint8_t((i * 7 + i / 320 + salt) | 1));
}

uint16_t page0() { return ds_u16(ds::page0_seg); }
uint16_t page1() { return ds_u16(ds::page1_seg); }

// View presentation, frame composition and the page helpers.
#include "gfx/view.h"

#include <cstring>

#include "enhanced/enhanced.h"
#include "gfx/gfx.h"
#include "gfx/vga.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

constexpr uint32_t VIDEO_LIN = uint32_t(GFX_VIDEO_SEG) * 16;
constexpr uint32_t VIDEO_BYTES = 0x10000;
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;
constexpr uint16_t PAGE_BYTES = 64000;
constexpr int MSG_BOX_FIRST_ROW = 21;
constexpr int CUTOUT_LAST_ROW = 13;  // view rows 0..13 lie beside the mirror

// The curved top of the mirror: the columns copied in rows 0..4.
constexpr int MIRROR_TOP_ROWS = 5;
// Row r of the curved top copies mirror columns FIRST[r]..LAST[r]: row 0 copies 24..63, 40 bytes;
// rows 5..18 copy all 88 columns.
const uint8_t MIRROR_TOP_FIRST[MIRROR_TOP_ROWS] = {24, 8, 6, 5, 4};
const uint8_t MIRROR_TOP_LAST[MIRROR_TOP_ROWS] = {63, 79, 81, 82, 83};

// What compose last showed, to see whether anything changed.
uint8_t last_vram[VIDEO_BYTES];
uint8_t last_dac[768];
// No real start is compared equal on the first compose, so it always redraws once.
uint16_t last_start = 0xFFFF;
// Set while enh_compose drew on the last frame; while set, compose redraws on every call.
bool enh_shown;

bool mode_chosen_19() { return ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA; }

uint16_t work_page_seg() {
  return ds_u16(uint16_t(ds::page0_seg + 2 * ds_u16(ds::work_page)));
}

void copy_bytes(uint16_t src_seg, uint16_t src, uint16_t dst_seg, uint16_t dst, int count) {
  for (int i = 0; i < count; i++)
    seg_wr8(dst_seg, uint16_t(dst + i), seg_rd8(src_seg, uint16_t(src + i)));
}

void present_mirror() {
  uint16_t mirror = ds_u16(ds::mirror_buf_seg), page0 = ds_u16(ds::page0_seg);
  for (int r = 0; r < MIRROR_ROWS; r++) {
    int first = r < MIRROR_TOP_ROWS ? MIRROR_TOP_FIRST[r] : 0;
    int last = r < MIRROR_TOP_ROWS ? MIRROR_TOP_LAST[r] : MIRROR_COLS - 1;
    // Mirror row r lands on page 0 at screen row 11 + r, columns 168 + first onward.
    copy_bytes(mirror, uint16_t(r * MIRROR_COLS + first), page0,
               uint16_t((MIRROR_SCREEN_ROW + r) * SCREEN_W + MIRROR_SCREEN_COL + first),
               last - first + 1);
  }
}

}  // namespace

void view_present() {
  vga_wait_retrace();

  // The mirror is copied only in mode 19, inside the layout, with the mirror buffer intact and
  // either mirror_on or a pending redraw, which this clears.
  if (!ds_u8(ds::mirror_clobbered) && !ds_u8(ds::outside_layout) &&
      (ds_u8(ds::mirror_on) || ds_u8(ds::mirror_redraw)) && mode_chosen_19()) {
    ds_set_u8(ds::mirror_redraw, 0);
    present_mirror();
  }

  int rows = ds_u16(ds::view_rows);
  // Half the rows the view lacks from 96: an 80-row view gives a band of 8.
  int band = (VIEW_FULL_ROWS - rows) / 2;
  // Half the view's width; a view_last_col of 10239 gives (319 + 1) / 2 = 160, so width 320 and x0
  // 0 with no column offset.
  int h = ((ds_u16(ds::view_last_col) >> 5) + 1) >> 1;
  uint16_t top = ds_u16(ds::view_top_row);
  // The low byte of view_top_row is the screen row, the high byte a column offset added at 501;
  // the band is added only for the menu view.
  int y0 = (top & 0xFF) + (ds_u8(ds::menu_view) ? band : 0);
  int x0 = SCREEN_W / 2 - h + (top >> 8);
  int width = 2 * h;

  int first;
  // With the message box shown, view rows below 21 are never copied; otherwise the first row is
  // the lower of top_row and the last frame's top_row, so rows it uncovered are redrawn.
  if (ds_u8(ds::msg_box_shown)) {
    first = MSG_BOX_FIRST_ROW;
  } else {
    int16_t top_row = ds_i16(ds::top_row), age = ds_i16(ds::view_age);
    first = top_row < age ? top_row : age;
    ds_set_i16(ds::view_age, top_row);
  }
  // first counts from the screen's band, skip from the view buffer's row 0.
  int skip = first - band;
  if (skip < 0) skip = 0;
  // view_age has already been updated when either early return is taken.
  if (rows - skip <= 0) return;
  if (!mode_chosen_19()) return;

  uint16_t view = ds_u16(ds::view_buf_seg), page0 = ds_u16(ds::page0_seg);
  bool cutout = !ds_u8(ds::outside_layout);
  bool small = ds_u8(ds::window_size) != 0;
  for (int k = skip; k < rows; k++) {
    uint16_t src = uint16_t(k * SCREEN_W);
    uint16_t dst = uint16_t((y0 + k) * SCREEN_W + x0);
    if (cutout && k <= CUTOUT_LAST_ROW) {
      // Around the mirror: screen columns 168..255 stay as they are.
      int left = small ? 128 : 168, right_first = small ? 216 : 256, right_last = small ? 239 : 319;
      // With window_size set, only offsets 0..127 and 216..239 are copied; otherwise 0..167 and
      // 256..319.
      copy_bytes(view, src, page0, dst, left);
      copy_bytes(view, uint16_t(src + right_first), page0, uint16_t(dst + right_first),
                 right_last - right_first + 1);
    } else {
      copy_bytes(view, src, page0, dst, width);
    }
  }
  enh_view_presented();
}

int compose(uint32_t *frame) {
  bool dirty = vga_take_dirty();
  const uint8_t *dac = vga_dac();
  uint16_t start = vga_start();
  // Most calls find nothing changed: the cheap tests first, and the video
  // segment compared where it lies, copied only when it changed.
  if (!dirty && start == last_start && !enh_shown && memcmp(dac, last_dac, sizeof last_dac) == 0 &&
      mem_equal_block(VIDEO_LIN, last_vram, VIDEO_BYTES))
    return 0;
  // Only now is the video segment copied, so the mem_equal_block test above compared the previous
  // picture.
  mem_read_block(VIDEO_LIN, last_vram, VIDEO_BYTES);
  memcpy(last_dac, dac, sizeof last_dac);
  last_start = start;

  uint32_t palette[256];
  for (int i = 0; i < 256; i++)
    palette[i] = view_dac_to_8bit(dac[3 * i]) << 16 | view_dac_to_8bit(dac[3 * i + 1]) << 8 |
                 view_dac_to_8bit(dac[3 * i + 2]);

  int s = vga_scale();
  size_t w = size_t(SCREEN_W) * size_t(s);
  for (int y = 0; y < SCREEN_H; y++) {
    uint32_t *dst = frame + size_t(y) * size_t(s) * w;
    // The 16-bit offset wraps rows past the segment's end back to its start, as the display start
    // does.
    uint16_t off = uint16_t(start + y * SCREEN_W);
    if (s == 1) {
      for (int x = 0; x < SCREEN_W; x++) dst[x] = palette[last_vram[uint16_t(off + x)]];
      continue;
    }
    uint32_t *p = dst;
    for (int x = 0; x < SCREEN_W; x++) {
      uint32_t c = palette[last_vram[uint16_t(off + x)]];
      for (int i = 0; i < s; i++) *p++ = c;
    }
    // The first host row of the source row is drawn, then copied s - 1 times below it.
    for (int i = 1; i < s; i++) memcpy(dst + size_t(i) * w, dst, w * sizeof *dst);
  }
  // enh_compose draws over the finished frame with the same palette.
  enh_shown = enh_compose(frame, palette) != 0;
  return 1;
}

bool view_frame_source(uint32_t *frame, int width, int height) {
  int s = vga_scale();
  // A frame size other than the one vga_init set up is refused rather than overrun.
  if (width != SCREEN_W * s || height != SCREEN_H * s) return false;
  return compose(frame) != 0;
}

void set_work_page(int page) {
  ds_set_u16(ds::work_page, uint16_t(page));
  gfx_set_draw_page(page);
}

void page_clear_low_colours() {
  uint16_t seg = work_page_seg();
  // 64000 bytes: the 320 x 200 page.
  for (uint16_t i = 0; i < PAGE_BYTES; i++)
    if (seg_rd8(seg, i) < 128) seg_wr8(seg, i, 0);
}

void page_mirror_left_half() {
  if (!mode_chosen_19()) return;
  uint16_t seg = work_page_seg();
  for (int y = 0; y < SCREEN_H; y++) {
    uint16_t row = uint16_t(y * SCREEN_W);
    // Column x is copied to 319 - x, so columns 0..159 overwrite 319..160 and the left half is
    // kept.
    for (int x = 0; x < SCREEN_W / 2; x++)
      seg_wr8(seg, uint16_t(row + SCREEN_W - 1 - x), seg_rd8(seg, uint16_t(row + x)));
  }
}

namespace {

// Walks the rows y1..y2 of the rectangle, packed in the view buffer from
// offset 0; `save` copies page to buffer, else buffer to page.
void rect_move(int16_t x1, int16_t x2, int16_t y1, int16_t y2, bool save) {
  // x2 + 1 == x1 is a rectangle of width 0, which moves nothing.
  if (int(x2) + 1 == x1 || !mode_chosen_19()) return;
  uint16_t page = work_page_seg(), buf = ds_u16(ds::view_buf_seg);
  uint16_t width = uint16_t(x2 - x1 + 1);
  uint16_t packed = 0;
  for (int y = y1; y <= y2; y++) {
    uint16_t at = uint16_t(uint16_t(y) * uint16_t(SCREEN_W) + uint16_t(x1));
    if (save)
      copy_bytes(page, at, buf, packed, width);
    else
      copy_bytes(buf, packed, page, at, width);
    // Rows lie back to back in the view buffer, width bytes each, with no 320-byte stride.
    packed = uint16_t(packed + width);
  }
}

}  // namespace

void rect_save(int16_t x1, int16_t x2, int16_t y1, int16_t y2) { rect_move(x1, x2, y1, y2, true); }
void rect_restore(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  rect_move(x1, x2, y1, y2, false);
}

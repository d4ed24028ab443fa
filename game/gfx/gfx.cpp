// The paged graphics library over `mem`.
#include "gfx/gfx.h"

#include "dos/dos.h"
#include "gfx/vga.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Words of the state record that no other module reads.
constexpr uint16_t GFX_SPARE_SEG = 0xBD8A;    // set with the page slots
constexpr uint16_t GFX_SPARE_WORD = 0xC3C1;   // cleared by gfx_set_mode
constexpr uint16_t GFX_LINE_STEPS = 0xC302;   // six words: the line's steps

// The per-mode parameter blocks: a current-value word, then one word for
// each of the modes 0..20.
constexpr int PARAM_BLOCKS = 9;
// Each block is one current-value word plus one word for each of modes 0..20: 2 + 21 * 2 = 44
// bytes.
constexpr uint16_t PARAM_BLOCK_BYTES = 44;
constexpr int PARAM_PATTERN = 0;  // DS offset of the mode's colour pattern words
constexpr int PARAM_COLOURS = 2;
constexpr uint16_t GFX_PATTERN_TABLE = 0xBEAC;  // u16[256]
constexpr int GFX_MODE_MAX = 20;

// This is the emulated display's mode, kept outside the DS record. Modes 11 and 12 never become
// it, because display_enter leaves it alone for them.
uint8_t bios_mode = 3;

// Every drawing routine tests this doubled mode word rather than gfx_mode itself.
bool mode19() { return ds_u16(ds::gfx_mode_x2) == 2 * GFX_MODE_VGA; }

uint16_t param_current(int block) {
  return ds_u16(uint16_t(ds::gfx_mode_params + block * PARAM_BLOCK_BYTES));
}

// The page number is masked to 0..15, so page 17 uses slot 1.
uint16_t slot_var(int page) { return uint16_t(ds::gfx_page_seg + 2 * (page & 15)); }
uint16_t slot_seg(int page) { return ds_u16(slot_var(page)); }

uint16_t pix_off(int16_t x, int16_t y) {
  // The product wraps at 64 KiB: (10, 199) gives 63690, and y = 205 wraps to offset 64.
  return uint16_t(uint16_t(y) * uint16_t(GFX_ROW) + uint16_t(x));
}

// Fills rows y2 up to y1, each from x1 to x2, on the page at `seg`.
void fill_rows(uint16_t seg, int16_t x1, int16_t x2, int16_t y1, int16_t y2, uint8_t colour) {
  // An empty or inverted rectangle draws nothing.
  if (y2 < y1 || x2 < x1) return;
  uint16_t width = uint16_t(x2 - x1 + 1);
  // Filling starts at the bottom row and steps one row up each time.
  uint16_t row = pix_off(x1, y2);
  for (int y = y2; y >= y1; y--) {
    for (uint16_t i = 0; i < width; i++) seg_wr8(seg, uint16_t(row + i), colour);
    row = uint16_t(row - GFX_ROW);
  }
}

// Copies rows y2 up to y1 of the rectangle from src:soff to dst:doff (the
// bottom-left corners), each row left to right, both stepping up by `step`.
void copy_rows(uint16_t src, uint16_t soff, uint16_t dst, uint16_t doff, int16_t x1, int16_t x2,
               int16_t y1, int16_t y2, uint16_t step) {
  if (y2 < y1 || x2 < x1) return;
  uint16_t width = uint16_t(x2 - x1 + 1);
  for (int y = y2; y >= y1; y--) {
    for (uint16_t i = 0; i < width; i++)
      seg_wr8(dst, uint16_t(doff + i), seg_rd8(src, uint16_t(soff + i)));
    // Both offsets move up by `step` together, so source and destination rows stay aligned even
    // when their start offsets differ.
    soff = uint16_t(soff - step);
    doff = uint16_t(doff - step);
  }
}

bool in_clip(int16_t x, int16_t y) {
  return x >= ds_i16(ds::gfx_clip_xmin) && x <= ds_i16(ds::gfx_clip_xmax) &&
         y >= ds_i16(ds::gfx_clip_ymin) && y <= ds_i16(ds::gfx_clip_ymax);
}

void plot(int16_t x, int16_t y) {
  if (in_clip(x, y)) seg_wr8(ds_u16(ds::gfx_draw_seg), pix_off(x, y), ds_u8(ds::gfx_colour));
}

void set_rect(uint16_t var, int16_t xmax, int16_t xmin, int16_t ymax, int16_t ymin) {
  ds_set_i16(var, xmax);
  ds_set_i16(uint16_t(var + 2), xmin);
  ds_set_i16(uint16_t(var + 4), ymax);
  ds_set_i16(uint16_t(var + 6), ymin);
}

// The emulated display enters a mode; entering 19 clears video memory, the
// DAC and the display start as the BIOS mode set did.
void display_enter(int mode) {
  // Modes 0..10 are only recorded and never touch video memory.
  if (mode <= 10) {
    bios_mode = uint8_t(mode);
    return;
  }
  if (mode == 11 || mode == 12) return;
  // Mode 20 is shown as mode 19, and any other mode keeps its low seven bits.
  bios_mode = mode == GFX_MODE_MAX ? uint8_t(GFX_MODE_VGA) : uint8_t(mode & 0x7F);
  if (bios_mode != GFX_MODE_VGA) return;
  mem_fill(uint32_t(GFX_VIDEO_SEG) * 16, 0, 0x10000);
  for (int i = 0; i < 256; i++) vga_dac_write(uint8_t(i), 0, 0, 0);
  vga_set_start(0);
}

void load_mode_params(uint8_t mode) {
  for (int b = 0; b < PARAM_BLOCKS; b++) {
    uint16_t block = uint16_t(ds::gfx_mode_params + b * PARAM_BLOCK_BYTES);
    // Each block's current-value word takes the word for this mode, found at block + 2 + 2 * mode.
    ds_set_u16(block, ds_u16(uint16_t(block + 2 + 2 * mode)));
  }
  uint8_t count = uint8_t(param_current(PARAM_COLOURS));
  // A colour count of 0 leaves the colour map and pattern table as the last mode left them.
  if (count == 0) return;
  uint16_t pattern = param_current(PARAM_PATTERN);
  for (int i = 0; i < 256; i++) {
    // Colours wrap modulo the count. With 16 colours, colour 37 maps to 5 and takes pattern word
    // 5.
    ds_set_u8(uint16_t(ds::gfx_colour_map + i), uint8_t(i % count));
    ds_set_u16(uint16_t(GFX_PATTERN_TABLE + 2 * i), ds_u16(uint16_t(pattern + 2 * (i % count))));
  }
}

}  // namespace

int gfx_detect() { return 18; }

int gfx_get_mode() {
  uint8_t mode = ds_u8(ds::gfx_mode);
  // Bit 7 is set when a negative mode was passed to gfx_set_mode, so the emulated display's mode
  // is reported instead.
  return (mode & 0x80) ? bios_mode : mode;
}

int gfx_bios_mode() { return bios_mode; }

void gfx_set_mode(int16_t m) {
  // Modes above 20 are ignored entirely, with no state reset.
  if (m > GFX_MODE_MAX) return;
  uint8_t low = uint8_t(m);
  ds_set_u8(ds::gfx_mode, low);
  if (m >= 0) {
    display_enter(m);
  } else if (bios_mode <= 10) {
    ds_set_u8(ds::gfx_mode, bios_mode);
  } else if (bios_mode >= 13) {
    ds_set_u8(ds::gfx_mode, bios_mode);
    if (!(low & 0x80)) display_enter(bios_mode);
  }

  uint8_t mode = ds_u8(ds::gfx_mode);
  ds_set_u16(ds::gfx_mode_x2, uint16_t(2 * mode));
  ds_set_u8(ds::gfx_visible_page, 0);
  ds_set_u8(ds::gfx_draw_page, 0);
  ds_set_u8(ds::gfx_colour, 0);
  ds_set_u8(ds::gfx_colour_raw, 0);
  ds_set_u8(ds::gfx_copy_page, 0);
  ds_set_i16(ds::gfx_pen_x, 0);
  ds_set_i16(ds::gfx_pen_y, 0);
  ds_set_u16(GFX_SPARE_WORD, 0);

  load_mode_params(mode);

  uint16_t video = ds_u16(ds::gfx_video_seg);
  ds_set_u16(ds::gfx_copy_seg, video);
  ds_set_u16(ds::gfx_draw_seg, video);
  ds_set_u16(GFX_SPARE_SEG, video);
  // Every slot is pointed back at video memory, so pages must be allocated again after each mode
  // set, as config_load does.
  for (int p = 0; p < GFX_PAGES; p++) ds_set_u16(slot_var(p), video);

  int16_t xmax = int16_t(ds_u16(ds::gfx_width) - 1), ymax = int16_t(ds_u16(ds::gfx_height) - 1);
  // The clip rectangle and the window are laid out as xmax, xmin, ymax, ymin, and both start as
  // the full screen.
  set_rect(ds::gfx_clip_xmax, xmax, 0, ymax, 0);
  set_rect(ds::gfx_window, xmax, 0, ymax, 0);
  ds_set_u8(ds::gfx_text_rows, 25);

  if (mode == 11 || mode == 12) ds_set_u16(slot_var(1), GFX_TEXT_SEG);
  // Mode 12 overrides the full-screen window with a fixed one, and slot 1 points at text memory.
  if (mode == 12) set_rect(ds::gfx_window, 679, 40, 323, 24);
  if (mode == 17 || mode == 18) ds_set_u8(ds::gfx_text_rows, 30);
}

uint16_t gfx_get_draw_seg() { return ds_u16(ds::gfx_draw_seg); }

void gfx_set_draw_page(int page) {
  ds_set_u8(ds::gfx_draw_page, uint8_t(page & 15));
  ds_set_u16(ds::gfx_draw_seg, slot_seg(page));
}

void gfx_set_copy_page(int page) {
  ds_set_u8(ds::gfx_copy_page, uint8_t(page & 15));
  ds_set_u16(ds::gfx_copy_seg, slot_seg(page));
}

void gfx_set_visible_page(int page) {
  uint8_t v = uint8_t(page & 15);
  uint8_t old = ds_u8(ds::gfx_visible_page);
  // Nothing happens outside mode 19 or when the page is already visible.
  if (v == old || !mode19()) return;
  ds_set_u8(ds::gfx_visible_page, v);
  uint16_t a = slot_seg(old), b = slot_seg(v);
  // The two slots trade segments and then swap contents byte by byte. With page 0 at A000 and page
  // 1 in a block, showing page 1 puts page 1's picture at A000 in slot 1 and the old screen in the
  // block under slot 0.
  ds_set_u16(slot_var(old), b);
  ds_set_u16(slot_var(v), a);
  // The draw segment is read again because the draw page may be one of the two swapped slots.
  ds_set_u16(ds::gfx_draw_seg, slot_seg(ds_u8(ds::gfx_draw_page)));
  uint16_t size = ds_u16(ds::gfx_page_size);
  for (uint16_t i = 0; i < size; i++) {
    uint8_t t = seg_rd8(a, i);
    seg_wr8(a, i, seg_rd8(b, i));
    seg_wr8(b, i, t);
  }
}

int gfx_alloc_page(int page) {
  if (!mode19()) return 0;
  // Slot 0 is refused with 1, since it is meant to stay on video memory.
  if (page < 1 || page > 15) return 1;
  uint16_t size = ds_u16(ds::gfx_page_size);
  int err = 0;
  // The page size is converted to paragraphs: a 64000-byte page asks for 4000 paragraphs.
  uint16_t seg = dos21_alloc(uint16_t(size / 16), &err);
  if (err) return err;
  ds_set_u16(slot_var(page), seg);
  mem_fill(uint32_t(seg) * 16, 0, size);
  return 0;
}

int gfx_free_page(int page) {
  if (!mode19()) return 0;
  int err = dos21_free(slot_seg(page));
  // Only errors 7 and 9 are reported. Any other error is dropped, and the slot is still reset to
  // video memory.
  if (err == DOS_ERR_ARENA_TRASHED || err == DOS_ERR_BAD_BLOCK) return err;
  ds_set_u16(slot_var(page), ds_u16(ds::gfx_video_seg));
  return 0;
}

void gfx_set_colour(int colour) {
  uint8_t c = uint8_t(colour);
  ds_set_u8(ds::gfx_colour_raw, c);
  uint8_t mode = ds_u8(ds::gfx_mode);
  // Modes 19 and 20 use the colour number as given. Other modes go through the colour map that
  // load_mode_params builds.
  bool direct = mode == GFX_MODE_VGA || mode == GFX_MODE_MAX;
  ds_set_u8(ds::gfx_colour, direct ? c : ds_u8(uint16_t(ds::gfx_colour_map + c)));
}

void gfx_move_to(int16_t x, int16_t y) {
  ds_set_i16(ds::gfx_pen_x, x);
  ds_set_i16(ds::gfx_pen_y, y);
}

void gfx_put_pixel(int16_t x, int16_t y) {
  if (mode19()) plot(x, y);
}

void gfx_fill_rect(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  // No clipping is applied here, and out-of-range coordinates wrap through pix_off.
  if (mode19()) fill_rows(ds_u16(ds::gfx_draw_seg), x1, x2, y1, y2, ds_u8(ds::gfx_colour));
}

void gfx_fill_rect_clipped(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  int16_t xmax = ds_i16(ds::gfx_clip_xmax), xmin = ds_i16(ds::gfx_clip_xmin);
  int16_t ymax = ds_i16(ds::gfx_clip_ymax), ymin = ds_i16(ds::gfx_clip_ymin);
  // A rectangle wholly outside the clip area is dropped. Otherwise each edge is clamped, so x
  // -5..10 with clip 0..319 fills 0..10.
  if (x1 > xmax || x2 < xmin || y1 > ymax || y2 < ymin) return;
  gfx_fill_rect(x1 < xmin ? xmin : x1, x2 > xmax ? xmax : x2, y1 < ymin ? ymin : y1,
                y2 > ymax ? ymax : y2);
}

void gfx_clear_page() {
  if (!mode19()) return;
  uint16_t size = ds_u16(ds::gfx_page_size);
  if (size < 2) return;
  uint16_t seg = ds_u16(ds::gfx_draw_seg);
  uint16_t bytes = uint16_t(size & ~1u);
  for (uint16_t i = 0; i < bytes; i++) seg_wr8(seg, i, 0);
}

void gfx_line_to(int16_t x, int16_t y) {
  int16_t px = ds_i16(ds::gfx_pen_x), py = ds_i16(ds::gfx_pen_y);
  if (x == px) {
    // Only the coordinate that changes is stored, because the other one already equals the pen's.
    ds_set_i16(ds::gfx_pen_y, y);
    gfx_fill_rect_clipped(x, x, py < y ? py : y, py < y ? y : py);
    return;
  }
  if (y == py) {
    ds_set_i16(ds::gfx_pen_x, x);
    gfx_fill_rect_clipped(px < x ? px : x, px < x ? x : px, y, y);
    return;
  }
  int32_t dx = int32_t(x) - px, dy = int32_t(y) - py;
  int16_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  bool x_major = dx >= dy;
  int32_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  // Diagonal step, straight step and the two error increments.
  int16_t straight_x = x_major ? sx : 0, straight_y = x_major ? 0 : sy;
  int32_t inc_straight = 2 * minor, inc_diag = 2 * minor - 2 * major;
  const uint16_t steps[6] = {uint16_t(sx), uint16_t(sy), uint16_t(straight_x),
                             uint16_t(straight_y), uint16_t(inc_straight), uint16_t(inc_diag)};
  // The six step words are written in every mode, even when nothing is plotted.
  for (int i = 0; i < 6; i++) ds_set_u16(uint16_t(GFX_LINE_STEPS + 2 * i), steps[i]);
  if (mode19()) {
    int32_t err = 2 * minor - major;
    int16_t cx = px, cy = py;
    // This is a Bresenham walk that plots major + 1 pixels. For (0,0) to (4,2), inc_straight is 4
    // and inc_diag is -4, with err starting at 0. It plots (0,0), (1,1), (2,1), (3,2) and (4,2).
    for (int32_t n = 0; n <= major; n++) {
      // Each point is clipped on its own through plot.
      plot(cx, cy);
      if (err >= 0) {
        cx = int16_t(cx + sx);
        cy = int16_t(cy + sy);
        err += inc_diag;
      } else {
        cx = int16_t(cx + straight_x);
        cy = int16_t(cy + straight_y);
        err += inc_straight;
      }
    }
  }
  // The pen ends on the end point, so consecutive calls draw a connected polyline.
  gfx_move_to(x, y);
}

void gfx_copy_rect_to_copy_page(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  if (!mode19()) return;
  // Source and destination use the same offset, so the rectangle lands at the same place on the
  // other page.
  uint16_t off = pix_off(x1, y2);
  copy_rows(ds_u16(ds::gfx_draw_seg), off, ds_u16(ds::gfx_copy_seg), off, x1, x2, y1, y2,
            GFX_ROW);
}

void gfx_copy_rect_from_copy_page(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  if (!mode19()) return;
  uint16_t off = pix_off(x1, y2);
  copy_rows(ds_u16(ds::gfx_copy_seg), off, ds_u16(ds::gfx_draw_seg), off, x1, x2, y1, y2,
            GFX_ROW);
}

void gfx_copy_rect(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t dx, int16_t dy,
                   int src, int dst) {
  if (!mode19()) return;
  // Start offsets use the 320-byte row, while the row step comes from gfx_row_bytes.
  copy_rows(slot_seg(src), pix_off(x1, y2), slot_seg(dst), pix_off(dx, dy), x1, x2, y1, y2,
            ds_u16(ds::gfx_row_bytes));
}

void gfx_draw_bitmap(uint16_t data, uint16_t bytes_per_row, uint16_t rows) {
  if (!mode19() || rows == 0 || bytes_per_row == 0) return;
  uint16_t seg = ds_u16(ds::gfx_draw_seg);
  uint8_t colour = ds_u8(ds::gfx_colour);
  uint16_t row = pix_off(ds_i16(ds::gfx_pen_x), ds_i16(ds::gfx_pen_y));
  for (uint16_t r = 0; r < rows; r++) {
    for (uint16_t b = 0; b < bytes_per_row; b++) {
      uint8_t bits = ds_u8(data++);
      for (int i = 0; i < 8; i++)
        if (bits & (0x80 >> i)) seg_wr8(seg, uint16_t(row + 8 * b + i), colour);
    }
    row = uint16_t(row - GFX_ROW);
  }
}

void gfx_read_bitmap(uint16_t data, uint16_t bytes_per_row, uint16_t rows) {
  if (!mode19() || rows == 0 || bytes_per_row == 0) return;
  uint16_t seg = ds_u16(ds::gfx_draw_seg);
  uint8_t colour = ds_u8(ds::gfx_colour);
  uint16_t row = pix_off(ds_i16(ds::gfx_pen_x), ds_i16(ds::gfx_pen_y));
  for (uint16_t r = 0; r < rows; r++) {
    for (uint16_t b = 0; b < bytes_per_row; b++) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; i++)
        if (seg_rd8(seg, uint16_t(row + 8 * b + i)) == colour) bits |= uint8_t(0x80 >> i);
      ds_set_u8(data++, bits);
    }
    row = uint16_t(row - GFX_ROW);
  }
}

void gfx_set_display_offset(int16_t x, int16_t y) {
  uint16_t mode_x2 = ds_u16(ds::gfx_mode_x2);
  if (mode_x2 != 2 * GFX_MODE_VGA && mode_x2 != 2 * GFX_MODE_MAX) return;
  // The BIOS word counts x in units of 4 plus 80 per row, while the VGA start rounds x down to a
  // multiple of 4. For (6, 2) these give 161 and 644.
  mem_wr16(GFX_BIOS_DISPLAY_START, uint16_t((uint16_t(x) >> 2) + uint16_t(y) * 80u));
  vga_set_start(uint16_t((uint16_t(x) & ~3u) + uint16_t(y) * uint16_t(GFX_ROW)));
}

void gfx_set_ega_palette(uint16_t table) {
  if (!mode19()) return;
  for (int i = 0; i < 16; i++) {
    uint16_t w = ds_u16(uint16_t(table + 2 * i));
    auto level = [w](int primary, int secondary) {
      // Each colour channel takes two bits of the word, a primary and a secondary, as an index
      // 0..3 into the level table. The word 0x24 gives red index 3 and green and blue index 0.
      int index = ((w >> secondary) & 1) * 2 + ((w >> primary) & 1);
      return ds_u8(uint16_t(ds::gfx_ega_levels + index));
    };
    vga_dac_write(uint8_t(i), level(2, 5), level(1, 4), level(0, 3));
  }
}

void text_exit_clear() {}

// The game's paged graphics library: 320 x 200 pages of one-byte pixels in
// `mem`, a colour, a pen, a clip rectangle, fills, copies, lines and one-bit
// bitmaps. Its state is the DOS program's record at DS:BD40 onwards and its
// per-mode parameters are the image's tables at DS:C128, so the image's own
// values drive it. Drawing happens only in mode 19 (VGA 320 x 200 x 256).
//
// Pixel (x, y) of a page at paragraph P is the byte at P:(y * 320 + x), the
// offset computed in 16 bits: every address wraps inside the page's 64 KiB
// segment. Coordinates are signed 16-bit, rectangles inclusive on all sides.
#pragma once

#include <cstdint>

constexpr int GFX_MODE_VGA = 19;
constexpr int GFX_ROW = 320;      // bytes per row of a mode-19 page
constexpr int GFX_PAGES = 16;     // page slots
constexpr uint16_t GFX_VIDEO_SEG = 0xA000;
constexpr uint16_t GFX_TEXT_SEG = 0xB800;
// The BIOS data area's word of the display start (0040:004E), which
// gfx_set_display_offset keeps up to date.
constexpr uint32_t GFX_BIOS_DISPLAY_START = 0x44E;

// The adapter code the game asks for (a VGA).
int gfx_detect();
// The BIOS mode when bit 7 of gfx_mode is set, else gfx_mode.
int gfx_get_mode();
// The emulated display's mode (3 at start).
int gfx_bios_mode();
void gfx_set_mode(int16_t mode);

uint16_t gfx_get_draw_seg();
void gfx_set_draw_page(int page);
void gfx_set_copy_page(int page);
void gfx_set_visible_page(int page);
// Gives slot 1..15 a zero-filled block of its own: 0, 1 (bad slot) or a DOS
// error code (8: no memory). Outside mode 19 nothing happens and 0 is returned.
int gfx_alloc_page(int page);
// Frees the slot's block and points it back at video memory: 0, or the DOS
// error code 7 or 9 (then the slot is left alone).
int gfx_free_page(int page);

void gfx_set_colour(int colour);
void gfx_move_to(int16_t x, int16_t y);
void gfx_put_pixel(int16_t x, int16_t y);
void gfx_fill_rect(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void gfx_fill_rect_clipped(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void gfx_clear_page();
void gfx_line_to(int16_t x, int16_t y);
void gfx_copy_rect_to_copy_page(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void gfx_copy_rect_from_copy_page(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
// Copies the rectangle from page `src` to page `dst` so that its bottom-left
// pixel (x1, y2) lands at (dx, dy).
void gfx_copy_rect(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t dx, int16_t dy,
                   int src, int dst);
// One-bit bitmaps at DS:data, `bytes_per_row` bytes a row, bit 7 leftmost,
// row 0 at the pen's row and the others above it.
void gfx_draw_bitmap(uint16_t data, uint16_t bytes_per_row, uint16_t rows);
void gfx_read_bitmap(uint16_t data, uint16_t bytes_per_row, uint16_t rows);
void gfx_set_display_offset(int16_t x, int16_t y);
// DAC entries 0..15 from the 16 EGA palette words at DS:table.
void gfx_set_ega_palette(uint16_t table);
void text_exit_clear();

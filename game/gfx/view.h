// Bringing the game's picture to the window: view_present puts the 3D view
// and the mirror onto the shown page once a game frame; compose turns the
// shown page through the DAC into the host's 32-bit frame whenever the host
// asks. Also the whole-page helpers that work on the page work_page selects.
#pragma once

#include <cstdint>

constexpr int VIEW_FULL_ROWS = 96;
constexpr int MIRROR_ROWS = 19;
constexpr int MIRROR_COLS = 88;
constexpr int MIRROR_SCREEN_ROW = 11;
constexpr int MIRROR_SCREEN_COL = 168;

// Copies the view buffer (and the mirror buffer) onto page 0 after the next
// retrace and tells the enhanced view.
void view_present();

// Builds the frame (320 x 200 times the VGA's scale, 0x00RRGGBB) from video
// memory, the display start and the DAC: 1 when it wrote a new frame, 0 when
// nothing changed since the last one.
int compose(uint32_t *frame);
// compose as the host's frame source; false also when the host's frame is
// not the size vga_init asked for.
bool view_frame_source(uint32_t *frame, int width, int height);
// The 8-bit value of a 6-bit DAC component.
inline uint32_t view_dac_to_8bit(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

// work_page = page, and the graphics library draws on that page.
void set_work_page(int page);
// On the work page: every byte below 128 becomes 0.
void page_clear_low_colours();
// On the work page: the right half becomes the mirror image of the left.
void page_mirror_left_half();
// Copies the rectangle of the work page into the view buffer, rows packed
// top row first, and back.
void rect_save(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void rect_restore(int16_t x1, int16_t x2, int16_t y1, int16_t y2);

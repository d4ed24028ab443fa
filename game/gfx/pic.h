// The game's pictures: an LZW stream (9..12-bit codes, least significant
// bit first; 256 resets the dictionary, 257 ends) that expands into
// run-length pairs (colour, count), painted bottom row first.
#pragma once

#include <cstdint>

constexpr uint16_t LZW_DICT_PARAGRAPHS = 768;  // 4096 entries of 3 bytes
constexpr uint16_t LZW_CODE_RESET = 256;
constexpr uint16_t LZW_CODE_END = 257;
constexpr uint16_t LZW_FIRST_FREE = 258;
constexpr int LZW_WINDOW = 1024;

// Allocates the dictionary block (which the mirror buffer shares): 1 when
// it was allocated, else 0.
int lzw_alloc();
void lzw_free();
// Expands the stream at far pointer `src` to far pointer `dst`. The output
// stops at the end of the picture room, pic_buf up to the page paragraphs
// (DS:2500..DS:90CB, 27596 bytes); a dst outside that room gets nothing.
void lzw_decode(uint32_t src, uint32_t dst);

// Paints `pairs` pairs at DS:data onto the work page, rows `width` pixels
// wide, (x, y) the bottom-left pixel; colours are relative to
// pic_colour_base. Width 0 paints nothing. Both painters drop the pixels
// that would fall outside their target's arena block.
void rle_draw_page(uint16_t data, uint16_t pairs, uint16_t width, int16_t x, int16_t y);
// rle_draw_page in mode 19, else nothing.
void pic_draw(uint16_t data, uint16_t pairs, uint16_t width, int16_t x, int16_t y);
// Paints the pairs into the view buffer (rows of 320) from column 0 of row
// y upwards; colour 15 is transparent.
void rle_draw_viewbuf(uint16_t data, uint16_t pairs, int16_t y);
void nop_far();

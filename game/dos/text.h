// Text: the game's own 8 x 8 font on the graphics pages, and the text
// channel of the messages printed on exit.
#pragma once

#include <cstdint>

void text_set_colours(uint8_t foreground, uint8_t background);
void text_goto_cell(int row, int column);
void text_goto(int y, int column);
// Draws `ch` at the text position in the game's font (characters 32..127)
// and advances the position; returns the advance width.
int text_draw_char(uint8_t ch);
// Prints "[row,column] text" to standard error, as the BIOS text output of
// the DOS program did after it left graphics mode. `text` is a DS offset.
void print_text_bios(uint16_t text, int column, int row);

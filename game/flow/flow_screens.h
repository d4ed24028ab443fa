// Screens, messages and the title: the message box, the text printers, the
// key waits, the palette wrappers, the credits, the title sequence and the
// play-disk screen.
#pragma once

#include <cstdint>

constexpr int MSG_COUNT = 52;
// End bytes of a text line and of a whole record.
constexpr uint8_t END_OF_LINE = 128;
constexpr uint8_t END_OF_RECORD = 170;

// Shows message number n in a box over the screen, waits as the message
// asks, and restores the screen; returns 0.
int message_box(int n);

// Text records: lines of (column, row, characters, end byte >= 128); an end
// byte of 170 ends the record. Offsets are DS:base + offset.
uint16_t print_records(uint16_t base, uint16_t offset);
uint16_t print_record(uint16_t base, uint16_t offset);
uint16_t print_text(uint16_t base, uint16_t offset);
void print_chars(uint16_t start, int n);

// n = 1: returns 1. n = 0: waits for a key. Else up to n - 1 polls of 2
// ticks each; the key's character, or n when none came.
int wait_key(int n);
// Waits n timer ticks, pumping the host.
void wait_ticks(uint16_t n);

// A filled rectangle in `colour` on the draw page.
void page_fill(uint8_t colour, int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void screen_present();
void gfx_frame(int16_t x1, int16_t x2, int16_t y1, int16_t y2);

// The palette wrappers: in the 256-colour mode the palette routines, in
// the others nothing.
void pal_apply();
void pal_black_01F4_1C56();
void pal_fade_in_01F4_1C64();
void pal_fade_out_01F4_1C72();
void pal_fade_out_low_01F4_1C80();
void page_keep_high();
void ega_pal_black();
void ega_pal_restore();
void ega_pal_init();

void credits_text(uint16_t base);
int title_sequence();
void playdisk_prompt();
void playdisk_screen();

// The text message 33 prints instead of a record.
extern const char TICKET_TEXT[];

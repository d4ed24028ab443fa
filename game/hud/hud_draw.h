// Shared between the cockpit's set-up and its instruments: the drawing page
// and the fixed places of the page-1 stores.
#pragma once

#include <cstdint>

// The wheel's place on the screen, (32..199, 152..199), and the page-1 rows
// of the wheel turned right (152..199); the other pictures lie 48 and 96
// rows higher.
constexpr int16_t HUD_WHEEL_X = 32, HUD_WHEEL_W = 168, HUD_WHEEL_Y1 = 152, HUD_WHEEL_Y2 = 199;
// Bottom-left corners of the stored dial boxes on page 1: the rev counter's
// first 40 columns at (168, 136), the rest at (168, 169); the speedometer's
// at (264, 199).
constexpr int16_t HUD_TACH_STORE_X = 168, HUD_TACH_STORE_Y1 = 136, HUD_TACH_STORE_Y2 = 169;
constexpr int16_t HUD_SPEEDO_STORE_X = 264, HUD_SPEEDO_STORE_Y = 199;
// The gear-lever knob: six one-bit bitmaps of 4 bytes x 24 rows.
constexpr int HUD_KNOB_BITMAPS = 6, HUD_KNOB_ROW_BYTES = 4, HUD_KNOB_ROWS = 24;
constexpr int HUD_KNOB_BYTES = HUD_KNOB_ROW_BYTES * HUD_KNOB_ROWS;

// The colour of knob bitmap i (the car's colours from 128 in mode 19).
uint8_t hud_knob_colour(int i);
// The resident top-bar picture, the compass strip in its rows 0..7, on
// page 1 in the car's colours (colour base 128, which it leaves set).
void hud_top_bar_strip_draw();
// Stores the dial boxes on page 1 from page `src`, the boxes' screen
// rectangles moved by (dx, dy).
void hud_dial_boxes_store(int16_t dx, int16_t dy, int src);

// The graphics tests' common set-up: the sample image loaded, the DOS arena
// fresh, mode 19 with page 1 allocated as the game does at start, the view
// buffer and the decoder's dictionary (which holds the mirror buffer), and a
// classic 320 x 200 frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The pixels of a window of the page at `seg` as text, one line a row: '.'
// for 0, '1'..'9', then 'a'.. for 10 upwards.
std::string page_window(uint16_t seg, int x, int y, int w, int h);
// Linear address of pixel (x, y) of the page at `seg` (16-bit wrapping).
uint32_t page_lin(uint16_t seg, int x, int y);
// The 64 KiB segment at `seg` as bytes.
std::vector<uint8_t> seg_bytes(uint16_t seg);
// Fills the 64000 bytes of the page at `seg` with a recognisable pattern.
void page_pattern(uint16_t seg, uint32_t salt);

uint16_t page0();
uint16_t page1();

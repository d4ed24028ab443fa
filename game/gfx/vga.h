// The emulated VGA: the 256-entry DAC (6-bit components), the display start
// inside the 64 KiB of video memory at A000, and the waits on the emulated
// vertical retrace and timer tick that the palette and picture steps use.
#pragma once

#include <cstdint>

// Clears the DAC, marks the picture changed, sets the display start to 0,
// takes the frame scale from the enhanced view and installs the compositor
// as the host's frame source (320 x 200 times the scale).
void vga_init();

void vga_dac_write(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
// Any output pointer may be null.
void vga_dac_read(uint8_t index, uint8_t *r, uint8_t *g, uint8_t *b);
void vga_set_start(uint16_t offset);
uint16_t vga_start();

// For the compositor: the DAC (768 bytes, red, green, blue per entry), the
// frame scale, and the changed mark, which vga_take_dirty clears.
const uint8_t *vga_dac();
int vga_scale();
bool vga_take_dirty();

// Waits for the next emulated vertical retrace (pumping the host).
void vga_wait_retrace();
// Pumps the host until the game's tick count differs from *last, then
// stores the new count in *last.
void vga_wait_tick(uint16_t *last);

// A routine called after every retrace wait (VGA_WAIT_RETRACE) and after
// every pump of a tick wait (VGA_WAIT_PUMP); null for none. Tests use it to
// watch the palette steps and to stand in for the timer.
enum { VGA_WAIT_RETRACE = 0, VGA_WAIT_PUMP = 1 };
typedef void (*vga_wait_hook_fn)(int kind);
void vga_set_wait_hook(vga_wait_hook_fn fn);

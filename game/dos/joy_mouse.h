// The game port's joystick, read from the host's gamepad, and a mouse driver
// with the usual virtual-coordinate model fed by relative motion.
#pragma once

#include <cstdint>

// Buttons: bit 4 the gamepad's south button, bit 5 its east button.
uint8_t joy_read_raw();
uint8_t joy_read();

int mouse_init();
void mouse_set_range(int16_t x1, int16_t x2, int16_t y1, int16_t y2);
void mouse_set_pos(int16_t x, int16_t y);
void mouse_get(int16_t *x_out, int16_t *y_out, uint16_t *buttons_out);
void mouse_show(int on);

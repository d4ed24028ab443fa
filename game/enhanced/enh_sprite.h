// The sprite images the enhanced view draws: the course's sprites as the game
// loaded them, unscaled, with the game's scale steps.
#pragma once

#include <cstdint>

// The game loaded a course's sprites (the scene loaders call it).
void enh_sprites_loaded();
// Takes the images, attributes and scale steps from the data segment.
void enh_sprites_capture();
// The image and drawn size (pixels) of sprite `id` at size index `size`;
// 1 when both sizes are positive.
int enh_sprite_pick(uint16_t id, double size, const uint8_t **image, int *image_w, int *image_h,
                    double *width, double *height);

// Sprites and the frame's drawing pass: faces and sprites drawn together far
// to near, the painter's way.
#pragma once

#include <cstdint>

// The frame's drawing pass (called by frame_draw).
void draw_faces_and_sprites();

// Sets this module's entries of the race's routine table.
void render_sprite_install();

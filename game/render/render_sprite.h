// Sprites and the frame's drawing pass: faces and sprites drawn together far
// to near, the painter's way.
//
// The frame's sprite list holds up to 152 entries k in four parallel word
// arrays 304 bytes apart (sprite_key, sprite_dist, sprite_list, sprite_sx);
// routines that take a list offset take 2k. Sprite pictures are scaled in
// advance, at stage load, into the block of pre-scaled versions at
// sprite_block_seg.
#pragma once

#include <cstdint>

// The frame's drawing pass (called by frame_draw).
void draw_faces_and_sprites();

// ---- the frame's sprite list -------------------------------------------------
// The list from the sprite table (after a rebuild of the scene).
void sprite_list_build();
// Screen x, distance and depth key of every listed sprite.
void sprite_project();
// Sort the list by key, largest first, over the keys at DS offsets
// first..last (inclusive): the quicksort after a rebuild, else the bubble sort.
void sprite_qsort(uint16_t first, uint16_t last);
void sprite_bubble_sort(uint16_t first, uint16_t last);
// Drift, animation steps and the crash pieces' flight.
void sprite_animate();

// ---- drawing one sprite --------------------------------------------------------
// The scale step for list offset `list_offset` at distance d: sprite_step
// (and sprite_near).
void sprite_pick_scale(uint16_t list_offset, uint16_t d);
// The elevation of the listed sprite in view rows from the horizon.
int16_t sprite_row_angle(uint16_t list_offset);
// Draws list entry k with the step that sprite_pick_scale chose.
void sprite_draw(uint16_t k);
// Horizontal clip and placement of a version w wide centred on column m:
// the main view (V = the view's width) or the mirror (V = 88).
void sprite_blit_main(uint16_t k, uint16_t version, uint16_t m);
void sprite_blit_mirror(uint16_t k, uint16_t version, uint16_t m);
// The screen rows of a version from `top`: `cols` columns from column
// `left` of the buffer, skipping the version's first `skip` columns.
void sprite_rows_main(uint16_t version, int top, uint16_t left, uint16_t skip, uint16_t cols);
void sprite_rows_mirror(uint16_t version, int top, uint16_t left, uint16_t skip, uint16_t cols);

// ---- pre-scaling (render_sprite_scale) ------------------------------------------
// Scales the stage's sprite file (at DS:2500) into the block of versions.
void sprites_prescale();
// One sprite's version table at `offset` and its versions; returns the new
// free offset, or a value above 0xD000 when the block is full.
uint32_t sprite_prescale_one(uint16_t n, uint16_t offset);
// One version of sprite n at scale step s, stored at `at`: returns the
// offset past it, `at` itself when it is not stored (a byte overflows), or a
// value above 0xD000 when it does not fit.
uint32_t sprite_scale_setup(uint16_t n, uint8_t s, uint16_t at);
// The step's column mask (native) and row pattern (scale_row_pattern), and
// scale_up.
void sprite_scale_patterns(uint8_t s);
// The rows of a shrinking / enlarging version after its 3 header bytes.
void sprite_scale_rows(uint16_t n, uint16_t at);
void sprite_scale_rows_up(uint16_t n, uint16_t at);
// One source row j of sprite n into `out` (the version's segment offset).
void sprite_scale_row(uint16_t n, uint16_t j, uint16_t out);
void sprite_scale_row_up(uint16_t n, uint16_t j, uint16_t out);

// Sets this module's entries of the race's routine table.
void render_sprite_install();

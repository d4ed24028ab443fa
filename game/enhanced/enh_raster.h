// The enhanced view's rasteriser: two supersampled render targets (the front
// view and the mirror), their primitive lists, and the banded drawing of those
// lists on the worker pool with depth, far-scenery and beam handling.
//
// A target holds K = scale x aa samples per game pixel in each direction.
// Every sample keeps a colour word (palette index a in bits 0-7, index b in
// 8-15, weight in 16-23, fog in 24-31), a depth, a far depth (written only by
// the far scenery), a light word (strength in bits 0-7, lamp mask in bits
// 8-14, bit 15 = no beam light here) and a blur byte for the beam softening.
#pragma once

#include <cstdint>

enum EnhPrimKind : int32_t {
  ENH_PRIM_POLYGON = 0,
  ENH_PRIM_SPRITE = 1,
  ENH_PRIM_PIXELS = 2,     // game pixels recorded by the overlay recorder
  ENH_PRIM_SKY_GROUND = 3, // always the first primitive of the front target
  ENH_PRIM_ELLIPSE = 4,    // the sun and the moon
};

enum EnhDepthMode : uint8_t {
  ENH_DEPTH_NONE = 0,      // writes only the colour
  ENH_DEPTH_BACKDROP = 1,  // colour, both depths = the largest float
  ENH_DEPTH_CONSTANT = 2,  // depth = z_const
  ENH_DEPTH_PLANE = 3,     // depth from the face plane along each sample's ray
};

constexpr int ENH_PRIM_CORNERS = 16;
constexpr int ENH_FOG_LUT_SIZE = 1024;
constexpr uint32_t ENH_NO_BEAM = 0x8000;  // light word: no beam light here

// One primitive; enh_prim_add hands it out cleared (every field 0 / none).
struct EnhPrim {
  int32_t kind;
  uint32_t colour;          // kinds 0, 1 (fog byte only), 4
  uint8_t flag;             // kind 0: beam quad or light face
  uint8_t fog;              // kind 0: fog byte from the depth
  int32_t count;            // kind 0: corners, at most 16
  float x[ENH_PRIM_CORNERS], y[ENH_PRIM_CORNERS];  // kind 0: corners in samples
  float x0, y0, x1, y1;     // kinds 1, 4: image or ellipse bounds in samples
  uint8_t inner;            // kind 4: cut out the ellipse of the inner box
  float ix0, iy0, ix1, iy1;
  const uint8_t *image;     // kind 1: image_w x image_h palette indices, 0 = clear
  int32_t image_w, image_h;
  int32_t first, pixels;    // kind 2: range of the overlay pixel entries
  float horizon_y0, slope;  // kind 3: horizon row at column 0 (samples), rows per sample column
  uint8_t sky_index, sky_gradient;
  uint32_t sky_colour, ground_colour;  // kind 3 (the sky word when there is no gradient)
  const uint8_t *ground_haze;          // kind 3: 256 fog amounts, or none
  uint8_t depth_mode;       // kind 0: EnhDepthMode
  float plane[4];           // kind 0, mode 3: unit normal and constant, camera-relative
  float z_const;            // kind 0, mode 2
  uint8_t depth_test;       // kind 1: draw only where the target's depth is greater
  float depth;
  uint8_t far_write, far_test;  // kind 0: write / test against the far depth
};

struct RenderTarget {
  // Size in samples, samples per game pixel, 0 front / 1 mirror.
  int width, height, k;
  uint8_t mirror;
  // Planes (width x height each, row-major), allocated per size and reused.
  uint32_t *colour;
  float *depth, *far_depth;
  uint16_t *light;
  uint8_t *blur;
  int planes_w, planes_h;
  // Per sample column / row tables, filled by enh_target_raster.
  float *col_sin, *col_cos, *roll_sin, *roll_cos;
  float *row_sin, *row_cos;
  // Camera terms set by the scene builder.
  double az_origin;      // 256 x view width16 - view heading
  double view_row;
  double shear, cx32;
  double mirror_x_base, pitch;
  double half;
  // Beam settings (strength 0..255, softness 0..10 game pixels) and the beam
  // set-up made by enh_target_raster.
  uint8_t beam_strength;
  int beam_soft;
  uint8_t beam;          // a beam is present
  uint16_t lamp_mask;    // OR of the beam primitives' colour low bytes, in bits 8-15
  int first_beam;        // index of the first beam primitive
  int beam_x0, beam_y0, beam_x1, beam_y1;  // beam box in samples, end excluded
  // The primitive list; grows by doubling from 4096, never shrinks.
  EnhPrim *prims;
  int prim_count, prim_capacity;
};

extern RenderTarget enh_front;
extern RenderTarget enh_mirror;

// The fog of a depth H: enh_fog_lut[min(H x enh_fog_scale, 1023)], filled by
// the scene builder for each window frame.
extern uint8_t enh_fog_lut[ENH_FOG_LUT_SIZE];
extern float enh_fog_scale;

// Sizes the target to width x height game pixels at k samples each (planes
// reallocated only when the size changed) and empties the primitive list.
// False when the planes cannot be had (the target is then empty, 0 x 0).
bool enh_target_reset(RenderTarget *t, int width_px, int height_px, int k);
// A cleared primitive of `kind` appended to the list, or null when memory
// runs out (the primitive is dropped).
EnhPrim *enh_prim_add(RenderTarget *t, int kind);
// The samples [first, end) of `row` inside the ellipse inscribed in the box;
// false (no span) when the row misses it.
bool ellipse_span(float x0, float y0, float x1, float y1, int row, int *first, int *end);
// Draws the list: the column and row tables, the beam set-up, the bands on the
// worker pool, then the beam softening. `ov_pixels` are the overlay pixel
// entries (view-buffer offset << 8 | colour) of the drawn frame record, which
// kind-2 primitives index.
void enh_target_raster(RenderTarget *t, const int32_t *ov_pixels, int ov_pixel_count);
// Frees a target's planes and list (tests and shutdown).
void enh_target_free(RenderTarget *t);

// The sample game's tables of the race's frame pipeline: the places of the
// clip operands that the view set-up rewrites, the places of the rain and
// snow, the windscreen overlays' face records, the top bar clock's digits,
// and the race's state at start.
#include <cmath>

#include "image/ds_map.h"
#include "sample/sample_tables.h"

namespace {

// The renderer's operands in segment 1E12, in the order the view set-up
// gives them their values: the ordinary fill's clip record, the thin line's,
// the face-under-camera filler's two limits, the sprite blitter's two widths,
// the class-0 fill's record and the blob's record.
using namespace rseg;
constexpr uint16_t VIEW_PATCH_SITES[24] = {
    clip_fill[0], clip_fill[1], clip_fill[2], clip_fill[3], clip_fill[4],  // W, W-8000, W-32, W, W-32
    clip_thin[0], clip_thin[1], clip_thin[2], clip_thin[3], clip_thin[4],  // W-32, W+7FE0, W-32, W-32, W-32
    around_limit_ab, around_limit_bc,                                      // face under the camera: W, W
    sprite_clip_width[0], sprite_clip_width[1],                            // sprite blitter: the width in pixels
    clip_fill_class0[0], clip_fill_class0[1], clip_fill_class0[2], clip_fill_class0[3], clip_fill_class0[4],
    clip_blob[0], clip_blob[1], clip_blob[2], clip_blob[3], clip_blob[4],
};

// Where the rain streaks and snow flakes of a frame fall, relative to the
// frame's random words: two places a step of intensity, so that the first
// 2s of them are spread over the view at any level s. Place k lies on row
// 102 x (k's bits mirrored about the binary point) (the van der Corput
// sequence: every prefix halves the gaps left by the one before) and
// column 320 x frac(k x 0.618...) (the golden-ratio sequence, likewise
// spread along the row).
constexpr int FLAKE_PLACES = 16;
constexpr double FLAKE_ROWS = 102;  // 0x8000 bytes of 320-byte rows
void put_flake_offsets(sample_image *img) {
  const double golden = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < FLAKE_PLACES; k++) {
    double mirrored = 0, bit = 0.5;
    for (int b = k; b; b >>= 1, bit /= 2) mirrored += (b & 1) ? bit : 0;
    int row = int(mirrored * FLAKE_ROWS), column = int(std::fmod(k * golden, 1.0) * 320);
    sample_ds_put16(img, uint16_t(ds::flake_offsets + 2 * k), uint16_t(row * 320 + column));
  }
}

// The overlay face records: quadrilaterals (kind 3 in bits 14-15 of word 0)
// on the overlay vertices 1584..1599 that the windscreen overlays place
// directly: the headlight beam (1584..1587, class 0: OR-ed into the
// picture), then the dashboard's edge or the wiper blades, two
// quadrilaterals a side that share an edge (1588..1593 and 1594..1599,
// class 112). Word 2 of the first quadrilateral of each side is also the
// word 0 of the line along its top (width bits 11-12 clear: a thin line).
void put_overlay_faces(sample_image *img) {
  constexpr uint16_t QUAD = 0xC000;
  const struct {
    uint16_t first;
    uint8_t cls;
  } rings[5] = {{1584, 0}, {1588, 112}, {1590, 112}, {1594, 112}, {1596, 112}};
  for (int r = 0; r < 5; r++) {
    uint16_t at = uint16_t(ds::overlay_faces + 8 * r), v = rings[r].first;
    sample_ds_put16(img, at, uint16_t(QUAD | v));
    sample_ds_put16(img, uint16_t(at + 2), uint16_t(v + 1));
    sample_ds_put16(img, uint16_t(at + 4), uint16_t(v + 2));
    sample_ds_put16(img, uint16_t(at + 6), uint16_t(rings[r].cls << 8 | (v + 3)));
  }
}

// The top bar's clock digits, four columns by five rows (bit 7 the left
// column), written bottom row first as the clock draws them upward from
// its pen.
void put_clock_glyphs(sample_image *img) {
  const uint8_t rows_top_down[10][5] = {
      {0x60, 0x90, 0x90, 0x90, 0x60}, {0x20, 0x60, 0x20, 0x20, 0x70}, {0xE0, 0x10, 0x60, 0x80, 0xF0},
      {0xE0, 0x10, 0x60, 0x10, 0xE0}, {0x90, 0x90, 0xF0, 0x10, 0x10}, {0xF0, 0x80, 0xE0, 0x10, 0xE0},
      {0x60, 0x80, 0xE0, 0x90, 0x60}, {0xF0, 0x10, 0x20, 0x40, 0x40}, {0x60, 0x90, 0x60, 0x90, 0x60},
      {0x60, 0x90, 0x70, 0x10, 0x60},
  };
  for (int d = 0; d < 10; d++)
    for (int r = 0; r < 5; r++) sample_ds_put8(img, uint16_t(ds::clock_glyphs + 5 * d + r), rows_top_down[d][4 - r]);
}

}  // namespace

void sample_put_race(sample_image *img) {
  put_flake_offsets(img);
  put_overlay_faces(img);
  put_clock_glyphs(img);
  for (int i = 0; i < 24; i++)
    sample_ds_put16(img, uint16_t(ds::view_patch_sites + 2 * i), VIEW_PATCH_SITES[i]);
  // The car stands in neutral when the program starts.
  sample_ds_put8(img, ds::gear_pos, 1);
}

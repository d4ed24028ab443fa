// The enhanced view's composition of a window frame, shared between its
// modules (and reached by the tests): the camera between the last two game
// frames and the paste of the render targets over the game's picture.
#pragma once

#include <cstdint>

struct EnhFrame;
struct RenderTarget;

constexpr int ENH_CAM_TERMS = 8;  // x4, z4, heading, height, row, pitch, shear, half shear

// The camera vector of a frame record.
void enh_camera_vector(const EnhFrame *f, double out[ENH_CAM_TERMS]);
// A difference of 16-bit angles or positions taken into -32768..32767.
double enh_wrap_diff(double d);
// The last two captured frames can be interpolated: enh_pair_update decides
// it from the two records (the capture does; so may a test that set them).
bool enh_pair_ok();
void enh_pair_update();
// HCD_ENH_COMPARE (0, 1 left half, 2 right half) and HCD_ENH_BLEND, read once.
int enh_compare_mode();
double enh_blend_span();
// Forgets the debugging settings read and the smoothing (tests).
void enh_settings_reread();

// Fills enh_view for a window frame at `now` (host_time_ns).
void view_compute(uint64_t now);

// The haze colour of a frame as 0x00RRGGBB.
uint32_t enh_haze_rgb(const EnhFrame *f, const uint32_t *palette);
// One game pixel (column, row of the target) as a scale x scale block of the
// frame at game position (x, y).
void paste_block(uint32_t *frame, int x, int y, const RenderTarget *t, int column, int row,
                 const uint32_t *palette, uint32_t haze);
// The paste of the front view and of the mirror over the pixels that still
// show the game's view.
void enh_paste_front(uint32_t *frame, const RenderTarget *t, const EnhFrame *f,
                     const uint32_t *palette, uint32_t haze);
void enh_paste_mirror(uint32_t *frame, const RenderTarget *t, const uint32_t *palette, uint32_t haze);

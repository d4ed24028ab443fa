// The enhanced view's scene: the primitive lists of the front view and the
// mirror built from a frame record and the view of one window frame.
#pragma once

#include <cstdint>

struct EnhFrame;
struct EnhView;

// Builds both targets' primitive lists (enh_front, enh_mirror).
void enh_scene_build(const EnhFrame *frame, const EnhView *view);
// The haze colour word: two palette indices and a weight (bits 16-23).
uint32_t enh_haze_colour(const EnhFrame *frame);
// The highest ground under (x4, z4) not above y + reach, or -1e9.
double enh_ground_height(const EnhFrame *frame, double x4, double z4, double y, double reach);

// What the last enh_scene_build set up, for whoever checks it.
struct EnhSceneInfo {
  double haze_max, haze_near, haze_far;
  int nv;                  // vertices projected (game, then far)
  const float *sx, *vdist, *fy, *my;
};
EnhSceneInfo enh_scene_info();
// The haze amount (0..255) of a distance with the current set-up.
int enh_haze_amount(double x);

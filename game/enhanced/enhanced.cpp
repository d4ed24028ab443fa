// The enhanced view's settings and its entry points from the graphics
// modules.
#include "enhanced/enhanced.h"

int enh_scale = 4;
int enh_aa = 2;
int enh_motion_delay = 100;
int enh_haze = 70;
int enh_draw_dist = 7;
int enh_fog_start = 10;
int enh_lights = 1;
int enh_beam_night = 100;
int enh_beam_day = 35;
int enh_beam_soft = 3;
int far_lod = 0;

namespace {

bool enabled = true;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void enh_init(bool on, int scale, int aa, int motion_delay, int haze, int draw_distance) {
  enabled = on;
  enh_scale = clamp(scale, 1, 8);
  enh_aa = clamp(aa, 1, 4);
  while (enh_aa > 1 && enh_scale * enh_aa > 16) enh_aa--;
  enh_motion_delay = clamp(motion_delay, 0, 100);
  enh_haze = clamp(haze, 0, 100);
  enh_draw_dist = clamp(draw_distance, 0, 8);
}

void enh_init_look(int fog_start, int lights, int beam_night, int beam_day, int beam_soft,
                   int far_lod_on) {
  enh_fog_start = clamp(fog_start, 0, 90);
  enh_lights = clamp(lights, 0, 1);
  enh_beam_night = clamp(beam_night, 0, 100);
  enh_beam_day = clamp(beam_day, 0, 100);
  enh_beam_soft = clamp(beam_soft, 0, 10);
  far_lod = clamp(far_lod_on, 0, 1);
}

bool enh_enabled() { return enabled; }
bool enh_far_lod_enabled() { return enabled && far_lod != 0; }
int enh_res_scale() { return enh_scale; }

void enh_view_presented() {}

int enh_compose(uint32_t *, const uint32_t *) { return 0; }

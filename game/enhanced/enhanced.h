// The enhanced view: its settings, and the calls the graphics modules make
// into it. Only the settings are kept so far; the capture, the renderer and
// the paste over the game's 3D view come with the enhanced view itself.
#pragma once

#include <cstdint>

// The settings, clamped by enh_init and enh_init_look.
extern int enh_scale;         // output pixels per game pixel, 1..8
extern int enh_aa;            // samples per output pixel and direction, 1..4, scale x aa <= 16
extern int enh_motion_delay;  // percent of a game frame, 0..100
extern int enh_haze;          // 0..100
extern int enh_draw_dist;     // extra map cells, 0..8
extern int enh_fog_start;     // percent of the distance, 0..90
extern int enh_lights;        // 0/1
extern int enh_beam_night;    // 0..100
extern int enh_beam_day;      // 0..100
extern int enh_beam_soft;     // 0..10
extern int far_lod;           // 0/1

void enh_init(bool enabled, int scale, int aa, int motion_delay, int haze, int draw_distance);
void enh_init_look(int fog_start, int lights, int beam_night, int beam_day, int beam_soft,
                   int far_lod_on);

bool enh_enabled();
bool enh_far_lod_enabled();
// The frame scale, 1..8. Also with the enhanced view off: the classic view is
// shown at this scale (1 unless --res-scale says otherwise).
int enh_res_scale();

// view_present has put the 3D view on the screen.
void enh_view_presented();
// Pastes the enhanced 3D view into the composed frame (320 x 200 times the
// scale); 1 when it pasted anything.
int enh_compose(uint32_t *frame, const uint32_t *palette);

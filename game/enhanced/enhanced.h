// The enhanced view: its settings, and the calls the game's modules make into
// it: the capture of each drawn frame, the overlay recorder, the presentation
// and the composition of a window frame.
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

// The overlay recorder (frame_draw and the windscreen overlays): begin with
// the view buffer as it is, record the bytes changed since as game pixels,
// take the bytes drawn since as described, record a quad (its corner vertex
// numbers at DS:corners) or a line (vertex byte offsets a, b).
void enh_ov_begin();
void enh_ov_pixels();
void enh_ov_skip();
void enh_ov_quad(uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t corners,
                 uint16_t colour, int flag);
void enh_ov_line(uint16_t a, uint16_t b, uint16_t word0_offset, uint16_t colour);
// The end of frame_draw: captures the frame record.
void enh_frame_drawn();
// Hides the enhanced picture until the next capture and presentation.
void enh_stop();
// Sets the capture's, the overlay recorder's and the sprite loader's entries
// of the race's routine table (modules_install).
void enh_install();

// view_present has put the 3D view on the screen.
void enh_view_presented();
// Pastes the enhanced 3D view into the composed frame (320 x 200 times the
// scale); 1 when it pasted anything.
int enh_compose(uint32_t *frame, const uint32_t *palette);

// The classic 3D view: the frame pipeline (frame update and frame draw), the
// view set-up, the per-leg reset, the colour remap, the detail levels and the
// screen shake.
#pragma once

// Points the view buffer and the mirror buffer (DS:90D0, DS:90D2) at the
// first whole paragraphs of their memory blocks.
void frame_buffers_init();
// One world step plus scene building; once per frame before frame_draw.
void frame_update();
// Faces and sprites into the view buffer, the crash decision, the overlays
// and the mirror.
void frame_draw();
// The view mode from menu_view and window_size, with its clip operands.
void view_setup();
// The colour remap from debug_night, rain_level and snow_level.
void build_colour_remap();
// detail_level and skill applied to the sprite mask, the distances and the traffic.
void detail_apply();
// The renderer's reset at the start of a leg.
void leg_state_reset();
// One step of the screen shake.
void screen_shake_step();

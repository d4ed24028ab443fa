// What lies between the driver and the world, painted into the view buffer
// after the faces and sprites: falling rain or snow, the drops on the
// windscreen, the headlight beams, the dashboard's edge and the wiper
// blades. Each overlay is also reported to the enhanced view's recorder.
//
// The overlays use the last sixteen entries of the vertex arrays (vertices
// 1584..1599), whose screen x and row they set directly.
#pragma once

#include <cstdint>

// The frame's overlays (frame_draw calls them through the routine table).
void cockpit_overlays();
// Rain streaks or snow flakes over the view and new drops on the glass; or,
// with no weather falling on the car, one drop dries up.
void precipitation_draw();
// A drop on the windscreen at view-buffer offset position / 2 (doubled when
// drawn) with the given age/state byte (0 adds no drop).
void windscreen_splat(uint16_t position, uint8_t state);
// Ages and draws the 64 drops of the ring.
void windscreen_drops_draw();
// One drop's shape at view-buffer offset `position` in `colour`; pixels past
// `end` - 5 are left alone.
void drop_shape_fresh(uint16_t position, uint8_t colour, uint16_t end);
void drop_shape_old(uint16_t position, uint8_t colour, uint16_t end);
// The two headlight beam quadrilaterals, OR-ed into the picture.
void headlight_beam_draw();
// The dashboard's edge above the bottom of the view.
void dashboard_edge_draw();
// The four quadrilaterals on vertices 1588..1599 in span_colour and, with a
// non-zero line colour, their two lines.
void overlay_quads4_draw(uint16_t line_colour);
// The wipers' sweep step, the drops they wipe away, the drops, the blades.
void wipers_update_draw();

// Sets this module's entries of the race's routine table.
void render_overlay_install();

// Far scenery: the map cells, scenery objects, vehicles and course sprites
// beyond the game's own detail distance, built into each captured frame
// record up to enh_draw_dist cells, and the drift of the course sprites that
// only the enhanced view shows.
#pragma once

#include <cstdint>

struct EnhFrame;

// Builds the far vertices, faces (farthest first) and sprites of the frame
// record just captured. Nothing in the menu view or with draw distance 0.
void enh_far_build(EnhFrame *frame);
// The world builder starts a rebuild / visits a cell (0..511).
void enh_world_begin();
void enh_world_cell(uint16_t cell);
// Once per drawn frame: the drifting course sprites out of the game's reach
// keep moving, in the view's own offsets (the game's table is not changed).
void enh_drift_far_sprites();
// Forgets the far drift; called when the game loads a course's sprites.
void enh_far_drift_clear();
// The face count of a vehicle model (far address), with its vertex count and
// the offset of its vertex arrays from the model: the distant header when
// far_lod is on and `distance` (|dx| + |dz|, world units) exceeds 512.
int model_header(uint32_t model, int distance, int *vertex_count, uint16_t *data_offset);
// Sets this module's entries of the race's routine table.
void enh_far_install();

// World building, projection and face order.
#include "render/render_world.h"

void world_build_visible() {}
void model_place(uint16_t, int) {}
uint32_t model_emit_vertices(uint32_t source, uint16_t) { return source; }
uint32_t model_emit_faces(uint32_t source, uint16_t) { return source; }
void vertex_rotate(uint32_t, uint16_t, int16_t *, int16_t *, int16_t *) {}
void vertices_project() {}
void vertex_project_y(uint16_t) {}
void face_order_reset() {}
void faces_sort_keys() {}
void faces_bubble_sort(uint16_t, uint16_t) {}
void faces_quicksort(uint16_t, uint16_t) {}
void face_swap(uint16_t, uint16_t, uint16_t) {}
void obj_ranges_clear() {}
void render_world_install() {}

// The classic 3D view.
#include "render/render.h"

#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// The first whole paragraph at or after a far pointer.
uint16_t paragraph_after(uint16_t far_var) {
  uint16_t off = ds_u16(far_var), seg = ds_u16(uint16_t(far_var + 2));
  return uint16_t(seg + (off >> 4) + 1);
}

}  // namespace

void frame_buffers_init() {
  ds_set_u16(ds::view_buf_seg, paragraph_after(ds::work_block_ptr));
  ds_set_u16(ds::mirror_buf_seg, paragraph_after(ds::mirror_block_ptr));
}

void frame_update() {}
void frame_draw() {}
void view_setup() {}
void build_colour_remap() {}
void detail_apply() {}
void leg_state_reset() {}
void screen_shake_step() {}

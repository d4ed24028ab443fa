// The sample game's tables of the race's frame pipeline: the places of the
// clip operands that the view set-up rewrites, and the race's state at start.
#include "image/ds_map.h"
#include "sample/sample_tables.h"

namespace {

// The renderer's operands in segment 1E12, in the order the view set-up
// gives them their values: the ordinary fill's clip record, the thin line's,
// the face-under-camera filler's two limits, the sprite blitter's two widths,
// the class-0 fill's record and the blob's record.
using namespace rseg;
constexpr uint16_t VIEW_PATCH_SITES[24] = {
    clip_fill[0], clip_fill[1], clip_fill[2], clip_fill[3], clip_fill[4],  // W, W-8000, W-32, W, W-32
    clip_thin[0], clip_thin[1], clip_thin[2], clip_thin[3], clip_thin[4],  // W-32, W+7FE0, W-32, W-32, W-32
    around_limit_ab, around_limit_bc,                                      // face under the camera: W, W
    sprite_clip_width[0], sprite_clip_width[1],                            // sprite blitter: the width in pixels
    clip_fill_class0[0], clip_fill_class0[1], clip_fill_class0[2], clip_fill_class0[3], clip_fill_class0[4],
    clip_blob[0], clip_blob[1], clip_blob[2], clip_blob[3], clip_blob[4],
};

}  // namespace

void sample_put_race(sample_image *img) {
  for (int i = 0; i < 24; i++)
    sample_ds_put16(img, uint16_t(ds::view_patch_sites + 2 * i), VIEW_PATCH_SITES[i]);
  // The car stands in neutral when the program starts.
  sample_ds_put8(img, ds::gear_pos, 1);
}

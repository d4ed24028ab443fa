// The sample game's tables of the race's frame pipeline: the places of the
// clip operands that the view set-up rewrites, and the race's state at start.
#include "image/ds_map.h"
#include "sample/sample_tables.h"

namespace {

// The renderer's operands in segment 1E12, in the order the view set-up
// gives them their values: the ordinary fill's clip record, the thin line's,
// the face-under-camera filler's two limits, the sprite blitter's two widths,
// the class-0 fill's record and the blob's record.
constexpr uint16_t VIEW_PATCH_SITES[24] = {
    0x4220, 0x4226, 0x422B, 0x4234, 0x423D,  // fill, ordinary faces: W, W-8000, W-32, W, W-32
    0x452F, 0x4535, 0x453A, 0x4543, 0x4546,  // thin lines: W-32, W+7FE0, W-32, W-32, W-32
    0x3EEE, 0x3F1B,                          // face under the camera: W, W
    0x2B94, 0x2B9B,                          // sprite blitter: the width in pixels
    0x435D, 0x4363, 0x4368, 0x4371, 0x437A,  // fill, class-0 faces
    0x4418, 0x441E, 0x4423, 0x442C, 0x4435,  // blobs
};

}  // namespace

void sample_put_race(sample_image *img) {
  for (int i = 0; i < 24; i++)
    sample_ds_put16(img, uint16_t(ds::view_patch_sites + 2 * i), VIEW_PATCH_SITES[i]);
  // The car stands in neutral when the program starts.
  sample_ds_put8(img, ds::gear_pos, 1);
}

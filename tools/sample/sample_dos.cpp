// The sample game's DOS tables: the run-time library's stream table.
#include "image/ds_map.h"
#include "sample/sample_tables.h"

void sample_put_dos(sample_image *img) {
  // 20 free entries of 8 bytes (flag byte 0), the last at DS:C528.
  for (uint16_t i = 0; i < 20; i++) sample_ds_put8(img, uint16_t(ds::iob_table + 8 * i + 7), 0xFF);
  sample_ds_put16(img, ds::iob_last, uint16_t(ds::iob_table + 8 * 19));
}

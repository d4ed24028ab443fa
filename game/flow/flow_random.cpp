// The game's random generator.
#include "flow/flow_random.h"

#include "image/ds_map.h"
#include "image/mem.h"

// Advances the 32-bit seed by a linear congruential step and returns its bits 16 to 30.
int hcd_random() {
  uint32_t seed = ds_u32(ds::random_seed) * 1103515245u + 12345u;
  ds_set_u32(ds::random_seed, seed);
  return int((seed >> 16) & 0x7FFF);
}

// The emulated VGA registers.
#include "gfx/vga.h"

#include <cstring>

#include "enhanced/enhanced.h"
#include "gfx/view.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// The DAC as 768 bytes, red, green and blue for each entry; vga_dac_write keeps each component to
// its low 6 bits.
uint8_t dac[768];
uint16_t start;
// Only vga_init sets this mark here; vga_take_dirty hands it to compose once and clears it.
bool dirty;
// The frame multiplier from enh_res_scale; vga_init passes 320 and 200 times it to the host, and
// compose must draw the same size.
int scale = 1;
vga_wait_hook_fn wait_hook;

}  // namespace

void vga_init() {
  memset(dac, 0, sizeof dac);
  dirty = true;
  start = 0;
  scale = enh_res_scale();
  host_set_frame_source(view_frame_source, 320 * scale, 200 * scale);
}

void vga_dac_write(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t *e = dac + 3 * index;
  e[0] = r & 63;
  e[1] = g & 63;
  e[2] = b & 63;
}

void vga_dac_read(uint8_t index, uint8_t *r, uint8_t *g, uint8_t *b) {
  const uint8_t *e = dac + 3 * index;
  if (r) *r = e[0];
  if (g) *g = e[1];
  if (b) *b = e[2];
}

void vga_set_start(uint16_t offset) { start = offset; }
uint16_t vga_start() { return start; }

const uint8_t *vga_dac() { return dac; }
int vga_scale() { return scale; }

bool vga_take_dirty() {
  bool was = dirty;
  dirty = false;
  return was;
}

void vga_wait_retrace() {
  host_wait_vretrace();
  if (wait_hook) wait_hook(VGA_WAIT_RETRACE);
}

// The do-while pumps the host at least once even when the tick count already differs from *last,
// and keeps pumping until it changes.
void vga_wait_tick(uint16_t *last) {
  do {
    host_pump();
    if (wait_hook) wait_hook(VGA_WAIT_PUMP);
  } while (ds_u16(ds::tick_count) == *last);
  *last = ds_u16(ds::tick_count);
}

void vga_set_wait_hook(vga_wait_hook_fn fn) { wait_hook = fn; }

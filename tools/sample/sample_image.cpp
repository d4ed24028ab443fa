// The sample game's load image.
#include "sample/sample_image.h"

#include "sample/sample_cockpit.h"

#include <cstring>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_cockpit.h"
#include "sample/sample_course.h"
#include "sample/sample_files.h"
#include "sample/sample_results.h"
#include "sample/sample_sim.h"
#include "sample/sample_tables.h"

// DS_LINEAR - IMAGE_LINEAR is where the data segment starts inside the image, so DS offset 0 maps
// to that difference and the others follow it.
uint32_t sample_ds_image_offset(uint16_t off) { return DS_LINEAR - IMAGE_LINEAR + off; }

void sample_put8(sample_image *img, uint32_t at, uint8_t v) {
  // Writes at or past the image's end are dropped silently, so every writer below clips at
  // IMAGE_SIZE.
  if (at < img->bytes.size()) img->bytes[at] = v;
}
void sample_put16(sample_image *img, uint32_t at, uint16_t v) {
  sample_put8(img, at, uint8_t(v));
  sample_put8(img, at + 1, uint8_t(v >> 8));
}
void sample_put_bytes(sample_image *img, uint32_t at, const void *data, size_t len) {
  const uint8_t *p = static_cast<const uint8_t *>(data);
  for (size_t i = 0; i < len; i++) sample_put8(img, at + uint32_t(i), p[i]);
}
void sample_ds_put8(sample_image *img, uint16_t off, uint8_t v) {
  sample_put8(img, sample_ds_image_offset(off), v);
}
void sample_ds_put16(sample_image *img, uint16_t off, uint16_t v) {
  sample_put16(img, sample_ds_image_offset(off), v);
}
// Little-endian: the low word goes at off, the high word at off + 2.
void sample_ds_put32(sample_image *img, uint16_t off, uint32_t v) {
  sample_ds_put16(img, off, uint16_t(v));
  sample_ds_put16(img, uint16_t(off + 2), uint16_t(v >> 16));
}
void sample_ds_put_text(sample_image *img, uint16_t off, const std::string &text, bool nul) {
  sample_put_bytes(img, sample_ds_image_offset(off), text.data(), text.size());
  // The NUL's offset is cut to 16 bits, like every DS offset.
  if (nul) sample_ds_put8(img, uint16_t(off + text.size()), 0);
}
void sample_ds_put_seg(sample_image *img, uint16_t off, uint16_t seg) {
  sample_ds_put16(img, off, uint16_t(seg - LOAD_SEG));
  // The relocation records the image offset of the word, and the loader adds the load segment
  // there.
  img->relocs.push_back(sample_ds_image_offset(off));
}

namespace {

// What the loader compares to recognise the game.
void put_identity(sample_image *img) {
  sample_ds_put_text(img, ds::ident_ram_text, "free RAM needed for HILLCREST DASH.", true);
  sample_ds_put_text(img, ds::cfg_file_name, "HCD.CFG", true);
  sample_ds_put_text(img, ds::instr_file_name, "INSTR.DAT", true);
}

// The picture decoder's far pointer to its input window: the one stored
// segment word of the data the game reads.
void put_lzw_pointers(sample_image *img) {
  sample_ds_put16(img, ds::lzw_inbuf_ptr, ds::lzw_inbuf);
  sample_ds_put_seg(img, uint16_t(ds::lzw_inbuf_ptr + 2), DGROUP_SEG);
  // The masks keep 9, 10, 11 and 12 bits of a code.
  static const uint16_t masks[4] = {0x01FF, 0x03FF, 0x07FF, 0x0FFF};
  for (int i = 0; i < 4; i++) sample_ds_put16(img, uint16_t(ds::lzw_masks + 2 * i), masks[i]);
}

}  // namespace

void sample_image_build(sample_image *img) {
  // Zeroing the bytes and clearing the relocations makes a second build on the same image start
  // afresh, without duplicated relocations.
  img->bytes.assign(IMAGE_SIZE, 0);
  img->relocs.clear();
  // Where two writers touch the same offset, the later call's bytes win.
  put_identity(img);
  put_lzw_pointers(img);
  sample_put_dos(img);
  sample_put_keyboard(img);
  sample_put_files(img);
  sample_put_gfx(img);
  sample_put_screens(img);
  sample_put_sound(img);
  sample_put_menus(img);
  sample_put_results(img);
  sample_put_sim(img);
  sample_put_overlays(img);
  sample_put_race(img);
  sample_put_cockpit(img);
  sample_put_course(img);
}

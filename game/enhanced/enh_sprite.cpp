// The enhanced view's sprite images: each sprite kind of the loaded course as
// the game's sprite file holds it (before the game scales it down), with the
// widths and heights of the game's pre-scaled steps, which set the drawn size.
#include "enhanced/enh_sprite.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "enhanced/enh_far.h"
#include "enhanced/enh_frame.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

constexpr int KINDS = 32;
constexpr int STEPS = 17;
constexpr int SIZES = 49;  // size_to_step: sizes 0..48

struct SpriteImage {
  uint8_t *image;  // width x height, 0 = transparent
  int width, height;
  int steps;
  uint8_t step_w[STEPS], step_h[STEPS];
};

SpriteImage spr[KINDS];
uint8_t kind[ENH_KIND_ATTRS];
uint8_t size_to_step[SIZES];
int max_size;

void images_free() {
  for (SpriteImage &s : spr) {
    free(s.image);
    s = SpriteImage{};
  }
}

// Sprite i of the file at DS:2500: its picture, each row centred.
void image_take(int i, SpriteImage *s) {
  uint16_t rec = uint16_t(ds::sprite_file + 8 * i);
  uint16_t size = ds_u16(rec);
  int w = size & 0xFF, h = size >> 8;
  if (!w || !h) return;
  s->image = static_cast<uint8_t *>(calloc(size_t(w) * size_t(h), 1));
  if (!s->image) return;
  s->width = w;
  s->height = h;
  uint16_t rows = ds_u16(uint16_t(rec + 2)), sizes = ds_u16(uint16_t(rec + 4));
  for (int j = 0; j < h; j++) {
    int n = ds_u8(uint16_t(ds::sprite_file + sizes + 2 * j)) & 0x3F;
    uint16_t pixels = uint16_t(ds::sprite_file + ds_u16(uint16_t(ds::sprite_file + rows + 2 * j)));
    int start = ((w - n) >> 1) & 0x7F;
    for (int c = 0; c < n && start + c < w; c++)
      s->image[j * w + start + c] = ds_u8(uint16_t(pixels + c));
  }
}

// The game's pre-scaled steps of sprite i: bytes 1 and 2 of each version.
void steps_take(int i, SpriteImage *s) {
  uint16_t block = ds_u16(ds::sprite_block_seg);
  int count = ds_u8(ds::sprite_scale_count);
  s->steps = count < STEPS ? count : STEPS;
  uint16_t table = seg_rd16(block, uint16_t(2 * i));
  for (int k = 0; k < s->steps; k++) {
    uint16_t version = seg_rd16(block, uint16_t(table + 2 * k));
    s->step_w[k] = seg_rd8(block, uint16_t(version + 1));
    s->step_h[k] = seg_rd8(block, uint16_t(version + 2));
  }
}

int step_of(int size, int last) {
  int step = size_to_step[size];
  return step < last ? step : last;
}

}  // namespace

void enh_sprites_capture() {
  for (int i = 0; i < ENH_KIND_ATTRS; i++) kind[i] = ds_u8(uint16_t(ds::sprite_kind_attr + i));
  for (int i = 0; i < SIZES; i++) size_to_step[i] = ds_u8(uint16_t(ds::sprite_version_map + i));
  max_size = ds_u8(ds::sprite_scale_sel);
  images_free();
  int count = ds_u16(ds::sprite_file_count);
  if (count < 2) return;
  int kinds = count < KINDS ? count : KINDS;
  for (int i = 1; i < kinds; i++) {
    if (kind[i] & 6) continue;
    image_take(i, &spr[i]);
    if (spr[i].image) steps_take(i, &spr[i]);
  }
}

void enh_sprites_loaded() {
  if (!enh_enabled()) return;
  enh_far_drift_clear();
  enh_sprites_capture();
}

int enh_sprite_pick(uint16_t id, double size, const uint8_t **image, int *image_w, int *image_h,
                    double *width, double *height) {
  *image = nullptr;
  *width = *height = 0;
  if (id & 0x20) return 0;
  int k = id & 0x3F;
  uint8_t attr = kind[k];
  if (attr & 6) k -= (attr & 7) == 2 ? 1 : 2;
  if (k < 1 || k >= KINDS) return 0;
  const SpriteImage &s = spr[k];
  if (!s.image || s.steps < 1) return 0;
  int last = s.steps - 1;
  double w, h;
  if ((attr & 7) == 1) {
    w = s.step_w[0];
    h = s.step_h[0];
  } else {
    double x = std::isfinite(size) && size > 0 ? size : 0;
    int m = max_size < SIZES - 1 ? max_size : SIZES - 1;
    double fl = std::floor(x < m ? x : m);  // sizes past m use step m either way
    int f = int(fl);
    int a = step_of(f < m ? f : m, last), b = step_of(f + 1 < m ? f + 1 : m, last);
    double frac = x < m ? x - fl : 0;
    w = s.step_w[a] + (s.step_w[b] - s.step_w[a]) * frac;
    h = s.step_h[a] + (s.step_h[b] - s.step_h[a]) * frac;
    if (x < 1) {
      w = s.step_w[b] * x;
      h = s.step_h[b] * x;
    }
  }
  *image = s.image;
  *image_w = s.width;
  *image_h = s.height;
  *width = w;
  *height = h;
  return w > 0 && h > 0;
}

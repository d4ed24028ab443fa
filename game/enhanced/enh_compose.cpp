// The composition of a window frame in the enhanced view: the camera, the
// scene and its raster, then the paste of the targets' samples over exactly
// those screen pixels that still show the game's 3D view and mirror.
#include "enhanced/enh_compose.h"

#include <cstdio>

#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_scene.h"
#include "gfx/gfx.h"
#include "gfx/vga.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;
constexpr int CUT_FIRST_COL = 168;  // the mirror's columns beside view rows 0..13
constexpr int CUT_LAST_COL = 255;
constexpr int CUT_LAST_ROW = 13;
constexpr int MIRROR_SCREEN_ROW = 11;
constexpr int MIRROR_SCREEN_COL = 168;

// The columns of the mirror's curved top (rows 0..4) and of its lower rows.
const uint8_t MIRROR_FIRST[ENH_MIRROR_ROWS] = {24, 8, 6, 5, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3};
const uint8_t MIRROR_LAST[ENH_MIRROR_ROWS] = {63, 79, 81, 82, 83, 84, 85, 85, 85, 85,
                                              85, 85, 85, 85, 85, 85, 85, 85, 84};

int log_file = -1;

// x blended towards y by t/256 in each 8-bit channel of 0x00RRGGBB: red and
// blue side by side in one word, green in another (no lane overflows into
// the next: 255 x 256 < 65536).
uint32_t blend(uint32_t x, uint32_t y, uint32_t t) {
  uint32_t u = 256 - t;
  uint32_t rb = ((y & 0xFF00FF) * t + (x & 0xFF00FF) * u) >> 8;
  uint32_t g = ((y & 0x00FF00) * t + (x & 0x00FF00) * u) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Palette entry a blended towards b by w, when they differ and w is not 0.
uint32_t pair_colour(const uint32_t *palette, uint32_t a, uint32_t b, uint32_t w) {
  uint32_t ca = palette[a & 0xFF], cb = palette[b & 0xFF];
  return ca != cb && w ? blend(ca, cb, w) : ca;
}

// A sample's colour before its fog: the pair, lit by the beam.
uint32_t sample_base(uint32_t word, uint32_t light, const uint32_t *palette) {
  uint32_t a = word & 0xFF, b = (word >> 8) & 0xFF, w = (word >> 16) & 0xFF;
  uint32_t c = pair_colour(palette, a, b, w);
  uint32_t s = light & 0xFF, m = (light >> 8) & 0xFF;
  if (s) c = blend(c, pair_colour(palette, m | a, m | b, w), s);
  return c;
}

// The last sample resolved: neighbouring samples mostly repeat it.
struct SampleCache {
  uint32_t word = 0, light = 0, colour = 0;
  bool have = false;
};

// The samples of one paste: the target's planes, the palette and the haze.
struct Samples {
  const uint32_t *colour;
  const uint16_t *light;  // none without a beam (every light word is 0 then)
  size_t width;
  const uint32_t *palette;
  uint32_t haze;
};

uint32_t resolve_one(const Samples &s, size_t at, SampleCache *cache) {
  uint32_t word = s.colour[at], light = s.light ? s.light[at] : 0;
  uint32_t key = word & 0xFFFFFF;  // the fog varies from sample to sample; the rest seldom
  if (!cache->have || key != cache->word || light != cache->light) {
    cache->word = key;
    cache->light = light;
    cache->colour = sample_base(word, light, s.palette);
    cache->have = true;
  }
  uint32_t f = word >> 24;
  return f ? blend(cache->colour, s.haze, f) : cache->colour;
}

// One output pixel: the mean of its AA x AA samples from `at`, taken at once
// when they are all alike.
template <int AA>
uint32_t resolve(const Samples &s, size_t at, SampleCache *cache) {
  uint32_t word = s.colour[at];
  uint16_t light = s.light ? s.light[at] : 0;
  bool alike = true;
  for (int b = 0; b < AA; b++)
    for (int a = 0; a < AA; a++) {
      size_t k = at + size_t(b) * s.width + size_t(a);
      alike = alike && s.colour[k] == word && (!s.light || s.light[k] == light);
    }
  if (alike) return resolve_one(s, at, cache);
  uint32_t red = 0, green = 0, blue = 0;
  for (int b = 0; b < AA; b++)
    for (int a = 0; a < AA; a++) {
      uint32_t c = resolve_one(s, at + size_t(b) * s.width + size_t(a), cache);
      red += c >> 16;
      green += (c >> 8) & 0xFF;
      blue += c & 0xFF;
    }
  constexpr uint32_t N = AA * AA;
  return (red / N) << 16 | (green / N) << 8 | (blue / N);
}

template <int AA>
void resolve_span(uint32_t *out, int count, const Samples &s, size_t at, SampleCache *cache) {
  for (int n = 0; n < count; n++) out[n] = resolve<AA>(s, at + size_t(n) * AA, cache);
}

// Game pixels `count` from (column, row) of the target onto the frame at
// game position (x, y): scale x scale output pixels each.
void paste_run(uint32_t *frame, int x, int y, const RenderTarget *t, int column, int row, int count,
               const uint32_t *palette, uint32_t haze, SampleCache *cache) {
  int sc = enh_scale, aa = enh_aa, k = sc * aa;
  if (count <= 0 || (column + count) * k > t->width || (row + 1) * k > t->height) return;
  Samples s = {t->colour, t->beam ? t->light : nullptr, size_t(t->width), palette, haze};
  size_t frame_w = size_t(SCREEN_W) * size_t(sc);
  for (int v = 0; v < sc; v++) {
    uint32_t *out = frame + (size_t(y) * size_t(sc) + size_t(v)) * frame_w + size_t(x) * size_t(sc);
    size_t at = size_t((row * sc + v) * aa) * s.width + size_t(column * k);
    int n = count * sc;
    switch (aa) {
      case 1: resolve_span<1>(out, n, s, at, cache); break;
      case 2: resolve_span<2>(out, n, s, at, cache); break;
      case 3: resolve_span<3>(out, n, s, at, cache); break;
      default: resolve_span<4>(out, n, s, at, cache); break;
    }
  }
}

// The runs of pasteable game pixels of a row, each pasted at once.
struct RunPaster {
  uint32_t *frame;
  const RenderTarget *t;
  const uint32_t *palette;
  uint32_t haze;
  int y, row;
  int start, x_start, run;
  SampleCache cache;
  RunPaster(uint32_t *f, const RenderTarget *target, const uint32_t *pal, uint32_t hz, int screen_row,
            int target_row)
      : frame(f), t(target), palette(pal), haze(hz), y(screen_row), row(target_row), start(-1),
        x_start(0), run(0) {}
  void add(int column, int x) {
    if (start >= 0 && column == start + run && x == x_start + run) {
      run++;
      return;
    }
    flush();
    start = column;
    x_start = x;
    run = 1;
  }
  void flush() {
    if (start >= 0) paste_run(frame, x_start, y, t, start, row, run, palette, haze, &cache);
    start = -1;
  }
};

struct PasteJob {
  uint32_t *frame;
  const RenderTarget *t;
  const uint32_t *palette;
  uint32_t haze;
  int columns;
  int compare;
};

uint8_t screen_byte(int row, int x) {
  return seg_rd8(GFX_VIDEO_SEG, uint16_t(row * SCREEN_W + x));
}

void paste_front_row(int r, void *context) {
  const PasteJob &j = *static_cast<const PasteJob *>(context);
  const EnhPresent &p = enh_present;
  int y = p.y0 + r;
  if (r < p.first_row || y > SCREEN_H - 1 || y < 0) return;
  RunPaster runs(j.frame, j.t, j.palette, j.haze, y, r);
  for (int i = 0; i < j.columns; i++) {
    int x = p.x0 + i;
    if (x < 0 || x >= SCREEN_W) continue;
    if ((j.compare == 1 && x >= 160) || (j.compare == 2 && x < 160)) continue;
    if (p.cut && r <= CUT_LAST_ROW && i >= CUT_FIRST_COL && i <= CUT_LAST_COL) continue;
    uint8_t shown = p.view[r * SCREEN_W + i];
    if (screen_byte(y, x) != shown || p.captured[r * SCREEN_W + i] != shown) continue;
    runs.add(i, x);
  }
  runs.flush();
}

void paste_mirror_row(int r, void *context) {
  const PasteJob &j = *static_cast<const PasteJob *>(context);
  RunPaster runs(j.frame, j.t, j.palette, j.haze, MIRROR_SCREEN_ROW + r, r);
  for (int k = MIRROR_FIRST[r]; k <= MIRROR_LAST[r]; k++) {
    if (enh_present.mirror[r * ENH_MIRROR_COLS + k] != screen_byte(MIRROR_SCREEN_ROW + r, MIRROR_SCREEN_COL + k))
      continue;
    runs.add(k, MIRROR_SCREEN_COL + k);
  }
  runs.flush();
}

}  // namespace

uint32_t enh_haze_rgb(const EnhFrame *f, const uint32_t *palette) {
  uint32_t word = enh_haze_colour(f);
  return pair_colour(palette, word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
}

void paste_block(uint32_t *frame, int x, int y, const RenderTarget *t, int column, int row,
                 const uint32_t *palette, uint32_t haze) {
  SampleCache cache;
  paste_run(frame, x, y, t, column, row, 1, palette, haze, &cache);
}

void enh_paste_front(uint32_t *frame, const RenderTarget *t, const EnhFrame *f,
                     const uint32_t *palette, uint32_t haze) {
  int k = t->k > 0 ? t->k : 1;
  int rows = enh_present.rows < f->view_rows ? enh_present.rows : f->view_rows;
  if (rows > ENH_VIEW_BYTES / SCREEN_W) rows = ENH_VIEW_BYTES / SCREEN_W;
  int columns = enh_present.width < t->width / k ? enh_present.width : t->width / k;
  if (columns > SCREEN_W) columns = SCREEN_W;
  PasteJob job = {frame, t, palette, haze, columns, enh_compare_mode()};
  if (rows > 0) host_parallel_for(rows, paste_front_row, &job);
}

void enh_paste_mirror(uint32_t *frame, const RenderTarget *t, const uint32_t *palette, uint32_t haze) {
  if (enh_compare_mode() == 1) return;
  PasteJob job = {frame, t, palette, haze, ENH_MIRROR_COLS, 0};
  host_parallel_for(ENH_MIRROR_ROWS, paste_mirror_row, &job);
}

int enh_compose(uint32_t *frame, const uint32_t *palette) {
  if (!enh_enabled() || !enh_present.shown || !enh_cur->valid) return 0;
  // The frame is 320 x 200 times the scale the compositor was set up with.
  if (vga_scale() != enh_scale) return 0;
  uint64_t start = host_time_ns();
  const EnhFrame *f = enh_cur;
  view_compute(start);
  enh_scene_build(f, &enh_view);
  enh_target_raster(&enh_front, f->ov_pixels, f->ov_pixel_count);
  if (f->mirror) enh_target_raster(&enh_mirror, f->ov_pixels, f->ov_pixel_count);
  uint32_t haze = enh_haze_rgb(f, palette);
  enh_paste_front(frame, &enh_front, f, palette, haze);
  if (enh_present.mirror_ok && f->mirror && enh_present.cut)
    enh_paste_mirror(frame, &enh_mirror, palette, haze);

  if (log_file < 0) log_file = host_log_open("HCD_ENH_LOG");
  if (log_file > 0) {
    uint64_t took = (host_time_ns() - start) / 1000;
    char line[256];
    snprintf(line, sizeof line,
             "%.4f frame %u x4 %.2f z4 %.2f h %.1f row %.2f prims %d us %u speed %d keys %02X brake %d "
             "thr %d wheel %d",
             double(start) / 1e9, unsigned(f->frame), enh_view.x4, enh_view.z4, enh_view.heading,
             enh_view.row, enh_front.prim_count, unsigned(took), int(ds_i16(ds::ground_speed)),
             unsigned(ds_u8(ds::kbd_drive_bits)), int(ds_u8(ds::brake_bits)), int(ds_u8(ds::throttle)),
             int(ds_u8(ds::wheel_pos)));
    host_log_line(log_file, line);
  }
  return 1;
}

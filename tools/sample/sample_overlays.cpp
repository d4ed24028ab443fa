// The sample game's resident pictures and the replay panel's texts.
//
// Each picture is drawn at rising levels of detail; the most detailed one
// whose runs still fit its pair count and whose file fits its block is
// kept, and its runs are cut into pieces until they number exactly the
// pairs the game paints.
#include "sample/sample_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>

#include "image/ds_map.h"
#include "sample/sample_canvas.h"
#include "sample/sample_pic.h"
#include "sample/sample_tables.h"

const sample_resident_shape SAMPLE_RESIDENT_SHAPES[SAMPLE_RES_COUNT] = {
    {378, 152, 8, 275},     // the top bar: its compass strip
    {5929, 160, 96, 4820},  // water, mode 19
    {4842, 160, 96, 3910},  // water, the other modes
    {1395, 248, 82, 890},   // the replay panel
    {9154, 320, 96, 7430},  // broken glass, mode 19
    {6625, 320, 96, 4980},  // broken glass, the other modes
};

namespace {

constexpr double PI = 3.14159265358979323846;

// EGA colours (the fixed colours 0..15 of every palette).
constexpr uint8_t BLACK = 0, BLUE = 1, CYAN = 3, RED = 4, LIGHT_GREY = 7, DARK_GREY = 8, LIGHT_BLUE = 9,
                  LIGHT_CYAN = 11, LIGHT_RED = 12, WHITE = 15;
// The view-buffer painter skips pixels of this colour.
constexpr uint8_t SEE_THROUGH = 15;

using art_fn = std::function<sample_canvas(int level)>;
constexpr int ART_LEVELS = 40;

std::vector<uint8_t> smallest_stream(const std::vector<uint8_t> &pairs) {
  std::vector<uint8_t> full = sample_lzw_encode(pairs), kept = sample_lzw_encode(pairs, SAMPLE_LZW_NO_RESET);
  return kept.size() < full.size() ? kept : full;
}

// The most detailed level of the art that fits the shape, as its file:
// the levels whose runs fit the pair count, from the most detailed down,
// until one's file fits the block.
std::vector<uint8_t> fitted_picture(const art_fn &art, const sample_resident_shape &shape, uint8_t colour_base) {
  std::vector<std::vector<uint8_t>> fitting;
  for (int level = 0; level <= ART_LEVELS; level++) {
    sample_canvas c = art(level);
    std::vector<uint8_t> pairs = sample_rle_encode(c.px, c.w, c.h, colour_base);
    if (pairs.size() / 2 > shape.pairs) break;
    fitting.push_back(pairs);
  }
  for (size_t i = fitting.size(); i-- > 0;) {
    std::vector<uint8_t> file = smallest_stream(sample_pairs_to_count(fitting[i], shape.pairs));
    if (file.size() <= shape.bytes) return file;
  }
  fprintf(stderr, "sample resident picture: no level fits %u pairs in %u bytes\n", unsigned(shape.pairs),
          unsigned(shape.bytes));
  abort();
}

// A repeatable stream of numbers for the art's irregular lines.
struct art_random {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  }
  double unit() { return next() / 32768.0; }  // 0 <= u < 1
};

void line(sample_canvas &c, double x1, double y1, double x2, double y2, uint8_t colour) {
  int steps = int(std::ceil(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)))) + 1;
  for (int i = 0; i <= steps; i++) {
    double t = double(i) / steps;
    c.put(int(std::lround(x1 + (x2 - x1) * t)), int(std::lround(y1 + (y2 - y1) * t)), colour);
  }
}

// ---- the top bar's compass strip ------------------------------------------------------------

// One whole turn in 128 columns, north at column 28, then east, south and
// west every 32 columns; the columns 0..23 come again at 128..151 so that
// the 24 shown columns never run off the strip.
constexpr int TURN_COLUMNS = 128, NORTH_COLUMN = 28;

struct compass_letter {
  int width;
  const char *rows[5];
};
const compass_letter LETTERS[4] = {
    {4, {"1001", "1101", "1011", "1001", "1001"}},     // N
    {3, {"111", "100", "110", "100", "111"}},          // E
    {3, {"011", "100", "010", "001", "110"}},          // S
    {5, {"10001", "10001", "10101", "10101", "01010"}},  // W
};

// A column of the strip at `u` columns into the turn, wherever it shows.
template <typename F>
void strip_columns(sample_canvas &c, int u, F put_column) {
  for (int x = (u % TURN_COLUMNS + TURN_COLUMNS) % TURN_COLUMNS; x < c.w; x += TURN_COLUMNS) put_column(x);
}

sample_canvas compass_strip(int level) {
  sample_canvas c(152, 8, BLACK);
  for (int k = 0; k < 4; k++) {
    const compass_letter &l = LETTERS[k];
    int left = NORTH_COLUMN + 32 * k - l.width / 2;
    uint8_t colour = k == 0 ? LIGHT_RED : WHITE;
    for (int row = 0; row < 5; row++)
      for (int i = 0; i < l.width; i++)
        if (l.rows[row][i] == '1') strip_columns(c, left + i, [&](int x) { c.put(x, 1 + row, colour); });
  }
  // Ticks under the letters: long ones at the four points, then the
  // half points, then short ones every 8 and dots every 4 columns.
  const int spacing[] = {32, 16, 8, 4};
  for (int step = 0; step < 4 && step <= level; step++)
    for (int u = 0; u < TURN_COLUMNS; u += spacing[step]) {
      uint8_t colour = step == 0 ? LIGHT_GREY : DARK_GREY;
      strip_columns(c, NORTH_COLUMN + u, [&](int x) {
        c.put(x, 7, colour);
        if (step < 2) c.put(x, 6, colour);
      });
    }
  return c;
}

// ---- the replay panel ------------------------------------------------------------------------

// The panel's picture lies at screen columns 56..303, rows 114..195.
constexpr int PANEL_X = 56, PANEL_Y = 114;

struct panel_art {
  sample_canvas c{248, 82, DARK_GREY};
  void fill(int x1, int x2, int y1, int y2, uint8_t colour) {
    c.fill(x1 - PANEL_X, x2 - PANEL_X, y1 - PANEL_Y, y2 - PANEL_Y, colour);
  }
  void put(int x, int y, uint8_t colour) { c.put(x - PANEL_X, y - PANEL_Y, colour); }
  // A sunken box: dark above and left, light below and right.
  void sunken(int x1, int x2, int y1, int y2, uint8_t inside) {
    fill(x1, x2, y1, y2, inside);
    fill(x1, x2, y1, y1, BLACK);
    fill(x1, x1, y1, y2, BLACK);
    fill(x1, x2, y2, y2, LIGHT_GREY);
    fill(x2, x2, y1, y2, LIGHT_GREY);
  }
  // A key cap: light grey, lit above and left, shadowed below and right.
  void key_cap(int x1, int x2, int y1, int y2) {
    fill(x1, x2, y1, y2, LIGHT_GREY);
    fill(x1, x2, y1, y1, WHITE);
    fill(x1, x1, y1, y2, WHITE);
    fill(x1 + 1, x2, y2, y2, BLACK);
    fill(x2, x2, y1 + 1, y2, BLACK);
  }
  // Unlit lamps of a display: dots every other pixel of its middle rows.
  void unlit_dots(int x1, int x2, int y1, int y2) {
    for (int y = y1; y <= y2; y += 2)
      for (int x = x1 + (y & 2) / 2; x <= x2; x += 2) put(x, y, RED);
  }
};

// Transport symbols, each 9 pixels high around row `mid`.
void play_symbol(panel_art &p, int x, int mid, uint8_t colour) {
  for (int i = 0; i < 5; i++) p.fill(x + i, x + i, mid - 4 + i, mid + 4 - i, colour);
}
void rewind_symbol(panel_art &p, int x, int mid, uint8_t colour) {
  for (int k = 0; k < 2; k++)
    for (int i = 0; i < 5; i++) p.fill(x + 5 * k + 4 - i, x + 5 * k + 4 - i, mid - 4 + i, mid + 4 - i, colour);
}
void forward_symbol(panel_art &p, int x, int mid, uint8_t colour) {
  play_symbol(p, x, mid, colour);
  play_symbol(p, x + 5, mid, colour);
}

sample_canvas replay_panel(int level) {
  panel_art p;
  p.fill(PANEL_X, 303, PANEL_Y, PANEL_Y, BLACK);  // the frame's inner line goes on
  // The tape counter across the top: a scale of ticks over a red line.
  p.sunken(62, 297, 117, 130, BLACK);
  p.fill(66, 293, 124, 124, LIGHT_RED);
  for (int x = 66; x <= 293; x += 8) p.fill(x, x, 121, 127, x % 32 == 2 ? LIGHT_RED : RED);
  // The slot where F9 shows "PAUSE", and the transport symbols beside it.
  p.sunken(69, 114, 133, 146, DARK_GREY);
  rewind_symbol(p, 130, 139, LIGHT_GREY);
  p.fill(158, 160, 135, 143, LIGHT_GREY);  // pause
  p.fill(164, 166, 135, 143, LIGHT_GREY);
  play_symbol(p, 182, 139, WHITE);
  p.fill(200, 208, 135, 143, LIGHT_GREY);  // stop
  forward_symbol(p, 222, 139, LIGHT_GREY);
  p.fill(250, 254, 137, 141, LIGHT_RED);  // the recording lamp
  // The keys, their names printed on the caps and under them.
  p.key_cap(69, 90, 150, 161);
  p.key_cap(117, 146, 150, 161);
  p.key_cap(173, 194, 150, 161);
  p.key_cap(229, 250, 150, 161);
  // A speaker grille on the right.
  int grille_rows = std::min(level, 10);
  for (int r = 0; r < grille_rows; r++)
    for (int x = 276; x <= 297; x += 3) p.put(x + (r & 1), 150 + 3 * r, BLACK);
  // The two text fields: a display and a key each.
  p.sunken(60, 106, 181, 194, BLACK);
  p.key_cap(109, 129, 181, 194);
  p.sunken(132, 252, 181, 194, BLACK);
  p.key_cap(261, 290, 181, 194);
  if (level > 10) {
    p.unlit_dots(63, 103, 184, 191);
    p.unlit_dots(135, 249, 184, 191);
  }
  return p.c;
}

// ---- water over the windscreen -------------------------------------------------------------------

// Water running down the glass: ripples of blue and cyan, with white where
// it foams, dithered between its shades. Every wave repeats after the
// picture's 96 rows, so the rolling picture joins up. `level` widens the
// dithered bands.
sample_canvas water(int level) {
  const uint8_t ramp[] = {BLUE, LIGHT_BLUE, CYAN, LIGHT_CYAN, WHITE};
  const double bayer[2][2] = {{0.125, 0.625}, {0.875, 0.375}};
  double hard = std::max(0.0, 0.5 - level * 0.02);  // fractions this close to a shade take it
  sample_canvas c(160, 96, BLUE);
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      double v = double(y) / c.h;
      // Streams running down the glass, swaying, with ripples crossing them.
      double sway = 0.3 * std::sin(2 * PI * (v + x / 150.0));
      double s = 1.7 + 1.1 * std::sin(2 * PI * (x / 29.0 + sway)) + 0.45 * std::sin(2 * PI * (x / 11.0 - 2 * v)) +
                 0.35 * std::sin(2 * PI * (3 * v + x / 53.0));
      s = std::min(3.999, std::max(0.0, s));
      int shade = int(s);
      double f = s - shade;
      if (f < hard) f = 0;
      else if (f > 1 - hard) f = 1;
      c.put(x, y, ramp[f > bayer[y & 1][x & 1] ? shade + 1 : shade]);
    }
  return c;
}

// ---- the broken windscreen -------------------------------------------------------------------------

// Cracks running out from where the windscreen was hit, rings of cracks
// around it, and the crazed glass close to it (`level` widens that).
sample_canvas broken_glass(int level) {
  sample_canvas c(320, 96, SEE_THROUGH);
  const double cx = 206, cy = 40;
  double crazed = 4 + 1.2 * level;
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      double d = std::hypot(x - cx, (y - cy) * 1.2);
      uint32_t grain = uint32_t(x * 7 + y * 13 + (x * y) % 5);
      if (d < crazed && ((x + y) & 1) == 0 && grain % 3 != 0) c.put(x, y, d < crazed * 0.6 ? LIGHT_GREY : DARK_GREY);
    }
  art_random rnd{20241};
  constexpr int RAYS = 26;
  double ray_x[RAYS][6], ray_y[RAYS][6];
  for (int k = 0; k < RAYS; k++) {
    double a = 2 * PI * (k + 0.5 * rnd.unit()) / RAYS;
    double x = cx, y = cy;
    for (int seg = 0; seg < 6; seg++) {
      a += (rnd.unit() - 0.5) * 0.5;
      double len = 14 + 30 * rnd.unit() + 6 * seg;
      double nx = x + std::cos(a) * len, ny = y + std::sin(a) * len * 0.8;
      line(c, x, y, nx, ny, LIGHT_GREY);
      if (seg > 1) line(c, x + 1, y, nx + 1, ny, DARK_GREY);  // the wider cracks throw a shadow
      ray_x[k][seg] = nx, ray_y[k][seg] = ny;
      if (seg > 0 && rnd.unit() < 0.5) {  // a short crack branching off
        double b = a + (rnd.unit() < 0.5 ? -1 : 1) * (0.5 + 0.6 * rnd.unit()), blen = 8 + 16 * rnd.unit();
        line(c, x, y, x + std::cos(b) * blen, y + std::sin(b) * blen * 0.8, DARK_GREY);
      }
      x = nx, y = ny;
    }
  }
  // The rings join neighbouring rays, here and there.
  for (int seg = 0; seg < 4; seg++)
    for (int k = 0; k < RAYS; k++)
      if (rnd.unit() < 0.7) {
        int n = (k + 1) % RAYS;
        line(c, ray_x[k][seg], ray_y[k][seg], ray_x[n][seg], ray_y[n][seg], LIGHT_GREY);
      }
  c.fill(int(cx) - 2, int(cx) + 2, int(cy) - 2, int(cy) + 2, BLACK);  // the hole
  return c;
}

const art_fn ARTS[SAMPLE_RES_COUNT] = {compass_strip, water, water, replay_panel, broken_glass, broken_glass};

}  // namespace

std::vector<uint8_t> sample_resident_picture(int which) {
  // Made once: every sample folder a program writes holds the same files.
  static std::vector<uint8_t> made[SAMPLE_RES_COUNT];
  if (made[which].empty()) {
    // The cockpit paints the top bar with the car's colours at 128: its
    // fixed colours are stored 128 below the ones shown.
    uint8_t base = which == SAMPLE_RES_TOP_BAR ? 128 : 0;
    made[which] = fitted_picture(ARTS[which], SAMPLE_RESIDENT_SHAPES[which], base);
  }
  return made[which];
}

// ---- the replay panel's texts ----------------------------------------------------------------------

namespace {

constexpr uint8_t LINE_END = 128, RECORD_END = 170;

struct panel_line {
  uint8_t column, row;
  const char *text;
};

// Records of lines (column, row, characters, an end byte), one after the
// other; the last line of each record ends with 170.
std::vector<uint8_t> panel_records(std::initializer_list<std::initializer_list<panel_line>> records) {
  std::vector<uint8_t> v;
  for (const auto &record : records) {
    size_t n = 0;
    for (const panel_line &l : record) {
      v.push_back(l.column);
      v.push_back(l.row);
      for (const char *ch = l.text; *ch; ch++) v.push_back(uint8_t(*ch));
      v.push_back(++n == record.size() ? RECORD_END : LINE_END);
    }
  }
  return v;
}

void put_records(sample_image *img, uint16_t at, const std::vector<uint8_t> &records) {
  sample_put_bytes(img, sample_ds_image_offset(at), records.data(), records.size());
}

}  // namespace

void sample_put_overlays(sample_image *img) {
  // The text fields of row 23: the left one's display and key while no
  // replay plays (the chase view), the right one's while a replay plays.
  put_records(img, ds::replay_texts_driving, panel_records({{{8, 23, "CHASE"}}, {{14, 23, "F5"}}}));
  put_records(img, ds::replay_texts_replay, panel_records({{{17, 23, "INSTANT REPLAY"}}, {{33, 23, "F10"}}}));
  // The keys' names under the caps, then on them.
  put_records(img, ds::replay_texts_keys,
              panel_records({{{8, 21, "PAUSE"}, {14, 21, "REPLAY"}, {21, 21, "CHASE"}, {27, 21, "COCKPIT"}},
                             {{9, 19, "F9"}, {15, 19, "F10"}, {22, 19, "F5"}, {29, 19, "F6"}}}));
}

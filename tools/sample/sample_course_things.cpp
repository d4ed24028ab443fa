// Vehicle models, the sample cars' models and the sprite file of the
// sample courses.
#include "sample/sample_course_things.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sample/sample_course_model.h"

// ---- vehicles ------------------------------------------------------------------------------

namespace {

void put16(std::vector<uint8_t> &v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

// A box from (x0, y0, z0) to (x1, y1, z1): its four sides and its top.
void box(cell_model &m, int x0, int x1, int y0, int y1, int z0, int z1, uint8_t side, uint8_t top, uint8_t ends) {
  cm_point c[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
  for (int i = 0; i < 4; i++) {
    cm_point a = c[i], b = c[(i + 1) % 4];
    uint8_t colour = i % 2 ? ends : side;
    m.quad(K_VEHICLE, colour, colour, {a.x, y0, a.z}, {b.x, y0, b.z}, {b.x, y1, b.z}, {a.x, y1, a.z});
  }
  m.quad(K_VEHICLE, top, top, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1});
}

// The lamps come first: each frame's recolouring stops at the first face
// of another class.
void lamps(cell_model &m, const sample_car_shape &c) {
  const int lamp_z = c.width - 12;
  for (int sign : {-1, 1}) {
    int z = sign * lamp_z;
    m.quad(K_HEAD_LAMP, C_HEAD_LAMP, C_HEAD_LAMP, {c.length + 1, 16, z - 8}, {c.length + 1, 16, z + 8},
           {c.length + 1, 28, z + 8}, {c.length + 1, 28, z - 8});
  }
  for (int sign : {-1, 1}) {
    int z = sign * lamp_z;
    m.quad(K_TAIL_LAMP, C_TAIL_LAMP, C_TAIL_LAMP, {-c.length - 1, 20, z - 8}, {-c.length - 1, 20, z + 8},
           {-c.length - 1, 28, z + 8}, {-c.length - 1, 28, z - 8});
  }
}

// A police car's beacon on its roof: a light bar, its top, front and back.
// Its faces follow the lamps, ahead of every face that is never recoloured.
void beacon(cell_model &m, const sample_car_shape &c, int top) {
  const int x0 = (c.cabin_back + c.cabin_front) / 2 - 8, x1 = x0 + 16, half = c.width - 8, lit = top + 10;
  m.quad(K_BEACON, C_PAINT_BLUE, C_PAINT_BLUE, {x0, lit, -half}, {x1, lit, -half}, {x1, lit, half}, {x0, lit, half});
  for (int x : {x0, x1})
    m.quad(K_BEACON, C_PAINT_BLUE, C_PAINT_BLUE, {x, top, -half}, {x, top, half}, {x, lit, half}, {x, lit, -half});
}

cell_model car_near(const sample_car_shape &c, bool with_beacon) {
  cell_model m;
  lamps(m, c);
  if (with_beacon) beacon(m, c, c.roof);
  box(m, -c.length, c.length, 8, c.body, -c.width, c.width, c.paint, c.paint, c.paint);
  // The cabin: roof, windscreen, rear window and side windows.
  int w = c.width - 6;
  m.quad(K_VEHICLE, c.paint, c.paint, {c.cabin_back, c.roof, -w}, {c.cabin_front, c.roof, -w}, {c.cabin_front, c.roof, w},
         {c.cabin_back, c.roof, w});
  m.quad(K_VEHICLE, C_GLASS, C_GLASS, {c.cabin_front, c.roof, -w}, {c.screen_front, c.body, -w},
         {c.screen_front, c.body, w}, {c.cabin_front, c.roof, w});
  m.quad(K_VEHICLE, C_GLASS, C_GLASS, {c.cabin_back, c.roof, -w}, {c.cabin_back - 16, c.body, -w},
         {c.cabin_back - 16, c.body, w}, {c.cabin_back, c.roof, w});
  for (int sign : {-1, 1})
    m.quad(K_VEHICLE, C_GLASS, C_GLASS, {c.cabin_back - 16, c.body, sign * w}, {c.screen_front, c.body, sign * w},
           {c.cabin_front, c.roof, sign * w}, {c.cabin_back, c.roof, sign * w});
  // Wheels: short thick lines on both sides.
  for (int x : {-c.length * 2 / 3, c.length * 2 / 3})
    for (int sign : {-1, 1}) m.line(K_VEHICLE, C_TYRE, {x - 10, 8, sign * (c.width + 1)}, {x + 10, 8, sign * (c.width + 1)}, 2);
  return m;
}

cell_model car_far(const sample_car_shape &c, bool with_beacon) {
  cell_model m;
  if (with_beacon) beacon(m, c, c.roof);
  box(m, -c.length, c.length, 0, c.body, -c.width, c.width, c.paint, c.paint, c.paint);
  m.quad(K_VEHICLE, C_GLASS, C_GLASS, {c.cabin_back, c.roof, -c.width}, {c.cabin_front, c.roof, -c.width},
         {c.cabin_front, c.roof, c.width}, {c.cabin_back, c.roof, c.width});
  return m;
}

std::vector<uint8_t> car_bytes(const sample_car_shape &c, bool with_beacon = false) {
  return vehicle_model{car_near(c, with_beacon), car_far(c, with_beacon)}.bytes();
}

// A van or a lorry: a cab in front of a tall box.
std::vector<uint8_t> truck_bytes(int length, int box_top, uint8_t cab, uint8_t load) {
  cell_model n, f;
  sample_car_shape lamp_shape = {length, 40, 0, 0, 0, 0, 0, cab};
  lamps(n, lamp_shape);
  int split = length - 70;
  box(n, split, length, 8, 64, -40, 40, cab, cab, cab);
  n.quad(K_VEHICLE, C_GLASS, C_GLASS, {length + 1, 40, -34}, {length + 1, 40, 34}, {length + 1, 60, 34}, {length + 1, 60, -34});
  box(n, -length, split - 4, 8, box_top, -42, 42, load, load, load);
  for (int x : {-length * 2 / 3, split + 30})
    for (int sign : {-1, 1}) n.line(K_VEHICLE, C_TYRE, {x - 12, 8, sign * 43}, {x + 12, 8, sign * 43}, 2);
  box(f, -length, length, 0, box_top, -42, 42, load, cab, load);
  return vehicle_model{n, f}.bytes();
}

// ---- the train ----

// A car of the train (its front along +X): a long body on two bogies, a
// row of windows down each side; the locomotive has its cab's windscreen
// and head lamps in front, the last carriage its tail lamps behind.
enum class train_car { locomotive, carriage, last_carriage };
constexpr int TRAIN_HALF_LENGTH = 240, TRAIN_HALF_WIDTH = 44, TRAIN_FLOOR = 24, TRAIN_ROOF = 150;

std::vector<uint8_t> train_bytes(train_car kind) {
  const int l = TRAIN_HALF_LENGTH, w = TRAIN_HALF_WIDTH, floor = TRAIN_FLOOR, roof = TRAIN_ROOF;
  bool loco = kind == train_car::locomotive;
  uint8_t paint = loco ? C_PAINT_RED : C_PAINT_GREEN, ends = loco ? C_PAINT_YELLOW : C_CONCRETE;
  cell_model n, f;
  for (int sign : {-1, 1}) {  // lamps first: the recolouring stops at the first other face
    if (loco) n.point(K_HEAD_LAMP, C_HEAD_LAMP, {l + 1, floor + 24, sign * (w - 12)}, 1);
    if (kind == train_car::last_carriage) n.point(K_TAIL_LAMP, C_TAIL_LAMP, {-l - 1, floor + 24, sign * (w - 12)}, 1);
  }
  box(n, -l, l, floor, roof, -w, w, paint, C_ROCK, ends);
  // Windows: the cab's windscreen, or a row down each side.
  if (loco) {
    n.quad(K_VEHICLE, C_GLASS, C_GLASS, {l + 1, 96, -w + 8}, {l + 1, 96, w - 8}, {l + 1, 132, w - 8}, {l + 1, 132, -w + 8});
    for (int sign : {-1, 1})
      n.quad(K_VEHICLE, C_GLASS, C_GLASS, {l - 80, 96, sign * (w + 1)}, {l - 16, 96, sign * (w + 1)},
             {l - 16, 132, sign * (w + 1)}, {l - 80, 132, sign * (w + 1)});
    n.line(K_VEHICLE, C_PAINT_YELLOW, {-l + 20, 60, w + 1}, {l - 100, 60, w + 1}, 1);
  } else {
    const int windows = 5, span = (2 * l - 80) / windows;
    for (int sign : {-1, 1})
      for (int i = 0; i < windows; i++) {
        int x0 = -l + 40 + i * span + 8, x1 = x0 + span - 16;
        n.quad(K_VEHICLE, C_GLASS, C_GLASS, {x0, 88, sign * (w + 1)}, {x1, 88, sign * (w + 1)}, {x1, 124, sign * (w + 1)},
               {x0, 124, sign * (w + 1)});
      }
  }
  // The bogies: thick dark lines under both ends.
  for (int x : {-l + 60, l - 60})
    for (int sign : {-1, 1}) n.line(K_VEHICLE, C_TYRE, {x - 36, 10, sign * w}, {x + 36, 10, sign * w}, 2);
  box(f, -l, l, 0, roof, -w, w, paint, C_ROCK, ends);
  return vehicle_model{n, f}.bytes();
}

// ---- scenery objects (in the cell models' format) ----

// The lighthouse's lamp and beam, standing at the lamp: the beam's first
// two vertices, its far end, are what the lighthouse's turn moves round
// the lamp every frame.
std::vector<uint8_t> lighthouse_beam_bytes() {
  cell_model m;
  const int reach = SAMPLE_BEAM_LENGTH * 16, spread = 48;
  m.tri(K_DECOR, C_YELLOW, C_WHITE, {reach, -spread, 0}, {reach, spread, 0}, {0, 0, 0});
  m.point(K_DECOR, C_LAMP, {0, 0, 0}, 3);
  return m.bytes();
}

// A level crossing's half barrier, standing at the foot of its post: two
// warning lights (the first faces, recoloured while the gate is down), the
// arm (the third face: its first two vertices are the arm's end, which the
// gate's update swings, its fourth the pivot whose height it reads), then
// the post, the lights' board and the crossing sign above them.
std::vector<uint8_t> crossing_gate_bytes() {
  cell_model m;
  const int p = SAMPLE_GATE_PIVOT_Y, lamps = p + 72, sign_low = p + 104, sign_high = p + 152;
  for (int x : {-14, 14}) m.point(K_CROSSING_LAMP, C_TAIL_LAMP, {x, lamps, -4}, 1);
  double a = SAMPLE_GATE_OPEN_ANGLE * 2 * 3.14159265358979323846 / 65536;
  int reach = int(std::lround(SAMPLE_GATE_ARM * std::sin(a))), rise = int(std::lround(SAMPLE_GATE_ARM * std::cos(a)));
  m.quad(K_DECOR, C_BANNER_RED, C_BANNER_WHITE, {-reach, p + rise, 0}, {-reach + 8, p + rise + 8, 0}, {8, p + 8, 0},
         {0, p, 0});
  m.line(K_WALL, C_WHITE, {0, 0, 2}, {0, sign_high, 2}, 1);
  m.quad(K_DECOR, C_BLACK, C_BLACK, {-28, lamps - 14, 0}, {28, lamps - 14, 0}, {28, lamps + 14, 0}, {-28, lamps + 14, 0});
  m.line(K_DECOR, C_WHITE, {-28, sign_low, -2}, {28, sign_high, -2}, 1);
  m.line(K_DECOR, C_WHITE, {-28, sign_high, -2}, {28, sign_low, -2}, 1);
  return m.bytes();
}

}  // namespace

std::vector<uint8_t> sample_vehicle_models_file() {
  const sample_car_shape police = {74, 30, 26, 46, -30, 16, 42, C_POLICE_BLUE};
  const sample_car_shape police_estate = {78, 30, 26, 48, -60, 16, 42, C_POLICE_BLUE};  // its roof runs to the back
  const std::vector<uint8_t> models[] = {
      car_bytes({62, 28, 26, 46, -42, 8, 32, C_PAINT_GREEN}),    // hatchback
      truck_bytes(80, 80, C_PAINT_WHITE, C_PAINT_WHITE),         // van
      truck_bytes(128, 112, C_PAINT_ORANGE, C_CARGO),            // lorry
      car_bytes(police, true),                                   // police
      car_bytes({68, 28, 26, 46, -38, 12, 36, C_PAINT_YELLOW}),  // taxi
      train_bytes(train_car::locomotive),
      train_bytes(train_car::carriage),
      train_bytes(train_car::last_carriage),
      lighthouse_beam_bytes(),
      crossing_gate_bytes(),
      car_bytes(police_estate, true),
  };
  constexpr int MODELS = int(std::size(models));
  // Directory entries by model number, each the offset of one of the models.
  int slot[64];
  for (int &s : slot) s = 0;
  slot[VEHICLE_VAN] = 1, slot[VEHICLE_LORRY] = 2, slot[VEHICLE_POLICE] = 3, slot[VEHICLE_POLICE_ESTATE] = 10;
  slot[VEHICLE_TAXI] = 4, slot[VEHICLE_LOCOMOTIVE] = 5, slot[VEHICLE_CARRIAGE] = 6, slot[VEHICLE_LAST_CARRIAGE] = 7;
  slot[OBJECT_LIGHTHOUSE] = 8, slot[OBJECT_GATE] = 9;
  std::vector<uint8_t> v(128, 0);
  uint16_t at[MODELS];
  for (int i = 0; i < MODELS; i++) {
    at[i] = uint16_t(v.size());
    v.insert(v.end(), models[i].begin(), models[i].end());
  }
  for (int i = 0; i < 64; i++) put16(v, size_t(2 * i), at[slot[i]]);
  return v;
}

std::vector<uint8_t> sample_car_model_file(const sample_car_shape &shape) { return car_bytes(shape); }

// ---- sprites ---------------------------------------------------------------------------------------

namespace {

struct picture {
  int w, h;
  std::vector<uint8_t> px;
  picture(int width, int height) : w(width), h(height), px(size_t(width * height), 0) {}
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y * w + x)] = c;
  }
  void rect(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) put(x, y, c);
  }
  // An ellipse around (cx, cy), shaded darker towards the bottom right.
  void blob(double cx, double cy, double rx, double ry, uint8_t light, uint8_t mid, uint8_t dark) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy > 1) continue;
        double shade = dx + dy;
        put(x, y, shade < -0.5 ? light : shade < 0.5 ? mid : dark);
      }
  }
};

picture tree() {
  picture p(24, 32);
  p.rect(10, 20, 13, 31, SP_TRUNK);
  p.rect(12, 20, 13, 31, SP_TRUNK_DARK);
  p.blob(12, 11, 11.5, 11, SP_LEAF_LIGHT, SP_LEAF, SP_LEAF_DARK);
  p.blob(7, 15, 6, 5, SP_LEAF_LIGHT, SP_LEAF, SP_LEAF_DARK);
  p.blob(17, 15, 6, 5, SP_LEAF, SP_LEAF, SP_LEAF_DARK);
  return p;
}

picture fir(int w, int h) {
  picture p(w, h);
  p.rect(w / 2 - 1, h - 5, w / 2, h - 1, SP_TRUNK_DARK);
  for (int y = 0; y < h - 4; y++) {
    int half = (y % 8 + y / 2) * w / (2 * h) + 1;
    for (int x = w / 2 - half; x < w / 2 + half; x++) p.put(x, y, x < w / 2 ? SP_FIR_LIGHT : SP_FIR);
  }
  return p;
}

picture disc(int w, int h, uint8_t face, uint8_t edge) {
  picture p(w, h);
  p.blob(w / 2.0, h / 2.0, w / 2.0, h / 2.0, face, face, edge);
  return p;
}

// The moon by day, a crescent: of the disc 11/8 of the sprite's width, what
// a disc over its right part (from 5/8 of the width on) leaves lit, which all
// lies inside the sprite.
picture crescent(int w, int h, uint8_t face) {
  picture p(w, h);
  double q = w / 8.0, ry = h / 2.0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double u = (y + 0.5 - ry) / ry;
      double outer = (x + 0.5 - 5.5 * q) / (5.5 * q), inner = (x + 0.5 - 10 * q) / (5 * q);
      if (outer * outer + u * u < 1 && inner * inner + u * u >= 1) p.put(x, y, face);
    }
  return p;
}

picture bush(int w, int h) {
  picture p(w, h);
  p.blob(w / 2.0, h * 0.6, w / 2.0, h * 0.6, SP_LEAF_LIGHT, SP_LEAF, SP_LEAF_DARK);
  return p;
}

picture signpost() {
  picture p(12, 16);
  p.rect(5, 6, 6, 15, SP_POST);
  p.rect(0, 0, 11, 6, SP_SIGN_WHITE);
  p.rect(1, 1, 10, 5, SP_SIGN_BLUE);
  p.rect(3, 3, 8, 3, SP_SIGN_WHITE);
  return p;
}

picture cloud() {
  picture p(40, 12);
  p.blob(12, 7, 11, 5, SP_CLOUD, SP_CLOUD, SP_CLOUD_SHADE);
  p.blob(24, 5, 12, 5, SP_CLOUD, SP_CLOUD, SP_CLOUD_SHADE);
  p.blob(31, 8, 8, 4, SP_CLOUD, SP_CLOUD_SHADE, SP_CLOUD_SHADE);
  return p;
}

picture haystack() {
  picture p(16, 10);
  p.blob(8, 7, 8, 7, SP_HAY, SP_HAY, SP_HAY_DARK);
  return p;
}

picture flowers() {
  picture p(10, 4);
  for (int x = 0; x < 10; x++) p.put(x, 2 + x % 2, SP_GRASS);
  for (int x = 1; x < 10; x += 3) p.put(x, x % 2, x % 4 == 1 ? SP_FLOWER_RED : SP_FLOWER_YELLOW);
  return p;
}

picture animal(int w, int h, uint8_t body, uint8_t patch) {
  picture p(w, h);
  p.rect(2, h / 3, w - 4, h * 2 / 3, body);
  p.rect(w / 3, h / 3, w / 2, h / 2, patch);
  p.rect(w - 4, h / 4, w - 1, h / 2, body);
  for (int x : {3, w - 6}) p.rect(x, h * 2 / 3, x, h - 1, patch);
  return p;
}

picture small(int w, int h, uint8_t a, uint8_t b) {
  picture p(w, h);
  p.rect(0, 0, w - 1, h - 1, a);
  p.rect(0, h / 2, w - 1, h - 1, b);
  return p;
}

// The sprite of each number, its width in the world (vertex units) and its
// scale class (0 scaled, 1 one size).
struct sprite_def {
  picture pic;
  int world_width;
  int scale_class;
};

std::vector<sprite_def> sprite_defs() {
  std::vector<sprite_def> d;
  d.push_back({picture(1, 1), 0, 1});                                        // 0: none
  d.push_back({bush(8, 6), 60, 0});                                          // 1 dust
  d.push_back({small(6, 4, SP_ROCK, SP_ROCK_DARK), 40, 0});                  // 2 stone
  d.push_back({signpost(), 60, 0});                                          // 3 small sign
  d.push_back({crescent(8, 11, SP_SUN), 0, 1});                              // 4 the moon by day
  d.push_back({disc(14, 11, SP_MOON, SP_MOON_EDGE), 0, 1});                  // 5 the full moon at night
  d.push_back({disc(6, 6, 0, SP_SHADOW), 60, 1});                            // 6..8 a crash's pieces
  d.push_back({small(8, 4, SP_RED, SP_RED), 60, 1});
  d.push_back({small(6, 4, SP_GLASS, SP_METAL), 40, 1});
  d.push_back({tree(), 220, 0});                                             // 9 tree
  d.push_back({fir(16, 32), 140, 0});                                        // 10 fir
  d.push_back({bush(16, 10), 100, 0});                                       // 11 bush
  d.push_back({signpost(), 80, 0});                                          // 12 signpost
  d.push_back({cloud(), 1600, 0});                                           // 13 cloud
  d.push_back({small(8, 4, SP_SHADOW, SP_SHADOW), 30, 0});                   // 14 bird
  d.push_back({disc(6, 6, SP_GLOW, SP_GLOW), 30, 1});                        // 15 lamp glow
  d.push_back({small(32, 3, SP_RED, SP_SIGN_WHITE), 300, 0});                // 16 gate arm
  d.push_back({haystack(), 100, 0});                                         // 17 haystack
  d.push_back({flowers(), 50, 0});                                           // 18 flowers
  d.push_back({bush(10, 7), 60, 0});                                         // 19 small bush
  d.push_back({disc(12, 8, SP_ROCK, SP_ROCK_DARK), 80, 0});                  // 20 rock
  d.push_back({small(3, 10, SP_POST, SP_TRUNK_DARK), 12, 0});                // 21 fence post
  d.push_back({bush(8, 6), 30, 0});                                          // 22 tall grass
  d.push_back({fir(8, 10), 30, 0});                                          // 23 reeds
  d.push_back({small(4, 6, SP_SIGN_WHITE, SP_ROCK), 16, 0});                 // 24 milestone
  d.push_back({small(4, 8, SP_RED, SP_POST), 16, 0});                        // 25 mailbox
  d.push_back({animal(16, 10, SP_COW_WHITE, SP_COW_BLACK), 120, 0});         // 26 cow
  d.push_back({animal(10, 7, SP_WOOL, SP_COW_BLACK), 70, 0});                // 27 sheep
  d.push_back({fir(10, 16), 40, 0});                                         // 28 scarecrow
  d.push_back({fir(12, 18), 80, 0});                                         // 29 young fir
  d.push_back({small(12, 5, SP_TRUNK, SP_TRUNK_DARK), 70, 0});               // 30 bench
  d.push_back({small(10, 3, SP_POST, SP_SIGN_WHITE), 60, 0});                // 31 knocked over
  return d;
}

constexpr uint16_t SPRITE_FILE_ROOM = 0x8902 - 0x2500;

}  // namespace

// Header words: 0, start and end of the pixel data, number of sprites; an
// 8-byte record per sprite number from 1 (size, row table, row sizes); the
// tables; the pixels of each row, trimmed to a width centred in the sprite;
// then the remap table of the pixel values outside the 256-colour mode.
std::vector<uint8_t> sample_sprite_file() {
  std::vector<sprite_def> defs = sprite_defs();
  std::vector<uint8_t> v(size_t(8 * SAMPLE_SPRITES), 0);
  std::vector<uint8_t> pixels;
  std::vector<std::pair<size_t, size_t>> row_at;  // (table place, pixel place) fixed up below
  for (int n = 1; n < SAMPLE_SPRITES; n++) {
    const picture &p = defs[size_t(n)].pic;
    put16(v, size_t(8 * n), uint16_t(p.w | p.h << 8));
    size_t rows = v.size(), sizes = rows + size_t(2 * p.h);
    v.resize(sizes + size_t(2 * p.h), 0);
    put16(v, size_t(8 * n + 2), uint16_t(rows));
    put16(v, size_t(8 * n + 4), uint16_t(sizes));
    for (int y = 0; y < p.h; y++) {
      int margin = p.w;
      for (int x = 0; x < p.w / 2; x++) {
        if (p.px[size_t(y * p.w + x)] || p.px[size_t(y * p.w + p.w - 1 - x)]) {
          margin = x;
          break;
        }
      }
      margin = std::min(margin, p.w / 2);
      int width = p.w - 2 * margin;
      row_at.push_back({rows + size_t(2 * y), pixels.size()});
      v[sizes + size_t(2 * y)] = uint8_t(width & 0x3F);
      for (int x = margin; x < margin + width; x++) pixels.push_back(p.px[size_t(y * p.w + x)]);
    }
  }
  size_t start = v.size();
  for (const auto &[table, at] : row_at) put16(v, table, uint16_t(start + at));
  v.insert(v.end(), pixels.begin(), pixels.end());
  put16(v, 2, uint16_t(start));
  put16(v, 4, uint16_t(v.size()));
  put16(v, 6, SAMPLE_SPRITES);
  for (int c = 0; c < 256; c++) {
    uint8_t rgb[3], ega = uint8_t(c & 15);
    if (c >= SP_LEAF_DARK && c <= SP_LAST) sample_sprite_colour(uint8_t(c), rgb, &ega);
    v.push_back(ega);
  }
  if (v.size() > SPRITE_FILE_ROOM) {
    fprintf(stderr, "sample sprite file: %zu bytes\n", v.size());
    abort();
  }
  return v;
}

void sample_sprite_colour(uint8_t index, uint8_t rgb[3], uint8_t *ega) {
  struct colour {
    uint8_t r, g, b, ega;
  };
  static const colour colours[] = {
      {6, 22, 6, 2},    {12, 34, 10, 2},  {24, 46, 16, 10}, {4, 18, 10, 2},   {10, 28, 16, 2},
      {26, 16, 8, 6},   {16, 10, 5, 6},   {54, 46, 20, 14}, {40, 30, 12, 6},  {58, 12, 12, 12},
      {62, 56, 10, 14}, {36, 34, 32, 7},  {22, 20, 20, 8},  {63, 60, 28, 14}, {63, 44, 8, 14},
      {56, 58, 60, 15}, {40, 42, 46, 7},  {62, 62, 63, 15}, {48, 50, 56, 7},  {8, 20, 52, 1},
      {60, 60, 60, 15}, {34, 30, 26, 8},  {56, 10, 8, 4},   {60, 60, 58, 15}, {6, 6, 8, 0},
      {20, 40, 12, 2},  {63, 54, 30, 14}, {36, 48, 58, 11}, {42, 42, 46, 7},  {56, 56, 50, 15},
      {10, 12, 10, 0},
  };
  const colour &c = colours[index - SP_LEAF_DARK];
  rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
  *ega = c.ega;
}

void sample_sprite_leg_data(uint8_t attributes[48], uint16_t successors[48]) {
  std::vector<sprite_def> defs = sprite_defs();
  for (int n = 0; n < 48; n++) {
    successors[n] = uint16_t(n);
    attributes[n] = 0;
    if (n == 0 || n >= SAMPLE_SPRITES) continue;
    // The world size makes a picture of p pixels appear w wide: at scale 1
    // (step 23) it stands 1.58 sizes away and a pixel column spans 1/326.
    const sprite_def &d = defs[size_t(n)];
    int size = d.world_width ? int(std::lround(206.0 * d.world_width / d.pic.w / 64)) : 1;
    attributes[n] = uint8_t(std::clamp(size, 1, 31) << 3 | d.scale_class);
  }
}

void sample_debris_flight(int8_t dx[3], int8_t dz[3], uint8_t heights[36]) {
  // Each piece leaves with its own speed up and sideways; gravity takes 2.6
  // height units a frame off the speed, and by the last frame they are down.
  const int8_t x[3] = {-3, 2, 4}, z[3] = {2, -4, 1};
  const double up[3] = {14.3, 12.5, 14.0};
  for (int j = 0; j < 3; j++) {
    dx[j] = x[j];
    dz[j] = z[j];
    for (int f = 0; f < 12; f++) {
      double y = up[j] * f - 1.3 * f * f;
      heights[3 * f + j] = uint8_t(std::clamp(int(std::lround(y)), 0, 255));
    }
  }
}

// ---- pre-scaling ----------------------------------------------------------------------------------

// Eight shrinking steps up to full size (23), then three enlarging ones for
// the sprites nearer than their own size: 1 1/3, 1 2/3 and twice the size.
const uint8_t SAMPLE_SCALE_STEPS[SAMPLE_SCALE_COUNT] = {2, 5, 8, 11, 14, 17, 20, 23, 31, 39, 47};

void sample_scale_pattern(int step, uint8_t record[10]) {
  int n = step % 24 + 1;
  int columns = int(std::lround(56.0 * n / 24));
  for (int i = 0; i < 10; i++) record[i] = 0;
  for (int j = 0; j < 56; j++)
    if ((j + 1) * columns / 56 > j * columns / 56) record[j / 8] |= uint8_t(0x80 >> (j % 8));
  uint32_t rows = 0;
  for (int i = 0; i < 24; i++)
    if ((i + 1) * n / 24 > i * n / 24) rows |= 1u << (23 - i);
  record[7] = uint8_t(rows), record[8] = uint8_t(rows >> 8), record[9] = uint8_t(rows >> 16);
}

void sample_sprite_version_map(uint8_t map[49]) {
  for (int want = 0; want < 49; want++) {
    int best = 0;
    for (int i = 0; i < SAMPLE_SCALE_COUNT; i++)
      if (std::abs(SAMPLE_SCALE_STEPS[i] - want) < std::abs(SAMPLE_SCALE_STEPS[best] - want)) best = i;
    map[want] = uint8_t(best);
  }
}

namespace {

// Rows (or columns) a step keeps of `count`, as the patterns give them.
int kept(int step, int count, bool columns) {
  uint8_t r[10];
  sample_scale_pattern(step, r);
  int n = 0;
  for (int i = 0; i < count; i++) {
    bool bit = columns ? r[(i % 56) / 8] & (0x80 >> (i % 8)) : (r[9] << 16 | r[8] << 8 | r[7]) >> (23 - i % 24) & 1;
    n += step < 24 ? bit : 1 + bit;
  }
  return n;
}

}  // namespace

uint32_t sample_sprite_prescaled_size() {
  std::vector<sprite_def> defs = sprite_defs();
  uint32_t total = 2 * SAMPLE_SPRITES;
  for (int n = 1; n < SAMPLE_SPRITES; n++) {
    const picture &p = defs[size_t(n)].pic;
    total += 2 * SAMPLE_SCALE_COUNT;
    std::vector<int> steps(SAMPLE_SCALE_STEPS, SAMPLE_SCALE_STEPS + SAMPLE_SCALE_COUNT);
    if (defs[size_t(n)].scale_class == 1) steps = {23};
    int last_height = -1;
    for (int s : steps) {
      int w = kept(s, p.w, true), h = kept(s, p.h, false);
      if (h == last_height) continue;
      last_height = h;
      total += uint32_t(3 + p.h + w * h);
    }
  }
  return total;
}

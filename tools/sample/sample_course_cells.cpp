// The cell models of the sample courses: ground, roads with their markings,
// bridges, hills, buildings and trees.
#include "sample/sample_course_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int H = CELL_HALF;
constexpr int W = ROAD_HALF;
constexpr int GROUND = 0;       // fields lie level with the road beside them
constexpr int WATER_Y = -96;    // water lies this far below the banks
constexpr int SHORE = 320;      // width of a shore's slope
constexpr int CREST = 96;       // height of a crest (and depth of a dip)
constexpr int EDGE_LINE = W;    // edge lines along the road's edges
constexpr int FINISH_HALF = 256, TRIGGER_HALF = 512;
constexpr int DEAD_END_Z = -1024;
// The ground is laid in pieces: the face under the camera surrounds the
// viewer and is filled around it with straight screen edges, and a face
// reaching from behind the camera to far ahead wraps round the view; short
// pieces keep both to the bottom rows. Road pieces and the ground beside a
// road are this long along it; open ground comes in larger squares.
constexpr int PIECE = 256;
constexpr int FIELD_PIECE = 1024;
constexpr int CORNER_PIECE = 512;  // the ground in the corners of a junction
constexpr int VERGE = 96;          // the verge beside a road
constexpr int CURVE_SEGMENTS = 8;
// The railway: a rail this far either side of a track's centre and this
// high, sleepers this long (half) every step, the bed of stones this wide
// (half) about the line's centre.
constexpr int RAIL_GAUGE = 24, RAIL_TOP = 4, RAIL_SLEEPER = 44, RAIL_SLEEPER_STEP = 512;
constexpr int RAIL_BED = RAIL_TRACK + 128;  // a quarter turn in steps of 11.25 degrees
constexpr double PI = 3.14159265358979323846;

// Sprite numbers of the stage's sprite file, with their contact class.
constexpr uint16_t SPR_TREE = 0x6000 | 9, SPR_FIR = 0x6000 | 10, SPR_SIGN = 0x6000 | 12;
constexpr uint16_t SPR_HAY = 0x2000 | 17, SPR_FLOWERS = 18, SPR_BUSH = 0x2000 | 19, SPR_ROCK = 0x6000 | 20;
constexpr uint16_t SPR_CLOUD = 0x40 | 13;  // drifts along Z
constexpr uint16_t SPR_YOUNG_FIR = 0x2000 | 29, SPR_MILESTONE = 24;

int round_int(double v) { return int(std::lround(v)); }

// ---- heights -----------------------------------------------------------------------

bool profiled(const cell_plan &s) {
  return s.feature == cm_feature::crest || s.feature == cm_feature::dip || s.feature == cm_feature::ramp;
}

// Breaks along z at which the ground's slope may change.
std::vector<int> z_breaks(const cell_plan &s) {
  int n = s.feature == cm_feature::ramp ? 2 : profiled(s) ? 8 : 1;
  std::vector<int> z;
  for (int i = 0; i <= n; i++) z.push_back(-H + 2 * H * i / n);
  return z;
}

// The stops from z0 to z1 (both ends): the ground's breaks and every
// `step` from the cell's south edge.
std::vector<int> stops(const cell_plan &s, int z0, int z1, int step) {
  std::vector<int> out = {z0, z1};
  for (int z : z_breaks(s))
    if (z > z0 && z < z1) out.push_back(z);
  for (int z = -H + step; z < H; z += step)
    if (z > z0 && z < z1) out.push_back(z);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

int cell_road_height(const cell_plan &s, int z) {
  double t = double(z + H) / (2 * H);
  switch (s.feature) {
    case cm_feature::ramp: return round_int(s.ramp_south + (s.ramp_north - s.ramp_south) * t);
    case cm_feature::crest: return round_int(CREST * (1 - std::cos(2 * PI * t)) / 2);
    case cm_feature::dip: return -round_int(CREST * (1 - std::cos(2 * PI * t)) / 2);
    default: return 0;
  }
}

std::string cell_plan::key() const {
  char buf[96];
  snprintf(buf, sizeof buf, "t%d r%d s%d f%d b%d d%d ramp%d,%d v%d side%d p%d rail%d", int(terrain), int(road),
           road_sides, int(feature), int(building), drop_sides, ramp_south, ramp_north, variant, roadside,
           roadside_posts ? 1 : 0, rail_sides);
  return buf;
}

namespace {

// A place in the cell for a piece of scenery built in its own frame: at
// (x, z), its front (+z of its frame) turned by quarter turns (1 = facing east).
struct frame {
  int x, z, q;
  cm_point at(int bx, int by, int bz) const {
    switch (q & 3) {
      case 1: return {x + bz, by, z - bx};
      case 2: return {x - bx, by, z - bz};
      case 3: return {x - bz, by, z + bx};
      default: return {x + bx, by, z + bz};
    }
  }
};

struct builder {
  const cell_plan &s;
  cell_model m;

  int h(int z) const { return cell_road_height(s, z); }
  cm_point road(int x, int z, int dy = 0) const { return {x, h(z) + dy, z}; }
  cm_point ground(int x, int z) const { return {x, h(z) + GROUND, z}; }

  // ---- ground ----------------------------------------------------------------------

  void ground_piece(cm_class k, uint8_t a, uint8_t b, int x0, int x1, int z0, int z1) {
    m.quad(k, a, b, ground(x0, z0), ground(x1, z0), ground(x1, z1), ground(x0, z1), true);
  }

  // Ground between x0 and x1 and z0 and z1 in pieces of `step` both ways.
  void ground_area(cm_class k, uint8_t a, uint8_t b, int x0, int x1, int z0, int z1, int step_x, int step_z) {
    std::vector<int> xs = stops(cell_plan{}, x0, x1, step_x), zs = stops(s, z0, z1, step_z);
    for (size_t i = 0; i + 1 < zs.size(); i++)
      for (size_t j = 0; j + 1 < xs.size(); j++) ground_piece(k, a, b, xs[j], xs[j + 1], zs[i], zs[i + 1]);
  }

  // Open ground: the whole cell.
  void field(cm_class k, uint8_t a, uint8_t b) { ground_area(k, a, b, -H, H, -H, H, FIELD_PIECE, FIELD_PIECE); }

  // Grass beside a road running north-south from z0 to z1 on the side
  // `sign`, with its verge; never under the road.
  void roadside_ground(int sign, int z0, int z1) {
    const int bands[3] = {W, W + VERGE, H};
    for (int i = 0; i < 2; i++) {
      int x0 = sign * bands[i], x1 = sign * bands[i + 1];
      uint8_t b = i == 0 ? C_SAND : C_GRASS;
      ground_area(K_GRASS, C_GRASS, b, std::min(x0, x1), std::max(x0, x1), z0, z1, 2 * H, PIECE);
    }
  }

  // A point of the ground on a ray from the south-east corner.
  cm_point ray_point(double deg, double r) const {
    double a = deg * PI / 180;
    return {round_int(H - r * std::cos(a)), GROUND, round_int(-H + r * std::sin(a))};
  }
  // How far the ray reaches inside the cell.
  static double ray_reach(double deg) {
    double a = deg * PI / 180, c = std::cos(a), n = std::sin(a);
    return std::min(c > 1e-9 ? 2 * H / c : 1e9, n > 1e-9 ? 2 * H / n : 1e9);
  }

  // The ground inside and outside a curve, in rings between its rays.
  void curve_ground() {
    const double inner[4] = {0, (H - W - VERGE) / 2.0, double(H - W - VERGE), double(H - W)};
    for (int j = 0; j < CURVE_SEGMENTS; j++) {
      double a0 = 90.0 * j / CURVE_SEGMENTS, a1 = 90.0 * (j + 1) / CURVE_SEGMENTS;
      for (int i = 0; i < 3; i++) {
        uint8_t b = i == 2 ? C_SAND : C_GRASS;
        if (i == 0) m.tri(K_GRASS, C_GRASS, b, {H, GROUND, -H}, ray_point(a1, inner[1]), ray_point(a0, inner[1]), true);
        else m.quad(K_GRASS, C_GRASS, b, ray_point(a0, inner[i]), ray_point(a0, inner[i + 1]), ray_point(a1, inner[i + 1]),
                    ray_point(a1, inner[i]), true);
      }
      auto outer = [&](double a, int i) {
        double near = H + W + VERGE, far = ray_reach(a);
        const double r[4] = {double(H + W), near, (near + far) / 2, far};
        return ray_point(a, r[i]);
      };
      for (int i = 0; i < 3; i++) {
        uint8_t b = i == 0 ? C_SAND : C_GRASS;
        m.quad(K_GRASS, C_GRASS, b, outer(a0, i), outer(a1, i), outer(a1, i + 1), outer(a0, i + 1), true);
      }
    }
  }

  // The ground around the road of a road cell.
  void road_ground() {
    bool west = s.road_sides & SIDE_W;
    switch (s.road_sides) {
      case SIDE_N | SIDE_S:
        if (s.rail_sides) {  // the railway's bed crosses the ground beside the road
          for (int sign : {-1, 1}) {
            roadside_ground(sign, -H, -RAIL_BED);
            roadside_ground(sign, RAIL_BED, H);
            int x0 = sign * W, x1 = sign * H;
            ground_area(K_ROUGH, C_ROCK, C_EARTH, std::min(x0, x1), std::max(x0, x1), -RAIL_BED, RAIL_BED, CORNER_PIECE,
                        2 * RAIL_BED);
          }
          break;
        }
        roadside_ground(-1, -H, H);
        roadside_ground(1, -H, H);
        break;
      case SIDE_N:
        roadside_ground(-1, -H, H);
        roadside_ground(1, -H, H);
        ground_area(K_GRASS, C_GRASS, C_GRASS, -W, W, -H, DEAD_END_Z, 2 * H, PIECE);
        break;
      case SIDE_S | SIDE_E: curve_ground(); break;
      case SIDE_N | SIDE_S | SIDE_E:
      case SIDE_N | SIDE_E | SIDE_S | SIDE_W:
        for (int z : {-1, 1}) {
          int z0 = z < 0 ? -H : W, z1 = z < 0 ? -W : H;
          ground_area(K_GRASS, C_GRASS, C_GRASS, W, H, z0, z1, CORNER_PIECE, CORNER_PIECE);
          if (west) ground_area(K_GRASS, C_GRASS, C_GRASS, -H, -W, z0, z1, CORNER_PIECE, CORNER_PIECE);
        }
        if (!west) roadside_ground(-1, -H, H);
        break;
      default: field(K_GRASS, C_GRASS, C_GRASS); break;
    }
  }

  // A vertical face along a side, from the ground's edge down to the
  // ground of a cell `drop` lower, or down to this cell's own level ground.
  void side_face(uint8_t side, int drop, bool to_level, uint8_t a, uint8_t b) {
    std::vector<cm_point> edge;  // points along the side, the ground's breaks included
    switch (side) {
      case SIDE_N: edge = {{-H, 0, H}, {H, 0, H}}; break;
      case SIDE_S: edge = {{-H, 0, -H}, {H, 0, -H}}; break;
      default:
        for (int z : stops(s, -H, H, s.road == cm_road::none ? 2 * H : PIECE)) edge.push_back({side == SIDE_E ? H : -H, 0, z});
    }
    for (size_t i = 0; i + 1 < edge.size(); i++) {
      cm_point t0 = ground(edge[i].x, edge[i].z), t1 = ground(edge[i + 1].x, edge[i + 1].z);
      cm_point b0 = t0, b1 = t1;
      b0.y = to_level ? GROUND : t0.y - drop;
      b1.y = to_level ? GROUND : t1.y - drop;
      if (t0.y == b0.y && t1.y == b1.y) continue;
      if (t0.y == b0.y) m.tri(K_DECOR, a, b, t0, t1, b1);
      else if (t1.y == b1.y) m.tri(K_DECOR, a, b, t0, t1, b0);
      else m.quad(K_DECOR, a, b, t0, t1, b1, b0);
    }
  }

  void banks() {
    for (uint8_t side : {SIDE_N, SIDE_E, SIDE_S, SIDE_W})
      if (s.drop_sides & side) side_face(side, LEVEL_STEP, false, C_EARTH, C_ROCK);
  }

  // The sides of a ramp stand above the level cells beside it.
  void ramp_skirts() {
    for (uint8_t side : {SIDE_E, SIDE_W}) side_face(side, 0, true, C_EARTH, C_GRASS);
  }

  void water() {
    for (int z = -H; z < H; z += FIELD_PIECE)
      for (int x = -H; x < H; x += FIELD_PIECE)
        m.quad(K_WATER, C_WATER, C_WATER, {x, WATER_Y, z}, {x + FIELD_PIECE, WATER_Y, z},
               {x + FIELD_PIECE, WATER_Y, z + FIELD_PIECE}, {x, WATER_Y, z + FIELD_PIECE}, true);
    for (uint8_t side : {SIDE_N, SIDE_E, SIDE_S, SIDE_W}) {
      if (!(s.drop_sides & side)) continue;
      frame f{0, 0, side == SIDE_N ? 0 : side == SIDE_E ? 1 : side == SIDE_S ? 2 : 3};
      for (int x = -H; x < H; x += CORNER_PIECE)
        m.quad(K_GRASS, C_SAND, C_SAND, f.at(x, GROUND, H), f.at(x + CORNER_PIECE, GROUND, H),
               f.at(x + CORNER_PIECE, WATER_Y, H - SHORE), f.at(x, WATER_Y, H - SHORE), true);
    }
    int v = s.variant;
    for (int i = 0; i < 3; i++) {  // foam of small waves
      int x = -1200 + 1100 * i + 200 * (v % 3), z = -900 + 700 * ((i + v) % 3);
      m.line(K_DECOR, C_WHITE, {x, WATER_Y, z}, {x + 360, WATER_Y, z + 40});
    }
  }

  void furrows(uint8_t colour, int count) {
    for (int i = 0; i < count; i++) {
      int x = -H + 2 * H * (2 * i + 1) / (2 * count);
      m.line(K_DECOR, colour, ground(x, -H + 128), ground(x, H - 128));
    }
  }

  void mound() {
    const int base = 1200, top = 480;
    cm_point peak = {0, top, 0};
    cm_point c[4] = {{-base, GROUND, -base}, {base, GROUND, -base}, {base, GROUND, base}, {-base, GROUND, base}};
    for (int i = 0; i < 4; i++)
      m.tri(K_GRASS, i % 2 ? C_ROCK : C_GRASS, C_ROCK, c[i], c[(i + 1) % 4], peak, true);
    m.sprite(SPR_ROCK, {-1500, GROUND, 1300});
    m.sprite(SPR_BUSH, {1400, GROUND, -1500});
  }

  // ---- trees and sprites ------------------------------------------------------------------

  void tree(int x, int z, int size) {
    int y = h(z) + GROUND;
    m.line(K_WALL, C_EARTH, {x, y, z}, {x, y + 3 * size / 4, z}, 1);
    int r = 4 * size / 5, low = y + size / 2, wide = y + size + size / 4, top = y + 2 * size + size / 2;
    m.quad(K_DECOR, C_FOREST, C_GRASS, {x - r, wide, z}, {x, low, z}, {x + r, wide, z}, {x, top, z});
    m.quad(K_DECOR, C_FOREST, C_FOREST, {x, wide, z - r}, {x, low, z}, {x, wide, z + r}, {x, top, z});
  }

  void forest() {
    static const int spots[2][14][2] = {
        {{-1600, -1500}, {-700, -1700}, {300, -1300}, {1200, -1650}, {1700, -700}, {700, -500}, {-300, -400},
         {-1300, -300}, {-1700, 600}, {-800, 900}, {200, 600}, {1100, 400}, {-1200, 1700}, {900, 1600}},
        {{-1400, -1700}, {-300, -1400}, {800, -1700}, {1600, -1200}, {-1700, -600}, {-600, -500}, {500, -300},
         {1500, -100}, {-1200, 500}, {0, 700}, {1000, 900}, {-1600, 1500}, {-400, 1700}, {1500, 1700}},
    };
    for (const auto &p : spots[s.variant & 1]) tree(p[0], p[1], 144 + (p[0] * 3 + p[1] + 8192) % 5 * 16);
    m.sprite(SPR_TREE, ground(-600, 1300));
    m.sprite(SPR_FIR, ground(1300, -1100));
    m.sprite(SPR_BUSH, ground(-200, -1000));  // optional: its first byte is above 17
  }

  // A hedgerow along a line on the ground.
  void hedge(int x0, int z0, int x1, int z1) {
    cm_point a = ground(x0, z0), b = ground(x1, z1);
    m.quad(K_DECOR, C_FOREST, C_GRASS, a, b, {b.x, b.y + 32, b.z}, {a.x, a.y + 32, a.z});
  }

  // A wooden fence: two rails on posts.
  void fence(int x0, int z0, int x1, int z1) {
    cm_point a = ground(x0, z0), b = ground(x1, z1);
    for (int y : {16, 32}) m.line(K_DECOR, C_EARTH, {a.x, a.y + y, a.z}, {b.x, b.y + y, b.z});
    const int posts = 4;
    for (int i = 0; i <= posts; i++) {
      cm_point p = ground(x0 + (x1 - x0) * i / posts, z0 + (z1 - z0) * i / posts);
      m.line(K_DECOR, C_EARTH, p, {p.x, p.y + 40, p.z});
    }
  }

  // Telegraph poles with their wire.
  void poles(int x, int z0, int z1) {
    const int top = 256, step = 1024;
    cm_point last{};
    for (int z = z0; z <= z1; z += step) {
      cm_point foot = ground(x, z), head = {foot.x, foot.y + top, foot.z};
      m.line(K_WALL, C_EARTH, foot, head, 1);
      m.line(K_DECOR, C_BLACK, {head.x - 40, head.y - 16, head.z}, {head.x + 40, head.y - 16, head.z});
      if (z != z0) m.line(K_DECOR, C_BLACK, last, head);
      last = head;
    }
  }

  // Hedgerows on the north and west edges: fields side by side make a
  // patchwork.
  void field_edges() {
    hedge(-H + 60, H - 60, H - 60, H - 60);
    hedge(-H + 60, -H + 60, -H + 60, H - 60);
  }

  void field_sprites() {
    int v = s.variant;
    if (s.terrain == cm_terrain::crops) {
      m.sprite(SPR_HAY, ground(-900 + 300 * v, 700));
      m.sprite(SPR_HAY, ground(1100, -800 + 200 * v));
    } else if (s.terrain == cm_terrain::grass) {
      if (v) tree(-800, 600, 176);
      m.sprite(SPR_FLOWERS, ground(-1200 + 400 * v, -900));
      m.sprite(SPR_BUSH, ground(1300, 1100 - 500 * v));
    }
    if (v == 1) m.sprite(SPR_CLOUD, {0, 1680, 0});
  }

  // ---- roads --------------------------------------------------------------------------

  cm_class road_class() const {
    switch (s.road) {
      case cm_road::gravel: return K_GRAVEL;
      case cm_road::cobbles: return K_COBBLES;
      case cm_road::bridge: return K_DECK;
      default: return K_ROAD;
    }
  }
  uint8_t road_colour_b() const {
    switch (s.road) {
      case cm_road::gravel: return C_ROCK;
      case cm_road::cobbles: return C_ROCK;
      case cm_road::bridge: return C_CONCRETE;
      default: return C_ASPHALT;
    }
  }
  uint8_t road_colour_a() const {
    switch (s.road) {
      case cm_road::gravel: return C_EARTH;
      case cm_road::cobbles: return C_CONCRETE;
      case cm_road::bridge: return C_CONCRETE;
      default: return C_ASPHALT;
    }
  }

  // The road between two z along x0..x1, split where the ground bends.
  void road_run(int x0, int x1, int z0, int z1, cm_class k, uint8_t a, uint8_t b) {
    std::vector<int> z = stops(s, z0, z1, PIECE);
    for (size_t i = 0; i + 1 < z.size(); i++)
      m.quad(k, a, b, road(x0, z[i]), road(x1, z[i]), road(x1, z[i + 1]), road(x0, z[i + 1]), true);
  }
  void road_run(int z0, int z1) { road_run(-W, W, z0, z1, road_class(), road_colour_a(), road_colour_b()); }

  // A line along the road at x, in the road's pieces.
  void edge_line(int x, int z0, int z1) {
    std::vector<int> z = stops(s, z0, z1, PIECE);
    for (size_t i = 0; i + 1 < z.size(); i++) m.line(K_DECOR, C_WHITE, road(x, z[i]), road(x, z[i + 1]));
  }

  void edge_lines(int z0, int z1) {
    if (s.road != cm_road::asphalt) return;
    for (int x : {-EDGE_LINE, EDGE_LINE}) edge_line(x, z0, z1);
  }

  void centre_dash(int z0, int z1) {
    if (s.road == cm_road::asphalt) m.line(K_DECOR, C_WHITE, road(0, z0), road(0, z1));
  }

  // A straight road north to south with its zone in the middle: the finish
  // line, a weather trigger, or none.
  void straight() {
    int zone = 0;
    cm_class zone_class = K_ROAD;
    switch (s.feature) {
      case cm_feature::finish: zone = FINISH_HALF, zone_class = K_FINISH; break;
      case cm_feature::rain: zone = TRIGGER_HALF, zone_class = K_RAIN; break;
      case cm_feature::snow: zone = TRIGGER_HALF, zone_class = K_SNOW; break;
      case cm_feature::wind: zone = TRIGGER_HALF, zone_class = K_WIND; break;
      default: break;
    }
    if (!zone) {
      road_run(-H, H);
      edge_lines(-H, H);
    } else {
      road_run(-H, -zone);
      road_run(zone, H);
      edge_lines(-H, -zone);
      edge_lines(zone, H);
      if (zone_class == K_FINISH) finish_line();
      else trigger_zone(zone, zone_class);
    }
    centre_dash(-1408, -640);
    centre_dash(640, 1408);
  }

  // The trigger looks like the road it lies on: wet, snowy or windswept.
  void trigger_zone(int zone, cm_class k) {
    uint8_t b = k == K_RAIN ? C_WATER : k == K_SNOW ? C_WHITE : C_ASPHALT;
    road_run(-W, W, -zone, zone, k, C_ASPHALT, b);
    m.sprite(SPR_SIGN, {W + 160, 0, -zone - 400});
  }

  void finish_line() {
    const int columns = 6, rows = 2, cw = 2 * W / columns, rh = FINISH_HALF;
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < columns; c++) {
        int x0 = -W + c * cw, z0 = -FINISH_HALF + r * rh;
        uint8_t colour = (r + c) % 2 ? C_WHITE : C_BLACK;
        m.quad(K_FINISH, colour, colour, road(x0, z0), road(x0 + cw, z0), road(x0 + cw, z0 + rh), road(x0, z0 + rh), true);
      }
    // The banner over the road on two posts.
    const int post = W + 160, low = 160, high = 232, squares = 8;
    for (int x : {-post, post}) m.line(K_WALL, C_WHITE, {x, 0, 0}, {x, high, 0}, 2);
    for (int i = 0; i < squares; i++) {
      int x0 = -post + 2 * post * i / squares, x1 = -post + 2 * post * (i + 1) / squares;
      uint8_t top = i % 2 ? C_BANNER_WHITE : C_BANNER_RED, bottom = i % 2 ? C_BANNER_RED : C_BANNER_WHITE;
      int mid = (low + high) / 2;
      m.quad(K_DECOR, top, top, {x0, mid, 0}, {x1, mid, 0}, {x1, high, 0}, {x0, high, 0});
      m.quad(K_DECOR, bottom, bottom, {x0, low, 0}, {x1, low, 0}, {x1, mid, 0}, {x0, mid, 0});
    }
  }

  void dead_end() {
    road_run(DEAD_END_Z, H);
    edge_lines(DEAD_END_Z, H);
    centre_dash(640, 1408);
    if (s.feature == cm_feature::start) m.line(K_DECOR, C_WHITE, road(-EDGE_LINE, 128), road(EDGE_LINE, 128), 1);
    // A barrier where the road begins.
    const int bx = W + 60, top = 48;
    m.quad(K_WALL, C_BANNER_RED, C_BANNER_WHITE, {-bx, 16, DEAD_END_Z}, {bx, 16, DEAD_END_Z}, {bx, top, DEAD_END_Z},
           {-bx, top, DEAD_END_Z});
    for (int x : {-bx, bx}) m.line(K_WALL, C_WHITE, {x, 0, DEAD_END_Z}, {x, top, DEAD_END_Z}, 1);
  }

  cm_point arc(int r, double deg, int dy = 0) const {
    double a = deg * PI / 180;
    return {round_int(H - r * std::cos(a)), dy, round_int(-H + r * std::sin(a))};
  }

  // A quarter turn from the south side to the east side around the cell's
  // south-east corner.
  void curve() {
    const int segments = CURVE_SEGMENTS;
    for (int i = 0; i < segments; i++) {
      double a0 = 90.0 * i / segments, a1 = 90.0 * (i + 1) / segments;
      m.quad(road_class(), road_colour_a(), road_colour_b(), arc(H - W, a0), arc(H + W, a0), arc(H + W, a1),
             arc(H - W, a1), true);
    }
    if (s.road != cm_road::asphalt) return;
    for (int r : {H - EDGE_LINE, H + EDGE_LINE})
      for (int i = 0; i < segments; i++) m.line(K_DECOR, C_WHITE, arc(r, 90.0 * i / segments), arc(r, 90.0 * (i + 1) / segments));
    m.line(K_DECOR, C_WHITE, arc(H, 12), arc(H, 34));
    m.line(K_DECOR, C_WHITE, arc(H, 56), arc(H, 78));
  }

  // A side road leaving east (and west for a crossing).
  void branch(int sign) {
    for (int x = W; x < H; x += PIECE) {
      int xa = sign * x, xb = sign * std::min(x + PIECE, H);
      m.quad(road_class(), road_colour_a(), road_colour_b(), {xa, 0, -W}, {xb, 0, -W}, {xb, 0, W}, {xa, 0, W}, true);
      if (s.road == cm_road::asphalt)
        for (int z : {-EDGE_LINE, EDGE_LINE}) m.line(K_DECOR, C_WHITE, {xa, 0, z}, {xb, 0, z});
    }
    if (s.road != cm_road::asphalt) return;
    m.line(K_DECOR, C_WHITE, {sign * 640, 0, 0}, {sign * 1408, 0, 0});
    m.sprite(SPR_SIGN, {sign * (W + 200), 0, W + 200});
  }

  void junction() {
    bool west = s.road_sides & SIDE_W;
    road_run(-H, H);
    centre_dash(-1408, -640);
    centre_dash(640, 1408);
    if (s.road == cm_road::asphalt) {  // edge lines broken where the side roads join
      for (int x : {-EDGE_LINE, EDGE_LINE}) {
        bool open = x > 0 || west;
        if (!open) {
          edge_line(x, -H, H);
          continue;
        }
        edge_line(x, -H, -W);
        edge_line(x, W, H);
      }
    }
    branch(1);
    if (west) branch(-1);
  }

  void roads() {
    switch (s.road_sides) {
      case SIDE_N | SIDE_S: straight(); break;
      case SIDE_S | SIDE_E: curve(); break;
      case SIDE_N | SIDE_S | SIDE_E:
      case SIDE_N | SIDE_E | SIDE_S | SIDE_W: junction(); break;
      case SIDE_N: dead_end(); break;
      default: break;
    }
  }

  // Stone walls on both sides, in short pieces so that the car meets the
  // piece it touches.
  void walls() {
    const int x = W + 180, top = 40, piece = 256;
    for (int sign : {-1, 1})
      for (int z = -H; z < H; z += piece) {
        cm_point a = road(sign * x, z), b = road(sign * x, z + piece);
        m.quad(K_WALL, C_ROCK, C_CONCRETE, a, b, {b.x, b.y + top, b.z}, {a.x, a.y + top, a.z});
      }
  }

  // The deck carries the road and a walkway on each side (off the road to
  // the car), behind railings.
  void bridge() {
    const int walk = W + 100, rail_top = 40, deck = 32, walk_end = H - 240;
    for (int sign : {-1, 1}) {
      int x0 = sign * W, x1 = sign * walk;
      for (int z = -walk_end; z < walk_end; z += CORNER_PIECE) {
        int z1 = std::min(z + CORNER_PIECE, walk_end);
        m.quad(K_GRASS, C_CONCRETE, C_CONCRETE, {x0, 0, z}, {x1, 0, z}, {x1, 0, z1}, {x0, 0, z1}, true);
      }
      m.quad(K_DECOR, C_CONCRETE, C_ROCK, {x1, 0, -walk_end}, {x1, 0, walk_end}, {x1, -deck, walk_end}, {x1, -deck, -walk_end});
      m.line(K_WALL, C_WHITE, {x1, rail_top, -walk_end}, {x1, rail_top, walk_end});
      for (int z = -1536; z <= 1536; z += 1024) m.line(K_WALL, C_WHITE, {x1, 0, z}, {x1, rail_top, z});
    }
    for (int z : {-900, 900})
      m.quad(K_DECOR, C_CONCRETE, C_ROCK, {-W, WATER_Y, z}, {W, WATER_Y, z}, {W, -deck, z}, {-W, -deck, z});
  }

  // What stands beside a plain road: trees and a fence, or telegraph poles
  // and a hedge.
  void roadside() {
    if (!s.roadside || s.feature != cm_feature::none) return;
    const int near = W + 360, far = W + 600;
    if (s.road_sides == (SIDE_N | SIDE_S)) {
      if (s.roadside == 1) {
        for (int z : {-1536, -512, 512, 1536}) tree(-far, z, 160 + (z & 0x300) / 16);
        fence(near, -H, near, H);
        m.sprite(SPR_BUSH, ground(near + 240, -1024));
        m.sprite(SPR_YOUNG_FIR, ground(near + 520, 1024));
      } else {
        poles(-near, -1536, 1536);
        hedge(near, -H, near, H);
        m.sprite(SPR_TREE, ground(near + 560, s.variant ? 1024 : -1024));
        m.sprite(SPR_MILESTONE, ground(-W - 140, 0));
      }
    } else if (s.road_sides == (SIDE_S | SIDE_E)) {
      if (s.roadside == 1) {
        for (double a : {15.0, 45.0, 75.0}) {
          cm_point p = arc(H + far, a);
          tree(p.x, p.z, 176);
        }
        cm_point bush = arc(H - far, 45);
        m.sprite(SPR_BUSH, ground(bush.x, bush.z));
      } else {
        cm_point last = arc(H + near, 0);
        for (double a : {30.0, 60.0, 90.0}) {
          cm_point p = arc(H + near, a);
          hedge(last.x, last.z, p.x, p.z);
          last = p;
        }
      }
    }
  }

  // Roadside posts with red reflectors: the last faces of the model.
  void posts() {
    if (!s.roadside_posts || s.road != cm_road::asphalt || s.feature != cm_feature::none) return;
    std::vector<cm_point> spots;
    if (s.road_sides == (SIDE_N | SIDE_S)) spots = {{-W - 70, 0, -1024}, {W + 70, 0, -1024}, {-W - 70, 0, 1024}, {W + 70, 0, 1024}};
    else if (s.road_sides == (SIDE_S | SIDE_E)) spots = {arc(H + W + 70, 20), arc(H + W + 70, 45), arc(H + W + 70, 70)};
    for (const cm_point &p : spots) {
      m.line(K_DECOR, C_WHITE, p, {p.x, p.y + 32, p.z});
      m.point(K_DECOR, C_TAIL_LAMP, {p.x, p.y + 32, p.z}, 0);
    }
  }

  // ---- the railway ----------------------------------------------------------------------

  // A track along a line in the frame `f` from (x, z0) to (x, z1): two rails
  // in pieces, sleepers across them every RAIL_SLEEPER_STEP except where
  // `bare` (a road) lies between -bare and bare.
  void track(const frame &f, int x, int z0, int z1, int bare) {
    std::vector<int> z = stops(cell_plan{}, z0, z1, CORNER_PIECE);
    for (int g : {-RAIL_GAUGE, RAIL_GAUGE})
      for (size_t i = 0; i + 1 < z.size(); i++) m.line(K_DECOR, C_CHROME, f.at(x + g, RAIL_TOP, z[i]), f.at(x + g, RAIL_TOP, z[i + 1]));
    for (int at = z0 + RAIL_SLEEPER_STEP / 2; at < z1; at += RAIL_SLEEPER_STEP)
      if (at < -bare || at > bare) m.line(K_DECOR, C_EARTH, f.at(x - RAIL_SLEEPER, 0, at), f.at(x + RAIL_SLEEPER, 0, at), 1);
  }

  // The railway north to south (in the frame `f`): both tracks; on open
  // ground also its bed of stones, the grass beside it and the telegraph
  // poles along it.
  void railway(const frame &f, int bare) {
    for (int x : {-RAIL_TRACK, RAIL_TRACK}) track(f, x, -H, H, bare);
    if (bare) return;
    ground_area(K_ROUGH, C_ROCK, C_EARTH, -RAIL_BED, RAIL_BED, -H, H, 2 * RAIL_BED, CORNER_PIECE);
    ground_area(K_GRASS, C_GRASS, C_GRASS, -H, -RAIL_BED, -H, H, 2 * H, FIELD_PIECE);
    ground_area(K_GRASS, C_GRASS, C_GRASS, RAIL_BED, H, -H, H, 2 * H, FIELD_PIECE);
    poles(RAIL_BED + 240, -1536, 1536);
  }

  // The end of the line: the tracks come in from the north and join in a
  // loop round a platform with its station house.
  void station() {
    field(K_GRASS, C_GRASS, C_GRASS);
    std::vector<rail_point> loop = cell_rail_loop();
    loop.insert(loop.begin(), {-RAIL_TRACK, H});
    loop.push_back({RAIL_TRACK, H});
    for (size_t i = 0; i + 1 < loop.size(); i++) {
      rail_point a = loop[i], b = loop[i + 1];
      double dx = b.x - a.x, dz = b.z - a.z, len = std::hypot(dx, dz);
      int ox = round_int(-dz / len * RAIL_GAUGE), oz = round_int(dx / len * RAIL_GAUGE);
      for (int sign : {-1, 1})
        m.line(K_DECOR, C_CHROME, {a.x + sign * ox, RAIL_TOP, a.z + sign * oz}, {b.x + sign * ox, RAIL_TOP, b.z + sign * oz});
      int sx = round_int(-dz / len * RAIL_SLEEPER), sz = round_int(dx / len * RAIL_SLEEPER);
      int mx = (a.x + b.x) / 2, mz = (a.z + b.z) / 2;
      m.line(K_DECOR, C_EARTH, {mx - sx, 0, mz - sz}, {mx + sx, 0, mz + sz}, 1);
    }
    // The platform inside the loop, and the station house on it.
    const int px = 300, pz0 = -860, pz1 = -40, top = 24;
    cm_point c[4] = {{-px, 0, pz0}, {px, 0, pz0}, {px, 0, pz1}, {-px, 0, pz1}};
    for (int i = 0; i < 4; i++) {
      cm_point a = c[i], b = c[(i + 1) % 4];
      m.quad(K_WALL, C_CONCRETE, C_ROCK, a, b, {b.x, top, b.z}, {a.x, top, a.z});
    }
    m.quad(K_GRASS, C_CONCRETE, C_CONCRETE, {-px, top, pz0}, {px, top, pz0}, {px, top, pz1}, {-px, top, pz1});
    house(frame{0, -520, 0}, C_BRICK, C_ROOF);
    m.sprite(SPR_SIGN, {px - 40, 0, pz1 - 60});
  }

  void rails() {
    if (s.rail_sides == SIDE_N) station();
    else if (s.rail_sides == (SIDE_E | SIDE_W)) railway(frame{0, 0, 1}, W + 32);
    else if (s.rail_sides) railway(frame{0, 0, 0}, 0);
  }

  // ---- buildings ----------------------------------------------------------------------

  // A box of walls w wide (x), d deep (z) and tall `wall`, with windows on
  // its front and back.
  void walls_box(const frame &f, int w, int d, int wall, uint8_t a, uint8_t b) {
    cm_point c[4] = {f.at(-w, 0, d), f.at(w, 0, d), f.at(w, 0, -d), f.at(-w, 0, -d)};
    for (int i = 0; i < 4; i++) {
      cm_point p = c[i], q = c[(i + 1) % 4];
      m.quad(K_WALL, a, b, p, q, {q.x, wall, q.z}, {p.x, wall, p.z});
    }
  }

  void window(const frame &f, int x, int y, int z, int w, int hgt) {
    m.quad(K_DECOR, C_WINDOW, C_WINDOW, f.at(x - w, y, z), f.at(x + w, y, z), f.at(x + w, y + hgt, z), f.at(x - w, y + hgt, z));
  }

  void gable_roof(const frame &f, int w, int d, int wall, int ridge, uint8_t wall_a, uint8_t roof) {
    const int eave = 24;
    for (int sign : {-1, 1})  // the gables east and west
      m.tri(K_DECOR, wall_a, wall_a, f.at(sign * w, wall, -d), f.at(sign * w, wall, d), f.at(sign * w, ridge, 0));
    for (int sign : {-1, 1})
      m.quad(K_DECOR, roof, roof, f.at(-w - eave, wall, sign * (d + eave)), f.at(w + eave, wall, sign * (d + eave)),
             f.at(w + eave, ridge, 0), f.at(-w - eave, ridge, 0));
  }

  void house(const frame &f, uint8_t wall_a, uint8_t wall_b) {
    const int w = 200, d = 160, wall = 144, ridge = 232;
    walls_box(f, w, d, wall, wall_a, wall_b);
    for (int x : {-120, 120}) {
      window(f, x, 80, d + 4, 36, 40);
      window(f, x, 80, -d - 4, 36, 40);
    }
    m.quad(K_DECOR, C_EARTH, C_EARTH, f.at(-20, 0, d + 4), f.at(20, 0, d + 4), f.at(20, 88, d + 4), f.at(-20, 88, d + 4));
    gable_roof(f, w, d, wall, ridge, wall_a, C_ROOF);
  }

  void barn(const frame &f) {
    const int w = 320, d = 240, wall = 176, ridge = 320;
    walls_box(f, w, d, wall, C_ROOF, C_BRICK);
    m.quad(K_DECOR, C_EARTH, C_BLACK, f.at(-90, 0, d + 4), f.at(90, 0, d + 4), f.at(90, 152, d + 4), f.at(-90, 152, d + 4));
    gable_roof(f, w, d, wall, ridge, C_ROOF, C_ROCK);
  }

  void church(const frame &f) {
    const int w = 180, d = 320, wall = 200, ridge = 320;
    walls_box(f, w, d, wall, C_CONCRETE, C_SAND);
    for (int z : {-200, 0, 200})
      for (int sign : {-1, 1}) {
        frame side{f.x, f.z, f.q + (sign > 0 ? 1 : 3)};
        window(side, z * -sign, 72, w + 4, 16, 96);
      }
    // The gable roof runs along z here: turn the frame.
    gable_roof(frame{f.x, f.z, f.q + 1}, d, w, wall, ridge, C_CONCRETE, C_ROCK);
    // The tower at the front with its spire.
    frame t{0, 0, 0};
    cm_point base = f.at(0, 0, d + 90);
    t.x = base.x, t.z = base.z, t.q = f.q;
    walls_box(t, 80, 80, 520, C_CONCRETE, C_SAND);
    cm_point tip = t.at(0, 840, 0);
    cm_point c[4] = {t.at(-90, 520, 90), t.at(90, 520, 90), t.at(90, 520, -90), t.at(-90, 520, -90)};
    for (int i = 0; i < 4; i++) m.tri(K_DECOR, C_ROOF, C_ROCK, c[i], c[(i + 1) % 4], tip);
    window(t, 0, 360, 84, 20, 80);
  }

  void lighthouse(const frame &f) {
    const int bands = 5, band_h = 144;
    for (int i = 0; i < bands; i++) {
      int r0 = 150 - 16 * i, r1 = 150 - 16 * (i + 1);
      uint8_t c = i % 2 ? C_ROOF : C_WHITE;
      cm_point lo[4] = {f.at(-r0, i * band_h, r0), f.at(r0, i * band_h, r0), f.at(r0, i * band_h, -r0), f.at(-r0, i * band_h, -r0)};
      cm_point hi[4] = {f.at(-r1, (i + 1) * band_h, r1), f.at(r1, (i + 1) * band_h, r1), f.at(r1, (i + 1) * band_h, -r1),
                        f.at(-r1, (i + 1) * band_h, -r1)};
      for (int k = 0; k < 4; k++) m.quad(K_WALL, c, c, lo[k], lo[(k + 1) % 4], hi[(k + 1) % 4], hi[k]);
    }
    int top = bands * band_h;
    m.quad(K_DECOR, C_WINDOW, C_LAMP, f.at(-60, top, 60), f.at(60, top, 60), f.at(60, top + 96, -60), f.at(-60, top + 96, -60));
    m.tri(K_DECOR, C_ROOF, C_ROOF, f.at(-70, top + 96, 0), f.at(70, top + 96, 0), f.at(0, top + 200, 0));
    m.point(K_DECOR, C_LAMP, f.at(0, LIGHTHOUSE_LAMP_Y, 0), 3);
  }

  void building() {
    frame f{0, 900, 0};
    switch (s.building) {
      case cm_building::house:
        house(f, s.variant & 1 ? C_SAND : C_WHITE, C_CONCRETE);
        tree(-700, 300, 160);
        tree(650, 500 + 400 * s.variant, 144);
        fence(-1000, 1700, 1000, 1700);
        fence(-1000, 1700, -1000, 0);
        fence(1000, 1700, 1000, 0);
        m.sprite(SPR_BUSH, ground(300, 300));
        break;
      case cm_building::barn:
        barn(f);
        house(frame{-1100, -300, 1}, C_WHITE, C_CONCRETE);
        tree(1300, -900, 176);
        m.sprite(SPR_HAY, ground(900, -300));
        m.sprite(SPR_HAY, ground(1300, 200));
        break;
      case cm_building::church: church(frame{0, 400, 0}); break;
      case cm_building::lighthouse: lighthouse(frame{0, 0, 0}); break;
      default: break;
    }
  }

  // Houses facing the street on both sides, and street lamps.
  void village() {
    house(frame{-760, -900, 1}, C_WHITE, C_CONCRETE);
    house(frame{760, 900, 3}, C_SAND, C_BRICK);
    for (int sign : {-1, 1}) {
      cm_point foot = {sign * (W + 160), 0, sign * 300};
      m.line(K_WALL, C_BLACK, foot, {foot.x, 176, foot.z}, 1);
      m.point(K_DECOR, C_LAMP, {foot.x - sign * 30, 176, foot.z}, 2);
    }
  }

  void build() {
    switch (s.terrain) {
      case cm_terrain::water: water(); break;
      case cm_terrain::crops: field(K_GRASS, C_MEADOW, C_YELLOW); break;
      case cm_terrain::plough: field(K_ROUGH, C_EARTH, C_EARTH); break;
      case cm_terrain::forest: field(K_GRASS, C_GRASS, C_FOREST); break;
      case cm_terrain::sand: field(K_GRASS, C_SAND, C_SAND); break;
      default:
        if (s.road != cm_road::none) road_ground();
        else if (!s.rail_sides) field(K_GRASS, C_GRASS, C_GRASS);
        break;
    }
    if (s.terrain != cm_terrain::water) banks();
    if (s.feature == cm_feature::ramp) ramp_skirts();
    if (s.road != cm_road::none) {
      roads();
      if (s.road == cm_road::bridge) bridge();
      if (s.feature == cm_feature::walls) walls();
      if (s.feature == cm_feature::village) village();
      roadside();
      rails();
    } else if (s.rail_sides) {
      rails();
    } else {
      switch (s.terrain) {
        case cm_terrain::crops: furrows(C_EARTH, 6), field_edges(); break;
        case cm_terrain::plough: furrows(C_ROCK, 8), field_edges(); break;
        case cm_terrain::forest: forest(); break;
        case cm_terrain::mound: mound(); break;
        default: break;
      }
      building();
      if (s.building == cm_building::none) field_sprites();
    }
    posts();
  }
};

}  // namespace

cell_model cell_build(const cell_plan &plan) {
  builder b{plan, {}};
  b.build();
  return b.m;
}

std::vector<rail_point> cell_rail_loop() {
  return {{-RAIL_TRACK, 1792}, {-RAIL_TRACK, 1280}, {-RAIL_TRACK, 768}, {-420, 240}, {-700, -360}, {-560, -980}, {0, -1240},
          {560, -980},         {700, -360},         {420, 240},         {RAIL_TRACK, 768}, {RAIL_TRACK, 1280}, {RAIL_TRACK, 1792}};
}

int cell_post_faces(const cell_plan &plan) {
  cell_plan without = plan;
  without.roadside_posts = false;
  return cell_build(plan).face_count() - cell_build(without).face_count();
}

// The sample courses' roads as the game reads them: the cell map of each
// leg map over the cell models of MENUSCN.DAT and the course's stage file.
// From the start (sprite entry 0) the road leads to a finish face; road
// cells join level at their sides; slopes are gentle; each cell holds what
// its character in the text map says. One harness loads a leg; a table holds
// a row a leg.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <queue>
#include <string>
#include <tuple>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow_files.h"
#include "course_folder.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"
#include "sample/sample_course_compile.h"

namespace {

constexpr int COLS = 32, ROWS = 16, CELLS = 512, HALF = 2048;
constexpr uint16_t STAGE_TAIL = 0x11B3, LEG_MAP_TAIL = 0x11E4;
constexpr int N = 0, E = 1, S = 2, W = 3;
const int DROW[4] = {-1, 0, 1, 0}, DCOL[4] = {0, 1, 0, -1};

// Face classes (high byte of face word 3, & 0xF8).
constexpr int WALL_LOW = 0x08, WALL_HIGH = 0x0F, WATER = 0x70, ROUGH = 0x90, DECK = 0xA0, FINISH = 0xF8;
bool road_class(int k) { return (k >= 0x80 && k <= 0xA0 && k != 0x90) || k >= 0xE0; }

struct face {
  int kind, cls;
  std::vector<std::array<int, 3>> v;  // x, z (vertex units, turned as placed, about the cell centre), height
};

// Reads a model of a directory in memory: an entry of 1..16 is the entry
// before it without its last faces.
std::vector<face> read_model(uint32_t dir, int index, int turns, int base) {
  uint16_t off = far_rd16(far_add(dir, uint16_t(2 * index)));
  int trim = 0;
  if (off <= 16) trim = off, off = far_rd16(far_add(dir, uint16_t(2 * index - 2)));
  uint32_t m = far_add(dir, off);
  int f = far_rd8(m), v = far_rd8(far_add(m, 1));
  auto word = [&](int at) { return far_rd16(far_add(m, uint16_t(at))); };
  std::vector<face> out;
  for (int k = 0; k < std::max(f - trim, 0); k++) {
    int at = 4 + 6 * v + 8 * k;
    uint16_t w0 = word(at), w[4] = {w0, word(at + 2), word(at + 4), word(at + 6)};
    face fc{w0 >> 14, (w[3] >> 8) & 0xF8, {}};
    for (int i = 0; i <= fc.kind; i++) {
      int idx = w[i] & 0x7FF;
      int y = int16_t(word(4 + 2 * idx)), x = int16_t(word(4 + 2 * v + 2 * idx)), z = int16_t(word(4 + 4 * v + 2 * idx));
      for (int t = 0; t < turns; t++) std::tie(x, z) = std::make_pair(z, -x);
      fc.v.push_back({x, z, base + y});
    }
    out.push_back(fc);
  }
  return out;
}

struct edge_point {
  int along, height;
};

// One leg as the game holds it once its files are loaded.
struct leg_world {
  uint16_t cells[CELLS];
  std::vector<face> faces[CELLS];
  std::vector<edge_point> road_edge[CELLS][4];  // road vertices on each side
  int start_cell = 0;
  int start_x = 0, start_z = 0;  // vertex units about the start cell's centre
  uint16_t heading = 0;

  int neighbour(int cell, int side) const {
    int r = cell / COLS + DROW[side], c = cell % COLS + DCOL[side];
    return r < 0 || r >= ROWS || c < 0 || c >= COLS ? -1 : r * COLS + c;
  }
  bool has(int cell, int lo, int hi) const {
    for (const face &f : faces[cell])
      if (f.cls >= lo && f.cls <= hi) return true;
    return false;
  }
  // Road cells join when both carry road vertices on their shared side.
  bool joined(int cell, int side) const {
    int n = neighbour(cell, side);
    return n >= 0 && !road_edge[cell][side].empty() && !road_edge[n][(side + 2) & 3].empty();
  }
};

// A leg of the sample courses, and what its road is like.
struct leg_row {
  const char *course;
  char leg;                // the letter of its files
  int straight_to_finish;  // the finish so many cells straight ahead of the start, or 0
};

const leg_row LEGS[] = {
    {"SCOAST1", 'A', 11},  // HARBOUR ROAD: east along the shore
    {"SCOAST1", 'B', 10},  // LIGHTHOUSE LANE: north from the beach
    {"SRIDGE2", 'A', 0},   // MILL VALLEY
    {"SRIDGE2", 'B', 0},   // THE RIDGE
    {"SRIDGE2", 'C', 0},   // NIGHT FERRY
};

std::string row_name(const testing::TestParamInfo<leg_row> &info) {
  return std::string(info.param.course) + info.param.leg;
}
void PrintTo(const leg_row &row, std::ostream *os) { *os << row.course << row.leg; }

// The leg of the row loaded as the game loads it, and the leg as compiled.
class CourseRoads : public CourseFolder, public testing::WithParamInterface<leg_row> {
 protected:
  void SetUp() override {
    CourseFolder::SetUp();
    scene = crt_fmalloc(63460);
    stage = crt_fmalloc(65000);
    file_load_far(path("MENUSCN.DAT"), scene);
    bool found = false;
    for (const sample_leg_info &l : sample_course_legs())
      if (l.course_code == GetParam().course && l.leg == GetParam().leg - 'A') leg = l, found = true;
    ASSERT_TRUE(found) << "no such leg";
    world = std::make_unique<leg_world>();
    load(world.get());
  }

  void load(leg_world *w) {
    file_load_far(path(leg.course_code + ds_string(STAGE_TAIL)), stage);
    file_load_near(path(leg.course_code + char('A' + leg.leg) + ds_string(LEG_MAP_TAIL)), ds::leg_map);
    for (int cell = 0; cell < CELLS; cell++) {
      uint16_t word = ds_u16(uint16_t(ds::cell_map + 2 * cell));
      w->cells[cell] = word;
      int model = word & 0xFF;
      w->faces[cell] = read_model(model < 64 ? scene : stage, model < 64 ? model : model - 64, word >> 14, word & 0x3F00);
      for (const face &f : w->faces[cell]) {
        if (f.kind < 2 || !road_class(f.cls)) continue;
        for (const auto &p : f.v) {
          if (p[1] == HALF) w->road_edge[cell][N].push_back({p[0], p[2]});
          if (p[1] == -HALF) w->road_edge[cell][S].push_back({p[0], p[2]});
          if (p[0] == HALF) w->road_edge[cell][E].push_back({p[1], p[2]});
          if (p[0] == -HALF) w->road_edge[cell][W].push_back({p[1], p[2]});
        }
      }
    }
    int x = int16_t(ds_u16(ds::spr_x)), z = int16_t(ds_u16(ds::spr_z));
    w->start_cell = (15 - z / 1024) * COLS + x / 1024;
    w->start_x = 4 * (x % 1024 - 512);
    w->start_z = 4 * (z % 1024 - 512);
    w->heading = uint16_t(((ds_u16(ds::obj_heading) & 0xFF) + 64) << 8);
  }

  uint32_t scene = 0, stage = 0;
  sample_leg_info leg;
  std::unique_ptr<leg_world> world;
};

INSTANTIATE_TEST_SUITE_P(Legs, CourseRoads, testing::ValuesIn(LEGS), row_name);

// The legs of the straight course only.
class StraightCourseRoads : public CourseRoads {};
std::vector<leg_row> straight_legs() {
  std::vector<leg_row> rows;
  for (const leg_row &r : LEGS)
    if (r.straight_to_finish) rows.push_back(r);
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Legs, StraightCourseRoads, testing::ValuesIn(straight_legs()), row_name);

// The table and the courses agree: a row for every leg the generator
// compiles, and no row for a leg it does not.
TEST(CourseRoadsTable, HasARowForEveryLeg) {
  std::vector<std::string> compiled, rows;
  for (const sample_leg_info &l : sample_course_legs()) compiled.push_back(l.course_code + char('A' + l.leg));
  for (const leg_row &r : LEGS) rows.push_back(std::string(r.course) + r.leg);
  EXPECT_EQ(rows, compiled);
}

bool inside(const face &f, int x, int z) {
  bool in = false;
  size_t n = f.v.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double xi = f.v[i][0], zi = f.v[i][1], xj = f.v[j][0], zj = f.v[j][1];
    if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) in = !in;
  }
  return in;
}

TEST_P(CourseRoads, DrivesFromItsStartToAFinish) {
  const leg_world &w = *world;

  // The car stands on the road, facing along it.
  bool on_road = false;
  for (const face &f : w.faces[w.start_cell]) on_road |= f.kind >= 2 && road_class(f.cls) && inside(f, w.start_x, w.start_z);
  EXPECT_TRUE(on_road);
  EXPECT_EQ(w.heading & 0x3FFF, 0) << "the start faces along a map axis";
  int ahead = (w.heading >> 14) & 3;  // 0 north (+Z), 1 east
  EXPECT_TRUE(w.joined(w.start_cell, ahead)) << "the road goes on in front of the car";

  // Joints: where a road reaches a side, the neighbour's road meets it at
  // the same places and heights.
  for (int cell = 0; cell < CELLS; cell++)
    for (int side = 0; side < 4; side++) {
      const auto &mine = w.road_edge[cell][side];
      if (mine.empty()) continue;
      int n = w.neighbour(cell, side);
      SCOPED_TRACE("row " + std::to_string(cell / COLS) + " column " + std::to_string(cell % COLS) + " side " +
                   std::to_string(side));
      ASSERT_GE(n, 0) << "a road leaves the map";
      const auto &theirs = w.road_edge[n][(side + 2) & 3];
      for (const edge_point &p : mine) {
        bool met = false;
        for (const edge_point &q : theirs) met |= std::abs(p.along - q.along) <= 2 && std::abs(p.height - q.height) <= 1;
        EXPECT_TRUE(met) << "a step or a gap at " << p.along << ", height " << p.height;
      }
    }

  // Every face a car may stand on lies above 0: the game compares their
  // heights unsigned, with 0 for none.
  for (int cell = 0; cell < CELLS; cell++)
    for (const face &f : w.faces[cell]) {
      if (f.kind < 2 || f.cls < WATER || (f.cls >= 0xC0 && f.cls < 0xE0)) continue;
      for (const auto &p : f.v) EXPECT_GT(p[2], 0) << "cell " << cell;
    }

  // Nothing solid stands on the road.
  for (int cell = 0; cell < CELLS; cell++)
    for (const face &road : w.faces[cell]) {
      if (road.kind < 2 || !road_class(road.cls)) continue;
      for (const face &f : w.faces[cell]) {
        if (f.cls < WALL_LOW || f.cls > WALL_HIGH) continue;
        for (const auto &p : f.v) EXPECT_FALSE(inside(road, p[0], p[1])) << "a wall on the road in cell " << cell;
      }
    }

  // Slopes a car climbs at speed: at most 1 in 10 (heights and distances
  // in the same unit).
  for (int cell = 0; cell < CELLS; cell++)
    for (const face &f : w.faces[cell]) {
      if (f.kind < 2 || !road_class(f.cls)) continue;
      for (size_t i = 0; i < f.v.size(); i++) {
        const auto &a = f.v[i], &b = f.v[(i + 1) % f.v.size()];
        double run = std::hypot(a[0] - b[0], a[1] - b[1]);
        if (run > 0) {
          EXPECT_LE(std::abs(a[2] - b[2]) / run, 0.1) << "cell " << cell;
        }
      }
    }

  // The road from the start reaches a finish face.
  std::vector<bool> seen(CELLS);
  std::queue<int> todo;
  todo.push(w.start_cell);
  seen[size_t(w.start_cell)] = true;
  bool finish = false;
  while (!todo.empty()) {
    int cell = todo.front();
    todo.pop();
    finish |= w.has(cell, FINISH, FINISH);
    for (int side = 0; side < 4; side++) {
      int n = w.neighbour(cell, side);
      if (w.joined(cell, side) && !seen[size_t(n)]) seen[size_t(n)] = true, todo.push(n);
    }
  }
  EXPECT_TRUE(finish);
}

// The straight course: the finish lies straight ahead of the start along a
// level road with nothing solid on it, a short way (the row's cells), so
// that the accelerator alone takes the car there.
TEST_P(StraightCourseRoads, RunsStraightAndLevelToTheFinish) {
  const leg_world &w = *world;
  int ahead = (w.heading >> 14) & 3, cell = w.start_cell;
  for (int step = 0; step < GetParam().straight_to_finish; step++) {
    SCOPED_TRACE(std::to_string(step) + " cells ahead of the start");
    ASSERT_TRUE(w.joined(cell, ahead)) << "the road turns or ends before the finish";
    for (const face &f : w.faces[cell]) {
      EXPECT_FALSE(f.cls >= WALL_LOW && f.cls <= WALL_HIGH && std::abs(f.v[0][ahead & 1 ? 1 : 0]) < 240)
          << "something solid stands on the road";
      if (!road_class(f.cls)) continue;
      for (const auto &p : f.v) EXPECT_EQ(p[2], SAMPLE_BASE_LEVEL * 256) << "the road is level";
    }
    cell = w.neighbour(cell, ahead);
  }
  EXPECT_EQ(cell, leg.finish_cell);
}

// The face under the camera surrounds the viewer and is filled around it
// with straight screen edges, and a face reaching from behind the camera to
// far ahead wraps round the view: so the road and the ground beside it come
// in short pieces, and no ground lies under the road (seen from the road
// ahead, grass under the next cell's road would cover it).
constexpr int PIECE_MAX = 512;
bool ground_class(int k) { return k == 0x78 || k == 0x90; }

std::array<int, 3> centre(const face &f) {
  std::array<int, 3> c = {0, 0, 0};
  for (const auto &p : f.v)
    for (int i = 0; i < 3; i++) c[size_t(i)] += p[size_t(i)];
  for (int &v : c) v /= int(f.v.size());
  return c;
}

double edge_length(const std::array<int, 3> &a, const std::array<int, 3> &b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST_P(CourseRoads, RoadAndGroundBesideItInShortPiecesNeverOverlapping) {
  const leg_world &w = *world;
  for (int cell = 0; cell < CELLS; cell++) {
    std::vector<const face *> road, ground;
    for (const face &f : w.faces[cell]) {
      if (f.kind < 2) continue;
      if (road_class(f.cls)) road.push_back(&f);
      if (ground_class(f.cls)) ground.push_back(&f);
    }
    if (road.empty()) continue;
    SCOPED_TRACE("row " + std::to_string(cell / COLS) + " column " + std::to_string(cell % COLS));
    auto on_road = [&](const std::array<int, 3> &p) {
      for (const face *r : road)
        for (const auto &q : r->v)
          if (std::abs(p[0] - q[0]) <= 1 && std::abs(p[1] - q[1]) <= 1) return true;
      return false;
    };
    for (const face *r : road)
      for (size_t i = 0; i < r->v.size(); i++)
        EXPECT_LE(edge_length(r->v[i], r->v[(i + 1) % r->v.size()]), PIECE_MAX) << "a long piece of road";
    for (const face *g : ground) {
      // Along the road (an edge between two of the road's points) the
      // ground beside it is as short as the road's pieces.
      for (size_t i = 0; i < g->v.size(); i++) {
        const auto &a = g->v[i], &b = g->v[(i + 1) % g->v.size()];
        if (on_road(a) && on_road(b)) {
          EXPECT_LE(edge_length(a, b), PIECE_MAX) << "a long piece of ground beside the road";
        }
      }
      // Nothing of the ground lies under the road at the road's height
      // (the banks of a river under a bridge lie well below its deck).
      std::array<int, 3> gc = centre(*g);
      for (const face *r : road) {
        std::array<int, 3> rc = centre(*r);
        bool level = std::abs(rc[2] - gc[2]) < 32;
        bool road_over_ground = level && inside(*g, rc[0], rc[1]);
        bool ground_under_road = level && inside(*r, gc[0], gc[1]);
        EXPECT_FALSE(road_over_ground || ground_under_road) << "ground under the road";
      }
    }
  }
}

// What a character of the text map says its cell holds: faces of a class.
struct holding {
  const char *chars;
  int lo, hi;
  const char *what;
};
const holding HOLDINGS[] = {
    {"~=", WATER, WATER, "water"},   {"=", DECK, DECK, "a bridge deck"}, {"F", FINISH, FINISH, "the finish line"},
    {"W", 0xE0, 0xE0, "wind"},       {"R", 0xE8, 0xE8, "rain"},          {"*", 0xF0, 0xF0, "snow"},
    {"hbcLkT", WALL_LOW, WALL_HIGH, "something solid"},
    {"rX", ROUGH, ROUGH, "the railway's bed of stones"},
};

TEST_P(CourseRoads, MapCompilesToWhatItSays) {
  const leg_world &w = *world;
  const std::string roads = "#SF=nuvgkR*WX";
  for (int cell = 0; cell < CELLS; cell++) {
    int r = cell / COLS, c = cell % COLS;
    char ch = leg.rows[size_t(r)][size_t(c)];
    SCOPED_TRACE(std::string("'") + ch + "' at row " + std::to_string(r) + " column " + std::to_string(c));
    EXPECT_EQ(w.cells[cell], leg.cell_map[size_t(cell)]);
    bool road = roads.find(ch) != std::string::npos;
    for (int side = 0; side < 4; side++) {
      int n = w.neighbour(cell, side);
      bool road_there = n >= 0 && roads.find(leg.rows[size_t(n / COLS)][size_t(n % COLS)]) != std::string::npos;
      EXPECT_EQ(!w.road_edge[cell][side].empty(), road && road_there) << "side " << side;
    }
    for (const holding &h : HOLDINGS) {
      if (strchr(h.chars, ch)) {
        EXPECT_TRUE(w.has(cell, h.lo, h.hi)) << h.what;
      }
    }
    if (!leg.levels.empty() && leg.levels[size_t(r)][size_t(c)] != '/') {
      EXPECT_EQ((w.cells[cell] >> 8) & 0x3F, leg.levels[size_t(r)][size_t(c)] - '0' + SAMPLE_BASE_LEVEL);
    }
  }
}

TEST(CourseMaps, BadMapsAreRefused) {
  auto map = [](std::vector<std::pair<int, std::string>> rows) {
    std::vector<std::string> m(ROWS, std::string(COLS, '.'));
    for (auto &[r, text] : rows) m[size_t(r)].replace(0, text.size(), text);
    return m;
  };
  struct bad {
    std::vector<std::string> rows;
    std::vector<std::string> levels;
    const char *says;
  };
  auto levels = [](const std::string &row2) {
    std::vector<std::string> l(ROWS, std::string(COLS, '0'));
    l[2].replace(0, row2.size(), row2);
    return l;
  };
  const bad cases[] = {
      {map({{2, "S##F#"}}), {}, nullptr},  // well formed
      {map({{2, "S##F"}}), {}, "must be straight"},
      {map({{2, "S#x#F#"}}), {}, "not in the legend"},
      {map({{2, "#S##F#"}}), {}, "the start is the end of a road"},
      {map({{2, "S#F#S"}}), {}, "a second start"},
      {map({{2, "S#F#"}, {5, "#"}}), {}, "needs a road beside it"},
      {map({{2, "S####F#"}}), levels("0000111"), "steps up or down"},
      {map({{2, "S##F#"}}), levels("00/22"), "a ramp climbs one level"},
      {map({{2, "S##F#"}}), levels("0000/"), "a ramp is a straight road"},
      {map({{1, "..T"}, {2, "S#X#F#"}, {3, "..T"}, {6, ".TrrrrT"}}), {}, nullptr},  // railways well formed
      {map({{2, "S#X#F#"}}), {}, "where the railway crosses a straight road"},
      {map({{1, "..T"}, {2, "S#X#F#"}}), {}, "where the railway crosses a straight road"},
      {map({{2, "S##F#"}, {5, ".Trr"}, {6, "...rT"}}), {}, "runs straight on"},
      {map({{2, "S##F#"}, {5, "TTrT"}}), {}, "on one side only"},
      {map({{2, "S##F#"}, {5, "T"}}), {}, "on one side only"},
      {map({{1, "..T.T"}, {2, "S#X#X#F#"}, {3, "..T.T"}}), {}, "a second level crossing"},
      {map({{2, "S##F#"}, {5, "L...L"}}), {}, "a second lighthouse"},
  };
  for (const bad &b : cases) {
    const char *rows[ROWS], *levels[ROWS] = {};
    for (int r = 0; r < ROWS; r++) {
      rows[r] = b.rows[size_t(r)].c_str();
      if (!b.levels.empty()) levels[r] = b.levels[size_t(r)].c_str();
    }
    std::vector<uint16_t> cells;
    std::string err;
    bool ok = sample_compile_shared_map(rows, levels, &cells, &err);
    SCOPED_TRACE(b.rows[2]);
    if (!b.says) {
      EXPECT_TRUE(ok) << err;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }
}

// The generator refuses lanes that do not join: a way out into a cell
// without the matching way in (a road turned across, a road taken away).
TEST(CourseMaps, LanesThatDoNotJoinAreRefused) {
  std::vector<std::string> text(ROWS, std::string(COLS, '.'));
  text[2].replace(0, 7, "S####F#");
  text[1].replace(0, 4, "...T");
  text[3].replace(0, 4, "...r");
  text[2][3] = 'X';
  text[4].replace(0, 4, "...T");
  const char *rows[ROWS];
  for (int r = 0; r < ROWS; r++) rows[r] = text[size_t(r)].c_str();
  struct change {
    int cell;
    const char *what;
    bool turn, clear;
    const char *says;
  };
  const change changes[] = {
      {0, "as compiled", false, false, nullptr},
      {2 * COLS + 2, "a road turned across", true, false, "a cell without a way in"},
      {2 * COLS + 4, "a road taken away", false, true, "a cell without a way in"},
      {3 * COLS + 3, "a railway turned across", true, false, "a cell without a way in"},
  };
  for (const change &c : changes) {
    SCOPED_TRACE(c.what);
    sample_compiled_map m;
    std::string err;
    ASSERT_TRUE(sample_compile_map(rows, nullptr, nullptr, &m, &err)) << err;
    if (c.turn) m.cells[c.cell].q++;
    if (c.clear) m.cells[c.cell].plan = cell_plan{};
    bool ok = sample_lanes_check(m, &err);
    if (!c.says) {
      EXPECT_TRUE(ok) << err;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace

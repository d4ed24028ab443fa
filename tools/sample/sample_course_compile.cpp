// The compiler of the sample courses' text maps: each character through the
// legend (sample_course_data.h) to a cell plan, placed and turned to join its
// neighbours, and numbered as a shared model or one of the course's own.
#include "sample/sample_course_compile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sample/sample_course.h"

namespace {

constexpr int COLS = SAMPLE_MAP_COLUMNS, ROWS = SAMPLE_MAP_ROWS, CELLS = SAMPLE_MAP_CELLS;

// ---- the legend ----------------------------------------------------------------------------

// What each character of the legend (sample_course_data.h) puts in its cell;
// a straight-only piece of road refuses a bend, a junction or an end.
struct legend_entry {
  char c;
  cm_terrain terrain;
  cm_road road;
  cm_feature feature;
  cm_building building;
  bool straight_only;
};

// Each entry with a road other than none makes its cell a road cell, so 'S', 'F', '=', 'X' and the
// rest are placed by road_cell. Only road_cell reads straight_only. 'r' and 'T' have no road and
// go to rail_cell, which checks their shape itself.
const legend_entry LEGEND[] = {
    {'.', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::none, false},
    {',', cm_terrain::crops, cm_road::none, cm_feature::none, cm_building::none, false},
    {':', cm_terrain::plough, cm_road::none, cm_feature::none, cm_building::none, false},
    {'t', cm_terrain::forest, cm_road::none, cm_feature::none, cm_building::none, false},
    {'~', cm_terrain::water, cm_road::none, cm_feature::none, cm_building::none, false},
    {'s', cm_terrain::sand, cm_road::none, cm_feature::none, cm_building::none, false},
    {'^', cm_terrain::mound, cm_road::none, cm_feature::none, cm_building::none, false},
    {'h', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::house, false},
    {'b', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::barn, false},
    {'c', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::church, false},
    {'L', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::lighthouse, false},
    {'#', cm_terrain::grass, cm_road::asphalt, cm_feature::none, cm_building::none, false},
    {'S', cm_terrain::grass, cm_road::asphalt, cm_feature::start, cm_building::none, false},
    {'F', cm_terrain::grass, cm_road::asphalt, cm_feature::finish, cm_building::none, true},
    {'=', cm_terrain::water, cm_road::bridge, cm_feature::none, cm_building::none, true},
    {'n', cm_terrain::grass, cm_road::asphalt, cm_feature::crest, cm_building::none, true},
    {'u', cm_terrain::grass, cm_road::asphalt, cm_feature::dip, cm_building::none, true},
    {'v', cm_terrain::grass, cm_road::cobbles, cm_feature::village, cm_building::none, true},
    {'k', cm_terrain::grass, cm_road::asphalt, cm_feature::walls, cm_building::none, true},
    {'g', cm_terrain::grass, cm_road::gravel, cm_feature::none, cm_building::none, false},
    {'R', cm_terrain::grass, cm_road::asphalt, cm_feature::rain, cm_building::none, true},
    {'*', cm_terrain::grass, cm_road::asphalt, cm_feature::snow, cm_building::none, true},
    {'W', cm_terrain::grass, cm_road::asphalt, cm_feature::wind, cm_building::none, true},
    {'X', cm_terrain::grass, cm_road::asphalt, cm_feature::crossing, cm_building::none, true},
    {'r', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::none, true},
    {'T', cm_terrain::grass, cm_road::none, cm_feature::none, cm_building::none, false},
};

// The characters that carry the railway: a railway, a level crossing, the
// end of the line.
bool rail_char(char c) { return c == 'r' || c == 'X' || c == 'T'; }

// A linear search that returns nullptr for a character outside the table. parse() rejects such
// cells before any later step dereferences the result for a neighbour.
const legend_entry *legend(char c) {
  for (const legend_entry &e : LEGEND)
    if (e.c == c) return &e;
  return nullptr;
}

// ---- road shapes and plans ---------------------------------------------------------------------

// Road shapes of the models, in their own frame.
const uint8_t ROAD_SHAPES[] = {SIDE_N | SIDE_S, SIDE_S | SIDE_E, SIDE_N | SIDE_S | SIDE_E, SIDE_N | SIDE_E | SIDE_S | SIDE_W,
                               SIDE_N};

// Searches every shape at every quarter turn for a match, so the returned turn is the smallest
// that fits. For a mask of east and west, the straight matches at t = 1. A mask with no side set
// matches none of the shapes, so the function returns false. The shapes differ in how many sides
// they have, so at most one shape can match a given mask.
bool road_shape(uint8_t mask, uint8_t *shape, int *q) {
  for (uint8_t s : ROAD_SHAPES)
    for (int t = 0; t < 4; t++)
      if (sample_turn_mask(s, t) == mask) {
        *shape = s;
        *q = t;
        return true;
      }
  return false;
}

// Shore masks of water models, in their own frame.
const uint8_t SHORE_SHAPES[] = {0, SIDE_N, SIDE_N | SIDE_E, SIDE_N | SIDE_S, SIDE_N | SIDE_E | SIDE_S, 15};

// Multiplies by a fixed odd constant and keeps the top 8 bits, giving 0..255. This is a repeatable
// per-cell choice, so the same map always compiles to the same models. Separate bits drive
// separate choices: bit 0 the posts, (h>>1)%3 the roadside, bit 2 the terrain variant, bit 3 the
// building variant, and h&3 the scenery turn. For example, cell 1 gives 158: no posts, roadside 1,
// variant 1, turn 2.
int cell_hash(int cell) {
  uint32_t h = uint32_t(cell) * 2654435761u;
  return int(h >> 24);
}

// road_sides is the model-frame shape from road_shape, so this holds for every plain asphalt
// straight or bend, whatever its turn on the map.
bool posts_possible(const cell_plan &s) {
  return s.road == cm_road::asphalt && s.feature == cm_feature::none &&
         (s.road_sides == (SIDE_N | SIDE_S) || s.road_sides == (SIDE_S | SIDE_E));
}

cell_plan terrain_plan(cm_terrain t, uint8_t variant = 0) {
  cell_plan s;
  s.terrain = t;
  s.variant = variant;
  return s;
}

bool roadside_possible(const cell_plan &s) {
  return (s.road == cm_road::asphalt || s.road == cm_road::gravel) && s.feature == cm_feature::none &&
         (s.road_sides == (SIDE_N | SIDE_S) || s.road_sides == (SIDE_S | SIDE_E));
}

// roadside is kept only where roadside_possible holds, so tees, ends, cobbles and feature pieces
// always carry 0. A bridge's shared model drops on its two road ends. drops() recomputes a placed
// bridge's drop sides from its land neighbours, so a bridge with land at both ends and water at
// its sides comes out with the same drop sides.
cell_plan road_plan(cm_road r, uint8_t sides, cm_feature f = cm_feature::none, uint8_t roadside = 0) {
  cell_plan s;
  s.road = r;
  s.road_sides = sides;
  s.feature = f;
  s.roadside = roadside_possible(s) ? roadside : 0;
  if (r == cm_road::bridge) s.terrain = cm_terrain::water, s.drop_sides = SIDE_N | SIDE_S;
  s.roadside_posts = posts_possible(s);
  return s;
}

}  // namespace

// ---- sides and turns -------------------------------------------------------------------------

const uint8_t SAMPLE_SIDES[4] = {SIDE_N, SIDE_E, SIDE_S, SIDE_W};
// Row -1 is north, because row 0 is the map's north edge.
const int SAMPLE_SIDE_DROW[4] = {-1, 0, 1, 0}, SAMPLE_SIDE_DCOL[4] = {0, 1, 0, -1};

uint8_t sample_turn_mask(uint8_t mask, int q) {
  // Each quarter turn shifts every side bit one place, with bit 3 wrapping round to bit 0. Only q
  // & 3 counts, so callers turning back with 4 - (q & 3) get 1..4 turns, and 4 leaves the mask
  // unchanged.
  for (int i = 0; i < (q & 3); i++) mask = uint8_t(((mask << 1) | (mask >> 3)) & 15);
  return mask;
}

int sample_side_index(uint8_t side) {
  for (int i = 0; i < 4; i++)
    if (SAMPLE_SIDES[i] == side) return i;
  // A value that is not exactly one side bit falls through to 0, the north side.
  return 0;
}

// ---- model pools -------------------------------------------------------------------------------

int sample_model_pool::find(const cell_plan &s) const {
  auto it = index.find(s.key());
  return it == index.end() ? -1 : it->second;
}

// The returned number is the directory entry of the full model. A plan that shows posts also gets
// a second key, the same plan without posts, which maps to a trim entry of its post faces. Both
// entries append a plan, so a pool's plan count, and the limits checked against it, include trim
// entries.
int sample_model_pool::add(const cell_plan &s) {
  int e = dir.add(cell_build(s).bytes());
  index[s.key()] = e;
  plans.push_back(s);
  if (posts_possible(s) && s.roadside_posts) {  // the same without posts: a trim entry
    cell_plan bare = s;
    bare.roadside_posts = false;
    index[bare.key()] = dir.add_trim(cell_post_faces(s));
    plans.push_back(bare);
  }
  return e;
}

const sample_model_pool &sample_shared_models() {
  // Built on the first call and kept for the program's life. The choices below mirror the
  // compiler's hashed ones: variants 0..1, roadside 0..2, and water in every shore shape. Most
  // cells of a course therefore find a shared model. As listed, the pool holds 52 plans, 12 of
  // them from the six post-carrying straights and bends.
  static const sample_model_pool pool = [] {
    sample_model_pool p;
    for (cm_terrain t : {cm_terrain::grass, cm_terrain::crops, cm_terrain::plough, cm_terrain::forest})
      for (uint8_t v = 0; v < 2; v++) p.add(terrain_plan(t, v));
    // Every drop mask is a turn of one of these six shore shapes, so drops() can always give a
    // water cell without a road one of these models.
    for (uint8_t shore : SHORE_SHAPES) {
      cell_plan w = terrain_plan(cm_terrain::water);
      w.drop_sides = shore;
      p.add(w);
    }
    p.add(terrain_plan(cm_terrain::sand));
    p.add(terrain_plan(cm_terrain::mound));
    const uint8_t straight = SIDE_N | SIDE_S, curve = SIDE_S | SIDE_E, tee = SIDE_N | SIDE_S | SIDE_E;
    for (uint8_t sides : {straight, curve})
      for (uint8_t side = 0; side < 3; side++) p.add(road_plan(cm_road::asphalt, sides, cm_feature::none, side));
    // The crossing of four roads is not shared, so a course that uses one gets it as its own
    // model.
    for (uint8_t sides : {tee, uint8_t(SIDE_N)}) p.add(road_plan(cm_road::asphalt, sides));
    p.add(road_plan(cm_road::asphalt, SIDE_N, cm_feature::start));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::finish));
    p.add(road_plan(cm_road::bridge, straight));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::crest));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::dip));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::walls));
    p.add(road_plan(cm_road::cobbles, straight, cm_feature::village));
    for (uint8_t sides : {straight, curve, uint8_t(SIDE_N)}) p.add(road_plan(cm_road::gravel, sides));
    p.add(road_plan(cm_road::gravel, straight, cm_feature::none, 1));
    for (cm_feature f : {cm_feature::rain, cm_feature::snow, cm_feature::wind}) p.add(road_plan(cm_road::asphalt, straight, f));
    for (cm_building b : {cm_building::house, cm_building::barn, cm_building::church, cm_building::lighthouse}) {
      cell_plan s = terrain_plan(cm_terrain::grass);
      s.building = b;
      p.add(s);
      if (b == cm_building::house) {
        s.variant = 1;
        p.add(s);
      }
    }
    for (uint8_t rail : {uint8_t(SIDE_N | SIDE_S), uint8_t(SIDE_N)}) {  // the railway and the end of the line
      cell_plan r = terrain_plan(cm_terrain::grass);
      r.rail_sides = rail;
      p.add(r);
    }
    cell_plan crossing = road_plan(cm_road::asphalt, straight, cm_feature::crossing);
    crossing.rail_sides = SIDE_E | SIDE_W;
    p.add(crossing);
    // Course models are numbered from SAMPLE_SHARED_MODELS, so a pool any larger would collide
    // with them; the build stops the program instead.
    if (int(p.plans.size()) > SAMPLE_SHARED_MODELS) {
      fprintf(stderr, "sample courses: %zu shared models\n", p.plans.size());
      abort();
    }
    return p;
  }();
  return pool;
}

// The shared pool is searched first, so a course holds only the plans that are missing from it.
// Own models are numbered after the shared ones: a course's first own plan is model 64. The limit
// is checked before each new plan, and a repeated plan is found again without any check.
int sample_course_models::number(const cell_plan &s) {
  int n = sample_shared_models().find(s);
  if (n >= 0) return n;
  n = own.find(s);
  if (n < 0) {
    if (int(own.plans.size()) >= SAMPLE_COURSE_MODELS) {
      err = "more than 192 models of a course";
      return -1;
    }
    n = own.add(s);
  }
  return SAMPLE_SHARED_MODELS + n;
}

// Maps a model number from number() back to its plan by the same split at SAMPLE_SHARED_MODELS.
const cell_plan &sample_course_models::plan(int model) const {
  return model < SAMPLE_SHARED_MODELS ? sample_shared_models().plans[size_t(model)]
                                      : own.plans[size_t(model - SAMPLE_SHARED_MODELS)];
}

int sample_course_models::count() const { return SAMPLE_SHARED_MODELS + int(own.plans.size()); }

// ---- compiling a map -----------------------------------------------------------------------------

namespace {

// One map's compile state. levels always points to a row array, which is all null for a flat map,
// so only levels[0] is ever tested. run() fills `out` step by step. crossings and lighthouses
// count across the whole map.
struct compiler {
  const char *const *rows;
  const char *const *levels;
  sample_compiled_map out;
  std::string err;

  // Returns false so a step can end with `return fail(...)`. For example, cell 70 reports row 2
  // column 6.
  bool fail(int cell, const char *what) {
    char buf[160];
    snprintf(buf, sizeof buf, "row %d column %d: %s", cell / COLS, cell % COLS, what);
    err = buf;
    return false;
  }

  // Returns -1 off the map. Every is_* test below treats -1 as false, so edge cells simply lack
  // that neighbour.
  int neighbour(int cell, int side) const {
    int r = cell / COLS + SAMPLE_SIDE_DROW[side], c = cell % COLS + SAMPLE_SIDE_DCOL[side];
    if (r < 0 || r >= ROWS || c < 0 || c >= COLS) return -1;
    return r * COLS + c;
  }
  char at(int cell) const { return rows[cell / COLS][cell % COLS]; }
  bool is_road(int cell) const { return cell >= 0 && legend(at(cell))->road != cm_road::none; }
  bool is_ramp(int cell) const { return cell >= 0 && levels[0] && levels[cell / COLS][cell % COLS] == '/'; }
  bool is_water(int cell) const { return cell >= 0 && legend(at(cell))->terrain == cm_terrain::water; }
  bool is_rail(int cell) const { return cell >= 0 && rail_char(at(cell)); }
  int crossings = 0, lighthouses = 0;

  // 'X' counts as railway, so a line runs straight on into the level crossing.
  uint8_t rail_mask(int cell) const {
    uint8_t m = 0;
    for (int i = 0; i < 4; i++)
      if (is_rail(neighbour(cell, i))) m |= SAMPLE_SIDES[i];
    return m;
  }

  // A railway runs straight on into the railway beside it; the end of the
  // line has the railway on one side only. (Only the level crossing is also
  // a road: road_cell puts the railway across it.)
  bool rail_cell(int cell, sample_placed_cell &p) {
    uint8_t mask = rail_mask(cell), shape;
    int q;
    bool end = p.c == 'T';
    // The turn that road_shape finds for the railway's shape becomes the cell's turn. For example,
    // railway above and below gives q 0, while railway east and west gives q 1.
    if (!road_shape(mask, &shape, &q) || shape != (end ? uint8_t(SIDE_N) : uint8_t(SIDE_N | SIDE_S)))
      return fail(cell, end ? "the end of the line has the railway on one side only"
                            : "a railway runs straight on into the railway on both sides");
    p.plan = terrain_plan(cm_terrain::grass);
    p.plan.rail_sides = shape;
    p.q = q;
    return true;
  }

  uint8_t road_mask(int cell) const {
    uint8_t m = 0;
    for (int i = 0; i < 4; i++)
      if (is_road(neighbour(cell, i))) m |= SAMPLE_SIDES[i];
    return m;
  }

  // Checks all rows before reading any cell, so at() never runs past a short row. A row fault is
  // reported at its column 0. A ramp's level is stored as -1 until ramps() fills it. Without
  // levels every cell stays on level 0.
  bool parse() {
    for (int r = 0; r < ROWS; r++) {
      if (!rows[r] || strlen(rows[r]) != COLS) return fail(r * COLS, "a map row needs 32 characters");
      if (levels[0] && (!levels[r] || strlen(levels[r]) != COLS)) return fail(r * COLS, "a level row needs 32 characters");
    }
    for (int cell = 0; cell < CELLS; cell++) {
      if (!legend(at(cell))) return fail(cell, "not in the legend");
      sample_placed_cell &p = out.cells[cell];
      p.c = at(cell);
      p.road = is_road(cell);
      if (levels[0]) {
        char l = levels[cell / COLS][cell % COLS];
        if (l != '/' && (l < '0' || l > '9')) return fail(cell, "a level is a digit or '/'");
        p.level = l == '/' ? -1 : l - '0';
        if (l == '/' && !p.road) return fail(cell, "a ramp carries a road");
      }
    }
    return true;
  }

  // A run of ramps climbs from the level at one end to the next level at
  // the other: each ramp gets its share of the climb.
  bool ramps() {
    for (int cell = 0; cell < CELLS; cell++) {
      // Every ramp of a run gets its level set when the run is first met, so each run is worked
      // once.
      if (!is_ramp(cell) || out.cells[cell].level >= 0) continue;
      uint8_t shape;
      int q;
      if (!road_shape(road_mask(cell), &shape, &q) || shape != (SIDE_N | SIDE_S))
        return fail(cell, "a ramp is a straight road");
      // A straight that road_shape returns has q 0 or 1. That turn is also the index of the north
      // or east side, which the run is walked towards; axis + 2 is the opposite side, south or
      // west.
      int axis = q & 1 ? 1 : 0;  // 0 north-south, 1 east-west
      int first = cell;
      while (is_ramp(neighbour(first, axis + 2))) first = neighbour(first, axis + 2);
      std::vector<int> run;
      for (int c = first; is_ramp(c); c = neighbour(c, axis)) run.push_back(c);
      // run.front() is the south or west end of the run. Since before and after lie outside the
      // run, neither of them is a ramp.
      int before = neighbour(run.front(), axis + 2), after = neighbour(run.back(), axis);
      if (!is_road(before) || !is_road(after)) return fail(cell, "a ramp runs between two roads");
      int lb = out.cells[before].level, la = out.cells[after].level;
      if (lb < 0 || la < 0 || abs(la - lb) != 1) return fail(cell, "a ramp climbs one level");
      int n = int(run.size());
      bool up = la > lb;  // climbing towards `axis`
      for (int i = 0; i < n; i++) {
        // With two ramps climbing north, the south ramp spans 0..LEVEL_STEP/2 and the north ramp
        // spans LEVEL_STEP/2..LEVEL_STEP. Both rise from the level of the run's low end.
        int k = up ? i : n - 1 - i;  // steps from the low end
        sample_placed_cell &p = out.cells[run[i]];
        p.level = up ? lb : la;
        p.plan.feature = cm_feature::ramp;
        p.plan.ramp_south = int16_t(LEVEL_STEP * k / n);
        p.plan.ramp_north = int16_t(LEVEL_STEP * (k + 1) / n);
        // This q may be 2 or 3, unlike road_shape's turn for a straight. road_cell keeps it for
        // ramps.
        p.q = up ? axis : axis + 2;  // the model's north towards the high end
      }
    }
    return true;
  }

  // Needs ramps() to have run first: a ramp cell arrives with its feature, heights and turn
  // already set, and the plan is rebuilt around them.
  bool road_cell(int cell, sample_placed_cell &p, const legend_entry &e) {
    uint8_t mask = road_mask(cell), shape;
    int q;
    if (!road_shape(mask, &shape, &q)) return fail(cell, "a road cell needs a road beside it");
    if (e.straight_only && shape != (SIDE_N | SIDE_S)) return fail(cell, "this piece of road must be straight");
    if (e.feature == cm_feature::start && shape != SIDE_N) return fail(cell, "the start is the end of a road");
    bool ramp = p.plan.feature == cm_feature::ramp;
    if (ramp && e.feature != cm_feature::none) return fail(cell, "a ramp carries a plain road");
    cell_plan s = road_plan(e.road, shape, ramp ? cm_feature::ramp : e.feature, uint8_t((cell_hash(cell) >> 1) % 3));
    s.ramp_south = p.plan.ramp_south;
    s.ramp_north = p.plan.ramp_north;
    // road_plan sets posts wherever they are possible. The hash's bit 0 then keeps about half of
    // them, and the other half use the trim entry.
    s.roadside_posts = posts_possible(s) && (cell_hash(cell) & 1);
    if (!ramp) p.q = q;
    p.plan = s;
    if (e.feature == cm_feature::crossing) {
      // The railway must lie across the road: east and west, turned with the road. Because of
      // this, a crossing on a north–south road needs railway on its east and west sides.
      if (rail_mask(cell) != sample_turn_mask(SIDE_E | SIDE_W, q))
        return fail(cell, "a level crossing lies where the railway crosses a straight road");
      if (++crossings > 1) return fail(cell, "a second level crossing");
      s.rail_sides = SIDE_E | SIDE_W;
      p.plan = s;
    }
    if (e.feature == cm_feature::start) {
      if (out.start >= 0) return fail(cell, "a second start");
      out.start = cell;
      // The start's shape is a north-pointing end, so q is the world side its road leaves by. A
      // road to the east gives q 1.
      out.start_side = uint8_t(q);
    }
    if (e.feature == cm_feature::finish) {
      if (out.finish >= 0) return fail(cell, "a second finish");
      out.finish = cell;
    }
    return true;
  }

  bool scenery_cell(int cell, sample_placed_cell &p, const legend_entry &e) {
    if (e.building == cm_building::lighthouse && ++lighthouses > 1) return fail(cell, "a second lighthouse");
    int h = cell_hash(cell);
    // Water keeps variant 0 because the shared water models exist only in that variant.
    p.plan = terrain_plan(e.terrain, e.terrain == cm_terrain::water ? 0 : uint8_t((h >> 2) & 1));
    p.plan.building = e.building;
    p.q = h & 3;
    if (e.building != cm_building::none) {
      p.plan.variant = uint8_t((h >> 3) & 1);
      if (e.building == cm_building::church || e.building == cm_building::barn) p.plan.variant = 0;
      if (e.building == cm_building::lighthouse) p.plan.variant = 0, p.q = 0;
      // Takes the first road neighbour in north, east, south, west order. A house with a road only
      // to its west gets q 3.
      for (int i = 0; i < 4; i++)
        if (is_road(neighbour(cell, i))) {
          p.q = i;  // its front towards the road
          break;
        }
    }
    return true;
  }

  // Sides that drop: land above a lower neighbour shows a bank; water shows
  // a shore towards the land.
  bool drops(int cell, sample_placed_cell &p) {
    uint8_t world = 0;
    for (int i = 0; i < 4; i++) {
      int n = neighbour(cell, i);
      if (n < 0) continue;
      // A water cell shows a shore towards every land neighbour, and the map edge counts as no
      // neighbour. Levels are not compared for water cells.
      if (p.plan.terrain == cm_terrain::water) {
        if (!is_water(n)) world |= SAMPLE_SIDES[i];
        continue;
      }
      if (is_ramp(n) || p.plan.feature == cm_feature::ramp) continue;
      // Only a neighbour lower by one sets a drop. A higher neighbour sets nothing, because that
      // neighbour shows the bank itself.
      int d = p.level - out.cells[n].level;
      if (d > 1) return fail(cell, "the ground drops more than one level");
      if (d == 1) world |= SAMPLE_SIDES[i];
    }
    // Replaces the random turn with the one that fits a shared shore shape. A bridge is also
    // water, but it keeps its road's turn.
    if (p.plan.terrain == cm_terrain::water && !p.road) {  // the fewest water models
      for (uint8_t shape : SHORE_SHAPES)
        for (int t = 0; t < 4; t++)
          if (sample_turn_mask(shape, t) == world) {
            p.q = t;
            p.plan.drop_sides = shape;
            return true;
          }
    }
    // Turns the world mask back into the model's frame. With q 1, a drop to the east is turned
    // three more quarter turns and becomes the model's north.
    p.plan.drop_sides = sample_turn_mask(world, 4 - (p.q & 3));
    return true;
  }

  // Road heights at the sides two joined road cells share must agree.
  int road_edge_height(int cell, int side) const {
    const sample_placed_cell &p = out.cells[cell];
    // A world side is turned back by the cell's turn into the model's side. The model's north edge
    // lies at +CELL_HALF, its south edge at -CELL_HALF, and east or west at the centre line.
    uint8_t model_side = sample_turn_mask(SAMPLE_SIDES[side], 4 - (p.q & 3));
    int z = model_side == SIDE_N ? CELL_HALF : model_side == SIDE_S ? -CELL_HALF : 0;
    return p.level * LEVEL_STEP + cell_road_height(p.plan, z);
  }

  bool heights_join() {
    for (int cell = 0; cell < CELLS; cell++)
      for (int i = 0; i < 2; i++) {  // east and south neighbours
        // Checking only the east and south neighbours meets each joined pair once. The neighbour's
        // side facing back is (side + 2) & 3.
        int side = i ? 2 : 1, n = neighbour(cell, side);
        if (!is_road(cell) || !is_road(n)) continue;
        if (road_edge_height(cell, side) != road_edge_height(n, (side + 2) & 3))
          return fail(cell, "the road steps up or down to its neighbour");
      }
    return true;
  }

  // Joined railway cells lie on one level.
  bool rails_join() {
    for (int cell = 0; cell < CELLS; cell++)
      for (int side : {1, 2}) {
        int n = neighbour(cell, side);
        if (is_rail(cell) && is_rail(n) && out.cells[cell].level != out.cells[n].level)
          return fail(cell, "the railway steps up or down to its neighbour");
      }
    return true;
  }

  // Steps run in order: ramps need every cell's level from parse, road_cell needs the ramp plans,
  // drops need every cell's turn and level, and the joins need the final plans. 'X' is a road, so
  // it always goes to road_cell.
  bool run() {
    if (!parse() || !ramps()) return false;
    for (int cell = 0; cell < CELLS; cell++) {
      sample_placed_cell &p = out.cells[cell];
      const legend_entry &e = *legend(p.c);
      if (p.road) {
        if (!road_cell(cell, p, e)) return false;
      } else if (rail_char(p.c)) {
        if (!rail_cell(cell, p)) return false;
      } else if (!scenery_cell(cell, p, e)) {
        return false;
      }
    }
    for (int cell = 0; cell < CELLS; cell++)
      if (!drops(cell, out.cells[cell])) return false;
    return heights_join() && rails_join();
  }
};

}  // namespace

bool sample_compile_map(const char *const rows[ROWS], const char *const levels[ROWS], sample_course_models *models,
                        sample_compiled_map *out, std::string *err) {
  // Stands in when levels is null or its first row is null. A map with levels[0] set but a later
  // row null fails in parse.
  static const char *const flat[ROWS] = {};
  compiler c{rows, levels && levels[0] ? levels : flat, {}, {}};
  if (!c.run()) {
    *err = c.err;
    return false;
  }
  for (int cell = 0; cell < CELLS; cell++) {
    sample_placed_cell &p = c.out.cells[cell];
    // Without a course pool, a plan that no shared model fits ends the compile.
    int n = models ? models->number(p.plan) : sample_shared_models().find(p.plan);
    if (n < 0) {
      if (!models) c.fail(cell, "no shared model fits");
      *err = models ? models->err : c.err;
      return false;
    }
    // The cell word packs the model in bits 0..7, the level plus SAMPLE_BASE_LEVEL in bits 8..13,
    // and the turn in bits 14..15. Model 5 on a biased level of 2 with q 1 gives 0x4205.
    c.out.words[cell] = uint16_t(n | ((p.level + SAMPLE_BASE_LEVEL) & 0x3F) << 8 | (p.q & 3) << 14);
  }
  *out = c.out;
  return true;
}

// The sample courses as text maps, and their compiler into the game's cell
// map, cell models, lanes and leg maps.
//
// Legend, one character a map cell (row 0 is the north edge, column 0 the
// west edge):
//   roads (each joins the road cells beside it; the shape follows):
//     #  asphalt            S  the start (the road's end)     F  the finish line
//     =  a bridge           n  over a crest                   u  through a dip
//     v  a village street   k  between stone walls            g  a gravel track
//     R  rain begins        *  snow begins                    W  wind begins
//   scenery:
//     .  grass   ,  crops   :  a ploughed field   t  trees   ~  water   s  sand
//     ^  a rocky hill   h  a house   b  a barn   c  a church   L  a lighthouse
// Levels, one character a cell: a digit is the cell's level (256 height
// units each), '/' a ramp: the road climbs from the level at one end of a
// run of ramps to the level at its other end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "image/ds_map.h"
#include "sample/sample_course.h"
#include "sample/sample_course_cells.h"
#include "sample/sample_course_things.h"
#include "sample/sample_menus.h"

namespace {

// Cells are numbered row by row, cell = row * COLS + column, so row 0 is the north edge and column
// 0 the west edge; parse rejects any map or level row whose length is not COLS.
constexpr int COLS = SAMPLE_MAP_COLUMNS, ROWS = SAMPLE_MAP_ROWS, CELLS = COLS * ROWS;

// ---- the courses -------------------------------------------------------------------------

struct leg_text {
  // The leg's name, passed through unchanged to sample_course_legs.
  const char *title;
  // ROWS strings of COLS legend characters each, row 0 first.
  const char *rows[ROWS];
  // compile takes a null first entry to mean a flat map; once the first entry is set, parse needs
  // every row.
  const char *levels[ROWS];  // all null: every cell on level 0
  bool night;
  uint8_t sun_dir;           // 0 north .. 7 north-west
  // Copied into the leg setting and written unchanged as the leg map's wind word.
  uint16_t wind_dir;
};

// A course builds its stage, vehicle and lane files once under `code`; each leg adds 'A' plus its
// index to `code` for its leg map and sprites.
struct course_text {
  const char *code;
  std::vector<leg_text> legs;
};

// COAST ROAD: two short straight legs, for a first drive and for scripted
// runs: the accelerator alone takes the car to the finish.
const course_text COAST = {
    "SCOAST1",
    {
        {"HARBOUR ROAD",
         {"tttt....,,,,tttt^^^^tttt....tttt",
          "ttt..,,,,,,,..ttt^^^tt...,,,..tt",
          ".....,,,::::....ttt^^t...,,,....",
          "..b..,,,::::..h....tt....:::..h.",
          "....,,,,....,,,,.....c....:::...",
          ",,,,,,..tt..,,,,..h.......,,,,,,",
          "::::....tt....,,,,,,....tt..,,,,",
          "::::..h.......,,,,,,..h.tt......",
          "......h...h.....h.........h.....",
          "..S##########F###...............",
          "...........t.........t..........",
          "ssssssssssssssssssssssssssssssss",
          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
          "~~~~~~~~~~~~~~~~~~~~~~~L~~~~~~~~",
          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
         {},
         false, 3, 0x4000},
        {"LIGHTHOUSE LANE",
         {"tttttttt..........tttttttttttttt",
          "ttttt...,,,,.....#..tttt....tttt",
          "tt....,,,,,,..h..F..h.tt..,,,..t",
          "..::::,,,,....b..#.....,,,,,,...",
          "..::::......h...h#.....,,,,,,...",
          "....,,,,,,,......#..........::::",
          ",,..,,,,,,,..h...#....t.....::::",
          ",,..........c....v...h.tt.......",
          "....::::.........v..............",
          "....::::......h..v.........,,,..",
          "..tt............h#......,,,,....",
          "..tt.............#......,,,,....",
          "sssssssssssssssssSssssssssssssss",
          "~~~~~~~~~~~~~~~sssss~~~~~~L~~~~~",
          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
         {},
         false, 1, 0x4000},
    }};

// RIDGE PASS: curves that need steering, a crest and a dip, a river and its
// bridge, the climb onto the ridge between stone walls in rain and wind,
// and a night run through the snow.
const course_text RIDGE = {
    "SRIDGE2",
    {
        {"MILL VALLEY",
         {"tttttttt,,,,,,......tttttt..tttt",
          "t....S##n###,,,,....,,,,..t...tt",
          "t..h.......#,,,,..h.,,,,......tt",
          "....,,,,...#.......::::....,,,..",
          "~~~~~~~~~~~=~~~~~~~~~~~~~~~~~~~~",
          "....,,,,...#.......::::...,,,...",
          "..b........#gggb....::::........",
          ".....tt....#.......c..........tt",
          ".....tt....########u#####....ttt",
          "..,,,,..........h.......#....ttt",
          "..,,,,...tt.............#......t",
          ":::.....ttt....h....h...#.......",
          ":::........####F#########.......",
          "....tt....,,,,.......,,,,..tt...",
          "...ttt....,,,,..h....,,,,..ttt..",
          "tttttt.........................t"},
         {},
         false, 2, 0x2000},
        {"THE RIDGE",
         {"tttttt^^^^^^^^^^^^^^^^^^tttttttt",
          "ttt...^^^^..........^^^^..tttttt",
          "tt....^^...#kkkWkkk#F##...^^ttt.",
          "......^^...k......^^^^.....^^...",
          "...,,,.....#.......^^^.........,",
          "...,,,.....#...................,",
          "....h......R....,,,,......::::..",
          "...........#....,,,,......::::..",
          "..........##....h.........::::..",
          "..........#.....................",
          ",,,,......#.......tt......,,,,,,",
          ",,,,......#.......tt......,,,,,,",
          "...S#######..h.....t...,,,,.....",
          "......::::..........tt..,,,,....",
          "ttt...::::...........ttt.....ttt",
          "tttttt...................ttttttt"},
         {"00111111111111111111111111000000",
          "00111111111111111111111111000000",
          "00111111111111111111111111000000",
          "00111111111111111111111111000000",
          "00000000000/00000000000000000000",
          "00000000000/00000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000",
          "00000000000000000000000000000000"},
         false, 1, 0x6000},
        {"NIGHT FERRY",
         {"tttttttttt......tttttttttttttttt",
          "ttttt.......h.c.h....tttttttt..t",
          "ttt....#vvvv#####F##....tttt...t",
          "ttt....#...h......h.....tt.....t",
          "tt..h..#...........,,,,........t",
          "tt.....#......:::..,,,,...ttt...",
          "t......*......:::.........ttt...",
          "t......#.........h.....,,,,.....",
          "~~~~~~~=~~~~~~~~~~~~~~~~~~~~~~~~",
          "t......#.......,,,,......tt.....",
          "t..b...#.......,,,,......tt.....",
          "tt.....#####u###........tttt....",
          "ttt............#..h.....ttt.....",
          "tttt.....,,,,..#.........tt.....",
          "ttttt....,,,,..S........,,,,..tt",
          "tttttttt.................tttttt."},
         {},
         true, 6, 0x4000},
    }};

// The scene behind the menus: the car waits on a village road.
const char *const MENU_ROWS[ROWS] = {
    "tttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttt",
    "tt,,,,,,,,,,,,,,,,,,,,,,,,,,,,tt", "tt,,,,,,,,,,,,,,,,,,,,,,,,,,,,tt",
    "tt..............................", "tt....h.....h....h.....h......tt",
    "tt##############################", "tt..........h......h..........tt",
    "tt..,,,,........,,,,......,,,,tt", "tt..,,,,........,,,,......,,,,tt",
    "tttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttt",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
};
// The chase camera of the menu looks south across the road at the car, with
// the house beyond it; nothing stands beside the road in the camera's way.
constexpr int MENU_CAR_CELL = 6 * COLS + 19;

// ---- the legend ----------------------------------------------------------------------------

struct legend_entry {
  char c;
  cm_terrain terrain;
  cm_road road;
  cm_feature feature;
  cm_building building;
  // road_cell fails unless the piece's shape is the plain north-south straight, turned any way.
  bool straight_only;
};

// Searched in order by legend(), so if a character appeared twice the first entry would win; any
// character missing here makes parse fail.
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
};

// Returns null for a character not in the table; parse rejects such cells first, so is_road and
// is_water can dereference the result without a check.
const legend_entry *legend(char c) {
  for (const legend_entry &e : LEGEND)
    if (e.c == c) return &e;
  return nullptr;
}

// ---- sides and turns -------------------------------------------------------------------------

const uint8_t SIDES[4] = {SIDE_N, SIDE_E, SIDE_S, SIDE_W};
// Row and column steps for side indices 0..3 in the same N, E, S, W order as SIDES; north is row -
// 1 because row 0 is the north edge.
const int SIDE_DROW[4] = {-1, 0, 1, 0}, SIDE_DCOL[4] = {0, 1, 0, -1};

// A mask turned by quarter turns: a model placed with one quarter turn
// shows its north side to the east.
uint8_t turn_mask(uint8_t mask, int q) {
  // Rotates the four side bits left by one per quarter turn, moving bit 3 round into bit 0; q & 3
  // makes 4 - q act as the inverse turn. Example: bits 1000 with q = 1 become 0001.
  for (int i = 0; i < (q & 3); i++) mask = uint8_t(((mask << 1) | (mask >> 3)) & 15);
  return mask;
}

// Maps a single-side mask to its index 0..3; a mask with no match, such as one with two bits set,
// gives 0.
int side_index(uint8_t side) {
  for (int i = 0; i < 4; i++)
    if (SIDES[i] == side) return i;
  return 0;
}

// Road shapes of the models, in their own frame.
const uint8_t ROAD_SHAPES[] = {SIDE_N | SIDE_S, SIDE_S | SIDE_E, SIDE_N | SIDE_S | SIDE_E, SIDE_N | SIDE_E | SIDE_S | SIDE_W,
                               SIDE_N};

// Tries every base shape at every quarter turn and keeps the first match, so a symmetric shape
// takes the lowest turn: the crossroads always gets q = 0, and a north-south straight gets 0, not
// 2. Among the 16 masks only the empty one has no match.
bool road_shape(uint8_t mask, uint8_t *shape, int *q) {
  for (uint8_t s : ROAD_SHAPES)
    for (int t = 0; t < 4; t++)
      if (turn_mask(s, t) == mask) {
        *shape = s;
        *q = t;
        return true;
      }
  return false;
}

// Shore masks of water models, in their own frame.
const uint8_t SHORE_SHAPES[] = {0, SIDE_N, SIDE_N | SIDE_E, SIDE_N | SIDE_S, SIDE_N | SIDE_E | SIDE_S, 15};

// Multiplies the cell number by a fixed odd constant and keeps the top 8 bits, giving 0..255;
// callers pick different bits for variants, turns, roadsides and posts, so the choices vary across
// the map but are the same on every build.
int cell_hash(int cell) {
  uint32_t h = uint32_t(cell) * 2654435761u;
  return int(h >> 24);
}

// Posts only on plain asphalt straights and curves; every other road plan is built without them.
bool posts_possible(const cell_plan &s) {
  return s.road == cm_road::asphalt && s.feature == cm_feature::none &&
         (s.road_sides == (SIDE_N | SIDE_S) || s.road_sides == (SIDE_S | SIDE_E));
}

// ---- model pools -------------------------------------------------------------------------------

struct model_pool {
  // The model bytes; its entry numbers are the numbers stored in `index`.
  model_directory dir;
  // Maps a plan's key to its entry in `dir`, so any two plans with equal keys share one model.
  std::map<std::string, int> index;
  // Must stay in step with dir's entries: course_models::plan looks a model up here by the entry
  // number that `dir` handed out.
  std::vector<cell_plan> plans;

  // Returns -1 when no plan with the same key has been added.
  int find(const cell_plan &s) const {
    auto it = index.find(s.key());
    return it == index.end() ? -1 : it->second;
  }
  // Each call builds a new entry without checking for an existing key; callers use find first
  // where sharing matters.
  int add(const cell_plan &s) {
    int e = dir.add(cell_build(s).bytes());
    index[s.key()] = e;
    plans.push_back(s);
    // A posted plan also registers its post-less twin as a trim entry made from the post faces, so
    // a later find for the bare plan reuses it instead of building a second whole model.
    if (posts_possible(s) && s.roadside_posts) {  // the same without posts: a trim entry
      cell_plan bare = s;
      bare.roadside_posts = false;
      index[bare.key()] = dir.add_trim(cell_post_faces(s));
      plans.push_back(bare);
    }
    // The entry of the posted model, not of the trim entry.
    return e;
  }
};

// 64 + 192 = 256 model numbers: the model number fills the low byte of a cell word, and the lane
// file has one offset for each of the 256.
constexpr int SHARED_MODELS = 64, COURSE_MODELS = 192;

// Every other field of the plan keeps its default.
cell_plan terrain_plan(cm_terrain t, uint8_t variant = 0) {
  cell_plan s;
  s.terrain = t;
  s.variant = variant;
  return s;
}

// Like posts_possible, but gravel also qualifies.
bool roadside_possible(const cell_plan &s) {
  return (s.road == cm_road::asphalt || s.road == cm_road::gravel) && s.feature == cm_feature::none &&
         (s.road_sides == (SIDE_N | SIDE_S) || s.road_sides == (SIDE_S | SIDE_E));
}

// A roadside that the plan cannot carry is forced to 0, so plans that differ only in an unusable
// roadside get the same key; posts start on wherever they fit, and road_cell then keeps or drops
// them by hash.
cell_plan road_plan(cm_road r, uint8_t sides, cm_feature f = cm_feature::none, uint8_t roadside = 0) {
  cell_plan s;
  s.road = r;
  s.road_sides = sides;
  s.feature = f;
  s.roadside = roadside_possible(s) ? roadside : 0;
  // A bridge is water below with banks dropping on its north and south sides.
  if (r == cm_road::bridge) s.terrain = cm_terrain::water, s.drop_sides = SIDE_N | SIDE_S;
  s.roadside_posts = posts_possible(s);
  return s;
}

// The models every course shares (MENUSCN.DAT): open country, the common
// road pieces and buildings.
const model_pool &shared_pool() {
  // Built on the first call and reused afterwards; the shared models' numbers are the order of the
  // add calls below.
  static const model_pool pool = [] {
    model_pool p;
    // Following the calls below, the pool holds 49 plans: the six plain asphalt straights and
    // curves (three roadsides each) each bring a post-less twin.
    for (cm_terrain t : {cm_terrain::grass, cm_terrain::crops, cm_terrain::plough, cm_terrain::forest})
      for (uint8_t v = 0; v < 2; v++) p.add(terrain_plan(t, v));
    // One water model for each shore shape; drops() turns these to fit any mix of land neighbours.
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
    for (uint8_t sides : {tee, uint8_t(SIDE_N)}) p.add(road_plan(cm_road::asphalt, sides));
    p.add(road_plan(cm_road::asphalt, SIDE_N, cm_feature::start));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::finish));
    p.add(road_plan(cm_road::bridge, straight));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::crest));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::dip));
    p.add(road_plan(cm_road::asphalt, straight, cm_feature::walls));
    p.add(road_plan(cm_road::cobbles, straight, cm_feature::village));
    // Gravel never carries posts, so these add no twins.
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
    // Numbers from 64 up belong to each course's own models, so the shared pool must stay within
    // them.
    if (int(p.plans.size()) > SHARED_MODELS) {
      fprintf(stderr, "sample courses: %zu shared models\n", p.plans.size());
      abort();
    }
    return p;
  }();
  return pool;
}

// ---- compiling a map -----------------------------------------------------------------------------

struct placed_cell {
  cell_plan plan;
  // q is the model's quarter turn (0..3); level is -1 for a ramp until ramps() gives it the level
  // of its low end.
  int q = 0, level = 0;
  bool road = false;
  char c = '.';
};

// One cell word per cell: model number in the low byte, (level + SAMPLE_BASE_LEVEL) & 0x3F from
// bit 8, quarter turn in the top two bits; start and finish stay -1 until found.
struct compiled_map {
  placed_cell cells[CELLS];
  uint16_t words[CELLS];
  int start = -1, finish = -1;
  uint8_t start_side = 0;  // the start's road leaves this way (world side index)
};

// run() sets the order: parse, ramps, road and scenery plans, drops, then the height check; the
// first failure leaves its message in `err`.
struct compiler {
  const char *const *rows;
  const char *const *levels;
  compiled_map out;
  std::string err;

  // Returns false so that callers can write `return fail(...)`; the cell gives the row and column
  // in the message.
  bool fail(int cell, const char *what) {
    char buf[160];
    snprintf(buf, sizeof buf, "row %d column %d: %s", cell / COLS, cell % COLS, what);
    err = buf;
    return false;
  }

  // Returns -1 past any edge; the map does not wrap.
  int neighbour(int cell, int side) const {
    int r = cell / COLS + SIDE_DROW[side], c = cell % COLS + SIDE_DCOL[side];
    if (r < 0 || r >= ROWS || c < 0 || c >= COLS) return -1;
    return r * COLS + c;
  }
  char at(int cell) const { return rows[cell / COLS][cell % COLS]; }
  // Any road legend character counts, so two road cells side by side always join, whatever their
  // shapes.
  bool is_road(int cell) const { return cell >= 0 && legend(at(cell))->road != cm_road::none; }
  // Always false on a flat map, where levels[0] is null.
  bool is_ramp(int cell) const { return cell >= 0 && levels[0] && levels[cell / COLS][cell % COLS] == '/'; }
  bool is_water(int cell) const { return cell >= 0 && legend(at(cell))->terrain == cm_terrain::water; }

  // The world-frame sides where a road cell lies beside this cell; road_shape turns this mask into
  // a model shape and turn.
  uint8_t road_mask(int cell) const {
    uint8_t m = 0;
    for (int i = 0; i < 4; i++)
      if (is_road(neighbour(cell, i))) m |= SIDES[i];
    return m;
  }

  bool parse() {
    for (int r = 0; r < ROWS; r++) {
      // strlen needs the row to be non-null, which the first test makes sure of.
      if (!rows[r] || strlen(rows[r]) != COLS) return fail(r * COLS, "a map row needs 32 characters");
      if (levels[0] && (!levels[r] || strlen(levels[r]) != COLS)) return fail(r * COLS, "a level row needs 32 characters");
    }
    for (int cell = 0; cell < CELLS; cell++) {
      if (!legend(at(cell))) return fail(cell, "not in the legend");
      placed_cell &p = out.cells[cell];
      p.c = at(cell);
      p.road = is_road(cell);
      if (levels[0]) {
        char l = levels[cell / COLS][cell % COLS];
        if (l != '/' && (l < '0' || l > '9')) return fail(cell, "a level is a digit or '/'");
        // -1 marks a ramp for ramps() to settle; drops() and heights_join see only settled levels.
        p.level = l == '/' ? -1 : l - '0';
        // A '/' in a scenery cell is rejected.
        if (l == '/' && !p.road) return fail(cell, "a ramp carries a road");
      }
    }
    return true;
  }

  // A run of ramps climbs from the level at one end to the next level at
  // the other: each ramp gets its share of the climb.
  bool ramps() {
    // A cell whose level is already set was handled with its run, so each run is processed once,
    // from whichever of its cells is met first.
    for (int cell = 0; cell < CELLS; cell++) {
      if (!is_ramp(cell) || out.cells[cell].level >= 0) continue;
      uint8_t shape;
      int q;
      // Only a straight road can ramp; its turn tells which way it runs.
      if (!road_shape(road_mask(cell), &shape, &q) || shape != (SIDE_N | SIDE_S))
        return fail(cell, "a ramp is a straight road");
      // A straight with an odd turn runs east-west; axis is the side index of the run's north or
      // east end, and axis + 2 that of its south or west end.
      int axis = q & 1 ? 1 : 0;  // 0 north-south, 1 east-west
      int first = cell;
      while (is_ramp(neighbour(first, axis + 2))) first = neighbour(first, axis + 2);
      std::vector<int> run;
      // Collects the run in order towards `axis`, stopping at the first cell that is not a ramp.
      for (int c = first; is_ramp(c); c = neighbour(c, axis)) run.push_back(c);
      // `before` lies beyond the south or west end and `after` beyond the north or east end;
      // neither is a ramp, so both already have levels.
      int before = neighbour(run.front(), axis + 2), after = neighbour(run.back(), axis);
      if (!is_road(before) || !is_road(after)) return fail(cell, "a ramp runs between two roads");
      int lb = out.cells[before].level, la = out.cells[after].level;
      if (lb < 0 || la < 0 || abs(la - lb) != 1) return fail(cell, "a ramp climbs one level");
      int n = int(run.size());
      bool up = la > lb;  // climbing towards `axis`
      // Example: a run of two climbing north gets ramp heights 0..LEVEL_STEP/2 and
      // LEVEL_STEP/2..LEVEL_STEP, both on the lower level lb.
      for (int i = 0; i < n; i++) {
        int k = up ? i : n - 1 - i;  // steps from the low end
        placed_cell &p = out.cells[run[i]];
        p.level = up ? lb : la;
        p.plan.feature = cm_feature::ramp;
        p.plan.ramp_south = int16_t(LEVEL_STEP * k / n);
        p.plan.ramp_north = int16_t(LEVEL_STEP * (k + 1) / n);
        // Turning the model so its north faces the high end lets ramp_south and ramp_north always
        // run from low to high.
        p.q = up ? axis : axis + 2;  // the model's north towards the high end
      }
    }
    return true;
  }

  // Replaces the plan parse left with a road plan; a ramp cell still has the ramp feature, heights
  // and turn that ramps() gave it.
  bool road_cell(int cell, placed_cell &p, const legend_entry &e) {
    uint8_t mask = road_mask(cell), shape;
    int q;
    // The only mask that fails is the empty one: a road cell with no road beside it.
    if (!road_shape(mask, &shape, &q)) return fail(cell, "a road cell needs a road beside it");
    if (e.straight_only && shape != (SIDE_N | SIDE_S)) return fail(cell, "this piece of road must be straight");
    // The start must be a dead end (shape SIDE_N), so its road leaves by the model's north side.
    if (e.feature == cm_feature::start && shape != SIDE_N) return fail(cell, "the start is the end of a road");
    bool ramp = p.plan.feature == cm_feature::ramp;
    if (ramp && e.feature != cm_feature::none) return fail(cell, "a ramp carries a plain road");
    // Hash bits from bit 1 up choose one of three roadsides; road_plan drops it where it can't
    // fit.
    cell_plan s = road_plan(e.road, shape, ramp ? cm_feature::ramp : e.feature, uint8_t((cell_hash(cell) >> 1) % 3));
    s.ramp_south = p.plan.ramp_south;
    s.ramp_north = p.plan.ramp_north;
    // Hash bit 0 keeps or drops the posts, so plain straights and curves come both ways.
    s.roadside_posts = posts_possible(s) && (cell_hash(cell) & 1);
    // A ramp keeps the turn from ramps(), which points its north at the high end; the shape's own
    // turn might point the other way.
    if (!ramp) p.q = q;
    p.plan = s;
    if (e.feature == cm_feature::start) {
      if (out.start >= 0) return fail(cell, "a second start");
      out.start = cell;
      // The dead end's north turned by q faces world side q, so start_side is the way the start's
      // road leaves.
      out.start_side = uint8_t(q);
    }
    if (e.feature == cm_feature::finish) {
      if (out.finish >= 0) return fail(cell, "a second finish");
      out.finish = cell;
    }
    return true;
  }

  // Hash bits 0..1 give a random turn and bit 2 the terrain variant; water always uses variant 0.
  void scenery_cell(int cell, placed_cell &p, const legend_entry &e) {
    int h = cell_hash(cell);
    p.plan = terrain_plan(e.terrain, e.terrain == cm_terrain::water ? 0 : uint8_t((h >> 2) & 1));
    p.plan.building = e.building;
    p.q = h & 3;
    if (e.building != cm_building::none) {
      // Hash bit 3 picks a building's variant; church, barn and lighthouse have only variant 0.
      p.plan.variant = uint8_t((h >> 3) & 1);
      if (e.building == cm_building::church || e.building == cm_building::barn) p.plan.variant = 0;
      if (e.building == cm_building::lighthouse) p.plan.variant = 0, p.q = 0;
      // The first road neighbour in N, E, S, W order sets the turn, even for the lighthouse, whose
      // turn is otherwise fixed at 0.
      for (int i = 0; i < 4; i++)
        if (is_road(neighbour(cell, i))) {
          p.q = i;  // its front towards the road
          break;
        }
    }
  }

  // Sides that drop: land above a lower neighbour shows a bank; water shows
  // a shore towards the land.
  bool drops(int cell, placed_cell &p) {
    // Built in the world frame, then turned into the model's frame or matched to a shore model.
    uint8_t world = 0;
    for (int i = 0; i < 4; i++) {
      int n = neighbour(cell, i);
      // Map edges never drop.
      if (n < 0) continue;
      if (p.plan.terrain == cm_terrain::water) {
        if (!is_water(n)) world |= SIDES[i];
        continue;
      }
      // Ramps join their neighbours by their own slope, so neither side of a ramp shows a bank.
      if (is_ramp(n) || p.plan.feature == cm_feature::ramp) continue;
      // Only a step of exactly one level down shows a bank; the lower cell itself drops nothing
      // towards a higher one.
      int d = p.level - out.cells[n].level;
      if (d > 1) return fail(cell, "the ground drops more than one level");
      if (d == 1) world |= SIDES[i];
    }
    // The six shore shapes cover every one of the 16 masks under some turn, so plain water always
    // returns here; a bridge is water with a road and falls through.
    if (p.plan.terrain == cm_terrain::water && !p.road) {  // the fewest water models
      for (uint8_t shape : SHORE_SHAPES)
        for (int t = 0; t < 4; t++)
          if (turn_mask(shape, t) == world) {
            p.q = t;
            p.plan.drop_sides = shape;
            return true;
          }
    }
    // Turns the world mask back by q into the model's own frame.
    p.plan.drop_sides = turn_mask(world, 4 - (p.q & 3));
    return true;
  }

  // Road heights at the sides two joined road cells share must agree.
  int road_edge_height(int cell, int side) const {
    const placed_cell &p = out.cells[cell];
    // The world side seen in the model's frame.
    uint8_t model_side = turn_mask(SIDES[side], 4 - (p.q & 3));
    // North and south edges use the road height at those ends; east and west edges use the middle,
    // z = 0.
    int z = model_side == SIDE_N ? CELL_HALF : model_side == SIDE_S ? -CELL_HALF : 0;
    // Example: a ramp on level 1 meets the cell to its north at LEVEL_STEP + ramp_north, which
    // must equal the neighbour's height at its south edge.
    return p.level * LEVEL_STEP + cell_road_height(p.plan, z);
  }

  // Checks only the east and south neighbours, so each shared edge is checked once.
  bool heights_join() {
    for (int cell = 0; cell < CELLS; cell++)
      for (int i = 0; i < 2; i++) {  // east and south neighbours
        int side = i ? 2 : 1, n = neighbour(cell, side);
        if (!is_road(cell) || !is_road(n)) continue;
        if (road_edge_height(cell, side) != road_edge_height(n, (side + 2) & 3))
          return fail(cell, "the road steps up or down to its neighbour");
      }
    return true;
  }

  // ramps() needs every other cell's level from parse; drops() needs every plan and turn; the
  // height check needs the final turns and ramp heights.
  bool run() {
    if (!parse() || !ramps()) return false;
    for (int cell = 0; cell < CELLS; cell++) {
      placed_cell &p = out.cells[cell];
      const legend_entry &e = *legend(p.c);
      if (p.road) {
        if (!road_cell(cell, p, e)) return false;
      } else {
        scenery_cell(cell, p, e);
      }
    }
    for (int cell = 0; cell < CELLS; cell++)
      if (!drops(cell, out.cells[cell])) return false;
    return heights_join();
  }
};

// Model numbers: the shared model that fits, else one of the course's own
// (made once).
struct course_models {
  // Models of this course alone, shared by all its legs; numbered from SHARED_MODELS upwards in
  // the cell words.
  model_pool own;
  std::string err;

  // Tries the shared pool first, so a course only builds models the shared pool lacks; a model
  // already built for an earlier leg is reused.
  int number(const cell_plan &s) {
    int n = shared_pool().find(s);
    if (n >= 0) return n;
    n = own.find(s);
    if (n < 0) {
      // Fails once 192 own plans exist; the count includes post-less twins, so one add can take
      // two places.
      if (int(own.plans.size()) >= COURSE_MODELS) {
        err = "more than 192 models of a course";
        return -1;
      }
      n = own.add(s);
    }
    // Own entries come after the 64 shared numbers; e.g. own entry 5 is model 69.
    return SHARED_MODELS + n;
  }
  // Shared numbers must be below the shared pool's size; above SHARED_MODELS the number must be
  // one this object handed out.
  const cell_plan &plan(int model) const {
    return model < SHARED_MODELS ? shared_pool().plans[size_t(model)] : own.plans[size_t(model - SHARED_MODELS)];
  }
  // Always counts all 64 shared numbers, even those the shared pool leaves unused.
  int count() const { return SHARED_MODELS + int(own.plans.size()); }
};

// Without `models` every cell must match a shared model, as for the menu scene and
// sample_compile_shared_map.
bool compile(const char *const rows[ROWS], const char *const levels[ROWS], course_models *models, compiled_map *out,
             std::string *err) {
  // All-null rows make the compiler treat the map as flat.
  static const char *const flat[ROWS] = {};
  // A null or empty levels list is replaced by the flat one, so the compiler only has to test
  // levels[0].
  compiler c{rows, levels && levels[0] ? levels : flat, {}, {}};
  if (!c.run()) {
    *err = c.err;
    return false;
  }
  for (int cell = 0; cell < CELLS; cell++) {
    placed_cell &p = c.out.cells[cell];
    // A failed lookup gives -1, either from the 192-model limit or from a plan the shared pool
    // lacks.
    int n = models ? models->number(p.plan) : shared_pool().find(p.plan);
    if (n < 0) {
      if (!models) c.fail(cell, "no shared model fits");
      *err = models ? models->err : c.err;
      return false;
    }
    // Example: model 70, level 1, quarter turn 2 gives 70 | ((1 + SAMPLE_BASE_LEVEL) & 0x3F) << 8
    // | 2 << 14.
    c.out.words[cell] = uint16_t(n | ((p.level + SAMPLE_BASE_LEVEL) & 0x3F) << 8 | (p.q & 3) << 14);
  }
  *out = c.out;
  return true;
}

// Legs are reported from 1.
[[noreturn]] void course_fault(const char *course, int leg, const std::string &err) {
  fprintf(stderr, "sample course %s leg %d: %s\n", course, leg + 1, err.c_str());
  abort();
}

// ---- lanes ---------------------------------------------------------------------------------------

// Lane records of a model, in its own frame: word 0 the link (0xC0 + side
// an entry, 0x80 + side an exit, a branch with offsets to other records,
// 0 a plain waypoint), the road height, and X and Z from the cell's
// south-west corner in world units.
struct lane_record {
  // The side bits sit in the low two bits of an entry or exit link, in the model's own frame.
  uint16_t link;
  int x, z;  // vertex units of the model's frame
};

constexpr uint16_t ENTRY = 0xC0, EXIT = 0x80;
// EDGE_IN keeps entry and exit waypoints 256 units inside the cell's edge.
constexpr int EDGE_IN = CELL_HALF - 256;  // waypoints lie a little inside the cell
// Right-hand traffic: a northbound lane runs at x = +L, a southbound one at x = -L.
constexpr int L = LANE_OFFSET;

// Keeps the low six bits, so a branch offset can never set the 0x80 or 0xC0 entry and exit bits;
// its high byte stays 0.
uint16_t branch_link(int lo) { return uint16_t(lo & 0x3F); }

// Lanes in the model's frame, keyed only by road_sides and feature; a crossroads or a cell without
// road gets an empty list.
std::vector<lane_record> cell_lanes(const cell_plan &s) {
  const uint16_t N = 0, E = 1, S = 2;
  std::vector<lane_record> r;
  // A point on a circle centred at the cell's south-east corner: at 0 degrees it lies on the south
  // edge, at 90 on the east edge, so 7 and 83 degrees keep the end waypoints just inside the
  // edges.
  auto arc = [](int radius, double deg) {
    double a = deg * 3.14159265358979323846 / 180;
    return std::pair<int, int>{int(CELL_HALF - radius * std::cos(a)), int(-CELL_HALF + radius * std::sin(a))};
  };
  switch (s.road_sides) {
    // Two lanes, each an entry, an optional middle waypoint and an exit.
    case SIDE_N | SIDE_S: {
      bool finish = s.feature == cm_feature::finish, middle = s.feature == cm_feature::crest || s.feature == cm_feature::dip;
      r.push_back({uint16_t(ENTRY + S), L, -EDGE_IN});
      if (finish) r.push_back({branch_link(1), L, 0});  // rivals read their route's end here
      // The extra waypoint keeps traffic on the road over the crest or dip.
      if (middle) r.push_back({0, L, 0});
      r.push_back({uint16_t(EXIT + N), L, EDGE_IN});
      r.push_back({uint16_t(ENTRY + N), -L, EDGE_IN});
      if (finish) r.push_back({branch_link(1), -L, 0});
      if (middle) r.push_back({0, -L, 0});
      r.push_back({uint16_t(EXIT + S), -L, -EDGE_IN});
      break;
    }
    // The lane from south to east keeps to the right, inside the turn, on radius CELL_HALF - L;
    // the opposite lane runs outside on CELL_HALF + L.
    case SIDE_S | SIDE_E: {
      auto in0 = arc(CELL_HALF - L, 7), in1 = arc(CELL_HALF - L, 45), in2 = arc(CELL_HALF - L, 83);
      auto out0 = arc(CELL_HALF + L, 83), out1 = arc(CELL_HALF + L, 45), out2 = arc(CELL_HALF + L, 7);
      r = {{uint16_t(ENTRY + S), in0.first, in0.second}, {0, in1.first, in1.second}, {uint16_t(EXIT + E), in2.first, in2.second},
           {uint16_t(ENTRY + E), out0.first, out0.second}, {0, out1.first, out1.second}, {uint16_t(EXIT + S), out2.first, out2.second}};
      break;
    }
    // Three lanes, one from each side; each has an entry, a branch waypoint 400 in from its edge,
    // and two exits, one for each way it can leave the tee.
    case SIDE_N | SIDE_S | SIDE_E:
      r = {{uint16_t(ENTRY + S), L, -EDGE_IN}, {branch_link(2), L, -400},  {uint16_t(EXIT + N), L, EDGE_IN},
           {uint16_t(EXIT + E), EDGE_IN, -L},  {uint16_t(ENTRY + N), -L, EDGE_IN}, {branch_link(2), -L, 400},
           {uint16_t(EXIT + S), -L, -EDGE_IN}, {uint16_t(EXIT + E), EDGE_IN, -L}, {uint16_t(ENTRY + E), EDGE_IN, L},
           {branch_link(2), 400, L},           {uint16_t(EXIT + N), L, EDGE_IN},  {uint16_t(EXIT + S), -L, -EDGE_IN}};
      break;
    case SIDE_N:  // the road's end: come in, turn, go out
      r = {{uint16_t(ENTRY + N), -L, EDGE_IN}, {0, 0, -400}, {uint16_t(EXIT + N), L, EDGE_IN}};
      break;
    // Other masks, including the crossroads, give an empty list.
    default: break;
  }
  return r;
}

// On the start's dead end, record 2 is the EXIT + N waypoint, the way the road leaves.
constexpr int START_LANE_RECORD = 2;  // rivals at the start aim at the way out

// Little-endian: low byte first.
void put16(std::vector<uint8_t> &v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

// The lane block: 256 word offsets, one per cell model, each to a count
// byte and the model's 8-byte waypoint records.
std::vector<uint8_t> lanes_file(const course_models *models) {
  // The first 512 bytes hold the 256 two-byte offsets; the lists follow.
  std::vector<uint8_t> v(512, 0);
  // Models with byte-identical lists share one copy, and their offsets point to the same place.
  std::map<std::vector<uint8_t>, uint16_t> lists;
  for (int model = 0; model < 256; model++) {
    std::vector<lane_record> recs;
    const cell_plan *s = nullptr;
    // Numbers beyond the shared pool's size and the course's count have no plan and get an empty
    // list.
    if (model < SHARED_MODELS && model < int(shared_pool().plans.size())) s = &shared_pool().plans[size_t(model)];
    else if (models && model >= SHARED_MODELS && model < models->count()) s = &models->plan(model);
    // With no plan, recs stays empty, so cell_road_height below is never called with a null plan.
    if (s) recs = cell_lanes(*s);
    // The list is a count byte followed by four little-endian words for each waypoint.
    std::vector<uint8_t> list = {uint8_t(recs.size())};
    for (const lane_record &r : recs) {
      // Shifts the origin to the south-west corner and divides by 4: x = -CELL_HALF gives 0, x =
      // CELL_HALF gives CELL_HALF / 2.
      int x = (r.x + CELL_HALF) / 4, z = (r.z + CELL_HALF) / 4;
      uint16_t words[4] = {r.link, uint16_t(cell_road_height(*s, r.z)), uint16_t(x), uint16_t(z)};
      for (uint16_t w : words) list.push_back(uint8_t(w)), list.push_back(uint8_t(w >> 8));
    }
    auto it = lists.find(list);
    if (it == lists.end()) {
      // The list's offset is the file's length before appending it; it must fit the 16-bit word.
      it = lists.emplace(list, uint16_t(v.size())).first;
      v.insert(v.end(), list.begin(), list.end());
    }
    put16(v, size_t(2 * model), it->second);
  }
  return v;
}

// ---- leg maps ------------------------------------------------------------------------------------

// The path of the road from the start to the finish (cells in order).
std::vector<int> road_path(const compiled_map &m) {
  // Breadth-first search from the start: prev is -2 for cells not reached and -1 for the start, so
  // the path found is the shortest in cells.
  std::vector<int> prev(CELLS, -2);
  std::vector<int> queue = {m.start};
  prev[size_t(m.start)] = -1;
  for (size_t i = 0; i < queue.size(); i++) {
    int cell = queue[i];
    for (int s = 0; s < 4; s++) {
      int r = cell / COLS + SIDE_DROW[s], c = cell % COLS + SIDE_DCOL[s];
      if (r < 0 || r >= ROWS || c < 0 || c >= COLS) continue;
      int n = r * COLS + c;
      // Leaves a cell only by the sides its own turned road shape opens and enters only road cells
      // that have not been reached; the neighbour's own shape is not checked.
      if (!m.cells[n].road || prev[size_t(n)] != -2 || !(turn_mask(m.cells[cell].plan.road_sides, m.cells[cell].q) & SIDES[s]))
        continue;
      prev[size_t(n)] = cell;
      queue.push_back(n);
    }
  }
  std::vector<int> path;
  // Empty when the map has no finish or the road never reaches it; built_courses rejects a leg for
  // this.
  if (m.finish < 0 || prev[size_t(m.finish)] == -2) return path;
  // Walks back from the finish to the start, whose prev of -1 ends the loop.
  for (int c = m.finish; c >= 0; c = prev[size_t(c)]) path.insert(path.begin(), c);
  return path;
}

// Meant for adjacent cells; for any other pair it returns 0.
int side_towards(int from, int to) {
  for (int s = 0; s < 4; s++)
    if ((from / COLS + SIDE_DROW[s]) * COLS + from % COLS + SIDE_DCOL[s] == to) return s;
  return 0;
}

// The route a rival reads at each branch on its way: 2 keeps it on the main
// road, 3 takes the branch; 0 ends at the finish line.
std::vector<uint8_t> rival_route(const compiled_map &m, const std::vector<int> &path) {
  std::vector<uint8_t> route;
  // The first and last cells are the start and finish, which are never tees.
  for (size_t i = 1; i + 1 < path.size(); i++) {
    const placed_cell &p = m.cells[path[i]];
    // Only tees carry a branch, so only they add an entry to the route.
    if (p.plan.road_sides != (SIDE_N | SIDE_S | SIDE_E)) continue;
    // The side the rival came in by, turned back into the tee's own frame.
    int in = side_index(turn_mask(SIDES[side_towards(path[i], path[i - 1])], 4 - p.q));
    int out = side_index(turn_mask(SIDES[side_towards(path[i], path[i + 1])], 4 - p.q));
    // In the tee's frame north and south are the main road and east the branch; e.g. in = 2 gives
    // straight = 0, so leaving north pushes 2 and leaving east pushes 3.
    int straight = in == 1 ? 0 : (in + 2) & 3;  // from the east the main road goes on north
    route.push_back(out == straight ? 2 : 3);
  }
  // The 0 marks the end at the finish line.
  route.push_back(0);
  return route;
}

// Side index to heading: N 0, E 0x4000, S 0x8000, W 0xC000.
uint16_t heading_of_side(int side) { return uint16_t(side * 0x4000); }
// A vehicle's heading byte: its model's front (+X) turned to the heading.
uint8_t vehicle_heading(uint16_t heading) { return uint8_t((heading >> 8) - 64); }

// The height of the eye above the wheels of the taller sample car, from the
// cars' .LST files (the block at DS:94B8 begins at byte 178).
int eye_height() {
  int most = 0;
  // Reads only the first two menu cars.
  for (int car = 0; car < 2; car++) {
    std::vector<uint8_t> lst = sample_menu_car_lst(car);
    size_t at = 178 + (ds::eye_height - ds::units_metric);
    // A signed little-endian word at that offset of the car's .LST data.
    most = std::max(most, int(int16_t(lst[at] | lst[at + 1] << 8)));
  }
  // Falls back to 35 when no car gives a positive height.
  return most > 0 ? most : 35;
}

// Offsets are DS addresses; the buffer starts at ds::leg_map, so every address written must lie
// within SAMPLE_LEG_MAP_SIZE bytes after it.
struct leg_map_writer {
  std::vector<uint8_t> v = std::vector<uint8_t>(SAMPLE_LEG_MAP_SIZE, 0);
  void u8(uint16_t ds_off, uint8_t b) { v[size_t(ds_off - ds::leg_map)] = b; }
  void u16(uint16_t ds_off, uint16_t w) { put16(v, size_t(ds_off - ds::leg_map), w); }
  // Entry i of a word table lies at table + 2 * i.
  void entry(uint16_t table, int i, uint16_t w) { u16(uint16_t(table + 2 * i), w); }
};

struct world_pos {
  int x, z, y;  // world units
};

// Takes a point in the model's vertex units, relative to the cell's middle, and returns its world
// position and height.
world_pos cell_point(const compiled_map &m, int cell, int vx, int vz) {
  const placed_cell &p = m.cells[cell];
  int x = vx, z = vz;
  // Each quarter turn maps (x, z) to (z, -x), so the model's north point (0, Z) ends at (Z, 0), to
  // the east.
  for (int i = 0; i < (p.q & 3); i++) {  // turn as the model is turned
    int t = x;
    x = z, z = -t;
  }
  int col = cell % COLS, row = cell / COLS;
  // A cell is 1024 world units wide, its middle at +512; rows are flipped so row 0 has the largest
  // Z; vertex units are a quarter of world units. The road height is taken at the unturned vz.
  return {col * 1024 + 512 + x / 4, (ROWS - 1 - row) * 1024 + 512 + z / 4,
          (p.level + SAMPLE_BASE_LEVEL) * LEVEL_STEP + cell_road_height(p.plan, vz)};
}

void put_object(leg_map_writer &w, int i, uint16_t type, const world_pos &pos, uint16_t heading) {
  w.entry(ds::obj_type, i, type);
  w.entry(ds::obj_x, i, uint16_t(pos.x));
  w.entry(ds::obj_z, i, uint16_t(pos.z));
  // Heights are stored in eighths of a world unit.
  w.entry(ds::obj_y8, i, uint16_t(pos.y * 8));
  uint8_t b = vehicle_heading(heading);
  // The same heading byte fills both halves of the word.
  w.entry(ds::obj_heading, i, uint16_t(b << 8 | b));
}

struct leg_setting {
  bool night = false;
  uint8_t sun_dir = 2;
  uint16_t wind_dir = 0x4000;
  // A menu scene gets no route, no rivals and the smallest par.
  bool menu = false;
};

// OBJ_HELD and OBJ_PARKED share the value 0x1000; each constant names its use where it is applied.
constexpr uint16_t OBJ_MOVING = 0x2000, OBJ_HELD = 0x1000, OBJ_PARKED = 0x1000;
constexpr uint16_t RIVAL_TYPE = OBJ_MOVING | OBJ_HELD | 0x0200 | 0x00C0;  // kind 2, speed class 3

std::vector<uint8_t> leg_map_file(const compiled_map &m, int start, uint16_t heading, const leg_setting &set) {
  leg_map_writer w;
  w.u16(ds::gravity, SAMPLE_LEG_GRAVITY);
  // A menu map has no finish, so the road path is not searched.
  std::vector<int> path = set.menu ? std::vector<int>{} : road_path(m);
  std::vector<uint8_t> route = set.menu ? std::vector<uint8_t>{0} : rival_route(m, path);
  // Both rivals get the same route bytes, at most ten of them.
  for (size_t i = 0; i < route.size() && i < 10; i++) {
    w.u8(uint16_t(ds::rival_route_a + i), route[i]);
    w.u8(uint16_t(ds::rival_route_b + i), route[i]);
  }
  const uint16_t speeds[4] = {28, 48, 68, 110};  // world units a frame x 16 / (skill / 4 + 6)
  for (int i = 0; i < 4; i++) w.entry(ds::speed_class, i, speeds[i]);
  w.u16(ds::drift_x, 3);
  w.u16(ds::drift_z, 2);
  // Example: a path of 12 cells gives 72; an empty path still gives 6.
  w.u16(ds::leg_par, uint16_t(6 * std::max<size_t>(path.size(), 1)));  // sixtieths of the road's length
  w.u8(ds::sun_dir, set.sun_dir);
  w.u8(ds::sprite_scale_count, SAMPLE_SCALE_COUNT);
  const uint8_t day[4] = {0x09, 0x08, 0x72, 0x13}, night[4] = {0x0B, 0x07, 0x79, 0x19};
  for (int i = 0; i < 4; i++) w.u8(uint16_t(ds::sky_colours + i), set.night ? night[i] : day[i]);
  w.u16(ds::ground_codes, C_GRASS | C_GRASS << 8);
  w.u8(ds::debug_night, set.night ? 1 : 0);
  // The low byte of the finish cell's word is its model number; 0xFF stands in when the map has no
  // finish.
  uint8_t finish_model = uint8_t(m.finish >= 0 ? m.words[m.finish] : 0xFF);
  for (int i = 0; i < 3; i++) w.u8(uint16_t(ds::mark_models + i), finish_model);
  w.u8(ds::uturn_wait, 4);
  w.u16(ds::sprite_proj_word, 64);
  w.u16(ds::sprite_hit_dist, 96);
  w.u16(ds::veh_hit_radius, 160);
  w.u16(ds::overhead_clearance, 64);
  w.u16(ds::wind_dir, set.wind_dir);
  const uint8_t points[4] = {6, 12, 24, 48}, widths[4] = {0, 6, 12, 24};
  for (int i = 0; i < 4; i++) w.u8(uint16_t(ds::point_sizes + i), points[i]), w.u8(uint16_t(ds::line_widths + i), widths[i]);
  uint8_t attrs[48];
  uint16_t successors[48];
  sample_sprite_leg_data(attrs, successors);
  for (int i = 0; i < 48; i++) w.u8(uint16_t(ds::sprite_kind_attr + i), attrs[i]), w.entry(ds::sprite_successor, i, successors[i]);
  // The whole cell map, one word per cell, in cell order.
  for (int cell = 0; cell < CELLS; cell++) w.entry(ds::cell_map, cell, m.words[cell]);

  // The player's car at the start, the sun and the crash's pieces fixed.
  world_pos car = cell_point(m, start, 0, 0);
  // Entry 0 of the fixed sprite table sits at the player's car, raised to the eye.
  w.u16(ds::spr_fixed_count, 9);
  w.entry(ds::spr_x, 0, uint16_t(car.x));
  w.entry(ds::spr_z, 0, uint16_t(car.z));
  w.entry(ds::spr_y, 0, uint16_t(car.y + eye_height()));
  // Object 0 is always the player's car, at the middle of the start cell.
  put_object(w, 0, OBJ_MOVING, car, heading);
  int objects = 1;
  if (!set.menu) {  // the rivals wait in the lanes behind the car, aiming at the way out
    // In the start model's frame, behind the car in the dead end's two lanes: one on the way out
    // at x = +L, one on the way in at x = -L.
    const int spots[2][2] = {{L, -400}, {-L, -700}};
    for (int r = 0; r < 2; r++, objects++) {
      world_pos p = cell_point(m, start, spots[r][0], spots[r][1]);
      // The low bits set to 2 and 3 tell the two rivals apart.
      put_object(w, objects, uint16_t(RIVAL_TYPE | (2 + r)), p, heading);
      w.entry(ds::veh_cell, objects, uint16_t(start));
      // 64 added to the waypoint record, as for every vehicle's lane word.
      w.entry(ds::veh_lane, objects, uint16_t(64 + START_LANE_RECORD));
    }
  }
  // Only the player and the rivals count as moving; the parked cars after them do not.
  int moving = objects;
  for (int cell = 0; cell < CELLS; cell++) {  // cars parked in the village streets
    // Village cells are taken in cell order until 12 objects exist in all; later village cells get
    // no car.
    if (m.cells[cell].plan.feature != cm_feature::village || objects >= 12) continue;
    // Parked along the road, in the direction the cell's model north faces.
    uint16_t along = heading_of_side(m.cells[cell].q & 3);
    // Alternates hatchback and van by the object's index.
    uint8_t model = objects & 1 ? VEHICLE_HATCHBACK : VEHICLE_VAN;
    // Just beside the road on the model's east side, 300 units south of the cell's middle.
    put_object(w, objects, uint16_t(OBJ_PARKED | model), cell_point(m, cell, ROAD_HALF + 160, -300), along);
    objects++;
  }
  w.u16(ds::obj_count, uint16_t(objects));
  w.u16(ds::obj_moving_count, uint16_t(moving));
  // Every object written so far is a vehicle, so the vehicle count equals the object count.
  w.u16(ds::obj_vehicle_count, uint16_t(objects));
  return w.v;
}

// ---- the courses' files ------------------------------------------------------------------------------

struct built_course {
  const course_text *text;
  // One set of models for all of the course's legs, so its stage and lane files serve every leg.
  course_models models;
  std::vector<compiled_map> maps;
};

const std::vector<built_course> &built_courses() {
  // Compiled once on first use; any failing leg aborts with its course and leg.
  static const std::vector<built_course> courses = [] {
    std::vector<built_course> out;
    for (const course_text *t : {&COAST, &RIDGE}) {
      built_course b{t, {}, {}};
      for (size_t leg = 0; leg < t->legs.size(); leg++) {
        compiled_map m;
        std::string err;
        // Every leg adds its missing models to the same course_models, so later legs reuse earlier
        // legs' models.
        if (!compile(t->legs[leg].rows, t->legs[leg].levels, &b.models, &m, &err)) course_fault(t->code, int(leg), err);
        if (m.start < 0 || m.finish < 0) course_fault(t->code, int(leg), "a leg needs a start and a finish");
        // Also rejects a finish the road from the start cannot reach.
        if (road_path(m).empty()) course_fault(t->code, int(leg), "no road from the start to the finish");
        b.maps.push_back(m);
      }
      out.push_back(std::move(b));
    }
    return out;
  }();
  return courses;
}

std::vector<uint8_t> stage_file(const course_models &m) {
  if (m.own.plans.empty()) {  // a course of shared models only still has a stage
    model_directory d;
    // A model directory of one default plan.
    d.add(cell_build(cell_plan{}).bytes());
    return d.bytes(1);
  }
  // Only the course's own models; the shared ones come from the menu scene's file.
  return m.own.dir.bytes(int(m.own.plans.size()));
}

// Compiled once with no levels and no course models, so every cell must match a shared model.
const compiled_map &menu_map() {
  static const compiled_map m = [] {
    compiled_map out;
    std::string err;
    if (!compile(MENU_ROWS, nullptr, nullptr, &out, &err)) course_fault("MENUSCN", 0, err);
    return out;
  }();
  return m;
}

}  // namespace

std::vector<sample_file> sample_course_files() {
  std::vector<sample_file> files;
  for (const built_course &b : built_courses()) {
    std::string code = b.text->code;
    // The lane file lists the shared models and this course's models together.
    std::vector<uint8_t> stage = stage_file(b.models), vehicles = sample_vehicle_models_file(), lanes = lanes_file(&b.models);
    // The stage, vehicle and lane files by the course's name (their tails
    // replace the leg's letter); the leg map and sprites by the leg's.
    files.push_back({code + SAMPLE_STAGE_TAIL, 0, stage});
    files.push_back({code + SAMPLE_VEHICLES_TAIL, 0, vehicles});
    files.push_back({code + SAMPLE_LANES_TAIL, 0, lanes});
    for (size_t leg = 0; leg < b.maps.size(); leg++) {
      const leg_text &t = b.text->legs[leg];
      const compiled_map &m = b.maps[leg];
      // Legs are lettered from 'A'.
      std::string stem = code + char('A' + leg);
      leg_setting set;
      set.night = t.night, set.sun_dir = t.sun_dir, set.wind_dir = t.wind_dir;
      // The player starts in the start cell, facing the way its road leaves.
      files.push_back({stem + SAMPLE_LEG_MAP_TAIL, 0, leg_map_file(m, m.start, heading_of_side(m.start_side), set)});
      files.push_back({stem + SAMPLE_SPRITES_TAIL, 0, sample_sprite_file()});
    }
  }
  // Two car model files, one for each menu car.
  for (int car = 0; car < 2; car++)
    files.push_back({std::string(SAMPLE_MENU_CARS[car].code) + SAMPLE_MODEL_TAIL, 0, sample_car_model_file(car)});
  return files;
}

std::vector<uint8_t> sample_menu_scene_file(const std::string &name) {
  // All 64 shared numbers, even those the pool leaves unused.
  if (name == "MENUSCN.DAT") return shared_pool().dir.bytes(SHARED_MODELS);
  if (name == "MENUSCNV.DAT") return sample_vehicle_models_file();
  // Lanes of the shared models only.
  if (name == "MENUSCNL.DAT") return lanes_file(nullptr);
  if (name == "MENUSCNS.DAT") return sample_sprite_file();
  if (name == "MENUSCNM.DAT") {
    leg_setting set;
    set.menu = true;
    // The menu's car faces east (0x4000).
    return leg_map_file(menu_map(), MENU_CAR_CELL, 0x4000, set);
  }
  // Any other name gives an empty file.
  return {};
}

std::vector<sample_leg_info> sample_course_legs() {
  std::vector<sample_leg_info> legs;
  for (const built_course &b : built_courses())
    for (size_t leg = 0; leg < b.maps.size(); leg++) {
      const compiled_map &m = b.maps[leg];
      sample_leg_info info;
      info.course_code = b.text->code;
      info.leg = int(leg);
      const leg_text &t = b.text->legs[leg];
      info.title = t.title;
      for (int r = 0; r < ROWS; r++) {
        info.rows.push_back(t.rows[r]);
        // Level rows only for legs that have them.
        if (t.levels[0]) info.levels.push_back(t.levels[r]);
      }
      info.cell_map.assign(m.words, m.words + CELLS);
      info.start_cell = m.start;
      info.finish_cell = m.finish;
      // The same heading the leg map gives the player's car.
      info.start_heading = heading_of_side(m.start_side);
      info.night = b.text->legs[leg].night;
      legs.push_back(info);
    }
  return legs;
}

bool sample_compile_shared_map(const char *const rows[16], const char *const levels[16], std::vector<uint16_t> *cell_map,
                               std::string *err) {
  compiled_map m;
  // Only the shared models can be used; on failure `err` holds the row, column and reason.
  if (!compile(rows, levels, nullptr, &m, err)) return false;
  cell_map->assign(m.words, m.words + CELLS);
  return true;
}

// The writers of a compiled leg's files: the lanes of the cell models and
// the leg map (the data segment from DS:9592 that a leg's load fills).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "image/ds_map.h"
#include "sample/sample_cars.h"
#include "sample/sample_course.h"
#include "sample/sample_course_compile.h"
#include "sample/sample_course_things.h"
#include "sample/sample_menus.h"

namespace {

constexpr int COLS = SAMPLE_MAP_COLUMNS, ROWS = SAMPLE_MAP_ROWS, CELLS = SAMPLE_MAP_CELLS;

// ---- lanes ---------------------------------------------------------------------------------------

// Lane records of a model, in its own frame: word 0 the link (0xC0 + side
// an entry, 0x80 + side an exit, a branch with offsets to other records,
// CROSSING a waypoint before a level crossing, 0 a plain waypoint), the road
// height, and X and Z from the cell's south-west corner in world units.
struct lane_record {
  uint16_t link;
  int x, z;  // vertex units of the model's frame
};

constexpr uint16_t ENTRY = 0xC0, EXIT = 0x80;
// Traffic waits here while the crossing's gate is down.
constexpr uint16_t CROSSING = 0x4040;
constexpr int EDGE_IN = CELL_HALF - 256;  // waypoints lie a little inside the cell
constexpr int L = LANE_OFFSET;
// Cars wait for a train this far before the middle of the railway: behind
// the half barrier.
constexpr int CROSSING_WAIT = SAMPLE_GATE_SET_BACK + 192;
// A train's waypoints lie this far apart along a straight line, a car of
// the train on each.
constexpr int RAIL_WAYPOINT_STEP = 512;

uint16_t branch_link(int lo) { return uint16_t(lo & 0x3F); }

// The lanes of a road.
std::vector<lane_record> road_lanes(const cell_plan &s) {
  const uint16_t N = 0, E = 1, S = 2;
  std::vector<lane_record> r;
  auto arc = [](int radius, double deg) {
    double a = deg * 3.14159265358979323846 / 180;
    return std::pair<int, int>{int(CELL_HALF - radius * std::cos(a)), int(-CELL_HALF + radius * std::sin(a))};
  };
  switch (s.road_sides) {
    case SIDE_N | SIDE_S: {
      bool finish = s.feature == cm_feature::finish, middle = s.feature == cm_feature::crest || s.feature == cm_feature::dip;
      bool crossing = s.feature == cm_feature::crossing;
      r.push_back({uint16_t(ENTRY + S), L, -EDGE_IN});
      if (finish) r.push_back({branch_link(1), L, 0});  // rivals read their route's end here
      if (middle) r.push_back({0, L, 0});
      if (crossing) r.push_back({CROSSING, L, -CROSSING_WAIT});
      r.push_back({uint16_t(EXIT + N), L, EDGE_IN});
      r.push_back({uint16_t(ENTRY + N), -L, EDGE_IN});
      if (finish) r.push_back({branch_link(1), -L, 0});
      if (middle) r.push_back({0, -L, 0});
      if (crossing) r.push_back({CROSSING, -L, CROSSING_WAIT});
      r.push_back({uint16_t(EXIT + S), -L, -EDGE_IN});
      break;
    }
    case SIDE_S | SIDE_E: {
      auto in0 = arc(CELL_HALF - L, 7), in1 = arc(CELL_HALF - L, 45), in2 = arc(CELL_HALF - L, 83);
      auto out0 = arc(CELL_HALF + L, 83), out1 = arc(CELL_HALF + L, 45), out2 = arc(CELL_HALF + L, 7);
      r = {{uint16_t(ENTRY + S), in0.first, in0.second}, {0, in1.first, in1.second}, {uint16_t(EXIT + E), in2.first, in2.second},
           {uint16_t(ENTRY + E), out0.first, out0.second}, {0, out1.first, out1.second}, {uint16_t(EXIT + S), out2.first, out2.second}};
      break;
    }
    case SIDE_N | SIDE_S | SIDE_E:
      r = {{uint16_t(ENTRY + S), L, -EDGE_IN}, {branch_link(2), L, -400},  {uint16_t(EXIT + N), L, EDGE_IN},
           {uint16_t(EXIT + E), EDGE_IN, -L},  {uint16_t(ENTRY + N), -L, EDGE_IN}, {branch_link(2), -L, 400},
           {uint16_t(EXIT + S), -L, -EDGE_IN}, {uint16_t(EXIT + E), EDGE_IN, -L}, {uint16_t(ENTRY + E), EDGE_IN, L},
           {branch_link(2), 400, L},           {uint16_t(EXIT + N), L, EDGE_IN},  {uint16_t(EXIT + S), -L, -EDGE_IN}};
      break;
    case SIDE_N:  // the road's end: come in, turn, go out
      r = {{uint16_t(ENTRY + N), -L, EDGE_IN}, {0, 0, -400}, {uint16_t(EXIT + N), L, EDGE_IN}};
      break;
    default: break;
  }
  return r;
}

// The lanes of a railway: a track each way, keeping to the right, with a
// waypoint every RAIL_WAYPOINT_STEP; at the end of the line round the loop
// from one track to the other. `q` turns them in the model's frame (a level
// crossing's railway runs east to west).
std::vector<lane_record> rail_lanes(const cell_plan &s, int q) {
  const uint16_t N = 0, S = 2;
  std::vector<lane_record> r;
  if (s.rail_sides == SIDE_N) {
    std::vector<rail_point> loop = cell_rail_loop();
    for (size_t i = 0; i < loop.size(); i++) {
      uint16_t link = i == 0 ? uint16_t(ENTRY + N) : i + 1 == loop.size() ? uint16_t(EXIT + N) : 0;
      r.push_back({link, loop[i].x, loop[i].z});
    }
  } else if (s.rail_sides) {
    for (int dir : {1, -1}) {  // north on the east track, south on the west one
      int from = -dir * EDGE_IN, x = dir * RAIL_TRACK;
      for (int k = 0; from + dir * k * RAIL_WAYPOINT_STEP != dir * (EDGE_IN + RAIL_WAYPOINT_STEP); k++) {
        int z = from + dir * k * RAIL_WAYPOINT_STEP;
        uint16_t link = k == 0 ? uint16_t(ENTRY + (dir > 0 ? S : N)) : z == dir * EDGE_IN ? uint16_t(EXIT + (dir > 0 ? N : S)) : 0;
        r.push_back({link, x, z});
      }
    }
  }
  for (lane_record &rec : r) {
    for (int i = 0; i < (q & 3); i++) rec = {rec.link, rec.z, -rec.x};
    if (rec.link & 0x80) rec.link = uint16_t((rec.link & ~3u) | ((rec.link + q) & 3));
  }
  return r;
}

std::vector<lane_record> cell_lanes(const cell_plan &s) {
  std::vector<lane_record> r = road_lanes(s), rail = rail_lanes(s, s.rail_sides == (SIDE_E | SIDE_W) ? 1 : 0);
  r.insert(r.end(), rail.begin(), rail.end());
  return r;
}

// A waypoint's offset in the lane file: world units from the cell's
// south-west corner.
int lane_unit(int v) { return (v + CELL_HALF) / 4; }

constexpr int START_LANE_RECORD = 2;  // rivals at the start aim at the way out

void put16(std::vector<uint8_t> &v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

}  // namespace

// Each model's offset leads to a count byte and its 8-byte waypoint records.
std::vector<uint8_t> sample_lanes_file(const sample_course_models *models) {
  std::vector<uint8_t> v(512, 0);
  std::map<std::vector<uint8_t>, uint16_t> lists;
  for (int model = 0; model < 256; model++) {
    std::vector<lane_record> recs;
    const cell_plan *s = nullptr;
    const sample_model_pool &shared = sample_shared_models();
    if (model < SAMPLE_SHARED_MODELS && model < int(shared.plans.size())) s = &shared.plans[size_t(model)];
    else if (models && model >= SAMPLE_SHARED_MODELS && model < models->count()) s = &models->plan(model);
    if (s) recs = cell_lanes(*s);
    std::vector<uint8_t> list = {uint8_t(recs.size())};
    for (const lane_record &r : recs) {
      int x = lane_unit(r.x), z = lane_unit(r.z);
      uint16_t words[4] = {r.link, uint16_t(cell_road_height(*s, r.z)), uint16_t(x), uint16_t(z)};
      for (uint16_t w : words) list.push_back(uint8_t(w)), list.push_back(uint8_t(w >> 8));
    }
    auto it = lists.find(list);
    if (it == lists.end()) {
      it = lists.emplace(list, uint16_t(v.size())).first;
      v.insert(v.end(), list.begin(), list.end());
    }
    put16(v, size_t(2 * model), it->second);
  }
  return v;
}

bool sample_lanes_check(const sample_compiled_map &m, std::string *err) {
  auto fail = [&](int cell, const char *what) {
    char buf[160];
    snprintf(buf, sizeof buf, "row %d column %d: %s", cell / COLS, cell % COLS, what);
    *err = buf;
    return false;
  };
  const int step[4] = {-COLS, 1, COLS, -1};
  for (int cell = 0; cell < CELLS; cell++) {
    std::vector<lane_record> recs = cell_lanes(m.cells[cell].plan);
    if (recs.size() > 64) return fail(cell, "more waypoints than a lane counter reaches");  // indices 0..63
    for (size_t i = 0; i < recs.size(); i++) {
      uint16_t b = recs[i].link;
      if ((b & 0xC0) == EXIT) {  // the traffic's way into the next cell (the map wraps as the game's does)
        int side = (m.cells[cell].q + b) & 3, n = (cell + step[side] + CELLS) % CELLS;
        uint16_t entry = uint16_t(ENTRY + ((side + 2 - m.cells[n].q) & 3));
        std::vector<lane_record> next = cell_lanes(m.cells[n].plan);
        if (std::none_of(next.begin(), next.end(), [&](const lane_record &r) { return r.link == entry; }))
          return fail(cell, "a lane leaves into a cell without a way in");
        continue;
      }
      if ((b & 0x80) || !(b & 0xBF3F)) continue;
      int lo = int8_t(uint8_t(b << 2)) >> 2, hi = int8_t(uint8_t((b >> 8) << 2)) >> 2;
      for (int offset : {lo, hi})
        if (int(i) + offset < 0 || int(i) + offset >= int(recs.size())) return fail(cell, "a branch leads out of its lane list");
    }
  }
  return true;
}

// ---- leg maps ------------------------------------------------------------------------------------

uint16_t sample_heading_of_side(int side) { return uint16_t(side * 0x4000); }

std::vector<int> sample_road_path(const sample_compiled_map &m) {
  std::vector<int> prev(CELLS, -2);
  std::vector<int> queue = {m.start};
  prev[size_t(m.start)] = -1;
  for (size_t i = 0; i < queue.size(); i++) {
    int cell = queue[i];
    for (int s = 0; s < 4; s++) {
      int r = cell / COLS + SAMPLE_SIDE_DROW[s], c = cell % COLS + SAMPLE_SIDE_DCOL[s];
      if (r < 0 || r >= ROWS || c < 0 || c >= COLS) continue;
      int n = r * COLS + c;
      const sample_placed_cell &here = m.cells[cell];
      if (!m.cells[n].road || prev[size_t(n)] != -2 || !(sample_turn_mask(here.plan.road_sides, here.q) & SAMPLE_SIDES[s]))
        continue;
      prev[size_t(n)] = cell;
      queue.push_back(n);
    }
  }
  std::vector<int> path;
  if (m.finish < 0 || prev[size_t(m.finish)] == -2) return path;
  for (int c = m.finish; c >= 0; c = prev[size_t(c)]) path.insert(path.begin(), c);
  return path;
}

namespace {

int side_towards(int from, int to) {
  for (int s = 0; s < 4; s++)
    if ((from / COLS + SAMPLE_SIDE_DROW[s]) * COLS + from % COLS + SAMPLE_SIDE_DCOL[s] == to) return s;
  return 0;
}

// The route a rival reads at each branch on its way: 2 keeps it on the main
// road, 3 takes the branch; 0 ends at the finish line.
std::vector<uint8_t> rival_route(const sample_compiled_map &m, const std::vector<int> &path) {
  std::vector<uint8_t> route;
  for (size_t i = 1; i + 1 < path.size(); i++) {
    const sample_placed_cell &p = m.cells[path[i]];
    if (p.plan.road_sides != (SIDE_N | SIDE_S | SIDE_E)) continue;
    int in = sample_side_index(sample_turn_mask(SAMPLE_SIDES[side_towards(path[i], path[i - 1])], 4 - p.q));
    int out = sample_side_index(sample_turn_mask(SAMPLE_SIDES[side_towards(path[i], path[i + 1])], 4 - p.q));
    int straight = in == 1 ? 0 : (in + 2) & 3;  // from the east the main road goes on north
    route.push_back(out == straight ? 2 : 3);
  }
  route.push_back(0);
  return route;
}

// A vehicle's heading byte: its model's front (+X) turned to the heading.
uint8_t vehicle_heading(uint16_t heading) { return uint8_t((heading >> 8) - 64); }

// The height of the eye above the wheels of the taller sample car, from the
// cars' .LST files (the block at DS:94B8 begins at byte 178).
int eye_height() {
  int most = 0;
  for (int car = 0; car < int(SAMPLE_CARS.size()); car++) {
    std::vector<uint8_t> lst = sample_menu_car_lst(car);
    size_t at = 178 + (ds::eye_height - ds::units_metric);
    most = std::max(most, int(int16_t(lst[at] | lst[at + 1] << 8)));
  }
  return most > 0 ? most : 35;
}

struct leg_map_writer {
  std::vector<uint8_t> v = std::vector<uint8_t>(SAMPLE_LEG_MAP_SIZE, 0);
  void u8(uint16_t ds_off, uint8_t b) { v[size_t(ds_off - ds::leg_map)] = b; }
  void u16(uint16_t ds_off, uint16_t w) { put16(v, size_t(ds_off - ds::leg_map), w); }
  void entry(uint16_t table, int i, uint16_t w) { u16(uint16_t(table + 2 * i), w); }
};

struct world_pos {
  int x, z, y;  // world units
};

world_pos cell_point(const sample_compiled_map &m, int cell, int vx, int vz) {
  const sample_placed_cell &p = m.cells[cell];
  int x = vx, z = vz;
  for (int i = 0; i < (p.q & 3); i++) {  // turn as the model is turned
    int t = x;
    x = z, z = -t;
  }
  int col = cell % COLS, row = cell / COLS;
  return {col * 1024 + 512 + x / 4, (ROWS - 1 - row) * 1024 + 512 + z / 4,
          (p.level + SAMPLE_BASE_LEVEL) * LEVEL_STEP + cell_road_height(p.plan, vz)};
}

void put_object(leg_map_writer &w, int i, uint16_t type, const world_pos &pos, uint16_t heading) {
  w.entry(ds::obj_type, i, type);
  w.entry(ds::obj_x, i, uint16_t(pos.x));
  w.entry(ds::obj_z, i, uint16_t(pos.z));
  w.entry(ds::obj_y8, i, uint16_t(pos.y * 8));
  uint8_t b = vehicle_heading(heading);
  w.entry(ds::obj_heading, i, uint16_t(b << 8 | b));
}

constexpr uint16_t OBJ_MOVING = 0x2000, OBJ_HELD = 0x1000, OBJ_PARKED = 0x1000;
constexpr uint16_t RIVAL_TYPE = OBJ_MOVING | OBJ_HELD | 0x0200 | 0x00C0;  // kind 2, speed class 3
constexpr int OBJECTS = 160;  // the object table's entries

[[noreturn]] void leg_fault(const std::string &what) {
  fprintf(stderr, "sample leg map: %s\n", what.c_str());
  abort();
}

// ---- traffic ---------------------------------------------------------------------------------

// The heading of a step (dx, dz): 0 north (+Z), 0x4000 east (+X).
uint16_t heading_of(int dx, int dz) {
  return uint16_t(std::lround(std::atan2(double(dx), double(dz)) * 32768 / 3.14159265358979323846) & 0xFFFF);
}

// Where a waypoint lies in the world, as its record in the lane file gives
// it: in world units from the cell's south-west corner in the model's frame.
world_pos waypoint_pos(const sample_compiled_map &m, int cell, const lane_record &r) {
  world_pos p = cell_point(m, cell, 4 * (lane_unit(r.x) - 512), 4 * (lane_unit(r.z) - 512));
  p.y = cell_point(m, cell, r.x, r.z).y;
  return p;
}

// A vehicle's start: waypoint `record` of its cell's lane list, where it
// stands, heading along the lane.
struct lane_spot {
  int record;
  world_pos pos;
  uint16_t heading;
};

// Waypoint `waypoint` of the lane of `cell` that leaves the cell towards
// the world side `toward`, going straight on at every branch.
lane_spot traffic_spot(const sample_compiled_map &m, int cell, int toward, int waypoint) {
  const sample_placed_cell &p = m.cells[cell];
  std::vector<lane_record> recs = cell_lanes(p.plan);
  char where[64];
  snprintf(where, sizeof where, "row %d column %d: ", cell / COLS, cell % COLS);
  for (size_t e = 0; e < recs.size(); e++) {
    if ((recs[e].link & 0xC0) != ENTRY) continue;
    size_t out = e;
    while (out < recs.size() && (recs[out].link & 0xC0) != EXIT) out++;
    if (out == recs.size()) leg_fault(std::string(where) + "a lane without a way out");
    if (((p.q + recs[out].link) & 3) != toward) continue;
    if (waypoint < 0 || e + size_t(waypoint) > out) leg_fault(std::string(where) + "the lane has no such waypoint");
    size_t at = e + size_t(waypoint), from = at == e ? at : at - 1, to = at == e ? at + 1 : at;
    world_pos a = waypoint_pos(m, cell, recs[from]), b = waypoint_pos(m, cell, recs[to]);
    return {int(at), waypoint_pos(m, cell, recs[at]), heading_of(b.x - a.x, b.z - a.z)};
  }
  leg_fault(std::string(where) + "no lane leaves the cell that way");
}

uint8_t vehicle_model_of(sample_vehicle v) {
  switch (v) {
    case sample_vehicle::van: return VEHICLE_VAN;
    case sample_vehicle::lorry: return VEHICLE_LORRY;
    case sample_vehicle::taxi: return VEHICLE_TAXI;
    case sample_vehicle::police: return VEHICLE_POLICE;
    case sample_vehicle::police_estate: return VEHICLE_POLICE_ESTATE;
    case sample_vehicle::train: return VEHICLE_LOCOMOTIVE;
    default: return VEHICLE_HATCHBACK;
  }
}

int side_of_letter(char c) {
  switch (c) {
    case 'N': return 0;
    case 'E': return 1;
    case 'S': return 2;
    case 'W': return 3;
    default: leg_fault(std::string("a lane leaves towards N, E, S or W, not ") + c);
  }
}

// The moving vehicles of the traffic rows from entry `first` on; returns the
// entry after the last. A train is its locomotive on the row's waypoint and
// its carriages on the waypoints behind it.
int traffic_place(leg_map_writer &w, const sample_compiled_map &m, std::span<const sample_traffic> rows, int first) {
  int i = first;
  for (const sample_traffic &t : rows) {
    if (t.row < 0 || t.row >= ROWS || t.column < 0 || t.column >= COLS) leg_fault("a vehicle off the map");
    int cell = t.row * COLS + t.column;
    bool train = t.what == sample_vehicle::train;
    if (train != (m.cells[cell].plan.rail_sides != 0 && !m.cells[cell].road))
      leg_fault(train ? "a train stands on the railway" : "a car stands on a road");
    const uint8_t train_cars[] = {VEHICLE_LOCOMOTIVE, VEHICLE_CARRIAGE, VEHICLE_LAST_CARRIAGE};
    int cars = train ? 3 : 1;
    for (int k = 0; k < cars; k++, i++) {
      if (i >= OBJECTS) leg_fault("more vehicles than the object table holds");
      lane_spot spot = traffic_spot(m, cell, side_of_letter(t.toward), t.waypoint - k);
      uint8_t model = train ? train_cars[k] : vehicle_model_of(t.what);
      uint16_t type = uint16_t(OBJ_MOVING | uint16_t(t.driving) << 8 | (t.speed_class & 3) << 6 | model);
      put_object(w, i, type, spot.pos, spot.heading);
      w.entry(ds::veh_cell, i, uint16_t(cell));
      w.entry(ds::veh_lane, i, uint16_t(64 + spot.record));  // a frame to its waypoint
    }
  }
  return i;
}

// ---- scenery objects ------------------------------------------------------------------------

// A scenery object placed with its cell: its type word is its model alone.
void put_scenery(leg_map_writer &w, int i, uint8_t model, const world_pos &pos, int quarters) {
  if (i >= OBJECTS) leg_fault("more objects than the object table holds");
  w.entry(ds::obj_type, i, model);
  w.entry(ds::obj_x, i, uint16_t(pos.x));
  w.entry(ds::obj_z, i, uint16_t(pos.z));
  w.entry(ds::obj_y8, i, uint16_t(pos.y * 8));
  w.entry(ds::obj_heading, i, uint16_t((quarters & 3) << 14));
}

// The lighthouse's beam at its lamp, and the half barriers of the level
// crossing, one each side of the road before the railway, each closing the
// lane that comes towards it; from entry `first` on. Returns the entry
// after the last.
int scenery_place(leg_map_writer &w, const sample_compiled_map &m, int first) {
  static_assert(ROAD_HALF + SAMPLE_GATE_OFF_ROAD - SAMPLE_GATE_ARM < LANE_OFFSET, "a closed arm reaches across its lane");
  int i = first;
  bool lighthouse = false, crossing = false;
  for (int cell = 0; cell < CELLS; cell++) {
    const sample_placed_cell &p = m.cells[cell];
    if (p.plan.building == cm_building::lighthouse) {
      world_pos lamp = cell_point(m, cell, 0, 0);
      lamp.y += LIGHTHOUSE_LAMP_Y;
      put_scenery(w, i++, OBJECT_LIGHTHOUSE, lamp, 0);
      lighthouse = true;
    }
    if (p.plan.feature == cm_feature::crossing) {
      const int x = ROAD_HALF + SAMPLE_GATE_OFF_ROAD, z = SAMPLE_GATE_SET_BACK;
      // (In the crossing model's frame: the road runs north, the railway east.)
      put_scenery(w, i++, OBJECT_GATE, cell_point(m, cell, x, -z), p.q);      // closes the lane going north
      put_scenery(w, i++, OBJECT_GATE, cell_point(m, cell, -x, z), p.q + 2);  // the lane going south
      crossing = true;
    }
  }
  w.u8(ds::beam_length, lighthouse ? SAMPLE_BEAM_LENGTH : 0);
  w.u8(ds::gate_arm_length, crossing ? SAMPLE_GATE_ARM : 0);
  return i;
}

}  // namespace

std::vector<uint8_t> sample_leg_map_file(const sample_compiled_map &m, int start, uint16_t heading,
                                         const sample_leg_setting &set) {
  leg_map_writer w;
  w.u16(ds::gravity, SAMPLE_LEG_GRAVITY);
  std::vector<int> path = set.menu ? std::vector<int>{} : sample_road_path(m);
  std::vector<uint8_t> route = set.menu ? std::vector<uint8_t>{0} : rival_route(m, path);
  for (size_t i = 0; i < route.size() && i < 10; i++) {
    w.u8(uint16_t(ds::rival_route_a + i), route[i]);
    w.u8(uint16_t(ds::rival_route_b + i), route[i]);
  }
  const uint16_t speeds[4] = {28, 48, 68, 110};  // world units a frame x 16 / (skill / 4 + 6)
  for (int i = 0; i < 4; i++) w.entry(ds::speed_class, i, speeds[i]);
  w.u16(ds::drift_x, 3);
  w.u16(ds::drift_z, 2);
  // A cell's road is a tenth of a kilometre: six sixtieths on the odometer.
  uint16_t road_sixtieths = uint16_t(6 * std::max<size_t>(path.size(), 1));
  w.u16(ds::leg_par, road_sixtieths);
  // The rivals drive the whole road: whole kilometres in the high byte,
  // sixtieths in the low, as their result records take it.
  for (int i = 0; i < 2; i++)
    w.entry(ds::rival_leg_distance, i, uint16_t((road_sixtieths / 60) << 8 | road_sixtieths % 60));
  w.u8(ds::sun_dir, set.sun_dir);
  w.u8(ds::compass_offset, SAMPLE_COMPASS_OFFSET);
  w.u8(ds::sprite_scale_count, SAMPLE_SCALE_COUNT);
  const uint8_t day[4] = {0x09, 0x08, 0x72, 0x13}, night[4] = {0x0B, 0x07, 0x79, 0x19};
  for (int i = 0; i < 4; i++) w.u8(uint16_t(ds::sky_colours + i), set.night ? night[i] : day[i]);
  w.u16(ds::ground_codes, C_GRASS | C_GRASS << 8);
  w.u8(ds::debug_night, set.night ? 1 : 0);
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
  for (int cell = 0; cell < CELLS; cell++) w.entry(ds::cell_map, cell, m.words[cell]);

  // The player's car at the start, the sun and the crash's pieces fixed.
  world_pos car = cell_point(m, start, 0, 0);
  w.u16(ds::spr_fixed_count, 9);
  w.entry(ds::spr_x, 0, uint16_t(car.x));
  w.entry(ds::spr_z, 0, uint16_t(car.z));
  w.entry(ds::spr_y, 0, uint16_t(car.y + eye_height()));
  put_object(w, 0, OBJ_MOVING, car, heading);
  int objects = 1;
  if (!set.menu) {  // the rivals wait in the lanes behind the car, aiming at the way out
    const int spots[2][2] = {{L, -400}, {-L, -700}};
    for (int r = 0; r < 2; r++, objects++) {
      world_pos p = cell_point(m, start, spots[r][0], spots[r][1]);
      put_object(w, objects, uint16_t(RIVAL_TYPE | (2 + r)), p, heading);
      w.entry(ds::veh_cell, objects, uint16_t(start));
      w.entry(ds::veh_lane, objects, uint16_t(64 + START_LANE_RECORD));
    }
  }
  objects = traffic_place(w, m, set.traffic, objects);
  int moving = objects, parked = 0;
  for (int cell = 0; cell < CELLS; cell++) {  // cars parked in the village streets
    if (m.cells[cell].plan.feature != cm_feature::village || parked >= 9) continue;
    uint16_t along = sample_heading_of_side(m.cells[cell].q & 3);
    uint8_t model = parked & 1 ? VEHICLE_VAN : VEHICLE_HATCHBACK;
    put_object(w, objects, uint16_t(OBJ_PARKED | model), cell_point(m, cell, ROAD_HALF + 160, -300), along);
    objects++, parked++;
  }
  int vehicles = objects;
  objects = scenery_place(w, m, objects);
  w.u16(ds::obj_count, uint16_t(objects));
  w.u16(ds::obj_moving_count, uint16_t(moving));
  w.u16(ds::obj_vehicle_count, uint16_t(vehicles));
  return w.v;
}

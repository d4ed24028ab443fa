// The sample courses' lanes as the traffic reads them: every way out of a
// cell leads into a way in of the cell beside it, every branch stays inside
// its list, a rival that starts where the leg map puts it follows its route
// to the finish line, the road's lanes wait before a level crossing, and
// every vehicle of the traffic starts on a waypoint of its cell's lanes,
// heading along its lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <string>

#include "course_folder.h"
#include "dos/dos.h"
#include "sample/sample_course.h"
#include "sample/sample_course_things.h"

namespace {

constexpr uint16_t LANES_TAIL = 0x11BF, LEG_MAP_TAIL = 0x11E4;
constexpr uint16_t ENTRY = 0xC0, EXIT = 0x80, CROSSING = 0x4040;
constexpr int TRAIN_FIRST = 18, TRAIN_LAST = 20, POLICE = 17, POLICE_ESTATE = 48;

struct lane_record {
  uint16_t link, height, x, z;
};

class CourseLanes : public CourseFolder {
 protected:
  void SetUp() override {
    CourseFolder::SetUp();
    lanes = crt_fmalloc(7790);
  }

  void load(const sample_leg_info &leg) {
    file_load_far(path(leg.course_code + ds_string(LANES_TAIL)), lanes);
    file_load_near(path(leg.course_code + char('A' + leg.leg) + ds_string(LEG_MAP_TAIL)), ds::leg_map);
  }
  uint16_t cell_word(int cell) const { return ds_u16(uint16_t(ds::cell_map + 2 * cell)); }
  std::vector<lane_record> list(int cell) const {
    uint16_t at = far_rd16(far_add(lanes, uint16_t(2 * (cell_word(cell) & 0xFF))));
    int count = far_rd8(far_add(lanes, at)) & 0x7F;
    std::vector<lane_record> out;
    for (int i = 0; i < count; i++) {
      uint32_t r = far_add(lanes, uint16_t(at + 1 + 8 * i));
      out.push_back({far_rd16(r), far_rd16(far_add(r, 2)), far_rd16(far_add(r, 4)), far_rd16(far_add(r, 6))});
    }
    return out;
  }
  // The cell an exit leads to and the entry code it looks for there.
  int next_cell(int cell, uint16_t link, uint16_t *entry) const {
    int q = cell_word(cell) >> 14, side = (q + link) & 3;
    const int step[4] = {-32, 1, 32, -1};
    int n = (cell + step[side] + 512) & 511;
    *entry = uint16_t(ENTRY + ((side + 2 - (cell_word(n) >> 14)) & 3));
    return n;
  }
  static int find(const std::vector<lane_record> &l, uint16_t link) {
    for (size_t i = 0; i < l.size(); i++)
      if (l[i].link == link) return int(i);
    return -1;
  }

  // A waypoint's place in the world (world units): its offsets from the
  // cell's south-west corner in the model's frame, turned with the model
  // about the cell's centre.
  static std::pair<int, int> waypoint_at(int cell, uint16_t word, const lane_record &r) {
    int x = int(r.x) - 512, z = int(r.z) - 512;
    for (int i = 0; i < (word >> 14); i++) std::tie(x, z) = std::make_pair(z, -x);
    return {(cell % 32) * 1024 + 512 + x, (15 - cell / 32) * 1024 + 512 + z};
  }
  // Where a vehicle goes on from record i: the next record, or the way into
  // the next cell after a way out (straight on at a branch).
  std::pair<int, int> next_waypoint(int cell, int i) const {
    std::vector<lane_record> l = list(cell);
    if ((l[size_t(i)].link & 0xC0) != EXIT) return waypoint_at(cell, cell_word(cell), l[size_t(i + 1)]);
    uint16_t entry;
    int n = next_cell(cell, l[size_t(i)].link, &entry);
    std::vector<lane_record> nl = list(n);
    int at = find(nl, entry);
    return at < 0 ? std::make_pair(-1, -1) : waypoint_at(n, cell_word(n), nl[size_t(at)]);
  }
  uint16_t obj(uint16_t table, int e) const { return ds_u16(uint16_t(table + 2 * e)); }

  uint32_t lanes = 0;
};

// Half the length of a vehicle model (world units): its near model's
// farthest vertex along its front (X, vertex units).
int half_length(int model) {
  std::vector<uint8_t> f = sample_vehicle_models_file();
  auto word = [&](size_t at) { return int16_t(uint16_t(f[at] | f[at + 1] << 8)); };
  size_t m = size_t(uint16_t(word(size_t(2 * model))));
  int v = f[m + 1], most = 0;
  for (int i = 0; i < v; i++) most = std::max(most, std::abs(int(word(m + 8 + size_t(2 * v + 2 * i)))));
  return most / 4;
}

// The 8-bit heading of a step (256 a turn, 0 north).
int heading_byte(int dx, int dz) {
  return int(std::lround(std::atan2(double(dx), double(dz)) * 128 / 3.14159265358979323846)) & 0xFF;
}

TEST_F(CourseLanes, EveryWayOutLeadsIntoTheNextCell) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    load(leg);
    for (int cell = 0; cell < 512; cell++) {
      std::vector<lane_record> l = list(cell);
      for (const lane_record &r : l) {
        EXPECT_LT(r.x, 1024);
        EXPECT_LT(r.z, 1024);
        if ((r.link & 0xC0) != EXIT) continue;
        uint16_t entry;
        int n = next_cell(cell, r.link, &entry);
        EXPECT_GE(find(list(n), entry), 0) << "cell " << cell << " leads to cell " << n << " without a way in";
      }
    }
  }
}

// A branch's two offsets (signed 6 bits in each byte of its link) lead to
// records of the same list, in every cell model of every lane file.
TEST_F(CourseLanes, EveryBranchStaysInsideItsList) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    load(leg);
    std::set<int> models;
    for (int cell = 0; cell < 512; cell++) {
      if (!models.insert(cell_word(cell) & 0xFF).second) continue;
      std::vector<lane_record> l = list(cell);
      for (size_t i = 0; i < l.size(); i++) {
        uint16_t b = l[i].link;
        if ((b & 0x80) || !(b & 0xBF3F)) continue;  // ways in and out, plain waypoints and waits
        int lo = int8_t(uint8_t(b << 2)) >> 2, hi = int8_t(uint8_t((b >> 8) << 2)) >> 2;
        for (int offset : {lo, hi}) {
          EXPECT_GE(int(i) + offset, 0) << "model " << (cell_word(cell) & 0xFF) << " record " << i;
          EXPECT_LT(int(i) + offset, int(l.size())) << "model " << (cell_word(cell) & 0xFF) << " record " << i;
        }
      }
    }
  }
}

// Every lane of the road through a level crossing waits before the railway:
// a crossing waypoint between its way in and the railway's middle, on its
// own side of the road. The railway's lanes cross without a wait.
TEST_F(CourseLanes, RoadLanesWaitBeforeALevelCrossing) {
  int crossings = 0;
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    load(leg);
    for (int cell = 0; cell < 512; cell++) {
      if (leg.rows[size_t(cell / 32)][size_t(cell % 32)] != 'X') continue;
      crossings++;
      std::vector<lane_record> l = list(cell);
      int road_lanes = 0, waits = 0;
      for (size_t e = 0; e < l.size(); e++) {
        if ((l[e].link & 0xC0) != ENTRY) continue;
        size_t out = e;
        int wait = -1;
        for (; out < l.size() && (l[out].link & 0xC0) != EXIT; out++)
          if (l[out].link == CROSSING) wait = int(out);
        ASSERT_LT(out, l.size());
        // The road's lanes run across the railway's middle (z = 512 in the model's frame).
        bool road = (int(l[e].z) - 512) * (int(l[out].z) - 512) < 0;
        if (!road) {
          EXPECT_EQ(wait, -1) << "a train waits at its own crossing";
          continue;
        }
        road_lanes++;
        if (wait < 0) continue;
        waits++;
        const lane_record &w = l[size_t(wait)];
        EXPECT_LT(std::abs(int(w.z) - 512), std::abs(int(l[e].z) - 512)) << "the wait lies after the way in";
        EXPECT_GT(std::abs(int(w.z) - 512), 64) << "and before the railway";
        EXPECT_EQ(w.x, l[e].x) << "in its own lane";
      }
      EXPECT_EQ(road_lanes, 2);
      EXPECT_EQ(waits, 2);
    }
  }
  EXPECT_GE(crossings, 1) << "a level crossing on the sample courses";
}

// The traffic: every moving vehicle but the player's car and the rivals is
// in motion (type bit 13) with a behaviour kind, stands in the cell whose
// lanes it follows, on the waypoint its lane counter names (a frame away),
// and heads along its lane: towards where it goes on from there. Trains
// keep to the railway (its cells' lanes have no road beside them), a train's
// cars stand clear of each other, and police patrol RIDGE PASS.
TEST_F(CourseLanes, TrafficStartsOnItsLanesWaypoints) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    load(leg);
    int moving = ds_u16(ds::obj_moving_count), police = 0, trains = 0;
    ASSERT_LE(moving, ds_u16(ds::obj_vehicle_count));
    ASSERT_LE(ds_u16(ds::obj_count), 160);
    std::pair<int, int> last_train_car{-1, -1};
    for (int e = 3; e < moving; e++) {
      SCOPED_TRACE("entry " + std::to_string(e));
      uint16_t type = obj(ds::obj_type, e);
      int model = type & 0x3F, kind = (type >> 8) & 0xF, cell = obj(ds::veh_cell, e), i = obj(ds::veh_lane, e) & 0x3F;
      EXPECT_EQ(type & 0x3000, 0x2000) << "moving, not held";
      EXPECT_NE(kind, 0) << "a kind that follows its lanes";
      EXPECT_GE(model, 4);
      EXPECT_EQ(obj(ds::veh_lane, e) >> 6, 1) << "a frame to its waypoint";
      ASSERT_LT(cell, 512);
      std::vector<lane_record> l = list(cell);
      ASSERT_LT(i, int(l.size())) << "cell " << cell;
      auto [wx, wz] = waypoint_at(cell, cell_word(cell), l[size_t(i)]);
      int x = obj(ds::obj_x, e), z = obj(ds::obj_z, e);
      EXPECT_EQ(x, wx) << "on its waypoint";
      EXPECT_EQ(z, wz) << "on its waypoint";
      EXPECT_EQ(obj(ds::obj_y8, e), (((cell_word(cell) & 0x3F00) + l[size_t(i)].height) * 8) & 0xFFFF);
      auto [nx, nz] = next_waypoint(cell, i);
      ASSERT_GE(nx, 0) << "its lane goes on";
      int along = heading_byte(nx - x, nz - z), shown = ((obj(ds::obj_heading, e) >> 8) + 64) & 0xFF;
      int off = std::abs(int8_t(uint8_t(along - shown)));
      EXPECT_LE(off, 8) << "heading along its lane";
      bool on_rail = std::string("rT").find(leg.rows[size_t(cell / 32)][size_t(cell % 32)]) != std::string::npos;
      bool train = model >= TRAIN_FIRST && model <= TRAIN_LAST;
      EXPECT_EQ(train, on_rail);
      if (train) {
        trains += model == TRAIN_FIRST;
        if (model != TRAIN_FIRST) {
          double gap = std::hypot(x - last_train_car.first, z - last_train_car.second);
          EXPECT_GE(gap, half_length(model) + half_length(model - 1)) << "the train's cars stand clear of each other";
          EXPECT_LT(gap, 1024) << "and close behind each other";
        }
        last_train_car = {x, z};
      }
      police += model == POLICE || model == POLICE_ESTATE;
    }
    if (leg.course_code == "SRIDGE2" && leg.leg < 2) {
      EXPECT_GE(police, 1);
    }
    if (leg.course_code == "SCOAST1" && leg.leg == 1) {
      EXPECT_EQ(trains, 1);
    }
  }
}

// A rival reads a code of its route at each branch: 2 keeps straight on, 3
// takes the branch's first offset, 0 ends its race, at the finish line.
TEST_F(CourseLanes, RivalsFollowTheirRoutesToTheFinish) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    load(leg);
    for (int rival = 1; rival <= 2; rival++) {
      int cell = ds_u16(uint16_t(ds::veh_cell + 2 * rival)), i = ds_u16(uint16_t(ds::veh_lane + 2 * rival)) & 0x3F;
      EXPECT_EQ(cell, leg.start_cell);
      EXPECT_EQ(ds_u16(uint16_t(ds::obj_type + 2 * rival)) & 0x3F, 1 + rival) << "rival models 2 and 3";
      uint16_t route = rival == 1 ? ds::rival_route_a : ds::rival_route_b;
      int code_at = 0;
      bool finished = false;
      std::set<std::pair<int, int>> been;
      for (int step = 0; step < 2000 && !finished; step++) {
        ASSERT_TRUE(been.insert({cell, i}).second) << "the lane goes round in a circle";
        std::vector<lane_record> l = list(cell);
        ASSERT_LT(i, int(l.size())) << "cell " << cell;
        uint16_t b = l[size_t(i)].link;
        if ((b & 0xC0) == EXIT) {
          uint16_t entry;
          cell = next_cell(cell, b, &entry);
          i = find(list(cell), entry);
          ASSERT_GE(i, 0);
        } else if (b & 0x80) {
          i++;  // a way in: straight on
        } else if (b & 0xBF3F) {
          ASSERT_LT(code_at, 10);
          uint8_t code = ds_u8(uint16_t(route + code_at++));
          if (!code) {
            finished = true;
            EXPECT_EQ(cell, leg.finish_cell) << "a rival's race ends at the finish line";
          } else {
            int lo = int8_t(uint8_t(b << 2)) >> 2;
            i += code == 3 && lo ? lo : 1;
          }
        } else {
          i++;
        }
      }
      EXPECT_TRUE(finished);
    }
  }
}

}  // namespace

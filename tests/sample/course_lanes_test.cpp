// The sample courses' lanes as the traffic reads them: every way out of a
// cell leads into a way in of the cell beside it, and a rival that starts
// where the leg map puts it follows its route to the finish line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "course_folder.h"
#include "dos/dos.h"
#include "sample/sample_course.h"

namespace {

constexpr uint16_t LANES_TAIL = 0x11BF, LEG_MAP_TAIL = 0x11E4;
constexpr uint16_t ENTRY = 0xC0, EXIT = 0x80;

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

  uint32_t lanes = 0;
};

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

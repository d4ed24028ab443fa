// The cockpit's instruments on the sample car, set up by the race on COAST
// ROAD: what the set-up reads from the lever picture, the steering wheel's
// three pictures and its marker, the dials (and a car without them), the
// odometer's drum and its distance count, and the gear lever's steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_race.h"
#include "gfx/gfx.h"
#include "hud/hud.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"
#include "race_pictures.h"

namespace {

uint8_t pixel(int page, int x, int y) {
  return seg_rd8(ds_u16(uint16_t(ds::gfx_page_seg + 2 * page)), uint16_t(y * 320 + x));
}

std::vector<uint8_t> rect(int page, int x1, int x2, int y1, int y2) {
  std::vector<uint8_t> v;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) v.push_back(pixel(page, x, y));
  return v;
}

int16_t i16(uint16_t at) { return ds_i16(at); }

// The marker's bottom-left for wheel value v, as the car's .LST places it.
void marker_place(uint8_t v, int *x, int *y) {
  double scale = ds_u16(ds::marker_scale), len = i16(ds::marker_len);
  double a = (v * scale * 2 - scale * 32) * 2 * 3.14159265358979 / 65536;
  *x = i16(ds::marker_cx) + int(len * std::sin(a));
  *y = i16(ds::marker_cy) - int(len * std::cos(a)) + 4;
}

// What a test does once the cockpit stands: run in the leg's first frame,
// which then ends the leg.
void (*cockpit_check)();

class Cockpit : public CourseView {
 protected:
  void in_cockpit(void (*check)()) {
    course("SCOAST1", 0);
    cockpit_check = check;
    frames_drawn = 0;
    frame_script = [](int n) {
      if (n != 0) return;
      gfx_set_draw_page(0);
      cockpit_check();
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
    };
    race_run();
    EXPECT_GE(frames_drawn, 1);
  }
};

// The set-up reads the marker's glyph and the knob's six colours from the
// lever picture: the glyph is the sample's lozenge, each knob colour has
// pixels, and no pixel belongs to two colours.
TEST_F(Cockpit, SetUpReadsTheMarkerAndTheKnobFromTheLeverPicture) {
  in_cockpit([] {
    const uint8_t lozenge[5] = {0x18, 0x3C, 0x7E, 0x3C, 0x18};
    for (int r = 0; r < 5; r++) EXPECT_EQ(ds_u8(uint16_t(ds::marker_glyph + r)), lozenge[r]) << r;
    std::vector<uint8_t> seen(96, 0);
    for (int i = 0; i < 6; i++) {
      int bits = 0;
      for (int b = 0; b < 96; b++) {
        uint8_t v = ds_u8(uint16_t(ds::knob_bitmaps + 96 * i + b));
        bits += __builtin_popcount(v);
        EXPECT_EQ(seen[size_t(b)] & v, 0) << "colour " << i << " byte " << b;
        seen[size_t(b)] |= v;
      }
      EXPECT_GT(bits, 0) << "colour " << i;
    }
  });
}

// wheel_pos picks the picture: 0..7 the wheel turned left (page 1 rows
// 104..151), 8..24 the centre (the stored dashboard's rows 56..103 from
// column 32), above 24 turned right (rows 152..199). Every instrument is
// drawn again over it: the screen's wheel place shows the picture but for
// the needles, the marker and the odometer's digits.
struct wheel_case {
  uint8_t wheel, rim;
  int src_x, src_y;  // top-left of the picture on page 1
};
const wheel_case WHEEL_CASES[] = {
    {0, 0, 0, 104}, {7, 0, 0, 104}, {8, 1, 32, 56}, {16, 1, 32, 56}, {24, 1, 32, 56}, {25, 2, 0, 152}, {32, 2, 0, 152},
};

TEST_F(Cockpit, TheWheelPicturesFollowTheWheelAndRedrawTheInstruments) {
  in_cockpit([] {
    for (uint8_t start : {uint8_t(7), uint8_t(25)}) {  // from the other side each time
      for (const wheel_case &c : WHEEL_CASES) {
        ds_set_u8(ds::wheel_pos, start);
        wheel_update();
        ds_set_u8(ds::wheel_pos, c.wheel);
        wheel_update();
        EXPECT_EQ(ds_u8(ds::rim_shown), c.rim) << int(c.wheel);
        EXPECT_EQ(ds_u8(ds::wheel_marker_drawn), c.wheel);
        EXPECT_EQ(ds_u8(ds::tach_drawn), ds_u8(ds::rpm_gauge));
        EXPECT_EQ(ds_u8(ds::speedo_drawn), ds_u8(ds::speedo_val));
        int mx, my;
        marker_place(c.wheel, &mx, &my);
        // The odometer's digits on the screen.
        int ox = i16(ds::odo_x) + i16(ds::speedo_box_x) - 264, oy = i16(ds::odo_y) + i16(ds::speedo_box_y) - 199;
        int other = 0;
        for (int y = 152; y <= 199; y++)
          for (int x = 32; x <= 199; x++) {
            bool marker = x >= mx - 1 && x <= mx + 16 && y >= my - 5 && y <= my + 1;
            if (x >= ox && x <= ox + 13 && y >= oy - 4 && y <= oy) continue;
            uint8_t s = pixel(0, x, y);
            if (marker || s == ds_u8(ds::tach_colour) || s == ds_u8(ds::speedo_colour)) continue;
            if (s != pixel(1, c.src_x + x - 32, c.src_y + y - 152)) other++;
          }
        EXPECT_EQ(other, 0) << "wheel " << int(c.wheel) << " after " << int(start);
      }
    }
  });
}

// The marker moves over the wheel and gives back what it covered.
TEST_F(Cockpit, TheMarkerRestoresWhatItCovered) {
  in_cockpit([] {
    ds_set_u8(ds::wheel_pos, 16);
    wheel_update();
    std::vector<uint8_t> before = rect(0, 32, 199, 152, 199);
    for (uint8_t v : {uint8_t(12), uint8_t(20), uint8_t(9), uint8_t(23)}) {
      ds_set_u8(ds::wheel_pos, v);
      wheel_update();
      int x, y;
      marker_place(v, &x, &y);
      int lit = 0;
      for (int r = y - 5; r <= y + 1; r++)
        for (int c = x - 1; c <= x + 9; c++) lit += pixel(0, c, r) == ds_u8(ds::marker_colour);
      EXPECT_GE(lit, 14) << "the lozenge at wheel " << int(v);
    }
    ds_set_u8(ds::wheel_pos, 16);
    wheel_update();
    EXPECT_EQ(rect(0, 32, 199, 152, 199), before);
    std::vector<uint8_t> still = rect(0, 0, 319, 112, 199);
    wheel_update();  // nothing changed: nothing drawn
    EXPECT_EQ(rect(0, 0, 319, 112, 199), still);
  });
}

// The dials: a needle is drawn when its value changed, from the dial's
// centre; a car with both centre words 0 has no rev counter (or no
// speedometer and odometer), and nothing is drawn there.
struct dial_case {
  const char *what;
  bool tach;  // else the speedometer
  bool present;
};
const dial_case DIAL_CASES[] = {
    {"rev counter", true, true},
    {"no rev counter", true, false},
    {"speedometer", false, true},
    {"no speedometer", false, false},
};
const dial_case *dial_now;

TEST_F(Cockpit, NeedlesMoveWithTheirValuesAndADialMayBeMissing) {
  for (const dial_case &c : DIAL_CASES) {
    dial_now = &c;
    in_cockpit([] {
      const dial_case &c = *dial_now;
      uint16_t cx = c.tach ? ds::tach_cx : ds::speedo_cx, cy = c.tach ? ds::tach_cy : ds::speedo_cy;
      uint16_t box_x = c.tach ? ds::tach_box_x : ds::speedo_box_x;
      if (!c.present) {
        ds_set_u16(cx, 0);
        ds_set_u16(cy, 0);
      }
      int bx = i16(box_x), by = c.tach ? i16(ds::tach_box_y) : i16(ds::speedo_box_y);
      uint8_t colour = ds_u8(c.tach ? ds::tach_colour : ds::speedo_colour);
      std::vector<uint8_t> screen = rect(0, 0, 319, 112, 199);
      uint8_t drawn = ds_u8(c.tach ? ds::tach_drawn : ds::speedo_drawn);
      ds_set_u8(c.tach ? ds::rpm_gauge : ds::speedo_val, uint8_t(drawn == 10 ? 20 : 10));
      c.tach ? tach_draw() : odometer_draw();
      if (!c.present) {
        EXPECT_EQ(rect(0, 0, 319, 112, 199), screen) << c.what;
        return;
      }
      int needle = 0;
      for (int y = by - 32; y <= by; y++)
        for (int x = bx; x < bx + 44; x++) needle += pixel(0, x, y) == colour;
      EXPECT_GE(needle, 8) << c.what;
      EXPECT_EQ(ds_u8(c.tach ? ds::tach_drawn : ds::speedo_drawn), ds_u8(c.tach ? ds::rpm_gauge : ds::speedo_val));
    });
  }
}

// The odometer's drum: three digits and the point drawn into the stored
// speedometer box, each digit 5 rows of the drum from its byte offset; the
// units roll over the last sixth of a unit, the tens too when the units show
// 9, and a car without odometer digits (odo_y 0) draws none.
struct odo_case {
  uint8_t whole, frac;
  uint16_t tens_at, units_at;  // byte offsets into the drum
};
const odo_case ODO_CASES[] = {
    {12, 30, 6, 12}, {12, 54, 6, 12}, {12, 57, 6, 15}, {19, 56, 8, 56}, {9, 58, 4, 58}, {99, 60, 60, 60}, {0, 1, 0, 0},
};

uint8_t drum_rows(int x, int y, int r) {  // four columns of page 1 as a glyph's high nibble
  uint8_t bits = 0;
  for (int b = 0; b < 4; b++)
    if (pixel(1, x + b, y - r) == ds_u8(ds::odo_digit_colour)) bits |= uint8_t(0x80 >> b);
  return bits;
}

TEST_F(Cockpit, TheOdometerDrumRollsItsDigits) {
  in_cockpit([] {
    int x = i16(ds::odo_x), y = i16(ds::odo_y);
    for (const odo_case &c : ODO_CASES) {
      ds_set_u8(ds::odometer_whole, c.whole);
      ds_set_u8(ds::odometer_frac, c.frac);
      odometer_draw();
      EXPECT_EQ(ds_u8(ds::odo_drawn), c.frac);
      for (int r = 0; r < 5; r++) {
        auto glyph = [&](uint16_t at) { return uint8_t(ds_u8(uint16_t(ds::odo_glyphs + at + r)) & 0xF0); };
        EXPECT_EQ(drum_rows(x, y, r), glyph(c.tens_at)) << int(c.whole) << "." << int(c.frac) << " tens row " << r;
        EXPECT_EQ(drum_rows(x + 4, y, r), glyph(c.units_at)) << int(c.whole) << "." << int(c.frac) << " units";
        EXPECT_EQ(drum_rows(x + 10, y, r), glyph(c.frac)) << int(c.whole) << "." << int(c.frac) << " sixtieths";
      }
      EXPECT_EQ(pixel(1, x + 8, y), ds_u8(ds::odo_digit_colour)) << "the point";
      // The screen shows the stored box's digits.
      int sx = x + i16(ds::speedo_box_x) - 264, sy = y + i16(ds::speedo_box_y) - 199;
      for (int r = 0; r < 5; r++)
        for (int k = 0; k < 14; k++)
          if (pixel(0, sx + k, sy - r) != ds_u8(ds::speedo_colour)) {
            EXPECT_EQ(pixel(0, sx + k, sy - r), pixel(1, x + k, y - r)) << k << "," << r;
          }
    }
    ds_set_u16(ds::odo_y, 0);
    std::vector<uint8_t> store = rect(1, 264, 319, 167, 199);
    ds_set_u8(ds::odometer_frac, 33);
    odometer_draw();
    EXPECT_EQ(rect(1, 264, 319, 167, 199), store) << "no digits without odo_y";
  });
}

// The distance count: |car_speed| a frame, a drum step per odo_step; from
// the 60th sixtieth to the next unit, the units stopping at 99; a car with
// odo_step 0 counts nothing (the DOS program looped for ever).
struct count_case {
  const char *what;
  uint32_t step, acc;
  int32_t speed;
  uint8_t whole, frac;
  uint32_t want_acc;
  uint8_t want_whole, want_frac;
};
const count_case COUNT_CASES[] = {
    {"below a step", 100, 50, 30, 3, 10, 80, 3, 10},
    {"backwards counts too", 100, 50, -160, 3, 10, 10, 3, 12},
    {"the next unit", 100, 0, 100, 5, 60, 0, 6, 1},
    {"three steps across a unit", 100, 20, 300, 5, 59, 20, 6, 2},
    {"the units stop at 99", 100, 0, 250, 99, 60, 50, 99, 2},
    {"from a cleared drum", 100, 0, 100, 0, 0, 0, 0, 1},
    {"no step: nothing", 0, 7, 5000, 4, 20, 7, 4, 20},
};

TEST(CockpitCount, TheOdometerCountsTheDistance) {
  for (const count_case &c : COUNT_CASES) {
    ds_set_u32(ds::odo_step, c.step);
    ds_set_u32(ds::odometer_acc, c.acc);
    ds_set_i32(ds::car_speed, c.speed);
    ds_set_u8(ds::odometer_whole, c.whole);
    ds_set_u8(ds::odometer_frac, c.frac);
    odometer_update();
    EXPECT_EQ(ds_u32(ds::odometer_acc), c.want_acc) << c.what;
    EXPECT_EQ(ds_u8(ds::odometer_whole), c.want_whole) << c.what;
    EXPECT_EQ(ds_u8(ds::odometer_frac), c.want_frac) << c.what;
  }
}

// The gear lever: a step towards its gate every other frame, drawn over
// the console; 15 frames after it arrived the console shows again, unless
// the knob is kept on view (D).
TEST_F(Cockpit, TheLeverStepsIntoItsGateAndLeaves) {
  for (uint8_t toggle : {uint8_t(0), uint8_t(1)}) {
    static uint8_t keep;
    keep = toggle;
    in_cockpit([] {
      // Let the set-up's lever arrive and leave first.
      for (int f = 0; f < 40; f++) shifter_update();
      ASSERT_EQ(ds_u8(ds::lever_area_dirty), 0);
      std::vector<uint8_t> console = rect(0, 248, 303, 124, 171);
      ds_set_u8(ds::knob_toggle, keep);
      ds_set_u8(ds::lever_pos, 2);
      ds_set_u8(ds::lever_target, 6);
      std::vector<int> steps;
      for (int f = 0; f < 8; f++) {
        shifter_update();
        steps.push_back(ds_u8(ds::lever_pos));
      }
      // Kept on view, the knob is first drawn where it stands.
      std::vector<int> want = keep ? std::vector<int>{2, 3, 3, 4, 4, 5, 5, 6} : std::vector<int>{3, 3, 4, 4, 5, 5, 6, 6};
      EXPECT_EQ(steps, want);
      EXPECT_NE(rect(0, 248, 303, 124, 171), console) << "the lever stands on the console";
      int knob = 0;
      for (uint8_t v : rect(0, 248, 303, 124, 171)) knob += v == 143 || v == 135 || v == 136;
      EXPECT_GT(knob, 40) << "the knob's grey and white";
      int rest = keep ? 15 : 14;  // frames at rest already counted
      for (int f = 0; f < rest; f++) shifter_update();
      EXPECT_EQ(ds_u8(ds::lever_area_dirty), 1) << "15 frames at rest";
      shifter_update();
      if (keep) {
        EXPECT_EQ(ds_u8(ds::lever_area_dirty), 1) << "kept on view";
        EXPECT_NE(rect(0, 248, 303, 124, 171), console);
      } else {
        EXPECT_EQ(ds_u8(ds::lever_area_dirty), 0);
        EXPECT_EQ(rect(0, 248, 303, 124, 171), console) << "the console again";
      }
      ds_set_u8(ds::knob_toggle, 0);
    });
  }
}

}  // namespace

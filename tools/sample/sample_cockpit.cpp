// The sample cars' cockpits. Both cars share one dashboard: a body-coloured
// cowl, a black binnacle with a rev counter and a speedometer seen through
// the top of a three-quarter wheel, and a console on the right where the
// gear lever stands in its gate.
#include "sample/sample_cockpit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/ds_map.h"
#include "sample/sample_canvas.h"
#include "sample/sample_cars.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// ---- the layout (screen coordinates; the dashboard is rows 112..199) -----------------

constexpr int DASH_TOP = 112, DASH_ROWS = 88, HALF_ROWS = 44, SCREEN_W = 320;
constexpr int WHEEL_X = 32, WHEEL_W = 168, WHEEL_TOP = 152;  // the wheel pictures' place
constexpr int HUB_X = 116, HUB_Y = 236, RIM_IN = 78, RIM_OUT = 83;
// The two dials and their boxes (44 x 33, bottom row 199).
constexpr int TACH_CX = 80, SPEEDO_CX = 152, DIAL_CY = 186, DIAL_R = 14, NEEDLE = 12;
constexpr int BOX_W = 44, BOX_BOTTOM = 199;
constexpr int TACH_BOX_X = TACH_CX - 22, SPEEDO_BOX_X = SPEEDO_CX - 22;
// The odometer in the speedometer's box: digits 14 pixels wide, bottom row
// 195; its place is given in the box as page 1 stores it (bottom-left at 264, 199).
constexpr int ODO_SCREEN_X = SPEEDO_CX - 7, ODO_SCREEN_Y = 195;
// Needles over 267 degrees from lower left: zero at 19 x 1280.
constexpr int DIAL_ZERO = 19;
constexpr int TACH_SCALE = 225, SPEEDO_SCALE = 1585, RPM_GAUGE_MAX = 218;
// The marker rides on the rim, 21 degrees either way at full lock (it stays
// above the dial boxes).
constexpr int MARKER_X = HUB_X - 4, MARKER_LEN = (RIM_IN + RIM_OUT) / 2, MARKER_SCALE = 120;
// The console and the gear lever's place on it, (248..303, 124..171).
constexpr int CONSOLE_X = 236, LEVER_X = 248, LEVER_TOP = 124, LEVER_W = 56, LEVER_H = 48;

// Picture colours (drawn from colour 128): the EGA colours, then the car
// palette's ramps.
constexpr uint8_t BLACK = 0, BLUE = 1, LIGHT_GREY = 7, DARK_GREY = 8, LIGHT_RED = 12, YELLOW = 14, WHITE = 15;
constexpr uint8_t GREY = 48, BODY = 64;

// The instruments' colours on the screen (the EGA colours from 128).
constexpr uint8_t SCREEN_EGA = 128;

// ---- the dashboard ----------------------------------------------------------------------

double rim_radius(double x, double y) { return std::hypot(x - HUB_X, y - HUB_Y); }

void disc(sample_canvas &c, double cx, double cy, double r, uint8_t colour, int dy = 0) {
  for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; y++)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; x++)
      if (std::hypot(x - cx, y - cy) <= r) c.put(x, y - dy, colour);
}

void thick_line(sample_canvas &c, double x0, double y0, double x1, double y1, double half, uint8_t colour, int dy) {
  int steps = int(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
  for (int i = 0; i <= steps; i++) {
    double t = double(i) / steps;
    disc(c, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, half, colour, dy);
  }
}

// A dial face with its ticks: 10 steps over the needle's sweep, the last
// three red on the rev counter.
void dial(sample_canvas &c, int cx, int dy, bool redline) {
  disc(c, cx, DIAL_CY, DIAL_R + 1, DARK_GREY, dy);
  disc(c, cx, DIAL_CY, DIAL_R, BLACK, dy);
  const double zero = -DIAL_ZERO * 1280.0 * 2 * PI / 65536, sweep = 2 * PI * 49100 / 65536;
  for (int k = 0; k <= 10; k++) {
    double a = zero + sweep * k / 10;
    uint8_t colour = redline && k >= 8 ? LIGHT_RED : WHITE;
    for (double r = DIAL_R - 3; r <= DIAL_R - 1; r += 0.5)
      c.put(int(std::lround(cx + r * std::sin(a))), int(std::lround(DIAL_CY - r * std::cos(a))) - dy, colour);
  }
  disc(c, cx, DIAL_CY, 1.5, LIGHT_GREY, dy);
}

// The dashboard in screen rows 112..199 with the wheel turned by `turn`
// radians (positive to the right).
sample_canvas dashboard(double turn) {
  const int dy = DASH_TOP;
  sample_canvas c(SCREEN_W, DASH_ROWS, GREY + 3);
  for (int y = DASH_TOP; y < DASH_TOP + DASH_ROWS; y++)
    for (int x = 0; x < SCREEN_W; x++) {
      // The cowl: a shallow arch in the body's colour, lit from above.
      double arch = DASH_TOP + 10 + std::pow(std::abs(x - 160) / 160.0, 2) * 6;
      if (y < arch) c.put(x, y - dy, uint8_t(BODY + 24 - (y - DASH_TOP) * 2));
      else if (y < arch + 2) c.put(x, y - dy, GREY);
      else c.put(x, y - dy, uint8_t(GREY + 4 + (y - DASH_TOP) / 22));
    }
  // The binnacle behind the wheel.
  for (int y = 150; y < 200; y++)
    for (int x = 40; x < 193; x++)
      if (std::abs(x - HUB_X) < 70 + (y - 150)) c.put(x, y - dy, uint8_t(y < 153 ? GREY + 1 : GREY));
  dial(c, TACH_CX, dy, true);
  dial(c, SPEEDO_CX, dy, false);
  // The console, with a radio and vents above the lever's gate.
  c.fill(CONSOLE_X, SCREEN_W - 1, 120 - dy, DASH_ROWS - 1, GREY + 6);
  c.frame(CONSOLE_X, SCREEN_W - 1, 120 - dy, DASH_ROWS - 1, GREY + 2);
  for (int v = 0; v < 3; v++) c.fill(CONSOLE_X + 8 + 26 * v, CONSOLE_X + 28 + 26 * v, 12, 14, BLACK);
  c.fill(LEVER_X, LEVER_X + LEVER_W - 1, 176 - dy, 190 - dy, BLACK);  // the radio
  c.fill(LEVER_X + 4, LEVER_X + 30, 180 - dy, 184 - dy, uint8_t(BODY + 30));
  // The wheel: a black rim with leather grips at ten to two and a yellow
  // band at the top, turned with the wheel.
  for (int y = WHEEL_TOP - 4; y < 200; y++)
    for (int x = 0; x < SCREEN_W; x++) {
      double r = rim_radius(x, y);
      if (r < RIM_IN || r > RIM_OUT) continue;
      double a = std::atan2(x - HUB_X, HUB_Y - y) - turn;  // 0 at the top
      uint8_t colour = r < RIM_IN + 1.5 ? DARK_GREY : BLACK;
      if (std::abs(std::abs(a) - 0.75) < 0.18) colour = uint8_t(GREY + 2 + int(r - RIM_IN));
      if (std::abs(a) < 0.05) colour = YELLOW;
      c.put(x, y - dy, colour);
    }
  return c;
}

// The wheel's part of the dashboard (the wheel pictures).
sample_canvas wheel_part(double turn) {
  sample_canvas d = dashboard(turn), c(WHEEL_W, 200 - WHEEL_TOP, 0);
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) c.put(x, y, d.at(WHEEL_X + x, WHEEL_TOP - DASH_TOP + y));
  return c;
}

sample_canvas dashboard_half(bool upper) {
  sample_canvas d = dashboard(0), c(SCREEN_W, HALF_ROWS, 0);
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) c.put(x, y, d.at(x, y + (upper ? 0 : HALF_ROWS)));
  return c;
}

// The top bar: a dark strip with black windows for the compass, the clock
// and the radar detector.
sample_canvas top_bar(int car) {
  sample_canvas c(SCREEN_W, 16, GREY + 1);
  c.fill(0, SCREEN_W - 1, 0, 0, uint8_t(BODY + 12 + 4 * car));
  c.fill(0, SCREEN_W - 1, 15, 15, BLACK);
  c.fill(6, 33, 5, 14, BLACK);
  c.frame(5, 34, 4, 15, GREY + 5);
  c.fill(39, 64, 6, 14, BLACK);
  c.frame(38, 65, 5, 15, GREY + 5);
  c.fill(281, 318, 6, 13, BLACK);
  c.frame(280, 319, 5, 14, GREY + 5);
  for (int x = 90; x < 260; x += 10) c.put(x, 9, GREY + 7);  // rivets
  return c;
}

// ---- the gear lever ------------------------------------------------------------------------

// The lever picture, 56 x 72: the gate's plate (the lever's base, 48 rows),
// then in its last 24 rows the marker's glyph (columns 16..23 of its first 5
// rows) and the knob in its six colours (columns 24..55). The game reads the
// glyph and the knob from it by their colours: the rest of those rows is blue.
constexpr int KNOB_W = 32, KNOB_H = 24;

void knob(sample_canvas &c, int x0, int y0) {
  for (int y = 0; y < KNOB_H; y++)
    for (int x = 0; x < KNOB_W; x++) {
      double r = std::hypot(x - 15.5, y - 7.5), light = std::hypot(x - 12.5, y - 4.5);
      uint8_t colour = BLUE;
      if (r <= 6.5) colour = light < 3 ? WHITE : light < 6 ? LIGHT_GREY : DARK_GREY;
      else if (r <= 7.5) colour = BLACK;
      else if (y >= 14 && x >= 14 && x <= 17) colour = x == 14 ? LIGHT_GREY : x == 17 ? BLACK : DARK_GREY;
      if (r <= 2.2 && y > 7) colour = y > 8 ? 4 : LIGHT_RED;  // the shift pattern's red dot
      c.put(x0 + x, y0 + y, colour);
    }
}

// Where the stick meets the gate, in the lever's 56 x 48 area, for lever
// picture position p.
void stick_foot(const sample_car_drive &d, int p, double *x, double *y) {
  *x = d.knobs[p].x + 15.5;
  *y = d.knobs[p].y + KNOB_H - 1;
}

sample_canvas lever_picture(int car) {
  const sample_car_drive &d = SAMPLE_CARS[size_t(car)].drive;
  sample_canvas c(LEVER_W, LEVER_H + KNOB_H, BLUE);
  sample_canvas dash = dashboard(0);
  for (int y = 0; y < LEVER_H; y++)
    for (int x = 0; x < LEVER_W; x++) c.put(x, y, dash.at(LEVER_X + x, LEVER_TOP - DASH_TOP + y));
  // The plate round the gate, then the slot along the stick's travel.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (int p = 0; p < SAMPLE_KNOB_PLACES; p++) {
    double x, y;
    stick_foot(d, p, &x, &y);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  c.fill(int(x0) - 6, int(x1) + 6, std::max(0, int(y0) - 6), std::min(LEVER_H - 1, int(y1) + 3), GREY + 10);
  c.frame(int(x0) - 6, int(x1) + 6, std::max(0, int(y0) - 6), std::min(LEVER_H - 1, int(y1) + 3), GREY + 4);
  for (int p = 0; p + 1 < SAMPLE_KNOB_PLACES; p++) {
    double ax, ay, bx, by;
    stick_foot(d, p, &ax, &ay);
    stick_foot(d, p + 1, &bx, &by);
    thick_line(c, ax, std::min(ay, double(LEVER_H - 3)), bx, std::min(by, double(LEVER_H - 3)), 1.6, BLACK, 0);
  }
  // The marker's glyph, a lozenge of 5 rows.
  const uint8_t glyph[5] = {0x18, 0x3C, 0x7E, 0x3C, 0x18};
  for (int r = 0; r < 5; r++)
    for (int b = 0; b < 8; b++)
      if (glyph[r] & (0x80 >> b)) c.put(16 + b, LEVER_H + r, WHITE);
  knob(c, 24, LEVER_H);
  return c;
}

// ---- names and files ---------------------------------------------------------------------

struct cockpit_picture {
  uint16_t at;       // offset of its name in the car record
  const char *tail;  // behind the car's code
  int word;          // its pair count's car word
};
const cockpit_picture PICTURES[6] = {
    {19, "LV.P", 10}, {24, "WL.P", 8}, {30, "WR.P", 9}, {95, "DL.P", 7}, {101, "DU.P", 6}, {107, "TB.P", 5},
};

sample_picture_file picture(int car, int k) {
  constexpr double TURN = 0.45;  // the turned wheel pictures: 26 degrees
  switch (k) {
    case 0: return sample_encode_canvas(lever_picture(car));
    case 1: return sample_encode_canvas(wheel_part(-TURN));
    case 2: return sample_encode_canvas(wheel_part(TURN));
    case 3: return sample_encode_canvas(dashboard_half(false));
    case 4: return sample_encode_canvas(dashboard_half(true));
    default: return sample_encode_canvas(top_bar(car));
  }
}

void put16(std::vector<uint8_t> &v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

// Offsets in a car .LST file.
constexpr size_t LST_WORDS = 19, LST_MARKER = 118, LST_COLOURS = 128, LST_DASHBOARD = 138;

void put_dashboard(std::vector<uint8_t> &lst) {
  const std::pair<uint16_t, int> dash[] = {
      {ds::tach_len, NEEDLE},          {ds::tach_scale, TACH_SCALE},   {ds::tach_cx, TACH_CX},
      {ds::tach_cy, DIAL_CY},          {ds::speedo_len, NEEDLE},       {ds::speedo_scale, SPEEDO_SCALE},
      {ds::speedo_cx, SPEEDO_CX},      {ds::speedo_cy, DIAL_CY},       {ds::rpm_gauge_max, RPM_GAUGE_MAX},
      {ds::odo_x, 264 + ODO_SCREEN_X - SPEEDO_BOX_X}, {ds::odo_y, 199 + ODO_SCREEN_Y - BOX_BOTTOM},
      {ds::tach_box_x, TACH_BOX_X},    {ds::tach_box_y, BOX_BOTTOM},   {ds::speedo_box_x, SPEEDO_BOX_X},
      {ds::speedo_box_y, BOX_BOTTOM},  {ds::tach_box_w, BOX_W},        {ds::speedo_box_w, BOX_W},
      {ds::speedo_zero, DIAL_ZERO},    {ds::tach_zero, DIAL_ZERO},
  };
  for (const auto &[var, value] : dash) put16(lst, LST_DASHBOARD + (var - ds::tach_len), uint16_t(value));
}

}  // namespace

void sample_put_cockpit(sample_image *img) {
  for (const cockpit_picture &p : PICTURES) sample_ds_put_text(img, uint16_t(ds::car_record + p.at), p.tail, true);
  // The odometer's drum: the digits 0..9 and 0 again, three columns by five
  // rows (bit 7 the left column), bottom row first, and a blank row between
  // digits, so that the drum rolls upward through them.
  const uint8_t rows_top_down[10][5] = {
      {0xE0, 0xA0, 0xA0, 0xA0, 0xE0}, {0x40, 0xC0, 0x40, 0x40, 0xE0}, {0xE0, 0x20, 0xE0, 0x80, 0xE0},
      {0xE0, 0x20, 0x60, 0x20, 0xE0}, {0xA0, 0xA0, 0xE0, 0x20, 0x20}, {0xE0, 0x80, 0xE0, 0x20, 0xE0},
      {0xE0, 0x80, 0xE0, 0xA0, 0xE0}, {0xE0, 0x20, 0x40, 0x40, 0x40}, {0xE0, 0xA0, 0xE0, 0xA0, 0xE0},
      {0xE0, 0xA0, 0xE0, 0x20, 0xE0},
  };
  for (int d = 0; d <= 10; d++)
    for (int r = 0; r < 6; r++)
      sample_ds_put8(img, uint16_t(ds::odo_glyphs + 6 * d + r), r < 5 ? rows_top_down[d % 10][4 - r] : 0);
}

void sample_cockpit_lst(std::vector<uint8_t> &lst, int car) {
  put_dashboard(lst);
  lst[LST_COLOURS + (ds::odo_digit_colour - ds::radar_led_colour)] = SCREEN_EGA + WHITE;
  lst[LST_COLOURS + (ds::odo_back_colour - ds::radar_led_colour)] = SCREEN_EGA + BLACK;
  lst[LST_COLOURS + (ds::tach_colour - ds::radar_led_colour)] = SCREEN_EGA + LIGHT_RED;
  lst[LST_COLOURS + (ds::speedo_colour - ds::radar_led_colour)] = SCREEN_EGA + LIGHT_RED;
  put16(lst, LST_MARKER + (ds::marker_colour - ds::marker_colour), SCREEN_EGA + YELLOW);
  put16(lst, LST_MARKER + (ds::marker_len - ds::marker_colour), MARKER_LEN);
  put16(lst, LST_MARKER + (ds::marker_scale - ds::marker_colour), MARKER_SCALE);
  put16(lst, LST_MARKER + (ds::marker_cx - ds::marker_colour), MARKER_X);
  put16(lst, LST_MARKER + (ds::marker_cy - ds::marker_colour), HUB_Y);
  for (int k = 0; k < 6; k++) put16(lst, LST_WORDS + 2 * size_t(PICTURES[k].word), picture(car, k).pairs);
}

std::vector<sample_file> sample_cockpit_files() {
  std::vector<sample_file> files;
  for (int car = 0; car < int(SAMPLE_CARS.size()); car++)
    for (int k = 0; k < 6; k++)
      files.push_back({std::string(SAMPLE_CARS[size_t(car)].code) + PICTURES[k].tail, 0, picture(car, k).data});
  return files;
}

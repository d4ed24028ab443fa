// The sample game's key command tables, fixed-point tables and the writer of
// a car's driving data.
#include "sample/sample_sim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sim/sim_controls.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TURN = 65536.0;          // angle units a turn
constexpr double ROW_ANGLE = 38.4;        // angle units a view row (a column is 32)
constexpr uint32_t RSEG_IMAGE = uint32_t(RENDER_SEG) * 16 - IMAGE_LINEAR;

void rseg_put16(sample_image *img, uint16_t off, uint16_t v) { sample_put16(img, RSEG_IMAGE + off, v); }
void rseg_put8(sample_image *img, uint16_t off, uint8_t v) { sample_put8(img, RSEG_IMAGE + off, v); }

int round_int(double v) { return int(std::floor(v + 0.5)); }
uint16_t clamp_u16(double v) { return uint16_t(v > 65535 ? 65535 : v < 0 ? 0 : round_int(v)); }

// ---- key commands ---------------------------------------------------------------------

// Letters of the race's commands; both cases run them. The last five are the
// version and debug keys (see the README).
const struct {
  char letter;
  uint16_t command;
} LETTER_KEYS[] = {
    {'R', keycmd::mirror},      {'D', keycmd::knob_toggle}, {'C', keycmd::wheel_centring},
    {'H', keycmd::headlights},  {'W', keycmd::wipers},      {'M', keycmd::radio},
    {'A', keycmd::gear_up},     {'Z', keycmd::gear_down},   {'V', keycmd::version},
    {'U', keycmd::debug_rain},  {'I', keycmd::debug_snow},  {'N', keycmd::debug_night},
    {'F', keycmd::debug_flip},
};

// F1..F10.
const uint16_t FKEYS[10] = {
    keycmd::window_size,    keycmd::detail,          keycmd::steer_sensitivity, keycmd::none,
    keycmd::chase_view,     keycmd::return_to_road,  keycmd::mouse_toggle,      keycmd::none,
    keycmd::replay_pause,   keycmd::instant_replay,
};

void put_key_tables(sample_image *img) {
  for (int c = 0x40; c <= 0x7F; c++) rseg_put16(img, uint16_t(rseg::key_commands + 2 * (c - 0x40)), keycmd::none);
  for (const auto &k : LETTER_KEYS) {
    rseg_put16(img, uint16_t(rseg::key_commands + 2 * (k.letter - 0x40)), k.command);
    rseg_put16(img, uint16_t(rseg::key_commands + 2 * (k.letter + 32 - 0x40)), k.command);
  }
  for (int f = 0; f < 10; f++) sample_ds_put16(img, uint16_t(ds::fkey_commands + 2 * f), FKEYS[f]);
}

// ---- fixed-point tables -----------------------------------------------------------

// The cosine table is read at byte offset A >> 4 for any first-octant angle
// A, even or odd: its bytes are laid so that the word at every byte offset t
// is cos(16 t) within half a low byte. Byte t + 1 is the high byte of the
// word at t, chosen so that with byte t below it the word comes nearest to
// the cosine. The word at even offset 2k is cos(32 k).
void put_cosine(sample_image *img) {
  uint8_t bytes[512];
  bytes[0] = 0xFF;
  for (int t = 0; t < 511; t++) {
    double want = std::fmin(65535, std::cos(16 * t * 2 * PI / TURN) * 65536);
    int high = round_int((want - bytes[t]) / 256);
    bytes[t + 1] = uint8_t(high < 0 ? 0 : high > 255 ? 255 : high);
  }
  for (int t = 0; t < 512; t++) rseg_put8(img, uint16_t(rseg::cosine + t), bytes[t]);
}

// Arctangent of i/512 in angle units, its negation 0x400 bytes on. The
// cosine table holds byte offsets up to 510, so the last entry (that of the
// diagonals) stays below 511 * 16.
void put_arctan(sample_image *img) {
  for (int i = 0; i < 512; i++) {
    int a = round_int(std::atan(i / 512.0) * TURN / (2 * PI));
    if (a > 510 * 16 + 15) a = 510 * 16 + 15;
    rseg_put16(img, uint16_t(rseg::arctan + 2 * i), uint16_t(a));
    rseg_put16(img, uint16_t(rseg::arctan_neg + 2 * i), uint16_t(-a));
  }
}

void put_sines(sample_image *img) {
  for (int q = 0; q <= 128; q++)
    rseg_put16(img, uint16_t(rseg::quarter_sine + 2 * q), clamp_u16(std::sin(q * PI / 256) * 65536));
  for (int f = 0; f <= 64; f++) {
    double a = f * 2 * PI / 256;
    sample_ds_put16(img, uint16_t(ds::fine_sin + 2 * f), uint16_t(std::min(32767, round_int(std::sin(a) * 32768))));
    sample_ds_put16(img, uint16_t(ds::fine_cos + 2 * f), uint16_t(std::min(32767, round_int(std::cos(a) * 32768))));
  }
}

// The octants of a direction: the offset that selects the arctangent or its
// negation, and the base heading.
void put_octants(sample_image *img) {
  const uint16_t tab_offset[8] = {0, 0x400, 0, 0x400, 0x400, 0, 0x400, 0};
  const uint16_t base[8] = {0, 0x8000, 0x8000, 0, 0x4000, 0x4000, 0xC000, 0xC000};
  for (int k = 0; k < 8; k++) {
    sample_ds_put16(img, uint16_t(ds::octant_tab_offset + 2 * k), tab_offset[k]);
    sample_ds_put16(img, uint16_t(ds::octant_base + 2 * k), base[k]);
  }
}

// The vertical projection: rows of atan(j / 512) ("+" row, and negated "-"
// row 0x400 bytes on) and the base rows of the four cases (a quarter turn in
// rows for the steep ones).
void put_vertical(sample_image *img) {
  for (int j = 0; j < 512; j++) {
    int rows = round_int(std::atan(j / 512.0) * TURN / (2 * PI) / ROW_ANGLE);
    rseg_put16(img, uint16_t(rseg::vert_table_a + 2 * j), uint16_t(rows));
    rseg_put16(img, uint16_t(rseg::vert_table_b + 2 * j), uint16_t(-rows));
  }
  int quarter = round_int(TURN / 4 / ROW_ANGLE);
  sample_ds_put16(img, uint16_t(ds::vert_row_base + 2 * 4), uint16_t(quarter));
  sample_ds_put16(img, uint16_t(ds::vert_row_base + 2 * 5), uint16_t(-quarter));
}

// Screen shake: step n moves the picture down by rows and right by pixels;
// the steps shrink towards n = 0, which puts the picture back.
void put_shake(sample_image *img) {
  for (int n = 0; n < 16; n++) {
    uint8_t rows = (n & 1) ? uint8_t(std::min(3, (n + 1) / 2)) : 0;
    uint8_t x = (n & 2) ? 4 : 0;
    rseg_put8(img, uint16_t(rseg::shake_pairs + 2 * n), rows);
    rseg_put8(img, uint16_t(rseg::shake_pairs + 2 * n + 1), x);
  }
}

// Shift codes of a shear whose slope is tan(angle): heights move by 2x >> s
// (tilt) or a row per 2^s angle units (roll).
void put_tilt_and_roll(sample_image *img) {
  for (int i = 0; i < 32; i++) {
    uint8_t tilt = 0, roll = 0;
    if (i > 0) {
      double rows = 4 * i + 2;  // pitch bytes 4i..4i+3
      double slope = std::tan(rows * ROW_ANGLE * 2 * PI / TURN);
      tilt = uint8_t(std::max(1, round_int(1 - std::log2(slope))));
      double ground = (4 * i + 2) / 128.0;  // slope bytes: 128 x rise / run
      roll = uint8_t(std::min(14, std::max(1, round_int(std::log2(ROW_ANGLE / ground)))));
    }
    sample_ds_put8(img, uint16_t(ds::tilt_table + i), tilt);
    sample_ds_put8(img, uint16_t(ds::roll_codes + i), roll);
  }
}

// The replay panel's pause texts (F9).
void put_replay_texts(sample_image *img) {
  const uint8_t paused[] = {9, 17, 'P', 'A', 'U', 'S', 'E', 170};
  const uint8_t running[] = {9, 17, ' ', ' ', ' ', ' ', ' ', 170};
  sample_put_bytes(img, sample_ds_image_offset(ds::replay_paused_text), paused, sizeof paused);
  sample_put_bytes(img, sample_ds_image_offset(ds::replay_running_text), running, sizeof running);
}

// ---- the cars' driving data ---------------------------------------------------------------------

// Offsets of the blocks in a car .LST file.
constexpr size_t LST_GEARS = 45;       // 66 bytes to DS:E564
constexpr size_t LST_COLOURS = 128;    // 10 bytes to DS:CEAE
constexpr size_t LST_CAR_BLOCK = 178;  // 217 bytes to DS:94B8
constexpr size_t LST_WORDS = 395;      // 35 words to DS:1200

struct lst_writer {
  std::vector<uint8_t> &v;
  void put8(size_t at, uint8_t b) { v[at] = b; }
  void put16(size_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
  }
  void put32(size_t at, uint32_t w) {
    put16(at, uint16_t(w));
    put16(at + 2, uint16_t(w >> 16));
  }
  // A variable of the 217-byte block, by its DS offset.
  size_t car(uint16_t ds_off) { return LST_CAR_BLOCK + (ds_off - ds::units_metric); }
  size_t colour(uint16_t ds_off) { return LST_COLOURS + (ds_off - ds::radar_led_colour); }
};

void put_gears(lst_writer &w, const sample_car_drive &c) {
  w.put8(LST_GEARS, c.gear_max);
  for (int i = 0; i < 8; i++) w.put8(LST_GEARS + 1 + size_t(i), c.lever_table[i]);
  size_t knobs = LST_GEARS + (ds::knob_positions - ds::gear_max);
  for (size_t p = 0; p < size_t(SAMPLE_KNOB_PLACES); p++) {
    w.put8(knobs + 2 * p, c.knobs[p].x);
    w.put8(knobs + 2 * p + 1, c.knobs[p].y);
  }
  w.put8(LST_GEARS + (ds::gate_size - ds::gear_max), c.gate_size);
}

// The top bar's colours (the fixed EGA colours 0..15 over its black): a
// white clock, a light red lamp and yellow bars on the radar detector,
// light cyan frame ticks in the debug keys' compass.
void put_top_bar_colours(lst_writer &w) {
  w.put8(w.colour(ds::clock_colour), 15);
  w.put8(w.colour(ds::radar_led_colour), 12);
  w.put8(w.colour(ds::radar_bar_colour), 14);
  w.put8(w.colour(ds::debug_digit_colour), 11);
}

constexpr int BLADE_LENGTH = 56;  // pixels from the pivot to the tip

// A wiper blade from its pivot at `angle` degrees right of upright: two
// quadrilaterals along it, points packed row << 8 | column.
void put_blade(lst_writer &w, size_t at, double angle) {
  const double pivot_x = 47, pivot_row = 95, length = BLADE_LENGTH, half = 1.5;
  double a = angle * PI / 180, dx = std::sin(a), dy = -std::cos(a);
  auto point = [&](double along, double side) {
    double x = pivot_x + dx * along - dy * side, row = pivot_row + dy * along + dx * side;
    int col = std::max(0, std::min(255, round_int(x))), r = std::max(0, std::min(95, round_int(row)));
    return uint16_t(r << 8 | col);
  };
  const uint16_t pts[6] = {point(0, half),  point(0, -half),      point(length / 2, -half),
                           point(length / 2, half), point(length, half), point(length, -half)};
  for (int i = 0; i < 6; i++) w.put16(at + 2 * size_t(i), pts[i]);
}

// Units, the odometer step (a sixtieth of a kilometre), landing, eye height,
// the contact limits, and the windscreen: headlight beams, wipers, the
// dashboard's edge.
void put_car_block(lst_writer &w) {
  w.put8(w.car(ds::units_metric), 1);
  w.put32(w.car(ds::odo_step), uint32_t(round_int(1000.0 / 60 * 8 * 4096)));
  w.put16(w.car(ds::landing_scale), 900 * 16);
  w.put16(w.car(ds::eye_height), 35);  // 1.1 m
  w.put16(w.car(ds::near_hit_dist), 160);
  w.put16(w.car(ds::car_half_height), 32);
  w.put16(w.car(ds::dash_edge_colour), 0x0800);  // dark grey dithered with black
  w.put16(w.car(ds::dash_line_colour), 0x0707);
  const int16_t beams[12] = {95, 1280, 60, 4480, 60, 5760, 95, 8960, 95, 6400, 66, 5120};
  for (int i = 0; i < 12; i++) w.put16(w.car(uint16_t(ds::beam_points + 2 * i)), uint16_t(beams[i]));
  w.put16(w.car(ds::wiper_offset), (174 - 47) * 32);
  // The reach is measured as (d + m) / 4 with m the rows above the pivot's
  // row and d = t + 2m (or 3t when the drop lies flatter than 45 degrees), t
  // the columns from the pivot: about three quarters of the distance.
  w.put16(w.car(ds::wiper_reach), uint16_t(BLADE_LENGTH * 3 / 4));
  const double blade_angles[5] = {80, 55, 25, -10, -45};
  for (int p = 0; p < 5; p++) put_blade(w, w.car(uint16_t(ds::wiper_blade_points + 12 * p)), blade_angles[p]);
  // Sweep bounds (128 x tan of the angle from upright) of wipe steps 1..4;
  // word 0 is the blade's last point.
  const int16_t sweep[5] = {32767, 183, 60, -23, -128};
  for (int k = 0; k < 5; k++) w.put16(w.car(uint16_t(ds::wiper_sweep + 2 + 2 * k)), uint16_t(sweep[k]));
  // The dashboard's edge, (column, row) points: each side two
  // quadrilaterals round their rings (p0 p1 p2 p3, then p2 p3 p4 p5) that
  // share the edge p2-p3, the line along the top from p1 to p2.
  const int16_t edge[24] = {0, 95, 0, 86, 100, 88, 100, 95, 160, 95, 160, 89,
                            319, 95, 319, 86, 220, 88, 220, 95, 160, 95, 160, 89};
  const int16_t replay[24] = {0, 95, 0, 91, 100, 92, 100, 95, 160, 95, 160, 93,
                              319, 95, 319, 91, 220, 92, 220, 95, 160, 95, 160, 93};
  for (int i = 0; i < 24; i++) {
    w.put16(w.car(uint16_t(ds::dash_edge_points + 2 * i)), uint16_t(edge[i]));
    w.put16(w.car(uint16_t(ds::dash_edge_replay + 2 * i)), uint16_t(replay[i]));
  }
}

void put_words(lst_writer &w, const sample_drive_words &words) {
  int16_t raw[35];
  memcpy(raw, &words, sizeof raw);
  for (int i = 0; i < 35; i++) w.put16(LST_WORDS + 2 * size_t(i), uint16_t(raw[i]));
}

}  // namespace

void sample_put_sim(sample_image *img) {
  put_key_tables(img);
  put_cosine(img);
  put_arctan(img);
  put_sines(img);
  put_octants(img);
  put_vertical(img);
  put_shake(img);
  put_tilt_and_roll(img);
  put_replay_texts(img);
  sample_ds_put8(img, ds::wheel_centring, 1);  // the wheel comes back when the steering keys are let go
}

void sample_car_driving_data(std::vector<uint8_t> &lst, const sample_car_drive &drive) {
  lst_writer w{lst};
  put_gears(w, drive);
  put_top_bar_colours(w);
  put_car_block(w);
  put_words(w, drive.words);
}

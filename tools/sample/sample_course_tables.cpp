// The image's tables of the sample courses: the names of a leg's files, the
// map cells the 3D view visits, the sprite scaling patterns and the colours
// of the 3D world.
#include <cmath>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"
#include "sample/sample_course_model.h"
#include "sample/sample_course_things.h"
#include "sample/sample_pic.h"

namespace {

// ---- names --------------------------------------------------------------------------------------

// Tails and open modes of the leg loads, by their place in the data segment.
struct image_text {
  uint16_t at;
  const char *text;
};
const image_text LEG_LOAD_TEXTS[] = {
    {ds::tail_sprites, SAMPLE_SPRITES_TAIL},         // behind the leg's letter: the sprite file
    {ds::tail_stage, SAMPLE_STAGE_TAIL},             // the stage file
    {ds::tail_vehicles, SAMPLE_VEHICLES_TAIL},       // vehicle models
    {ds::tail_lanes, SAMPLE_LANES_TAIL},             // lanes
    {ds::tail_car_model, SAMPLE_MODEL_TAIL},         // behind the car code: the car's model
    {ds::tail_rival_name, SAMPLE_RIVAL_NAME_TAIL},   // behind a rival's car code: its name
    {ds::rival1_name_mode, "rb"},                    // open mode of the first rival's name
    {ds::tail_rival1_data, SAMPLE_MODEL_TAIL},       // the first rival's data
    {ds::rival2_name_mode, "rb"},                    // open mode of the second rival's name
    {ds::tail_rival2_data, SAMPLE_MODEL_TAIL},       // the second rival's data
    {ds::tail_leg_map, SAMPLE_LEG_MAP_TAIL},         // behind the leg's letter: the leg map
};

void put_texts(sample_image *img) {
  for (const image_text &t : LEG_LOAD_TEXTS) sample_ds_put_text(img, t.at, t.text, true);
  // The cockpit's first palette (at the car record's start) is the 3D view's;
  // the second, behind the car's code, the car's own for colours 128 up.
  sample_ds_put_text(img, ds::car_record, SAMPLE_VIEW_PALETTE, true);
  sample_ds_put_text(img, uint16_t(ds::car_record + SAMPLE_CAR_PALETTE_AT), SAMPLE_CAR_PALETTE_TAIL, true);
}

// ---- segment 1E12 ---------------------------------------------------------------------------------

uint32_t rseg_image_offset(uint16_t off) { return uint32_t(RENDER_SEG) * 16 + off - IMAGE_LINEAR; }

struct cell_step {
  int dx, dz;  // cells east and north of the camera's cell
};

// Cells in front of the camera, nearest first, for the two kinds of
// direction class: along an axis (north) and along a diagonal (north-east).
// The first three, six and ten serve the three draw distances.
const cell_step AHEAD[10] = {{0, 0}, {0, 1}, {0, 2}, {-1, 1}, {1, 1}, {0, 3}, {-1, 2}, {1, 2}, {-1, 0}, {1, 0}};
const cell_step DIAGONAL[10] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {0, 2}, {2, 0}, {-1, 1}, {1, -1}};
constexpr int VISIBILITY_RECORDS = (rseg::visibility_rows - rseg::visibility_records) / 4;

// Class k (0 north, 1 north-east, ... clockwise) turns its row by k / 2
// quarter turns.
cell_step row_step(int k, int i) {
  cell_step s = k % 2 ? DIAGONAL[i] : AHEAD[i];
  for (int t = 0; t < k / 2; t++) s = {s.dz, -s.dx};
  return s;
}

// Records {dX, dZ, cell-number delta}: dX and dZ are the cell steps times 4
// (the high byte of a position holds 4 a cell); the delta moves the row by
// -dZ and the column by dX, the column kept inside its row.
void put_visibility(sample_image *img) {
  std::vector<cell_step> records;
  for (int k = 0; k < 8; k++)
    for (int i = 0; i < 10; i++) {
      cell_step s = row_step(k, i);
      size_t r = 0;
      while (r < records.size() && (records[r].dx != s.dx || records[r].dz != s.dz)) r++;
      if (r == records.size()) records.push_back(s);
      if (records.size() > size_t(VISIBILITY_RECORDS)) abort();
      sample_put8(img, rseg_image_offset(uint16_t(rseg::visibility_rows + 10 * k + i)), uint8_t(r));
    }
  for (size_t r = 0; r < records.size(); r++) {
    const cell_step &s = records[r];
    uint32_t at = rseg_image_offset(uint16_t(rseg::visibility_records + 4 * r));
    sample_put8(img, at, uint8_t(4 * s.dx));
    sample_put8(img, at + 1, uint8_t(4 * s.dz));
    sample_put16(img, at + 2, uint16_t(-32 * s.dz + (s.dx & 31)));
  }
}

void put_scale_patterns(sample_image *img) {
  for (int r = 0; r < 24; r++) {
    uint8_t record[10];
    sample_scale_pattern(23 - r, record);
    sample_put_bytes(img, rseg_image_offset(uint16_t(rseg::sprite_scale_patterns + 10 * r)), record, 10);
  }
}

// ---- colours ------------------------------------------------------------------------------------

// Each colour code below 16 has a day shade and a night shade two palette
// entries apart: pair_colours holds the night ones, and by day the game
// lowers every colour word above 0x0F0F by 0x0202.
constexpr uint8_t PAIR_BASE = 32, SOLID_BASE = 64;
uint8_t night_entry(int code) { return uint8_t(PAIR_BASE + 4 * (code / 2) + 2 + code % 2); }

struct rgb6 {
  uint8_t r, g, b;
};
// Day and night shades of codes 0..15. By day code 7 shows as 8 and 8 as 0,
// snow shows the vegetation as 7; so 7's day shade is snow and its night
// shade a lit window, 8's day shade dark glass and its night shade a lamp.
// The headlights OR 8 into the picture: the asphalt's night shade (code 9)
// then shows as code 13's, the concrete's, kept light enough at night for
// the beams to light the road.
const rgb6 CODE_SHADES[16][2] = {
    {{2, 2, 2}, {0, 0, 0}},       {{10, 24, 44}, {2, 5, 14}},   {{18, 40, 12}, {4, 10, 6}},
    {{8, 26, 10}, {2, 7, 4}},     {{44, 14, 10}, {12, 4, 5}},   {{30, 28, 32}, {8, 8, 11}},
    {{32, 22, 12}, {9, 6, 5}},    {{58, 60, 63}, {62, 52, 22}}, {{14, 18, 24}, {63, 42, 14}},
    {{22, 22, 24}, {6, 6, 8}},    {{30, 46, 16}, {7, 12, 6}},   {{52, 46, 30}, {13, 12, 10}},
    {{42, 24, 16}, {11, 7, 6}},   {{42, 42, 40}, {19, 19, 21}}, {{58, 50, 12}, {16, 14, 6}},
    {{62, 62, 62}, {28, 30, 38}},
};
// Codes 16..31: paints and lamps, the same by day and at night.
const rgb6 SOLIDS[16] = {
    {52, 8, 8},   {10, 20, 52}, {58, 58, 58}, {60, 52, 8}, {12, 40, 16}, {6, 6, 6},   {44, 46, 50}, {12, 18, 26},
    {60, 32, 6},  {36, 24, 12}, {60, 6, 6},   {63, 62, 48}, {58, 6, 6},  {62, 62, 62}, {8, 12, 40}, {6, 36, 16},
};

void put_colour_tables(sample_image *img) {
  for (int b = 0; b < 16; b++)
    for (int a = 0; a < 16; a++)
      sample_ds_put16(img, uint16_t(ds::pair_colours + 2 * (a + 16 * b)), uint16_t(night_entry(a) | night_entry(b) << 8));
  for (int i = 0; i < 16; i++) sample_ds_put8(img, uint16_t(ds::vga_solid_colours + i), uint8_t(SOLID_BASE + i));
}

// The sky: the colour above five bands over the horizon. sky_colours[2]
// names the clear sky (114..119 by day, 121..126 at night), sky_colours[3]
// the sky of rain and snow (19..24 by day, 25..30 at night).
void sky_ramp(rgb6 *pal, int first, rgb6 top, rgb6 horizon) {
  for (int i = 0; i < 6; i++) {
    auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * i / 5); };
    pal[first - 16 + i] = {mix(top.r, horizon.r), mix(top.g, horizon.g), mix(top.b, horizon.b)};
  }
}

void put_sprite_steps(sample_image *img) {
  for (int i = 0; i < SAMPLE_SCALE_COUNT; i++) sample_ds_put8(img, uint16_t(ds::sprite_scale_steps + i), SAMPLE_SCALE_STEPS[i]);
  uint8_t map[49];
  sample_sprite_version_map(map);
  for (int i = 0; i < 49; i++) sample_ds_put8(img, uint16_t(ds::sprite_version_map + i), map[i]);
  int8_t dx[3], dz[3];
  uint8_t heights[36];
  sample_debris_flight(dx, dz, heights);
  for (int j = 0; j < 3; j++) {
    sample_ds_put8(img, uint16_t(ds::debris_dx + j), uint8_t(dx[j]));
    sample_ds_put8(img, uint16_t(ds::debris_dz + j), uint8_t(dz[j]));
  }
  for (int i = 0; i < 36; i++) sample_ds_put8(img, uint16_t(ds::debris_y + i), heights[i]);
}

}  // namespace

std::vector<uint8_t> sample_view_palette() {
  rgb6 pal[112];
  for (rgb6 &c : pal) c = {20, 20, 20};
  sky_ramp(pal, 114, {22, 36, 58}, {46, 54, 62});
  sky_ramp(pal, 121, {1, 2, 8}, {8, 10, 22});
  sky_ramp(pal, 19, {28, 30, 34}, {44, 46, 50});
  sky_ramp(pal, 25, {3, 3, 5}, {10, 10, 14});
  for (int e = 16; e < 19; e++) pal[e - 16] = pal[119 - 16];  // spare: the haze of the horizon
  for (int code = 0; code < 16; code++) {
    pal[night_entry(code) - 16] = CODE_SHADES[code][1];
    pal[night_entry(code) - 2 - 16] = CODE_SHADES[code][0];
  }
  for (int i = 0; i < 16; i++) pal[SOLID_BASE + i - 16] = SOLIDS[i];
  for (int c = SP_LEAF_DARK; c <= SP_LAST; c++) {
    uint8_t rgb[3], ega;
    sample_sprite_colour(uint8_t(c), rgb, &ega);
    pal[c - 16] = {rgb[0], rgb[1], rgb[2]};
  }
  uint8_t bytes[112 * 3];
  for (int i = 0; i < 112; i++) bytes[3 * i] = pal[i].r, bytes[3 * i + 1] = pal[i].g, bytes[3 * i + 2] = pal[i].b;
  return sample_palette_file(bytes, 112);
}

void sample_put_course(sample_image *img) {
  put_texts(img);
  put_visibility(img);
  put_scale_patterns(img);
  put_colour_tables(img);
  put_sprite_steps(img);
}

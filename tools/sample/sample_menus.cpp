// The sample game's start-up and menu content.
#include "sample/sample_menus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "image/ds_map.h"
#include "sample/sample_cars.h"
#include "sample/sample_cockpit.h"
#include "sample/sample_course.h"
#include "sample/sample_course_data.h"
#include "sample/sample_overlays.h"
#include "sample/sample_art.h"
#include "sample/sample_pic.h"
#include "sample/sample_playdisk.h"
#include "sample/sample_sim.h"
#include "sample/sample_tables.h"


namespace {

// ---- names, tails and texts (the image strings the game reads) --------------------

constexpr uint16_t RES_NAMES[SAMPLE_RES_COUNT] = {0x0042, 0x004D, 0x0056, 0x0062, 0x006B, 0x0074};
const char *const RES_FILES[SAMPLE_RES_COUNT] = {"CKPT.PIC", "WTR.PIC", "WTRE.PIC", "RPLY.PIC", "GLS.PIC", "GLSE.PIC"};

const char MENU_PAL_HIGH[] = "MENUHI.PAL", MENU_PAL_LOW[] = "MENULO.PAL";
const char CAR_PAL_TAIL[] = "M.PAL", MENU_PIC_TAIL[] = ".MNU";
const char CAR_SEL_PAL_TAIL[] = "S.PAL";
const char *const CAR_SEL_TAILS[5] = {"S1.PIC", "S2.P", "S3.P", "S4.P", "S5.PIC"};
const char COURSE_TITLE_TAIL[] = ".TTL", COURSE_PAL_TAIL[] = ".PAL", COURSE_PIC_TAIL[] = "BPC";
const char OPTIONS_PAL[] = "OPTIONS.PAL";

struct image_text {
  uint16_t at;
  const char *text;
};

const image_text NUL_TEXTS[] = {
    {0x0F83, MENU_PAL_HIGH},    {0x0F8F, CAR_PAL_TAIL},      {0x0F97, MENU_PAL_LOW},
    {0x0FA2, MENU_PIC_TAIL},    {0x0FA7, MENU_PIC_TAIL},     {0x1057, CAR_SEL_PAL_TAIL},
    {0x105E, CAR_SEL_TAILS[0]}, {0x1065, CAR_SEL_TAILS[1]},  {0x106A, CAR_SEL_TAILS[2]},
    {0x106F, CAR_SEL_TAILS[3]}, {0x1074, CAR_SEL_TAILS[4]},  {0x107B, COURSE_TITLE_TAIL},
    {0x1080, COURSE_PAL_TAIL},  {0x1085, COURSE_PIC_TAIL},   {0x1089, COURSE_PAL_TAIL},
    {0x108E, COURSE_PIC_TAIL},  {0x1092, OPTIONS_PAL},
    // The texts fatal_exit prints.
    {ds::msg_no_memory, "Not enough memory: about 380000 bytes of"},
    {ds::msg_fatal_2, "A game file is missing or cannot be read."},
    {ds::msg_fatal_3, "The score file could not be written."},
    {ds::msg_fatal_5, "The game data does not fit together."},
    {ds::msg_fatal_4, "The game has stopped."},
    {ds::cfg_open_mode, "rb"},
};

// Fixed-width texts the options screen copies into its lines.
const image_text OPTION_TEXTS[] = {
    {0x109F, " AUTOMATIC   "}, {0x10AC, " MANUAL GEARS"},   // 13 each
    {0x10B9, "1 VS RIVALS   "}, {0x10C8, "1 ON THE CLOCK"},  // 14 each
    {0x10D7, " PLAYERS PAIR"},  {0x10E5, " PLAYERS     "},   // 13 each
};
constexpr uint8_t END_OF_RECORD = 170;
const image_text OPTION_TITLES[] = {
    {0x1E25, "SKILL LEVEL  1-9, +/-:"},
    {0x1E52, "PLAYERS  C, P, 0-3, ARROWS:"},
};

}  // namespace

// ---- pictures ------------------------------------------------------------------------

namespace sample_art {

// Sky bands, a line of hills and a road running into the distance.
void landscape(canvas &c, int phase) {
  int horizon = c.h * 5 / 8;
  for (int y = 0; y < horizon; y++) c.fill(0, c.w - 1, y, y, uint8_t(SKY + y * 16 / (horizon + 1)));
  for (int x = 0; x < c.w; x++) {
    double s = std::sin((x + phase * 37) * 0.045) * 0.5 + std::sin((x + phase * 11) * 0.013) * 0.5;
    int top = horizon - int((s * 0.5 + 0.5) * c.h / 4) - 2;
    for (int y = top; y < c.h; y++) c.put(x, y, uint8_t(HILL + (y - top) * 15 / (c.h - top + 1)));
  }
  for (int y = horizon; y < c.h; y++) {
    int half = (y - horizon) * c.w / 2 / (c.h - horizon + 1) + 2;
    c.fill(c.w / 2 - half, c.w / 2 + half, y, y, uint8_t(ROAD + (y - horizon) * 15 / (c.h - horizon + 1)));
  }
}

// A car seen from the side, `len` pixels long, its lowest row at `base`.
void car_shape(canvas &c, int x, int base, int len) {
  int body = len / 5, roof = len / 6;
  for (int r = 0; r < body; r++) c.fill(x, x + len - 1, base - len / 10 - r, base - len / 10 - r, uint8_t(CAR + 8 + r * 16 / body));
  c.fill(x + len / 4, x + len * 3 / 4, base - len / 10 - body - roof, base - len / 10 - body, CAR + 4);
  c.fill(x + len / 4 + 3, x + len * 3 / 4 - 3, base - len / 10 - body - roof + 2, base - len / 10 - body - 1, 11);
  for (int wheel : {x + len / 5, x + len * 4 / 5}) {
    int r = len / 10;
    for (int dy = -r; dy <= r; dy++)
      for (int dx = -r; dx <= r; dx++)
        if (dx * dx + dy * dy <= r * r) c.put(wheel + dx, base - r + dy, dx * dx + dy * dy <= r * r / 4 ? 7 : 0);
  }
}

picture_file encode(const canvas &c, size_t target) { return sample_encode_canvas(c, target); }

// A palette of 112 entries for picture colours 16..127: ramps of sky,
// hills, road, the car's body (from `body`) and the sea.
std::vector<uint8_t> palette(const uint8_t body[3], int warmth) {
  uint8_t rgb[112 * 3];
  for (int i = 0; i < 112; i++) {
    int c = 16 + i, k = i % 16;
    uint8_t r, g, b;
    if (c < HILL) r = uint8_t(20 + k + warmth), g = uint8_t(30 + k), b = uint8_t(63 - k / 2);
    else if (c < ROAD) r = uint8_t(8 + k), g = uint8_t(40 - k), b = uint8_t(10 + k / 2);
    else if (c < CAR) r = g = b = uint8_t(20 + k * 2);
    else if (c < SEA) {
      int j = c - CAR;
      r = uint8_t(body[0] * (16 + j) / 48), g = uint8_t(body[1] * (16 + j) / 48), b = uint8_t(body[2] * (16 + j) / 48);
    } else r = uint8_t(4 + k), g = uint8_t(20 + k), b = uint8_t(40 + k);
    rgb[3 * i] = r, rgb[3 * i + 1] = g, rgb[3 * i + 2] = b;
  }
  return sample_palette_file(rgb, 112);
}

}  // namespace sample_art

namespace {

using namespace sample_art;

std::vector<uint8_t> car_palette_32(const uint8_t body[3]) {
  uint8_t rgb[32 * 3];
  for (int j = 0; j < 32; j++)
    for (int k = 0; k < 3; k++) rgb[3 * j + k] = uint8_t(body[k] * (16 + j) / 48);
  return sample_palette_file(rgb, 32);
}

const uint8_t GREY_BODY[3] = {40, 40, 44};

// ---- the pictures of one car and one course ------------------------------------------------

picture_file car_menu_picture() {  // 72 x 58 in the main menu's second box
  canvas c(72, 58, 1);
  car_shape(c, 4, 54, 64);
  return encode(c);
}

picture_file course_menu_picture(int course) {  // 72 x 52 in the third box
  canvas c(72, 52, 0);
  landscape(c, course + 1);
  return encode(c);
}

// The car screen: four pictures around the strip and the strip's loop.
picture_file car_screen_picture(int k, int car) {
  switch (k) {
    case 0: {  // 208 x 88 under the strip: the car large
      canvas c(208, 88, 8);
      c.fill(0, 207, 70, 87, ROAD + 4);
      car_shape(c, 24, 84, 160);
      return encode(c);
    }
    case 1: {  // 112 x 83 top left
      canvas c(112, 83, 1);
      car_shape(c, 8, 70, 96);
      c.frame(0, 111, 0, 82, 15);
      return encode(c);
    }
    case 2: {  // 112 x 116 bottom left: a gauge panel
      canvas c(112, 116, 0);
      for (int i = 0; i < 6; i++) c.fill(8, 8 + 16 * (i + 1) - 4 * car, 10 + 17 * i, 22 + 17 * i, uint8_t(CAR + 4 * i + 8));
      c.frame(0, 111, 0, 115, 7);
      return encode(c);
    }
    case 3: {  // 208 x 83 top right
      canvas c(208, 83, 0);
      landscape(c, 3 + car);
      return encode(c);
    }
    default: {  // 208 x 200 loop of the strip: stripes of the car's colours
      canvas c(208, 200, 0);
      for (int y = 0; y < 200; y++) c.fill(0, 207, y, y, uint8_t(CAR + (y / 4) % 32));
      for (int y = 10; y < 200; y += 40) car_shape(c, 40 + 20 * car, y + 20, 120);
      return encode(c);
    }
  }
}

picture_file course_title_picture(int course) {  // 320 x 33
  canvas c(320, 33, 1);
  c.fill(0, 319, 28, 32, 9);
  for (int x = 20 + 40 * course; x < 300; x += 60) c.fill(x, x + 30, 8, 20, uint8_t(SEA + 8));
  return encode(c);
}

// Pictures of a leg: B (320 x 70) and A (320 x 20, drawn over B's top).
picture_file leg_picture(bool a_picture, int course, int leg) {
  if (a_picture) {
    canvas c(320, 20, 0);
    for (int y = 0; y < 20; y++) c.fill(0, 319, y, y, uint8_t(SKY + y * 16 / 20));
    return encode(c);
  }
  canvas c(320, 70, 0);
  landscape(c, course * 5 + leg);
  return encode(c);
}

// ---- the stage pictures of the menus -------------------------------------------------------

// The main menu's background: the top box and four boxes, framed as the
// menu frames them, with small signs in the first and fourth box.
canvas menu_background() {
  canvas c(320, 200, 1);
  canvas scene(258, 88, 0);
  landscape(scene, 7);
  for (int y = 0; y < 88; y++)
    for (int x = 0; x < 258; x++) c.put(31 + x, 26 + y, scene.px[size_t(y * 258 + x)]);
  c.frame(31, 288, 26, 113, 9);
  c.frame(30, 289, 25, 114, 0);
  for (int b = 1; b <= 4; b++) {
    int f = 80 * (b - 1);
    c.fill(f + 4, f + 77, 141, 197, 8);
    c.frame(f + 3, f + 78, 140, 198, 9);
    c.frame(f + 2, f + 79, 139, 199, 0);
  }
  for (int i = 0; i < 9; i++) c.fill(14 + 6 * i, 17 + 6 * i, 185 - 4 * i, 185, uint8_t(10 + i % 5));  // skill steps
  c.fill(268, 300, 152, 184, 7);  // a disk
  c.fill(274, 294, 152, 162, 15);
  c.fill(278, 290, 174, 184, 0);
  return c;
}

// The options screen: three bands of one picture.
canvas options_band(int band) {
  const int heights[3] = {70, 65, 65};
  canvas c(320, heights[band], 0);
  landscape(c, 10 + band);
  if (band == 2) c.fill(0, 319, 40, 64, SEA + 4);
  return c;
}

}  // namespace

std::vector<uint8_t> sample_menu_stage_file(const std::string &name) {
  if (name == "STG4.DAT") return encode(menu_background(), 6092).data;
  if (name == "STG0.DAT") return encode(options_band(0), 11799).data;
  if (name == "STG1.DAT") return encode(options_band(1), 10170).data;
  if (name == "STG2.DAT") return encode(options_band(2), 11257).data;
  if (name == "S6.DAT") {  // the course screen's bar: 112 x 10
    canvas c(112, 10, 7);
    for (int x = 4; x < 108; x += 12) c.fill(x, x + 5, 2, 7, 8);
    return encode(c, 285).data;
  }
  return {};
}

std::vector<uint8_t> sample_cfg_file() { return {0, 0, 4, 0, 0, 0}; }

std::vector<uint8_t> sample_menu_car_lst(int car) {
  std::vector<uint8_t> v = sample_car_lst(SAMPLE_CARS[size_t(car)].name);
  sample_car_driving_data(v, SAMPLE_CARS[size_t(car)].drive);
  uint16_t words[13] = {};
  words[0] = car_screen_picture(3, car).pairs;
  words[1] = car_menu_picture().pairs;
  words[3] = car_screen_picture(1, car).pairs;
  words[4] = car_screen_picture(2, car).pairs;
  words[11] = car_screen_picture(0, car).pairs;
  words[12] = car_screen_picture(4, car).pairs;
  for (int i = 0; i < 13; i++) {
    v[19 + 2 * i] = uint8_t(words[i]);
    v[20 + 2 * i] = uint8_t(words[i] >> 8);
  }
  sample_cockpit_lst(v, car);
  return v;
}

std::vector<uint8_t> sample_menu_course_lst(int course) {
  const sample_course &c = *SAMPLE_COURSES[course];
  int legs = int(c.legs.size());
  std::vector<uint8_t> v = sample_course_lst(c.name, uint8_t(legs));
  const size_t words = 20;  // behind the name and the leg count
  auto put = [&](size_t byte, uint16_t w) {
    v[words + byte] = uint8_t(w);
    v[words + byte + 1] = uint8_t(w >> 8);
  };
  put(0, course_title_picture(course).pairs);
  put(2, course_menu_picture(course).pairs);
  // Leg l (1..legs): A pairs, B pairs and the letter of its files at 6l - 2.
  for (int l = 1; l <= legs; l++) {
    put(size_t(6 * l - 2), leg_picture(true, course, l).pairs);
    put(size_t(6 * l), leg_picture(false, course, l).pairs);
    v[words + size_t(6 * l + 2)] = uint8_t('A' + l - 1);
  }
  return v;
}

std::vector<sample_file> sample_menu_files() {
  std::vector<sample_file> files;
  files.push_back({"HCD.CFG", 0, sample_cfg_file()});
  for (int i = 0; i < SAMPLE_RES_COUNT; i++) files.push_back({RES_FILES[i], 'a', sample_resident_picture(i)});
  files.push_back({MENU_PAL_HIGH, 'a', palette(GREY_BODY, 0)});
  files.push_back({MENU_PAL_LOW, 'a', sample_view_palette()});  // the live view's colours
  files.push_back({OPTIONS_PAL, 'a', palette(GREY_BODY, 10)});

  for (int car = 0; car < int(SAMPLE_CARS.size()); car++) {
    const sample_car &c = SAMPLE_CARS[size_t(car)];
    std::string code = c.code;
    if (car) files.push_back({code + ".LST", 0, sample_menu_car_lst(car)});
    files.push_back({code + CAR_PAL_TAIL, 0, car_palette_32(c.body)});
    files.push_back({code + MENU_PIC_TAIL, 0, car_menu_picture().data});
    files.push_back({code + CAR_SEL_PAL_TAIL, 0, palette(c.body, 4)});
    for (int k = 0; k < 5; k++) files.push_back({code + CAR_SEL_TAILS[k], 0, car_screen_picture(k, car).data});
  }
  for (sample_file &f : sample_cockpit_files()) files.push_back(std::move(f));
  for (int course = 0; course < int(std::size(SAMPLE_COURSES)); course++) {
    const sample_course &c = *SAMPLE_COURSES[course];
    std::string code = c.code;
    if (course) files.push_back({code + ".LST", 0, sample_menu_course_lst(course)});
    files.push_back({code + MENU_PIC_TAIL, 0, course_menu_picture(course).data});
    files.push_back({code + COURSE_TITLE_TAIL, 0, course_title_picture(course).data});
    for (int l = 1; l <= int(c.legs.size()); l++) {
      std::string stem = code + char('A' + l - 1) + ".";
      files.push_back({code + char('A' + l - 1) + COURSE_PAL_TAIL, 0, palette(GREY_BODY, 3 * l)});
      files.push_back({stem + COURSE_PIC_TAIL, 0, leg_picture(false, course, l).data});
      files.push_back({stem + "A" + (COURSE_PIC_TAIL + 1), 0, leg_picture(true, course, l).data});
    }
  }
  return files;
}

void sample_put_menus(sample_image *img) {
  for (const image_text &t : NUL_TEXTS) sample_ds_put_text(img, t.at, t.text, true);
  for (int i = 0; i < SAMPLE_RES_COUNT; i++) sample_ds_put_text(img, RES_NAMES[i], RES_FILES[i], true);
  for (const image_text &t : OPTION_TEXTS) sample_ds_put_text(img, t.at, t.text, false);
  for (const image_text &t : OPTION_TITLES) {
    sample_ds_put_text(img, t.at, t.text, false);
    sample_ds_put8(img, uint16_t(t.at + strlen(t.text)), END_OF_RECORD);
  }
  sample_ds_put8(img, ds::default_gfx_mode, 19);

  // The joystick: a key for each combination of the direction bits (1 up,
  // 2 down, 4 left, 8 right; up or down wins a diagonal), and the
  // calibration of a centred 0..255 port.
  const uint8_t keys[16] = {0, 146, 152, 0, 148, 146, 152, 0, 150, 146, 152, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; i++) sample_ds_put8(img, uint16_t(ds::joy_key_table + i), keys[i]);
  const std::pair<uint16_t, uint16_t> calibration[] = {
      {ds::joy_x_min, 0}, {ds::joy_x_centre, 128}, {ds::joy_x_max, 255},
      {ds::joy_y_min, 0}, {ds::joy_y_centre, 128}, {ds::joy_y_max, 255},
  };
  for (const auto &[var, value] : calibration) sample_ds_put16(img, var, value);
}

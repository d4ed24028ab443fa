// Every file a race names, for every leg of both sample courses and both
// sample cars, found in the archives or the folder and loaded by the game's
// own loaders within its room; the archive directory.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow_files.h"
#include "course_folder.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"
#include "sample/sample_course_things.h"
#include "sample/sample_files.h"

namespace {

// Where the race's leg loads find the names of their files.
constexpr uint16_t SPRITES_TAIL = 0x11AE, STAGE_TAIL = 0x11B3, VEHICLES_TAIL = 0x11B9, LANES_TAIL = 0x11BF;
constexpr uint16_t CAR_MODEL_TAIL = 0x11C5, RIVAL_NAME_TAIL = 0x11CA, RIVAL1_MODE = 0x11CF, RIVAL1_DATA_TAIL = 0x11D2;
constexpr uint16_t RIVAL2_MODE = 0x11DC, RIVAL2_DATA_TAIL = 0x11DF, LEG_MAP_TAIL = 0x11E4;
constexpr uint16_t SPRITE_FILE = 0x2500;
constexpr uint16_t RIVAL_ROOM = 2280, CAR_MODEL_ROOM = 2280, STAGE_ROOM = 65000, VEHICLES_ROOM = 32240, LANES_ROOM = 7790;
constexpr uint16_t ARCHIVE_ENTRY = 14;

class CourseFiles : public CourseFolder {
 protected:
  // The size of a game file as its loads see it (archive or loose), -1
  // when it is nowhere.
  long file_size(uint16_t path) {
    int h = archive_open(path);
    if (h) {
      dos_close(h);
      return long(ds_u16(ds::loaded_size)) - 1;
    }
    h = dos_open_read(path);
    if (h < 0) return -1;
    long size = dos_file_size(h);
    dos_close(h);
    return size;
  }

  void far_load_within(const std::string &name, uint16_t room) {
    SCOPED_TRACE(name);
    long size = file_size(path(name));
    ASSERT_GE(size, 1) << "missing or empty";
    EXPECT_LE(size, room);
    uint32_t block = crt_fmalloc(room);
    ASSERT_NE(block, 0u);
    file_load_far(path(name), block);
    EXPECT_EQ(ds_u16(ds::loaded_size), size);
    crt_ffree(block);
  }
};

// The sprite file at DS:2500 as the pre-scaling reads it: per sprite its
// size, a row table of pixel offsets and a table of row widths, every row
// inside the pixel data, narrower than the sprite and than 64.
void sprite_file_is_whole(uint16_t size) {
  int count = ds_u16(SPRITE_FILE + 6);
  uint16_t start = ds_u16(SPRITE_FILE + 2), end = ds_u16(SPRITE_FILE + 4);
  EXPECT_LE(count, 32);
  for (int n = 1; n < count; n++) {
    SCOPED_TRACE("sprite " + std::to_string(n));
    uint16_t rec = uint16_t(SPRITE_FILE + 8 * n);
    int w = ds_u8(rec), h = ds_u8(uint16_t(rec + 1));
    uint16_t rows = ds_u16(uint16_t(rec + 2)), widths = ds_u16(uint16_t(rec + 4));
    ASSERT_TRUE(w > 0 && h > 0);
    ASSERT_LE(rows + 2 * h, size);
    ASSERT_LE(widths + 2 * h, size);
    for (int y = 0; y < h; y++) {
      uint16_t at = ds_u16(uint16_t(SPRITE_FILE + rows + 2 * y));
      int n_px = ds_u8(uint16_t(SPRITE_FILE + widths + 2 * y)) & 0x3F;
      EXPECT_LE(n_px, w);
      EXPECT_EQ((w - n_px) % 2, 0) << "rows are centred";
      EXPECT_GE(at, start);
      EXPECT_LE(at + n_px, end);
    }
  }
  EXPECT_LE(sample_sprite_prescaled_size(), 0xD000u) << "the pre-scaled versions fit their block";
}

TEST_F(CourseFiles, EveryLegsFilesLoadWithinTheirRooms) {
  std::set<std::string> cars;
  for (int car = 0; car < ds_u8(ds::car_count); car++) {
    ASSERT_EQ(car_lst_load(uint16_t(car), ds::car_path, ds::car_name, ds::car_words), 0);
    std::string code = ds_string(ds::car_table + 6 * car);
    cars.insert(code);
    far_load_within(code + ds_string(CAR_MODEL_TAIL), CAR_MODEL_ROOM);
    // A rival's name: the first 19 bytes of the file opened with the mode
    // strings; its data: a near load into a room of 2280 bytes.
    EXPECT_EQ(ds_string(RIVAL1_MODE), "rb");
    EXPECT_EQ(ds_string(RIVAL2_MODE), "rb");
    long name_size = file_size(path(code + ds_string(RIVAL_NAME_TAIL)));
    EXPECT_GE(name_size, 19) << code;
    for (uint16_t tail : {RIVAL1_DATA_TAIL, RIVAL2_DATA_TAIL}) {
      long size = file_size(path(code + ds_string(tail)));
      EXPECT_GE(size, 8) << code;
      EXPECT_LE(size, RIVAL_ROOM) << code;
    }
  }
  EXPECT_EQ(cars.size(), 2u);

  int legs_seen = 0;
  for (int course = 0; course < ds_u8(ds::course_count); course++) {
    ASSERT_EQ(scene_lst_load(uint16_t(course), ds::scene_path, ds::course_name), 0);
    std::string code = ds_string(ds::course_table + 8 * course);
    for (int leg = 0; leg < ds_u8(ds::leg_count); leg++, legs_seen++) {
      SCOPED_TRACE(code + " leg " + std::to_string(leg + 1));
      char letter = char(ds_u8(uint16_t(ds::leg_letters + leg)));
      EXPECT_EQ(letter, 'A' + leg) << "the leg map is named by A + leg, the other files by the letter";
      std::string stem = code + letter;

      // The sprite file at DS:2500 ends before sprite_key.
      long sprites = file_size(path(stem + ds_string(SPRITES_TAIL)));
      ASSERT_GT(sprites, 8);
      EXPECT_LE(sprites, ds::sprite_key - SPRITE_FILE);
      ds_set_u16(ds::sprite_key, 0xBEEF);
      file_load_near(path(stem + ds_string(SPRITES_TAIL)), SPRITE_FILE);
      EXPECT_EQ(ds_u16(ds::sprite_key), 0xBEEF);
      EXPECT_EQ(ds_u16(SPRITE_FILE + 4) + 256, sprites) << "the remap table follows the pixels";
      sprite_file_is_whole(uint16_t(sprites));

      // The leg map covers the leg's data up to the object table's lanes.
      std::string map = code + char('A' + leg) + ds_string(LEG_MAP_TAIL);
      EXPECT_EQ(file_size(path(map)), SAMPLE_LEG_MAP_SIZE);
      ds_set_u16(ds::obj_vstart, 0x5A5A);
      file_load_near(path(map), ds::leg_map);
      EXPECT_EQ(ds_u16(ds::obj_vstart), 0x5A5A);
      EXPECT_EQ(ds_u16(ds::gravity), SAMPLE_LEG_GRAVITY);
      EXPECT_LE(ds_u16(ds::obj_moving_count), ds_u16(ds::obj_vehicle_count));
      EXPECT_LE(ds_u16(ds::obj_vehicle_count), ds_u16(ds::obj_count));
      EXPECT_GE(ds_u16(ds::obj_vehicle_count), 1);
      EXPECT_LE(ds_u16(ds::obj_count), 160);
      EXPECT_LE(ds_u16(ds::spr_fixed_count), 320);
      int route_end = 0;
      while (route_end < 10 && ds_u8(uint16_t(ds::rival_route_a + route_end))) route_end++;
      EXPECT_LT(route_end, 10) << "a rival's route ends at the finish";

      // Stage, vehicles and lanes: their tails replace the leg's letter.
      far_load_within(code + ds_string(STAGE_TAIL), STAGE_ROOM);
      far_load_within(code + ds_string(VEHICLES_TAIL), VEHICLES_ROOM);
      far_load_within(code + ds_string(LANES_TAIL), LANES_ROOM);
    }
  }
  EXPECT_EQ(legs_seen, 5);
}

TEST_F(CourseFiles, NightLegSetsItsSkyAndDaysDoNot) {
  for (const sample_leg_info &leg : sample_course_legs()) {
    SCOPED_TRACE(leg.course_code + char('A' + leg.leg));
    file_load_near(path(leg.course_code + char('A' + leg.leg) + ds_string(LEG_MAP_TAIL)), ds::leg_map);
    EXPECT_EQ(ds_u8(ds::debug_night), leg.night ? 1 : 0);
    EXPECT_EQ(ds_u8(ds::weather_on), 0);
    uint32_t sky = ds_u32(ds::sky_colours);
    EXPECT_EQ(sky, leg.night ? 0x1979070Bu : 0x13720809u);
    // The cell under the finish is one of the marks the results read.
    EXPECT_EQ(ds_u8(ds::mark_models), uint8_t(leg.cell_map[size_t(leg.finish_cell)]));
  }
  int nights = 0;
  for (const sample_leg_info &leg : sample_course_legs()) nights += leg.night;
  EXPECT_EQ(nights, 1);
}

// 14-byte entries from DS:049E, at most 48 and the end mark before DS:074C;
// every archived file of the sample is found by its name with its size.
TEST(ArchiveDirectory, WellFormedAndComplete) {
  test_load_sample_image();
  int entries = 0;
  std::set<uint32_t> hashes;
  uint16_t e = ds::archive_dir;
  for (; ds_u32(e) != 0; e = uint16_t(e + ARCHIVE_ENTRY), entries++) {
    ASSERT_LT(e + 2 * ARCHIVE_ENTRY, ds::car_lst_tail + 1) << "the end mark must fit before DS:074C";
    uint8_t letter = ds_u8(uint16_t(e + 4));
    EXPECT_TRUE(letter >= 'a' && letter <= 'e');
    EXPECT_TRUE(hashes.insert(ds_u32(e)).second) << "two files with one hash";
  }
  EXPECT_LE(entries, 48);
  EXPECT_LE(e + 4, ds::car_lst_tail);
  int archived = 0;
  for (const sample_file &f : sample_game_files()) {
    if (!f.archive) continue;
    archived++;
    EXPECT_TRUE(hashes.count(name_hash_text(f.name.c_str()))) << f.name;
  }
  EXPECT_EQ(archived, entries);
}

}  // namespace

// The game's files on the sample game folder: the name hash, archives, loads
// cut to their room, the play disk, the car and course lists, score files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "game_folder.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "sound/driver.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_course.h"
#include "sample/sample_files.h"
#include "sample/sample_playdisk.h"

namespace {

constexpr uint16_t SCRATCH = 0xF000;

void ds_text(uint16_t off, const std::string &s) {
  for (size_t i = 0; i <= s.size(); i++) ds_set_u8(uint16_t(off + i), i < s.size() ? uint8_t(s[i]) : 0);
}

TEST(NameHash, Examples) {
  test_load_sample_image();
  const std::pair<std::string, uint32_t> cases[] = {
      {"", 0},
      {"A", 65u << 16},
      {"AB", uint32_t((66 * 257 + 65) & 0xFFFF) << 16},
      {"ABC", uint32_t(((67 * 257 + 66) * 257 + 65) & 0xFFFF) << 16 | (0 * 65 + 1 * 66)},
      // Bytes count as signed: 0xE9 is -23.
      {"\xE9Z", uint32_t((90 * 257 - 23) & 0xFFFF) << 16},
  };
  for (const auto &[name, hash] : cases) {
    ds_text(SCRATCH, name);
    EXPECT_EQ(name_hash(SCRATCH), hash) << name;
    EXPECT_EQ(name_hash_text(name.c_str()), hash) << name;
  }
}

class GameFiles : public GameFolder {
 protected:
  // Puts "C:" + name into a path buffer.
  uint16_t path(uint16_t buffer, const std::string &name) {
    ds_text(buffer, "C:" + name);
    return buffer;
  }
};

TEST_F(GameFiles, ArchiveLookUpHitAndMiss) {
  int h = archive_open(path(ds::path_0a9a, "MENUSCNM.DAT"));
  ASSERT_GT(h, 0);
  EXPECT_EQ(ds_u16(ds::loaded_size), SAMPLE_LEG_MAP_SIZE + 1);  // the directory holds one more
  dos_close(h);
  EXPECT_EQ(archive_open(path(ds::path_0a9a, "NOSUCH.DAT")), 0);
  EXPECT_EQ(archive_open(path(ds::path_0a9a, "PLAYDISK.DAT")), 0);  // loose, not archived
}

TEST_F(GameFiles, FarLoadsFromEveryArchiveAndLoose) {
  uint32_t block = crt_fmalloc(4096);
  const std::pair<std::string, std::vector<uint8_t>> cases[] = {
      {"MENUSCNM.DAT", {0, 0, uint8_t(SAMPLE_LEG_GRAVITY), 0}},  // archive a, the gravity word
      {"README.TXT", {'S', 'A', 'M', 'P'}},
      {"CAR.BIN", {1, 1, 1, 1}},      // the car's archive
      {"COURSE.BIN", {2, 2, 2, 2}},   // the course's archive
      {"PLAYDISK.DAT", {'S', 'A', 'M', 'P'}},
  };
  ds_text(ds::car_path, std::string("C:") + SAMPLE_CAR_CODE);
  ds_text(ds::scene_path, std::string("C:") + SAMPLE_COURSE_CODE);
  for (const auto &[name, head] : cases) {
    SCOPED_TRACE(name);
    mem_fill(far_lin(block), 0xEE, 4096);
    file_load_far(path(ds::path_0a9a, name), block);
    for (size_t i = 0; i < head.size(); i++) EXPECT_EQ(far_rd8(far_add(block, uint16_t(i))), head[i]);
    EXPECT_EQ(ds_u16(ds::loaded_size_hi), 0);
  }
  EXPECT_EQ(ds_u16(ds::loaded_size), PLAYDISK_SIZE);
}

TEST_F(GameFiles, SizesAreSixteenBitAndLoadsStopAtTheirRoom) {
  test_write_file(dir + "/BIG.DAT", std::vector<unsigned char>(70000, 0x11));
  uint32_t block = crt_fmalloc(65520);
  crt_fmalloc(16);  // a neighbour that must survive
  uint32_t neighbour = far_make(uint16_t(far_seg(block) + 4096), 0);
  far_wr8(neighbour, 0x77);
  file_load_far(path(ds::path_0a9a, "BIG.DAT"), block);
  EXPECT_EQ(ds_u16(ds::loaded_size), 70000 - 65536);
  EXPECT_EQ(far_rd8(far_add(block, 4463)), 0x11);
  EXPECT_EQ(far_rd8(far_add(block, 4464)), 0);

  // A 60000-byte file into a 4 KiB block is cut at the block's end.
  test_write_file(dir + "/WIDE.DAT", std::vector<unsigned char>(60000, 0x22));
  uint32_t small = crt_fmalloc(4096);
  uint32_t after = crt_fmalloc(16);
  far_wr8(after, 0x77);
  file_load_far(path(ds::path_0a9a, "WIDE.DAT"), far_add(small, 96));
  EXPECT_EQ(ds_u16(ds::loaded_size), 4000);
  EXPECT_EQ(far_rd8(far_add(small, 4095)), 0x22);
  uint16_t header = uint16_t(far_seg(after) - 1);
  EXPECT_EQ(seg_rd8(header, 0), 'M') << "the next block's header survives";
  EXPECT_EQ(seg_rd16(header, 1), 8);
  EXPECT_EQ(seg_rd16(header, 3), 1);
  EXPECT_EQ(far_rd8(after), 0x77);

  // A near load stops at the end of the data segment.
  mem_fill(ds_lin(0) + 0x10000, 0x33, 16);
  file_load_near(path(ds::path_0a9a, "WIDE.DAT"), 0xFFF0);
  EXPECT_EQ(ds_u8(0xFFFF), 0x22);
  EXPECT_EQ(mem_rd8(ds_lin(0) + 0x10000), 0x33);
}

// The scene behind the menus, its leg map and sprite file claiming 60 KiB
// each in the archive's directory: each stops at its room (the map with the
// colour pairs, the sprites before the page table), as in a race.
TEST_F(GameFiles, MenuSceneLegMapAndSpritesStopAtTheirRooms) {
  for (const char *name : {"MENUSCNM.DAT", "MENUSCNS.DAT"}) {
    uint32_t hash = name_hash_text(name);
    uint16_t entry = ds::archive_dir;
    while (ds_u32(entry) != hash) {
      ASSERT_NE(ds_u32(entry), 0u) << name << " is not in the archive directory";
      entry = uint16_t(entry + 14);
    }
    ds_set_u32(uint16_t(entry + 10), 0xF001);  // the directory holds the size + 1
  }
  // The archives hold at least the claimed bytes behind every file,
  // however small the sample's files are.
  for (const char *archive : {"DATAA.DAT", "DATAB.DAT", "DATAC.DAT"}) {
    std::vector<unsigned char> bytes = test_read_file(dir + "/" + archive);
    bytes.resize(bytes.size() + 0x10000, 0x77);
    ASSERT_TRUE(test_write_file(dir + "/" + archive, bytes)) << archive;
  }
  // A room's last byte is the file's whatever mark it held before (the
  // load reached it); the byte behind the map's room keeps its mark.
  const uint16_t map_last = uint16_t(ds::vga_solid_colours - 1), sprites_last = uint16_t(ds::page0_seg - 1);
  const uint16_t page0 = ds_u16(ds::page0_seg);
  uint8_t loaded[2][2];
  const uint8_t marks[2] = {0xA5, 0x5A};
  for (int m = 0; m < 2; m++) {
    for (uint16_t at : {map_last, ds::vga_solid_colours, sprites_last}) ds_set_u8(at, marks[m]);
    ds_set_u8(ds::scene_loaded, 0);
    shared_scene_load();
    loaded[m][0] = ds_u8(map_last);
    loaded[m][1] = ds_u8(sprites_last);
    EXPECT_EQ(ds_u8(ds::vga_solid_colours), marks[m]);
    EXPECT_EQ(ds_u16(ds::page0_seg), page0);
  }
  EXPECT_EQ(loaded[0][0], loaded[1][0]) << "the map reached its room's end";
  EXPECT_EQ(loaded[0][1], loaded[1][1]) << "the sprites reached their room's end";
}

TEST_F(GameFiles, DirectorySizeOfOneLoadsNothing) {
  // Make the first directory entry claim one byte: nothing is loaded.
  ds_set_u32(uint16_t(ds::archive_dir + 10), 1);
  uint32_t block = crt_fmalloc(64);
  far_wr8(block, 0x99);
  ds_text(ds::path_0a9a_name, "STG4.DAT");
  file_load_far(ds::path_0a9a, block);
  EXPECT_EQ(ds_u16(ds::loaded_size), 0);
  EXPECT_EQ(far_rd8(block), 0x99);
}

TEST_F(GameFiles, PlaydiskLoadsItsCarAndCourse) {
  ASSERT_EQ(playdisk_load(), 0);
  EXPECT_EQ(ds_u8(ds::playdisk_loaded), 1);
  EXPECT_EQ(ds_string(ds::car_name), "VOLT ROADSTER");
  EXPECT_EQ(ds_string(ds::course_name), "COAST ROAD");
  EXPECT_EQ(ds_u8(ds::leg_count), 2);
  EXPECT_EQ(ds_u16(ds::skill), 2);
  EXPECT_EQ(ds_u8(ds::steer_sensitivity), 5);
  EXPECT_EQ(ds_u32(ds::top_scores), 50000u) << "the score file was read";
  EXPECT_EQ(ds_string(ds::car_path), "C:CVOLT.LST");
  EXPECT_EQ(ds_string(ds::scene_path), "C:SCOAST1.HI");
}

// --car, --course and --skill preset the first play disk of a run; a later
// load (the play-disk screen reloads the disk) keeps the disk's own choices.
TEST_F(GameFiles, TheCommandLinesChoicesApplyToTheFirstPlaydiskOnly) {
  strcpy(portcfg.car, "CMAKO");
  strcpy(portcfg.course, "SRIDGE2");
  portcfg.skill = 7;
  // A load that finds no disk applies nothing yet.
  std::filesystem::rename(dir + "/PLAYDISK.DAT", dir + "/PLAYDISK.OLD");
  EXPECT_NE(playdisk_load(), 0);
  std::filesystem::rename(dir + "/PLAYDISK.OLD", dir + "/PLAYDISK.DAT");
  struct load_row {
    const char *what;
    uint16_t car, course, skill;
    const char *car_name;
  };
  const load_row rows[] = {
      {"the first disk read", 1, 1, 6, "MAKO COUPE"},
      {"the disk read again", 0, 0, 2, "VOLT ROADSTER"},
      {"and again", 0, 0, 2, "VOLT ROADSTER"},
  };
  for (const load_row &r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(playdisk_load(), 0);
    EXPECT_EQ(ds_u16(ds::car_choice), r.car);
    EXPECT_EQ(ds_u16(ds::course_choice), r.course);
    EXPECT_EQ(ds_u16(ds::skill), r.skill);
    EXPECT_EQ(ds_string(ds::car_name), r.car_name);
  }
}

TEST_F(GameFiles, PlaydiskRoundTripAndRefusals) {
  ASSERT_EQ(playdisk_load(), 0);
  ds_set_u16(ds::skill, 6);
  playdisk_write();
  std::vector<unsigned char> expected = sample_playdisk_file();
  expected[18 + 84 + 64 + 6] = 6;
  EXPECT_EQ(test_read_file(dir + "/PLAYDISK.DAT"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/PLAYDISK.DAT.new"));

  struct damage {
    const char *what;
    size_t size;
    size_t at;
    uint8_t value;
    int result;
  };
  const damage cases[] = {
      {"173 bytes", 173, 0, 0, 1},
      {"car code without C", PLAYDISK_SIZE, 18, 'X', 1},
      {"course code without S", PLAYDISK_SIZE, 18 + 84, 'X', 1},
      {"the sensitivity byte missing", PLAYDISK_SIZE - 1, 0, 'S', 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> pd = sample_playdisk_file();
    pd[c.at] = c.value;
    pd.resize(c.size);
    test_write_file(dir + "/PLAYDISK.DAT", pd);
    EXPECT_EQ(playdisk_load(), c.result);
  }
}

TEST_F(GameFiles, DamagedCountsStayInsideTheirTables) {
  std::vector<unsigned char> pd = sample_playdisk_file();
  size_t words = 18 + 84 + 64;
  pd[words + 0] = 200;  // car_choice
  pd[words + 4] = 99;   // course_choice
  pd[words + 8] = 255;  // car_count
  pd[words + 9] = 255;  // course_count
  pd[words + 10] = 9;   // player_count
  pd[words + 6] = 200;  // skill 456
  pd[words + 7] = 1;
  pd[PLAYDISK_SIZE - 1] = 0;  // steer_sensitivity
  test_write_file(dir + "/PLAYDISK.DAT", pd);
  playdisk_load();
  EXPECT_EQ(ds_u16(ds::car_choice), 0);
  EXPECT_EQ(ds_u16(ds::course_choice), 0);
  EXPECT_EQ(ds_u8(ds::car_count), 14);
  EXPECT_EQ(ds_u8(ds::course_count), 8);
  EXPECT_EQ(ds_u8(ds::player_count), 4);
  EXPECT_EQ(ds_u16(ds::skill), 8);
  EXPECT_EQ(ds_u8(ds::steer_sensitivity), 1);
  pd[words + 10] = 0;
  pd[PLAYDISK_SIZE - 1] = 200;
  test_write_file(dir + "/PLAYDISK.DAT", pd);
  playdisk_load();
  EXPECT_EQ(ds_u8(ds::player_count), 1);
  EXPECT_EQ(ds_u8(ds::steer_sensitivity), 9);

  std::vector<uint8_t> lst = sample_course_lst("LONG WAY", 2);
  lst[19] = 40;  // leg_count
  test_write_file(dir + "/SCOAST1.LST", lst);
  ASSERT_EQ(playdisk_load(), 0);
  EXPECT_EQ(ds_u8(ds::leg_count), 9);
}

TEST_F(GameFiles, ScoreFilesExactOrIgnored) {
  struct score_case {
    const char *what;
    std::function<void(std::vector<unsigned char> &)> change;
    uint32_t top;
  };
  const score_case cases[] = {
      {"exact", [](auto &) {}, 50000},
      {"one byte longer", [](auto &f) { f.push_back(0); }, 0},
      {"one byte shorter", [](auto &f) { f.pop_back(); }, 0},
      {"damaged", [](auto &f) { f[100] ^= 1; }, 0},
      {"missing", [](auto &f) { f.clear(); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> file = sample_score_file();
    c.change(file);
    std::filesystem::remove(dir + "/SCOAST1.HI");
    if (!file.empty()) test_write_file(dir + "/SCOAST1.HI", file);
    ds_set_u32(ds::top_scores, 12345);
    ASSERT_EQ(playdisk_load(), 0);
    EXPECT_EQ(ds_u32(ds::top_scores), c.top);
    if (c.top == 0) {
      EXPECT_EQ(ds_u8(uint16_t(ds::top_names + 2)), ' ');  // names cleared to spaces
    }
  }
}

TEST_F(GameFiles, ScoreWriteRoundTripsAndSurvivesAFailure) {
  ASSERT_EQ(playdisk_load(), 0);
  // A score block of zeros but the best score (7 bytes in), 99999 =
  // 0001869F: the check byte behind the block is 5A ^ 9F ^ 86 ^ 01 = 42.
  for (uint16_t i = 0; i < SCORE_FILE_SIZE - 1; i++) ds_set_u8(uint16_t(ds::score_block + i), 0);
  ds_set_u32(ds::top_scores, 99999);
  hi_write();
  std::vector<unsigned char> written = test_read_file(dir + "/SCOAST1.HI");
  std::vector<unsigned char> expected(SCORE_FILE_SIZE, 0);
  expected[7] = 0x9F, expected[8] = 0x86, expected[9] = 0x01;
  expected[SCORE_FILE_SIZE - 1] = 0x42;
  EXPECT_EQ(written, expected);
  ASSERT_EQ(playdisk_load(), 0);
  EXPECT_EQ(ds_u32(ds::top_scores), 99999u);

  // The temporary file cannot be made: the old file stays, the game ends with 3.
  std::filesystem::create_directory(dir + "/SCOAST1.HI.new");
  ds_set_u32(ds::top_scores, 1);
  EXPECT_EXIT(hi_write(), testing::ExitedWithCode(3), "");
  EXPECT_EQ(test_read_file(dir + "/SCOAST1.HI"), written);
}

// The play disk keeps its old bytes when the new ones cannot be written; the
// game says so in message box 8, which waits for a key: a host runs the
// timer for it.
class PlaydiskWrite : public HostTest {
 protected:
  void SetUp() override {
    test_load_sample_image();
    dir = test_sample_game_dir();
    HostTest::SetUp();
    host_fixture::step = 2000000;  // every clock read moves 2 ms on
    host_set_game_dir(dir.c_str());
    sound_register_codeptrs();
    platform_init();
    timer_install();
  }
  void TearDown() override {
    timer_restore();
    HostTest::TearDown();
    test_remove_tree(dir);
  }
  std::string dir;
};

TEST_F(PlaydiskWrite, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(playdisk_load(), 0);
  std::filesystem::create_directory(dir + "/PLAYDISK.DAT.new");
  std::vector<unsigned char> before = test_read_file(dir + "/PLAYDISK.DAT");
  ds_set_u16(ds::skill, 8);
  ds_set_u8(ds::last_char, KEY_ENTER);  // answers the message box
  playdisk_write();
  EXPECT_EQ(test_read_file(dir + "/PLAYDISK.DAT"), before);
  EXPECT_EQ(ds_u8(ds::last_char), 0) << "the box took the key";
}

}  // namespace

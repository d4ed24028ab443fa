// The sample game's data files.
#include "sample/sample_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flow/flow_files.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_cars.h"
#include "sample/sample_course.h"
#include "sample/sample_course_data.h"
#include "sample/sample_game.h"
#include "sample/sample_menus.h"
#include "sample/sample_playdisk.h"
#include "sample/sample_results.h"
#include "sample/sample_screens.h"
#include "sample/sample_sound.h"

// The car and course records are constant-initialized: good before main.
const char *const SAMPLE_CAR_CODE = SAMPLE_CARS[0].code;
const char *const SAMPLE_COURSE_CODE = SAMPLE_COURSES[0]->code;

namespace {

void put_text(std::vector<uint8_t> &v, size_t at, const char *text, size_t width) {
  size_t n = strlen(text);
  for (size_t i = 0; i < width && i < n; i++) v[at + i] = uint8_t(text[i]);
}

// Names the shared scene loads (image strings, see sample_put_files).
const char SCENE_CHECK[] = "SCENE.CHK";
const char SCENE_PARTS[][12] = {"STG4.DAT", "STG0.DAT", "STG1.DAT", "STG2.DAT", "S6.DAT",
                                "MENUSCN.DAT"};
const char SCENE_TAILS[][6] = {"V.DAT", "L.DAT", "M.DAT", "S.DAT"};
const char SCENE_MUSIC[] = "MENU.MUS";

std::vector<uint8_t> filled(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

}  // namespace

std::vector<uint8_t> sample_playdisk_file() {
  sample_playdisk disk;
  disk.title = "SAMPLE PLAY DISK  ";
  for (const sample_car &car : SAMPLE_CARS) disk.cars.push_back(car.code);
  for (const sample_course *course : SAMPLE_COURSES) disk.courses.push_back(course->code);
  disk.skill = 2;  // skill 3
  return sample_playdisk_bytes(disk);
}

std::vector<uint8_t> sample_score_file() {
  std::vector<uint8_t> v(SCORE_FILE_SIZE, 0);
  // Seven name lines from DS:1FDE: column, row, 15 characters, end byte;
  // on the top-score page's rows (4, then 6..11) right of the scores. A
  // young table: five entries, two places still free.
  const char *names[7] = {"ADA", "BRUNO", "CLEO", "DEV", "ELLA", "", ""};
  for (int j = 0; j < 7; j++) {
    size_t line = ds::top_names - ds::score_block + 18 * j;
    v[line] = 25;
    v[line + 1] = uint8_t(j == 0 ? 4 : j + 5);
    v[ds::top_cars - ds::score_block + size_t(j)] = uint8_t(j % SAMPLE_CARS.size());
    memset(&v[line + 2], ' ', 15);
    put_text(v, line + 2, names[j], 15);
    v[line + 17] = j == 6 ? 170 : 128;
  }
  for (int j = 0; j < 5; j++) {  // top scores, best first
    uint32_t score = 50000 - 10000 * uint32_t(j);
    size_t at = ds::top_scores - ds::score_block + 4 * j;
    for (int b = 0; b < 4; b++) v[at + b] = uint8_t(score >> (8 * b));
  }
  v[SCORE_FILE_SIZE - 1] = score_check_byte(v.data());
  return v;
}

std::string sample_archive_name(char letter) {
  switch (letter) {
    case 'd': return std::string(SAMPLE_CAR_CODE) + ".DAT";
    case 'e': return std::string(SAMPLE_COURSE_CODE) + ".DAT";
    default: return std::string("DATA") + char(letter - 32) + ".DAT";
  }
}

namespace {

std::vector<sample_file> build_game_files() {
  std::vector<sample_file> files;
  files.push_back({"PLAYDISK.DAT", 0, sample_playdisk_file()});
  files.push_back({std::string(SAMPLE_CAR_CODE) + ".LST", 0, sample_menu_car_lst(0)});
  files.push_back({std::string(SAMPLE_COURSE_CODE) + ".LST", 0, sample_menu_course_lst(0)});
  files.push_back({std::string(SAMPLE_COURSE_CODE) + ".HI", 0, sample_score_file()});
  // The scene behind the menus.
  files.push_back({SCENE_CHECK, 0, filled(4, 0)});
  for (const char *part : SCENE_PARTS) {
    std::vector<uint8_t> menu_picture = sample_menu_stage_file(part);
    if (menu_picture.empty()) menu_picture = sample_menu_scene_file(part);
    files.push_back({part, 'a', menu_picture});
  }
  std::string stem = std::string(SCENE_PARTS[5]).substr(0, 7);
  for (const char *tail : SCENE_TAILS) files.push_back({stem + tail, 'a', sample_menu_scene_file(stem + tail)});
  files.push_back({SCENE_MUSIC, 'b', sample_menu_music()});
  // The title's pictures and palettes.
  for (sample_file &f : sample_screen_files()) files.push_back(std::move(f));
  // A member of each other archive, so that every archive exists.
  files.push_back({"README.TXT", 'c', {'S', 'A', 'M', 'P', 'L', 'E', '\n'}});
  files.push_back({"CAR.BIN", 'd', filled(16, 1)});
  files.push_back({"COURSE.BIN", 'e', filled(16, 2)});
  // The start-up's and the menus' files, the second car and course.
  for (sample_file &f : sample_menu_files()) files.push_back(std::move(f));
  // The result pages' and the top-score page's pictures.
  for (sample_file &f : sample_results_files()) files.push_back(std::move(f));
  // The instrument bank, the title theme and the radio stations.
  for (sample_file &f : sample_sound_files()) files.push_back(std::move(f));
  // Every leg's files and the cars' models.
  for (sample_file &f : sample_course_files()) files.push_back(std::move(f));
  return files;
}

}  // namespace

// Built once: the pictures and the music take a while to encode, and the
// image's archive directory and the folder both need the list.
std::vector<sample_file> sample_game_files() {
  static const std::vector<sample_file> files = build_game_files();
  return files;
}

bool sample_write_data_files(const std::string &dir) {
  std::vector<sample_file> files = sample_game_files();
  std::vector<uint8_t> archives[5];
  for (const sample_file &f : files) {
    if (f.archive) {
      auto &a = archives[f.archive - 'a'];
      a.insert(a.end(), f.data.begin(), f.data.end());
    } else if (!sample_write_file(dir + "/" + f.name, f.data)) {
      return false;
    }
  }
  for (char letter = 'a'; letter <= 'e'; letter++)
    if (!sample_write_file(dir + "/" + sample_archive_name(letter), archives[letter - 'a']))
      return false;
  return true;
}

namespace {

constexpr uint32_t ARCHIVE_ENTRY_BYTES = 14;
constexpr uint32_t ARCHIVE_END_MARKER_BYTES = 4;  // the two zero hash words

}  // namespace

uint32_t sample_archive_dir_end() {
  uint32_t entries = 0;
  for (const sample_file &f : sample_game_files())
    if (f.archive) entries++;
  return ds::archive_dir + ARCHIVE_ENTRY_BYTES * entries + ARCHIVE_END_MARKER_BYTES;
}

void sample_put_files(sample_image *img) {
  // Path buffers: "C:" and room for a name.
  for (uint16_t path : {ds::path_00da, ds::path_0a8a, ds::path_0a9a, ds::car_path, ds::path_0aca,
                        ds::scene_path})
    sample_ds_put_text(img, path, "C:", true);
  sample_ds_put_text(img, ds::playdisk_path, "C:PLAYDISK.DAT", true);
  sample_ds_put_text(img, ds::archive_name_template, "DATAA.DAT", true);
  sample_ds_put_text(img, 0x0450, ".DAT", true);  // the car's archive
  sample_ds_put_text(img, 0x0455, ".DAT", true);  // the course's archive

  // Open modes and tails.
  const std::pair<uint16_t, const char *> strings[] = {
      {0x102E, "wb"}, {0x1032, "rb"},  {0x1035, "rb"}, {0x1038, ".LST"}, {0x103D, "rb"},
      {0x1040, ".LST"}, {0x1045, "rb"}, {0x1048, ".HI"}, {0x104C, "rb"}, {0x104F, ".HI"},
      {0x1053, "wb"}, {0x111C, "rb"},
  };
  for (const auto &[off, text] : strings) sample_ds_put_text(img, off, text, true);

  // The shared scene's names and tails.
  sample_ds_put_text(img, 0x1112, SCENE_CHECK, true);
  const uint16_t part_names[] = {0x111F, 0x1129, 0x1135, 0x1141, 0x114D, 0x1155};
  for (int i = 0; i < 6; i++) sample_ds_put_text(img, part_names[i], SCENE_PARTS[i], true);
  const uint16_t tails[] = {0x1162, 0x1168, 0x116E, 0x1174};
  for (int i = 0; i < 4; i++) sample_ds_put_text(img, tails[i], SCENE_TAILS[i], true);
  sample_ds_put_text(img, 0x117A, SCENE_MUSIC, true);

  // The archive directory: hash, letter, offset, size + 1; at most 48
  // entries and the end mark before DS:074C.
  uint32_t offsets[5] = {};
  uint16_t entry = ds::archive_dir;
  for (const sample_file &f : sample_game_files()) {
    if (!f.archive) continue;
    if (entry + ARCHIVE_ENTRY_BYTES + ARCHIVE_END_MARKER_BYTES > ds::car_lst_tail) {
      fprintf(stderr, "sample game: more archived files than the directory holds\n");
      abort();
    }
    uint32_t hash = name_hash_text(f.name.c_str());
    uint32_t &offset = offsets[f.archive - 'a'];
    sample_ds_put32(img, entry, hash);  // low word (h2) first, then h1
    sample_ds_put8(img, uint16_t(entry + 4), uint8_t(f.archive));
    sample_ds_put32(img, uint16_t(entry + 6), offset);
    sample_ds_put32(img, uint16_t(entry + 10), uint32_t(f.data.size()) + 1);
    offset += uint32_t(f.data.size());
    entry = uint16_t(entry + ARCHIVE_ENTRY_BYTES);
  }
  sample_ds_put32(img, entry, 0);  // end marker
}

// The game's files.
#include "flow/flow_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_legs.h"
#include "flow/flow_screens.h"
#include "gfx/pal.h"
#include "gfx/pic.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "sound/driver.h"

namespace {

// Strings of the game image that these routines put together into paths.
constexpr uint16_t ARCHIVE_CAR_TAIL = 0x0450;     // the car's archive, at position 7
constexpr uint16_t ARCHIVE_COURSE_TAIL = 0x0455;  // the course's archive, at position 9
constexpr uint16_t MODE_PLAYDISK_READ = 0x1035;
constexpr uint16_t MODE_PLAYDISK_VERIFY = 0x1032;
constexpr uint16_t CAR_LST_TAIL = 0x1038;
constexpr uint16_t MODE_CAR_LST = 0x103D;
constexpr uint16_t COURSE_LST_TAIL = 0x1040;
constexpr uint16_t MODE_COURSE_LST = 0x1045;
constexpr uint16_t SCORE_READ_TAIL = 0x1048;
constexpr uint16_t MODE_SCORE_READ = 0x104C;
constexpr uint16_t SCORE_WRITE_TAIL = 0x104F;
constexpr uint16_t SCENE_CHECK_NAME = 0x1112;
constexpr uint16_t MODE_SCENE_CHECK = 0x111C;
constexpr uint16_t SCENE_MUSIC_NAME = 0x117A;
// The shared scene's files: names put into path_0a9a_name, then tails put
// at position 9 behind the last name's 7-character stem.
constexpr uint16_t SCENE_PART4_NAME = 0x111F, SCENE_PART0_NAME = 0x1129;
constexpr uint16_t SCENE_PART1_NAME = 0x1135, SCENE_PART2_NAME = 0x1141;
constexpr uint16_t SCENE_PART6_NAME = 0x114D, SCENE_COURSE_NAME = 0x1155;
constexpr uint16_t SCENE_VEHICLES_TAIL = 0x1162, SCENE_LANES_TAIL = 0x1168;
constexpr uint16_t SCENE_LEG_MAP_TAIL = 0x116E, SCENE_SPRITES_TAIL = 0x1174;
// Areas of the data segment that the .LST files fill and no variable names.
constexpr uint16_t CAR_LST_BYTES_E541 = 0xE541;
constexpr uint16_t COURSE_LST_DATA = 0x8E04;
constexpr uint16_t COURSE_LST_TAIL_BLOCK = 0x081E;
constexpr uint16_t PLAYDISK_SCRATCH = 0xE788;  // cwd_buf: the title read back
constexpr uint16_t SCORE_SCRATCH = 0x2500;     // pic_buf: a score file read whole

// Each directory entry is 14 bytes: the hash's low and high words at 0 and 2, the archive letter
// at 4, the file's position words at 6 and 8, and its size words at 10 and 12.
constexpr uint16_t ARCHIVE_ENTRY = 14;
// With widths 6 and 8, these give 14 x 6 = 84 and 8 x 8 = 64 bytes, the sizes of the car and
// course tables in PLAYDISK_BLOCKS.
constexpr uint16_t CAR_TABLE_ENTRIES = 14, COURSE_TABLE_ENTRIES = 8;
constexpr uint8_t LEGS_MAX = 9, PLAYERS_MAX = 4;
constexpr uint16_t SKILL_LEVEL_MAX = 8;  // levels 1..9 kept as 0..8
constexpr uint8_t SENSITIVITY_MIN = 1, SENSITIVITY_MAX = 9;
// 450 - 1 = 449 bytes of scores, followed by the check byte.
constexpr uint16_t SCORE_BLOCK_LEN = SCORE_FILE_SIZE - 1;
constexpr uint16_t SCORE_TABLE_HEAD = 0x1FBB, SCORE_TABLE_HEAD_LEN = 0x23;  // to DS:1FDD
// Seven names 18 bytes apart; score_table_clear blanks the first 15 bytes of each.
constexpr uint16_t SCORE_NAMES = 0x1FE0, SCORE_NAME_STEP = 18, SCORE_NAME_CHARS = 15;
constexpr uint16_t SCORE_BESTS = ds::leg_bests, SCORE_BESTS_LEN = 288;

// A data-segment block of a file: where it goes and how long it is.
struct block {
  uint16_t dst;
  uint16_t len;
};

// These are in file order: 18 + 84 + 64 + 8 + 4 + 1 = 179 bytes, which equals PLAYDISK_SIZE.
const block PLAYDISK_BLOCKS[] = {
    {ds::playdisk_title, 18}, {ds::car_table, 84}, {ds::course_table, 64},
    {ds::car_choice, 8},      {ds::car_count, 4},  {ds::steer_sensitivity, 1},
};
// Only the first five blocks must be read whole. The last block, the one-byte sensitivity, is read
// without a check, so a file missing it keeps the old value, which playdisk_keep_in_range then
// clamps.
constexpr int PLAYDISK_CHECKED_BLOCKS = 5;

// Opens a game file from the archives or loose; ends the game when it is
// nowhere. `length` is what a load reads.
int open_game_file(uint16_t path, uint16_t *length) {
  int handle = archive_open(path);
  if (handle) {
    *length = uint16_t(ds_u16(ds::loaded_size) - 1);
    return handle;
  }
  handle = dos_open_read(path);
  if (handle < 0) fatal_exit(2);
  *length = uint16_t(dos_file_size(handle));
  return handle;
}

// Reads the blocks of a file through a stream; false at the first short one.
bool read_blocks(uint16_t stream, const block *blocks, int count) {
  // Blocks already read before a short one stay written in the data segment.
  for (int i = 0; i < count; i++)
    if (crt_fread(ds_far(blocks[i].dst), 1, blocks[i].len, stream) != blocks[i].len) return false;
  return true;
}

// A damaged play disk must not make its counts and choices index past the
// tables they name.
void playdisk_keep_in_range() {
  // Counts are capped at the table sizes. Choices past the end are reset to 0.
  if (ds_u8(ds::car_count) > CAR_TABLE_ENTRIES) ds_set_u8(ds::car_count, CAR_TABLE_ENTRIES);
  if (ds_u8(ds::course_count) > COURSE_TABLE_ENTRIES)
    ds_set_u8(ds::course_count, COURSE_TABLE_ENTRIES);
  if (ds_u16(ds::car_choice) >= CAR_TABLE_ENTRIES) ds_set_u16(ds::car_choice, 0);
  if (ds_u16(ds::course_choice) >= COURSE_TABLE_ENTRIES) ds_set_u16(ds::course_choice, 0);
  // The player count is read once, so both range checks test the value from the file.
  uint8_t players = ds_u8(ds::player_count);
  if (players < 1) ds_set_u8(ds::player_count, 1);
  if (players > PLAYERS_MAX) ds_set_u8(ds::player_count, PLAYERS_MAX);
  // The options line and message 49 show them as one digit; the race uses
  // them in its scoring and steering arithmetic.
  if (ds_u16(ds::skill) > SKILL_LEVEL_MAX) ds_set_u16(ds::skill, SKILL_LEVEL_MAX);
  uint8_t sensitivity = ds_u8(ds::steer_sensitivity);
  if (sensitivity < SENSITIVITY_MIN) ds_set_u8(ds::steer_sensitivity, SENSITIVITY_MIN);
  if (sensitivity > SENSITIVITY_MAX) ds_set_u8(ds::steer_sensitivity, SENSITIVITY_MAX);
}

void score_table_clear() {
  // Clears the 35-byte head, blanks the seven names and zeroes the 288 bytes of leg bests.
  for (uint16_t i = 0; i < SCORE_TABLE_HEAD_LEN; i++) ds_set_u8(uint16_t(SCORE_TABLE_HEAD + i), 0);
  for (uint16_t n = 0; n < 7; n++)
    for (uint16_t i = 0; i < SCORE_NAME_CHARS; i++)
      ds_set_u8(uint16_t(SCORE_NAMES + n * SCORE_NAME_STEP + i), ' ');
  for (uint16_t i = 0; i < SCORE_BESTS_LEN; i++) ds_set_u8(uint16_t(SCORE_BESTS + i), 0);
}

// Copies the 449 bytes out of the data segment so that score_check_byte can work on a native
// array.
uint8_t score_check_ds(uint16_t block_off) {
  uint8_t bytes[SCORE_BLOCK_LEN];
  for (uint16_t i = 0; i < SCORE_BLOCK_LEN; i++) bytes[i] = ds_u8(uint16_t(block_off + i));
  return score_check_byte(bytes);
}

// Reads the course's score file when it is exactly 450 bytes with a good
// check byte.
void score_file_load(uint16_t path) {
  // The file is read into pic_buf's scratch area, not straight into score_block, so a short, long
  // or bad file leaves the scores as they were. On every failure that is the table
  // score_table_clear made in scene_lst_load.
  uint16_t stream = crt_fopen(path, MODE_SCORE_READ);
  if (!stream) return;
  // The second read must return 0 bytes, so a file longer than 450 bytes is refused.
  bool whole = crt_fread(ds_far(SCORE_SCRATCH), 1, SCORE_FILE_SIZE, stream) == SCORE_FILE_SIZE &&
               crt_fread(ds_far(uint16_t(SCORE_SCRATCH + SCORE_FILE_SIZE)), 1, 1, stream) == 0;
  // Only the 449 score bytes are copied; the check byte is not.
  if (whole && score_check_ds(SCORE_SCRATCH) == ds_u8(uint16_t(SCORE_SCRATCH + SCORE_BLOCK_LEN)))
    ds_copy(ds::score_block, SCORE_SCRATCH, SCORE_BLOCK_LEN);
  crt_fclose(stream);
}

// path + 2 skips the drive prefix: len characters of the code go there, followed by the
// NUL-terminated tail.
void put_code(uint16_t path, uint16_t code, uint16_t len, uint16_t tail) {
  ds_copy(uint16_t(path + 2), code, len);
  ds_copy_string(uint16_t(path + 2 + len), tail);
}

}  // namespace

// An XOR of the key and all 449 bytes. Flipping a bit in any byte flips the same bit of the
// result, but two bytes that swap places give the same result.
uint8_t score_check_byte(const uint8_t *block) {
  uint8_t x = SCORE_CHECK_KEY;
  for (uint16_t i = 0; i < SCORE_BLOCK_LEN; i++) x ^= block[i];
  return x;
}

// ---- the name hash ------------------------------------------------------------------

namespace {

// A polynomial run from the last character back to the first, with each character sign-extended
// and the result taken modulo 2^16. For "AB" with base 257: 66, then 66 x 257 + 65 = 17027.
uint16_t hash_h1(const char *s, size_t n, uint16_t base) {
  uint16_t h = 0;
  for (size_t i = n; i-- > 0;) h = uint16_t(h * base + uint16_t(int8_t(s[i])));
  return h;
}

// Each character is weighted by its index, so the first character counts for nothing and the last
// is left out. For "ABC" this gives 0 x 65 + 1 x 66 = 66.
uint16_t hash_h2(const char *s, size_t n) {
  uint16_t h = 0;
  for (size_t i = 0; i + 1 < n; i++) h = uint16_t(h + uint16_t(i) * uint16_t(int8_t(s[i])));
  return h;
}

}  // namespace

uint16_t name_hash_h1(uint16_t name, uint16_t base) {
  std::string s = ds_string(name);
  return hash_h1(s.data(), s.size(), base);
}

uint16_t name_hash_h2(uint16_t name) {
  std::string s = ds_string(name);
  return hash_h2(s.data(), s.size());
}

uint32_t name_hash_text(const char *name) {
  size_t n = strlen(name);
  // h1 with base 257 goes in the high word and h2 in the low word, matching the hi and lo words
  // that archive_open compares.
  return uint32_t(hash_h1(name, n, 257)) << 16 | hash_h2(name, n);
}

uint32_t name_hash(uint16_t name) { return name_hash_text(ds_string(name).c_str()); }

// ---- archives and loads -----------------------------------------------------------

int archive_open(uint16_t path) {
  // The hash covers the name only, without the "C:" at the front of the path.
  uint32_t hash = name_hash(uint16_t(path + 2));
  uint16_t entry = ds::archive_dir;
  // The scan stops at the first entry whose hash words are both zero, and never reads more than
  // 0x10000 / 14 = 4681 entries of the segment.
  for (uint32_t n = 0; n < 0x10000 / ARCHIVE_ENTRY; n++, entry = uint16_t(entry + ARCHIVE_ENTRY)) {
    uint16_t lo = ds_u16(entry), hi = ds_u16(uint16_t(entry + 2));
    if (lo == 0 && hi == 0) return 0;
    if (lo != uint16_t(hash) || hi != uint16_t(hash >> 16)) continue;
    // Both size words are stored; open_game_file derives a load's length from the low word.
    ds_set_u16(ds::loaded_size, ds_u16(uint16_t(entry + 10)));
    ds_set_u16(ds::loaded_size_hi, ds_u16(uint16_t(entry + 12)));
    uint8_t letter = ds_u8(uint16_t(entry + 4));
    // Cars ('d') and courses ('e') take their archive name from the current car or course path's
    // drive and code. Every other letter names a shared archive.
    switch (letter) {
      case 'd':
        ds_copy(ds::path_00da, ds::car_path, 2 + CAR_CODE_LEN);
        ds_copy_string(uint16_t(ds::path_00da + 2 + CAR_CODE_LEN), ARCHIVE_CAR_TAIL);
        break;
      case 'e':
        ds_copy(ds::path_00da, ds::scene_path, 2 + COURSE_CODE_LEN);
        ds_copy_string(uint16_t(ds::path_00da + 2 + COURSE_CODE_LEN), ARCHIVE_COURSE_TAIL);
        break;
      default:  // the shared archives: the template with the letter as its fifth character
        // Archive 'c' takes its drive letter from path_0a8a; the other shared archives take theirs
        // from path_0a9a.
        ds_set_u8(ds::path_00da, ds_u8(letter == 'c' ? ds::path_0a8a : ds::path_0a9a));
        ds_set_u8(uint16_t(ds::path_00da + 1), ':');
        ds_copy_string(uint16_t(ds::path_00da + 2), ds::archive_name_template);
        ds_set_u8(uint16_t(ds::path_00da + 6), letter);
        break;
    }
    int handle = dos_open_read(ds::path_00da);
    if (handle < 0) fatal_exit(2);
    // The handle is left at the file's position inside the archive, taken from words 6 and 8.
    dos_seek(handle, ds_u16(uint16_t(entry + 6)), ds_u16(uint16_t(entry + 8)));
    return handle;
  }
  return 0;
}

// The length is cut to the destination block's room. loaded_size is rewritten with that length and
// a zero high word, replacing the size archive_open stored.
void file_load_far(uint16_t path, uint32_t far_dst) {
  uint16_t length;
  int handle = open_game_file(path, &length);
  // Never more than the destination block holds.
  uint32_t room = dos_block_room(far_dst);
  if (length > room) length = uint16_t(room);
  ds_set_u16(ds::loaded_size, length);
  ds_set_u16(ds::loaded_size_hi, 0);
  dos_read(far_dst, length, handle);
  dos_close(handle);
}

void file_load_near(uint16_t path, uint16_t ds_dst) {
  // For example, ds_dst 0xF000 leaves 0x10000 - 0xF000 = 4096 bytes.
  file_load_near_max(path, ds_dst, 0x10000u - ds_dst);  // never past the end of the data segment
}

// Returns the count dos_read reports, which can be below length.
uint16_t file_load_near_max(uint16_t path, uint16_t ds_dst, uint32_t room) {
  uint16_t length;
  int handle = open_game_file(path, &length);
  if (length > room) length = uint16_t(room);
  uint16_t loaded = dos_read(ds_far(ds_dst), length, handle);
  dos_close(handle);
  return loaded;
}

namespace {

// Each palette entry is 3 bytes, and the read starts pic_colour_base entries past first_entry_off.
// The count is the one given, whatever the file's length.
void palette_read(uint16_t path, uint16_t first_entry_off, uint16_t bytes) {
  uint16_t length;
  int handle = open_game_file(path, &length);
  dos_read(ds_far(uint16_t(first_entry_off + 3 * ds_u8(ds::pic_colour_base))), bytes, handle);
  dos_close(handle);
}

}  // namespace

void picture_load(uint16_t path) {
  // The whole file goes into the work block whose far pointer is stored at work_block_ptr, and is
  // then decoded from there.
  uint32_t work = ds_u32(ds::work_block_ptr);
  file_load_far(path, work);
  lzw_decode(work, ds_far(ds::pic_buf));
}

void picture_unpack(uint16_t pointer) { lzw_decode(ds_u32(pointer), ds_far(ds::pic_buf)); }

void sprite_file_load(uint16_t path) {
  file_load_near_max(path, ds::pic_buf, uint32_t(ds::page0_seg - ds::pic_buf));
}

uint16_t leg_map_file_load(uint16_t path) {
  uint16_t loaded = file_load_near_max(path, ds::leg_map, uint32_t(ds::vga_solid_colours - ds::leg_map));
  // A weight above 1 multiplies gravity by the weight after every map load. The 16-bit product
  // wraps.
  if (portcfg.weight > 1) ds_set_u16(ds::gravity, uint16_t(ds_u16(ds::gravity) * uint16_t(portcfg.weight)));
  return loaded;
}

void pal_load(uint16_t path) {
  // 336 bytes are 112 entries, starting at entry 16 (plus pic_colour_base).
  palette_read(path, uint16_t(ds::game_palette + 3 * 16), 336);
  // Shown at once, except during a race (the race sets it itself).
  if (ds_u16(ds::gfx_mode_chosen) == 19 && ds_u16(ds::game_state) != 5) pal_set();
}

// 96 bytes are 32 entries, starting at entry 64.
void pal_load_32(uint16_t path) { palette_read(path, uint16_t(ds::game_palette + 3 * 64), 96); }

// ---- the play disk --------------------------------------------------------------------

int playdisk_load() {
  // Returns 1 when the file is missing or one of its first five blocks is short. Otherwise it
  // returns what the car or course list load returns. playdisk_loaded is set only when both lists
  // load.
  uint16_t stream = crt_fopen(ds::playdisk_path, MODE_PLAYDISK_READ);
  if (!stream) return 1;
  if (!read_blocks(stream, PLAYDISK_BLOCKS, PLAYDISK_CHECKED_BLOCKS)) {
    crt_fclose(stream);
    return 1;
  }
  // The sixth block, the sensitivity byte.
  const block &last = PLAYDISK_BLOCKS[PLAYDISK_CHECKED_BLOCKS];
  crt_fread(ds_far(last.dst), 1, last.len, stream);
  crt_fclose(stream);
  playdisk_keep_in_range();
  portcfg_apply_playdisk();
  int rc = car_lst_load(ds_u16(ds::car_choice), ds::car_path, ds::car_name, ds::car_words);
  if (rc) return rc;
  rc = scene_lst_load(ds_u16(ds::course_choice), ds::scene_path, ds::course_name);
  if (rc == 0) ds_set_u8(ds::playdisk_loaded, 1);
  return rc;
}

void playdisk_verify() {
  uint16_t stream = crt_fopen(ds::playdisk_path, MODE_PLAYDISK_VERIFY);
  if (stream) {
    crt_fread(ds_far(PLAYDISK_SCRATCH), 1, 18, stream);
    crt_fclose(stream);
  }
  // The shown title is the 18-byte title held in memory, with its last byte (index 17) replaced by
  // a space.
  ds_copy(ds::playdisk_title_shown, ds::playdisk_title, 18);
  ds_set_u8(uint16_t(ds::playdisk_title_shown + 17), ' ');
}

void playdisk_write() {
  playdisk_verify();
  std::vector<uint8_t> bytes;
  // The bytes are gathered in the blocks' file order, 179 in all, so playdisk_load reads them back
  // in the same places.
  for (const block &b : PLAYDISK_BLOCKS)
    for (uint16_t i = 0; i < b.len; i++) bytes.push_back(ds_u8(uint16_t(b.dst + i)));
  if (!dos_replace_file(ds::playdisk_path, bytes.data(), uint32_t(bytes.size()))) {
    // A failed write only shows message 8; the game goes on.
    message_box(8);
  }
}

// ---- cars, courses, scores -------------------------------------------------------------

int car_lst_load(uint16_t index, uint16_t path, uint16_t name_dst, uint16_t words_dst) {
  // A table entry counts only when its code starts with 'C'. The path is the car code with the
  // list tail behind it.
  if (index >= CAR_TABLE_ENTRIES) return 1;
  uint16_t code = uint16_t(ds::car_table + index * CAR_CODE_WIDTH);
  if (ds_u8(code) != 'C') return 1;
  put_code(path, code, CAR_CODE_LEN, CAR_LST_TAIL);
  uint16_t stream = crt_fopen(path, MODE_CAR_LST);
  if (!stream) return 1;
  // The ten blocks add up to 675 bytes, which equals CAR_LST_SIZE. The ninth starts at word 59 of
  // car_record.
  const block blocks[] = {
      {name_dst, 19}, {words_dst, 26}, {ds::gear_max, 66}, {CAR_LST_BYTES_E541, 7}, {ds::marker_colour, 10},
      {ds::radar_led_colour, 10}, {ds::tach_len, 40}, {ds::units_metric, 217},
      {uint16_t(ds::car_record + 2 * 59), 70}, {ds::car_lst_tail, 210},
  };
  bool ok = read_blocks(stream, blocks, 10);
  crt_fclose(stream);
  return ok ? 0 : 1;
}

int scene_lst_load(uint16_t index, uint16_t path, uint16_t name_dst) {
  if (index >= COURSE_TABLE_ENTRIES) return 1;
  uint16_t code = uint16_t(ds::course_table + index * COURSE_CODE_WIDTH);
  // The entry's code must start with 'S'.
  if (ds_u8(code) != 'S') return 1;
  put_code(path, code, COURSE_CODE_LEN, COURSE_LST_TAIL);
  uint16_t stream = crt_fopen(path, MODE_COURSE_LST);
  if (!stream) return 1;
  // The seven blocks add up to 1638 bytes, which equals COURSE_LST_SIZE.
  const block blocks[] = {
      {name_dst, 19},         {ds::leg_count, 1},  {ds::course_words, 58}, {ds::leg_letters, 10},
      {ds::leg_names, 432},   {COURSE_LST_DATA, 712}, {COURSE_LST_TAIL_BLOCK, 406},
  };
  bool ok = read_blocks(stream, blocks, 7);
  crt_fclose(stream);
  if (!ok) return 1;
  // Legs are capped at 9.
  if (ds_u8(ds::leg_count) > LEGS_MAX) ds_set_u8(ds::leg_count, LEGS_MAX);
  // The score table is cleared before the score file is read, so a course with no readable score
  // file starts with an empty table, and the load still returns 0.
  score_table_clear();
  // The same path buffer is reused: the score tail replaces the list tail behind the 7-character
  // code.
  ds_copy_string(uint16_t(path + 2 + COURSE_CODE_LEN), SCORE_READ_TAIL);
  score_file_load(path);
  return 0;
}

void hi_write() {
  playdisk_verify();
  // The modulo keeps the index inside the 8-entry table, whatever course_choice holds.
  uint16_t code = uint16_t(ds::course_table + (ds_u16(ds::course_choice) % COURSE_TABLE_ENTRIES) *
                                                  COURSE_CODE_WIDTH);
  put_code(ds::scene_path, code, COURSE_CODE_LEN, SCORE_WRITE_TAIL);
  // The check byte is stored at byte 449, so the 450 bytes written pass score_file_load's check. A
  // failed write ends the game with code 3.
  ds_set_u8(uint16_t(ds::score_block + SCORE_BLOCK_LEN), score_check_ds(ds::score_block));
  std::vector<uint8_t> bytes(SCORE_FILE_SIZE);
  for (uint16_t i = 0; i < SCORE_FILE_SIZE; i++) bytes[i] = ds_u8(uint16_t(ds::score_block + i));
  if (!dos_replace_file(ds::scene_path, bytes.data(), SCORE_FILE_SIZE)) fatal_exit(3);
}

// ---- the scene behind the menus --------------------------------------------------------

namespace {

// The block's far pointer is read from pointer_var at the time of the call.
void load_named(uint16_t name, uint16_t pointer_var) {
  ds_copy_string(ds::path_0a9a_name, name);
  file_load_far(ds::path_0a9a, ds_u32(pointer_var));
}

// The scene's path with `tail` behind the scene's name.
uint16_t scene_tail(uint16_t tail) {
  // Position 9 comes after "X:" and the 7-character stem, so the tail replaces whatever followed
  // the stem of the last name set.
  ds_copy_string(uint16_t(ds::path_0a9a + 9), tail);
  return ds::path_0a9a;
}

void load_tail(uint16_t tail, uint16_t pointer_var) { file_load_far(scene_tail(tail), ds_u32(pointer_var)); }

}  // namespace

void shared_scene_load() {
  // The check file's presence confirms the game's files can be reached; without it the game ends
  // with code 2. In game state 3, the function returns after the check without setting
  // scene_loaded, so a later call still loads everything.
  if (ds_u8(ds::scene_loaded)) return;
  ds_copy_string(ds::path_0a9a_name, SCENE_CHECK_NAME);
  uint16_t stream = crt_fopen(ds::path_0a9a, MODE_SCENE_CHECK);
  if (!stream) fatal_exit(2);
  crt_fclose(stream);
  if (ds_u16(ds::game_state) == 3) return;

  load_named(SCENE_PART4_NAME, ds::stage_part4_ptr);
  load_named(SCENE_PART0_NAME, ds::stage_part0_ptr);
  load_named(SCENE_PART1_NAME, ds::stage_part1_ptr);
  load_named(SCENE_PART2_NAME, ds::stage_part2_ptr);
  load_named(SCENE_PART6_NAME, ds::stage_part6_ptr);
  // The course name must be the last name set before the tail loads below, because the tails go
  // behind its stem.
  load_named(SCENE_COURSE_NAME, ds::scene_buf_ptr);
  load_tail(SCENE_VEHICLES_TAIL, ds::vehicle_models_ptr);
  load_tail(SCENE_LANES_TAIL, ds::lane_buf_ptr);
  leg_map_file_load(scene_tail(SCENE_LEG_MAP_TAIL));
  sprite_file_load(scene_tail(SCENE_SPRITES_TAIL));
  // These routines run only once the sprite file is in place.
  race_call(race_routines.sprites_prescale);
  race_call(race_routines.enh_sprites_loaded);

  ds_copy_string(ds::path_0a9a_name, SCENE_MUSIC_NAME);
  music_stop(0);  // the block is about to be overwritten
  file_load_far(ds::path_0a9a, ds_u32(ds::stage_part3_ptr));
  // The flag is set only after every file has loaded.
  ds_set_u8(ds::scene_loaded, 1);
}

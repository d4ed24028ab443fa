// The game's files: archives found by a hash of the file name, loose files,
// palettes, the play disk, the car and course lists and the score files.
// File names are DS offsets of path buffers ("C:" + name); data goes to the
// data segment or to far memory blocks.
#pragma once

#include <cstdint>

// The constant mixed into a score file's check byte (shared with the sample
// game's writer).
constexpr uint8_t SCORE_CHECK_KEY = 0x5A;
constexpr uint16_t SCORE_FILE_SIZE = 450;  // the score block and its check byte
constexpr uint16_t PLAYDISK_SIZE = 179;
// Codes in the play disk's tables: 6 and 8 bytes wide; the path buffers
// hold 5 characters of a car code and 7 of a course code.
constexpr uint16_t CAR_CODE_LEN = 5, COURSE_CODE_LEN = 7;
constexpr uint16_t CAR_CODE_WIDTH = 6, COURSE_CODE_WIDTH = 8;
constexpr uint16_t CAR_LST_SIZE = 675;
constexpr uint16_t COURSE_LST_SIZE = 1638;

// The name hash of the NUL-terminated DS string at `name`, and of a native
// string (the archive directory's key).
uint32_t name_hash(uint16_t name);
uint32_t name_hash_text(const char *name);
uint16_t name_hash_h1(uint16_t name, uint16_t base);
uint16_t name_hash_h2(uint16_t name);

// A DOS handle positioned at the file inside its archive, or 0 when the name
// (at path + 2) is not in the archive directory.
int archive_open(uint16_t path);
void file_load_far(uint16_t path, uint32_t far_dst);
void file_load_near(uint16_t path, uint16_t ds_dst);
// file_load_near into a room of `room` bytes at DS:ds_dst: a longer file is
// cut there. Returns the number of bytes loaded.
uint16_t file_load_near_max(uint16_t path, uint16_t ds_dst, uint32_t room);
// Loads a picture file into the work block and decodes it into pic_buf.
void picture_load(uint16_t path);
// Decodes the picture held in a memory block, whose far pointer is at
// DS:pointer, into pic_buf.
void picture_unpack(uint16_t pointer);
// A leg's or the menus' sprite file, loaded to DS:2500 and cut before the
// page table at DS:90CC: the sprite lists between the pictures and the page
// table are rebuilt every frame, but the page table and what follows it are
// state the game keeps.
void sprite_file_load(uint16_t path);
// A leg's or the menus' leg map, loaded to leg_map and cut at the end of
// pair_colours (a map may carry its own colour pairs; the DOS program read
// on over the tables and the state behind them), with the weight option
// applied to its gravity. Returns the number of bytes loaded.
uint16_t leg_map_file_load(uint16_t path);
void pal_load(uint16_t path);
void pal_load_32(uint16_t path);

int playdisk_load();
void playdisk_write();
void playdisk_verify();
int car_lst_load(uint16_t index, uint16_t path, uint16_t name_dst, uint16_t words_dst);
int scene_lst_load(uint16_t index, uint16_t path, uint16_t name_dst);
void hi_write();
void shared_scene_load();

// The check byte of a 449-byte score block.
uint8_t score_check_byte(const uint8_t *block);

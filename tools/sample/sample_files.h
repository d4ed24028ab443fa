// The sample game's data files: what goes loose into the folder and what
// goes into the archives (whose directory lives in the image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/sample_image.h"

struct sample_file {
  std::string name;  // upper-case 8.3 name
  char archive;      // 'a'..'e', or 0 for a loose file
  std::vector<uint8_t> data;
};

// The sample's car and course codes (5 and 7 characters: the path buffers
// have exactly those slots): the play disk's first car and first course.
extern const char *const SAMPLE_CAR_CODE;
extern const char *const SAMPLE_COURSE_CODE;

// Every data file of the sample game, in a fixed order.
std::vector<sample_file> sample_game_files();
// The file names of the archives a..e.
std::string sample_archive_name(char letter);
// Writes every data file (loose ones and the archives) into `dir`.
bool sample_write_data_files(const std::string &dir);

// Image content of the game files: path templates, tails, open modes, the
// archive directory.
void sample_put_files(sample_image *img);
// The DS offset just behind the archive directory's end marker (32 bits: a
// directory too long for the segment does not wrap). It must not pass
// ds::car_lst_tail, which car_lst_load overwrites at run time.
uint32_t sample_archive_dir_end();

// The sample's play disk, as the game stores it.
std::vector<uint8_t> sample_playdisk_file();
// A valid score file (449 bytes and the check byte).
std::vector<uint8_t> sample_score_file();

// The sample game folder: everything the game program reads, of our own
// invention, in the game's formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the whole folder (created if missing). False with a message in `err`.
// A folder that holds a game program (HDASH.EXE or HCD.EXE, in any case) that
// this generator did not write is refused unless `force`: it may be the
// player's own game. The generator marks its own program by SAMPLE_MARKER.
bool sample_write_game(const char *dir, char *err, size_t err_size, bool force = false);

// The marker file beside a written HDASH.EXE: one line naming the program's
// size and hash, so that the generator knows its own program again.
extern const char SAMPLE_MARKER[];
// The marker's line for a program file of these bytes.
std::string sample_marker_text(const std::vector<uint8_t> &program);

// The sample HDASH.EXE as bytes (EXEPACK with the 16-byte header).
std::vector<uint8_t> sample_program_file();

// Writes `data` to `path`; false on any failure.
bool sample_write_file(const std::string &path, const std::vector<uint8_t> &data);

// Seed inputs of the fuzz targets, written into `dir`: one folder per
// target (fuzz_lzw, fuzz_rle, ...), each input in the format its target
// reads (tools/sample/sample_fuzz.cpp).
bool sample_write_fuzz_seeds(const char *dir, char *err, size_t err_size);

// The sample game folder: everything the game program reads, of our own
// invention, in the game's formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the whole folder (created if missing). False with a message in `err`.
bool sample_write_game(const char *dir, char *err, size_t err_size);

// The sample HDASH.EXE as bytes (EXEPACK with the 16-byte header).
std::vector<uint8_t> sample_program_file();

// Writes `data` to `path`; false on any failure.
bool sample_write_file(const std::string &path, const std::vector<uint8_t> &data);

// Seed inputs of the fuzz targets, written into `dir`: one folder per
// target (fuzz_lzw, fuzz_rle, ...), each input in the format its target
// reads (tools/sample/sample_fuzz.cpp).
bool sample_write_fuzz_seeds(const char *dir, char *err, size_t err_size);

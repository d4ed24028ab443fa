// The sample game's load image: 166544 bytes of our own tables and texts at
// the offsets the game code reads, and the relocations the loader applies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sample_image {
  std::vector<uint8_t> bytes;    // the load image, IMAGE_SIZE bytes
  std::vector<uint32_t> relocs;  // image offsets of words that get the load segment added
};

// Builds the whole image with every table the game reads.
void sample_image_build(sample_image *img);

// Writers into the image, by image offset or by offset in the data segment.
void sample_put8(sample_image *img, uint32_t at, uint8_t v);
void sample_put16(sample_image *img, uint32_t at, uint16_t v);
void sample_put_bytes(sample_image *img, uint32_t at, const void *data, size_t len);
void sample_ds_put8(sample_image *img, uint16_t off, uint8_t v);
void sample_ds_put16(sample_image *img, uint16_t off, uint16_t v);
void sample_ds_put32(sample_image *img, uint16_t off, uint32_t v);
// A text, with its terminating NUL when `nul`.
void sample_ds_put_text(sample_image *img, uint16_t off, const std::string &text, bool nul);
// A segment word stored unrelocated (as the DOS linker wrote it) with its
// relocation, so it reads `seg` + 0x1000 once loaded.
void sample_ds_put_seg(sample_image *img, uint16_t off, uint16_t seg);
uint32_t sample_ds_image_offset(uint16_t off);

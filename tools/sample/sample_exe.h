// Writes a load image as a DOS MZ program, plain or EXEPACK-packed.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_image.h"

enum sample_exe_kind {
  SAMPLE_EXE_PLAIN,     // the image as the load module, relocations in the MZ table
  SAMPLE_EXE_PACKED16,  // EXEPACK with the 16-byte header ("RB" at +14)
  SAMPLE_EXE_PACKED18,  // EXEPACK with the 18-byte header (skip length at +14, "RB" at +16)
};

// Offsets (in the file) of the parts of a packed program, for tests that
// damage one of them.
struct sample_exe_layout {
  uint32_t module;        // start of the load module (header size)
  uint32_t packed_len;    // bytes of packed data at the start of the module
  uint32_t exepack;       // EXEPACK header, from the start of the file
  uint32_t reloc_table;   // EXEPACK relocation table, from the start of the file
};

std::vector<uint8_t> sample_exe_build(const std::vector<uint8_t> &image,
                                      const std::vector<uint32_t> &relocs, sample_exe_kind kind,
                                      sample_exe_layout *layout = nullptr);

// EXEPACK's backward commands for `data`: a raw prefix left in place, then
// fill and copy commands that the unpacker runs from the end. Never lets the
// write position overtake unread input. Padded with 0xFF to a paragraph.
std::vector<uint8_t> sample_exepack_compress(const std::vector<uint8_t> &data);

// MZ and EXEPACK writer for the sample game's program file.
#include "sample/sample_exe.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores w little-endian over the two bytes at at, which must already exist in v.
void put16(std::vector<uint8_t> &v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}
void append16(std::vector<uint8_t> &v, uint16_t w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(w >> 8));
}

// A stretch of the input: a fill is len copies of the byte at start, and a non-fill is copied as
// it is.
struct segment {
  uint32_t start, len;
  bool fill;
};

// Counts are written as 16 bits, so no segment may be longer than this.
constexpr uint32_t MAX_RUN = 0xFFFF;
constexpr uint32_t MIN_FILL = 6;  // shorter runs are cheaper as part of a copy

// Cuts d into fills and literal stretches that cover it in order with no gaps; runs shorter than
// MIN_FILL stay inside the literal stretch around them. An empty input gives no segments.
std::vector<segment> split(const std::vector<uint8_t> &d) {
  std::vector<segment> out;
  uint32_t n = uint32_t(d.size()), i = 0, lit = 0;
  auto flush_literal = [&](uint32_t end) {
    while (lit < end) {
      uint32_t len = std::min(end - lit, MAX_RUN);
      out.push_back({lit, len, false});
      lit += len;
    }
  };
  while (i < n) {
    uint32_t j = i;
    while (j < n && d[j] == d[i] && j - i < MAX_RUN) j++;
    if (j - i >= MIN_FILL) {
      flush_literal(i);
      out.push_back({i, j - i, true});
      lit = j;
    }
    i = j;
  }
  flush_literal(n);
  return out;
}

// A fill costs its byte, a 16-bit count and a command byte; a literal costs its bytes plus the
// same three.
uint32_t encoded_len(const segment &s) { return s.fill ? 4 : s.len + 3; }

// Count and command follow their data, so the stream is read from its end back, and the segment
// met last carries the odd command (B1 or B3).
void encode(std::vector<uint8_t> &out, const std::vector<uint8_t> &d, const segment &s, bool last) {
  if (s.fill) {
    out.push_back(d[s.start]);
    append16(out, uint16_t(s.len));
    out.push_back(last ? 0xB1 : 0xB0);
  } else {
    out.insert(out.end(), d.begin() + s.start, d.begin() + s.start + s.len);
    append16(out, uint16_t(s.len));
    out.push_back(last ? 0xB3 : 0xB2);
  }
}

}  // namespace

std::vector<uint8_t> sample_exepack_compress(const std::vector<uint8_t> &data) {
  std::vector<segment> segs = split(data);
  // The raw prefix: every segment up to the point where the output has
  // gained least on the input (the lowest running balance), so that from
  // there on the output always stays at or above what is still to be read.
  int64_t balance = 0, lowest = 0;
  size_t raw_segs = 0;
  // The final segment is never counted, so when there are segments at least one is always encoded.
  // Literal 10 (cost 13, balance -3), then fill 100 (cost 4, balance +93): lowest is -3 after the
  // first, so those 10 bytes are kept raw.
  for (size_t i = 0; i + 1 < segs.size(); i++) {
    balance += int64_t(segs[i].len) - int64_t(encoded_len(segs[i]));
    // With <=, a tie moves the cut later.
    if (balance <= lowest) {
      lowest = balance;
      raw_segs = i + 1;
    }
  }
  uint32_t raw = raw_segs ? segs[raw_segs - 1].start + segs[raw_segs - 1].len : 0;
  std::vector<uint8_t> out(data.begin(), data.begin() + raw);
  // The first encoded segment sits lowest in the stream, so it is read last and gets the last
  // flag.
  for (size_t i = raw_segs; i < segs.size(); i++) encode(out, data, segs[i], i == raw_segs);
  while (out.size() % 16) out.push_back(0xFF);
  return out;
}

std::vector<uint8_t> sample_exe_build(const std::vector<uint8_t> &image,
                                      const std::vector<uint32_t> &relocs, sample_exe_kind kind,
                                      sample_exe_layout *layout) {
  std::vector<uint8_t> module;
  uint16_t initial_cs = 0;
  size_t mz_relocs = 0;
  uint32_t packed_len = 0, exepack_at = 0, table_at = 0;

  if (kind == SAMPLE_EXE_PLAIN) {
    module = image;
    mz_relocs = relocs.size();
  } else {
    module = sample_exepack_compress(image);
    packed_len = uint32_t(module.size());
    uint16_t skip = 1;
    if (kind == SAMPLE_EXE_PACKED18) {
      skip = 2;  // one paragraph between the packed data and the header
      module.insert(module.end(), 16, 0xFF);
    }
    exepack_at = uint32_t(module.size());
    // module.size() is a multiple of 16 here, so the division is exact.
    initial_cs = uint16_t(exepack_at / 16);
    size_t header_len = kind == SAMPLE_EXE_PACKED18 ? 18 : 16;
    std::vector<uint8_t> block(header_len, 0);
    put16(block, 12, uint16_t(image.size() / 16));
    if (kind == SAMPLE_EXE_PACKED18) {
      put16(block, 14, skip);
      put16(block, 16, 0x4252);
    } else {
      put16(block, 14, 0x4252);
    }
    // Stands for the unpacker's code, then its error text.
    block.insert(block.end(), 32, 0x90);
    const char mark[] = "Packed file is corrupt";
    block.insert(block.end(), mark, mark + sizeof mark - 1);
    table_at = uint32_t(block.size());
    // Relocations are grouped by their 64K frame: each group is a count followed by the offsets
    // within that frame.
    for (uint32_t group = 0; group < 16; group++) {
      std::vector<uint16_t> offs;
      for (uint32_t r : relocs)
        if (r / 0x10000 == group) offs.push_back(uint16_t(r % 0x10000));
      append16(block, uint16_t(offs.size()));
      for (uint16_t o : offs) append16(block, o);
    }
    // The whole block's length, header, code, text and table together.
    put16(block, 6, uint16_t(block.size()));
    module.insert(module.end(), block.begin(), block.end());
  }

  // 28 header bytes plus 4 per relocation, rounded up to a paragraph; three relocations give 40,
  // then 48.
  uint32_t header_len = uint32_t((28 + 4 * mz_relocs + 15) / 16 * 16);
  std::vector<uint8_t> file(header_len, 0);
  uint32_t total = header_len + uint32_t(module.size());
  put16(file, 0, 0x5A4D);
  // Bytes in the last 512-byte page and the page count; a total of 1000 gives 488 and 2.
  put16(file, 2, uint16_t(total % 512));
  put16(file, 4, uint16_t((total + 511) / 512));
  put16(file, 6, uint16_t(mz_relocs));
  put16(file, 8, uint16_t(header_len / 16));
  put16(file, 10, 0);       // minimum extra paragraphs
  put16(file, 12, 0xFFFF);  // maximum extra paragraphs
  put16(file, 22, initial_cs);
  put16(file, 24, 28);
  for (size_t i = 0; i < mz_relocs; i++) {
    // Each linear address is split into paragraph and offset: 0x12345 becomes offset 5 in segment
    // 0x1234.
    put16(file, 28 + 4 * i, uint16_t(relocs[i] % 16));
    put16(file, 30 + 4 * i, uint16_t(relocs[i] / 16));
  }
  file.insert(file.end(), module.begin(), module.end());
  if (layout) {
    // All offsets are from the start of the file.
    layout->module = header_len;
    layout->packed_len = packed_len;
    layout->exepack = header_len + exepack_at;
    layout->reloc_table = header_len + exepack_at + table_at;
  }
  return file;
}

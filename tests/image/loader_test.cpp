// The program loader: MZ and EXEPACK round trips through the sample game's
// writer, every failure text, relocations at the image's edge, the unpacker's
// commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_exe.h"
#include "sample/sample_image.h"

namespace {

// Builds a new image on every call, so a copy changed by one test, such as the stranger below,
// leaves the others as built.
sample_image sample() {
  sample_image img;
  sample_image_build(&img);
  return img;
}

// Gives "ok" or the loader's error text, so each check compares the message itself.
std::string load(const std::vector<uint8_t> &file) {
  char err[256] = "";
  return mem_load_exe_buffer("GAME/HDASH.EXE", file.data(), file.size(), err, sizeof err)
             ? "ok"
             : err;
}

// Stores the word little-endian, low byte first: 0xF000 becomes 00 F0.
void put16(std::vector<uint8_t> &f, size_t at, uint16_t v) {
  f[at] = uint8_t(v);
  f[at + 1] = uint8_t(v >> 8);
}

// mem is filled with 0xAA before each load, so the zero bytes found just before the image, just
// after it and at the very end of memory show that the loader cleared them.
TEST(Loader, EveryKindOfProgramFileLoadsTheImageRelocated) {
  sample_image img = sample();
  for (sample_exe_kind kind : {SAMPLE_EXE_PLAIN, SAMPLE_EXE_PACKED16, SAMPLE_EXE_PACKED18}) {
    SCOPED_TRACE(kind);
    memset(mem, 0xAA, MEM_SIZE);
    ASSERT_EQ(load(sample_exe_build(img.bytes, img.relocs, kind)), "ok");
    EXPECT_EQ(mem_image_size, IMAGE_SIZE);
    // The picture decoder's segment word was stored as 1BE4 and relocated.
    EXPECT_EQ(ds_u16(uint16_t(ds::lzw_inbuf_ptr + 2)), DGROUP_SEG);
    EXPECT_EQ(ds_u16(ds::lzw_inbuf_ptr), ds::lzw_inbuf);
    // Everything else is the image byte for byte, and zero around it.
    std::vector<uint8_t> placed(mem + IMAGE_LINEAR, mem + IMAGE_LINEAR + IMAGE_SIZE);
    // Each relocated word is put back to its stored value in the copy, two bytes per relocation,
    // so the comparison covers only the bytes that must come through unchanged.
    for (uint32_t r : img.relocs) {
      placed[r] = img.bytes[r];
      placed[r + 1] = img.bytes[r + 1];
    }
    EXPECT_TRUE(placed == img.bytes);
    EXPECT_EQ(mem[IMAGE_LINEAR - 1], 0);
    EXPECT_EQ(mem[IMAGE_LINEAR + IMAGE_SIZE], 0);
    EXPECT_EQ(mem[MEM_SIZE - 1], 0);
  }
}

// Both expected words are the stored ones plus 0x1000, kept to 16 bits: 0xF123 + 0x1000 wraps to
// 0x0123 and 0x7705 becomes 0x8705.
TEST(Loader, RelocationsAtTheImageEdgeAndWrapping) {
  sample_image img = sample();
  sample_put16(&img, IMAGE_SIZE - 4, 0xF123);  // wraps to 0123
  sample_put16(&img, IMAGE_SIZE - 2, 0x7705);
  struct edge_case {
    uint32_t reloc;
    uint16_t last_word;
  };
  // At 166542 the last word is relocated; at 166543 the word would pass the
  // image's end and nothing changes; far beyond the image it is skipped.
  for (const edge_case &c : {edge_case{IMAGE_SIZE - 2, 0x8705}, edge_case{IMAGE_SIZE - 1, 0x7705},
                             edge_case{0x30000, 0x7705}}) {
    img.relocs = {IMAGE_SIZE - 4, c.reloc};
    for (sample_exe_kind kind : {SAMPLE_EXE_PLAIN, SAMPLE_EXE_PACKED18}) {
      SCOPED_TRACE(c.reloc);
      ASSERT_EQ(load(sample_exe_build(img.bytes, img.relocs, kind)), "ok");
      EXPECT_EQ(mem_rd16(IMAGE_LINEAR + IMAGE_SIZE - 4), 0x0123);
      EXPECT_EQ(mem_rd16(IMAGE_LINEAR + IMAGE_SIZE - 2), c.last_word);
    }
  }
}

// The word at offset 6 of the MZ header is the relocation count; 0xFFFF entries reach far past the
// file's end.
TEST(Loader, PlainRelocationTableCutAtTheFileEnd) {
  sample_image img = sample();
  std::vector<uint8_t> file = sample_exe_build(img.bytes, img.relocs, SAMPLE_EXE_PLAIN);
  // Far more entries than the file holds: they run on through the image and are
  // cut, silently, where an entry would pass the file's end.
  put16(file, 6, 0xFFFF);
  EXPECT_EQ(load(file), "ok");
}

// damage receives the layout sample_exe_build reports, so each case can spoil the file at an
// offset the writer placed.
struct failure_case {
  const char *what;
  sample_exe_kind kind;
  std::function<void(std::vector<uint8_t> &, const sample_exe_layout &)> damage;
  const char *message;
};

TEST(Loader, EveryFailureHasItsMessage) {
  sample_image img = sample();
  sample_image stranger = sample();
  sample_ds_put_text(&stranger, ds::ident_ram_text, "free RAM needed for ANOTHER GAME!!!", false);
  const failure_case cases[] = {
      {"too short", SAMPLE_EXE_PLAIN, [](auto &f, auto &) { f.resize(27); },
       "GAME/HDASH.EXE is not a DOS executable"},
      {"no MZ", SAMPLE_EXE_PLAIN, [](auto &f, auto &) { f[0] = 'Z'; },
       "GAME/HDASH.EXE is not a DOS executable"},
      {"header longer than the program", SAMPLE_EXE_PLAIN,
       [](auto &f, auto &) { put16(f, 8, 0xF000); }, "GAME/HDASH.EXE: bad MZ header"},
      {"negative length", SAMPLE_EXE_PLAIN,
       [](auto &f, auto &) { put16(f, 4, 0), put16(f, 2, 5); }, "GAME/HDASH.EXE: bad MZ header"},
      {"plain module of another size", SAMPLE_EXE_PLAIN, [](auto &f, auto &) { f.pop_back(); },
       "GAME/HDASH.EXE: unexpected load image size 166543"},
      {"unpacker text missing", SAMPLE_EXE_PACKED16,
       [](auto &f, auto &l) { f[l.reloc_table - 1] = '!'; }, "EXEPACK relocation table not found"},
      {"relocation group past the block", SAMPLE_EXE_PACKED16,
       [](auto &f, auto &l) { put16(f, l.reloc_table + 2, 0x4000); },
       "EXEPACK relocation table truncated"},
      {"block size cuts the table", SAMPLE_EXE_PACKED18,
       [](auto &f, auto &l) { put16(f, l.exepack + 6, uint16_t(l.reloc_table - l.exepack + 20)); },
       "EXEPACK relocation table truncated"},
      {"unknown opcode", SAMPLE_EXE_PACKED16,
       [](auto &f, auto &l) {
         // Padding 0xFF bytes at the end are stepped over first; the last byte left is the first
         // command the unpacker reads, and 0xB4 is none of the B0 to B3 commands the unpack cases
         // use.
         size_t end = l.module + l.packed_len;
         while (f[end - 1] == 0xFF) end--;
         f[end - 1] = 0xB4;
       },
       "EXEPACK data is corrupt"},
      {"only padding", SAMPLE_EXE_PACKED16,
       [](auto &f, auto &l) { memset(&f[l.module], 0xFF, l.packed_len); },
       "EXEPACK data is corrupt"},
      {"skip length beyond the module", SAMPLE_EXE_PACKED18,
       [](auto &f, auto &l) { put16(f, l.exepack + 14, 0xFFFF); },
       "EXEPACK data is corrupt"},
      {"destination of another size", SAMPLE_EXE_PACKED16,
       [](auto &f, auto &l) { put16(f, l.exepack + 12, 0x28AA); },
       "GAME/HDASH.EXE: unexpected load image size 166560"},
  };
  // Every case starts from a freshly written file, so one case's damage never reaches another.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    sample_exe_layout layout;
    std::vector<uint8_t> file = sample_exe_build(img.bytes, img.relocs, c.kind, &layout);
    c.damage(file, layout);
    EXPECT_EQ(load(file), c.message);
  }
  // Only the identification text differs from the sample, and both the plain and the packed file
  // are refused with the same message.
  for (sample_exe_kind kind : {SAMPLE_EXE_PLAIN, SAMPLE_EXE_PACKED18}) {
    EXPECT_EQ(load(sample_exe_build(stranger.bytes, stranger.relocs, kind)),
              "GAME/HDASH.EXE is not the expected HDASH.EXE (Hillcrest Dash: Open Road)");
  }
}

// What lies at the program's path: only a regular file of at most 1 MiB is
// read at all; the rest is refused with the path and the reason.
struct program_path_row {
  const char *what;
  std::function<void(const std::string &path)> make;  // null: nothing there
  const char *message;  // "@" stands for the path; "ok" for a good load
};

TEST(Loader, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  const std::string dir = test_temp_dir("program");
  const program_path_row rows[] = {
      {"nothing", nullptr, "cannot read @: No such file or directory"},
      {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0755); }, "cannot read @: not a regular file"},
      {"a pipe without a writer", [](const std::string &p) { mkfifo(p.c_str(), 0644); },
       "cannot read @: not a regular file"},
      {"1 MiB and one byte",
       [](const std::string &p) { test_write_file(p, std::vector<unsigned char>(MEM_EXE_MAX + 1, 'M')); },
       "cannot read @: larger than 1 MiB"},
      {"1 MiB of zeros: read, then checked",
       [](const std::string &p) { test_write_file(p, std::vector<unsigned char>(MEM_EXE_MAX, 0)); },
       "@ is not a DOS executable"},
      {"the sample program",
       [](const std::string &p) {
         sample_image img = sample();
         test_write_file(p, sample_exe_build(img.bytes, img.relocs, SAMPLE_EXE_PACKED16));
       },
       "ok"},
  };
  // Each row gets a file name of its own, HDASH0.EXE and so on, so nothing an earlier row made
  // stands at a later row's path.
  int n = 0;
  for (const program_path_row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string path = dir + "/HDASH" + std::to_string(n++) + ".EXE";
    if (r.make) r.make(path);
    std::string expected = r.message;
    size_t at = expected.find('@');
    // Only the first "@" is replaced by the path.
    if (at != std::string::npos) expected.replace(at, 1, path);
    char err[256] = "";
    bool ok = mem_load_exe(path.c_str(), err, sizeof err);
    EXPECT_EQ(ok ? std::string("ok") : std::string(err), expected);
  }
  test_remove_tree(dir);
}

// With a size of 8 the message is cut to seven characters, "cannot ", plus its terminator;
// small[9] keeps its 'x', so nothing is written past the size given.
TEST(Loader, AMessageLongerThanTheBufferIsCut) {
  char small[12];
  memset(small, 'x', sizeof small);
  EXPECT_FALSE(mem_load_exe("/nonexistent/HDASH.EXE", small, 8));
  EXPECT_STREQ(small, "cannot ");
  EXPECT_EQ(small[9], 'x');
}

// The unpacker's commands on small buffers: (packed bytes, output length) -> output.
struct unpack_case {
  const char *what;
  std::vector<uint8_t> packed;
  uint32_t dest_len;
  bool ok;
  std::vector<uint8_t> out;  // the first dest_len bytes when ok
};

// The unpacker reads commands from the end backwards: the last byte is the command, the word
// before it a little-endian count, and before that the fill byte or the bytes to copy. In "copy
// then fill", B2 copies 'a' and 'b' to the last two output bytes, then B1 fills three 5s before
// them and ends the run, leaving the first four bytes as they were.
TEST(Unpack, CommandsRunBackwards) {
  const unpack_case cases[] = {
      {"fill, last", {0x07, 0x04, 0x00, 0xB1}, 4, true, {7, 7, 7, 7}},
      {"trailing padding is dropped", {0x07, 0x04, 0x00, 0xB1, 0xFF, 0xFF, 0xFF}, 4, true, {7, 7, 7, 7}},
      {"raw prefix stays in place", {0x41, 0x42, 0x09, 0x02, 0x00, 0xB1}, 6, true,
       {0x41, 0x42, 0x09, 0x02, 0x09, 0x09}},
      {"copy then fill",
       {0x05, 0x03, 0x00, 0xB1, 'a', 'b', 0x02, 0x00, 0xB2}, 9, true,
       {0x05, 0x03, 0x00, 0xB1, 5, 5, 5, 'a', 'b'}},
      {"overlapping copy moves as a backward byte move",
       {'x', 'a', 'b', 'c', 'd', 0x04, 0x00, 0xB3}, 6, true, {'x', 'a', 'a', 'b', 'c', 'd'}},
      {"fill longer than the room", {0x07, 0x05, 0x00, 0xB1}, 4, false, {}},
      {"copy longer than its input", {'a', 0x02, 0x00, 0xB3}, 4, false, {}},
      {"no final command", {0x07, 0x01, 0x00, 0xB0}, 4, false, {}},
      {"fewer than three bytes", {0x00, 0xB1}, 4, false, {}},
      {"nothing but padding", {0xFF, 0xFF}, 4, false, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is as large as the larger of input and output, because unpacking works in place:
    // the packed bytes sit at the start and the output grows to dest_len.
    std::vector<uint8_t> buf(std::max<size_t>(c.packed.size(), c.dest_len), 0);
    std::copy(c.packed.begin(), c.packed.end(), buf.begin());
    bool ok = mem_exepack_unpack(buf.data(), uint32_t(c.packed.size()), c.dest_len);
    ASSERT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + c.dest_len), c.out);
    }
  }
}

TEST(Unpack, PackerOutputRoundTripsAnyContent) {
  // Runs, literals and a mix that forces a raw prefix.
  std::vector<uint8_t> data(5000);
  // The first 700 bytes are i * 7, then a long run of zeros, then a mix of 0xFF runs and single
  // bytes.
  for (size_t i = 0; i < data.size(); i++)
    data[i] = i < 700 ? uint8_t(i * 7) : i < 3000 ? 0 : i % 9 < 4 ? 0xFF : uint8_t(i);
  std::vector<uint8_t> packed = sample_exepack_compress(data);
  std::vector<uint8_t> buf(std::max(packed.size(), data.size()));
  std::copy(packed.begin(), packed.end(), buf.begin());
  // The length passed is the packer's output size and the expected output is the original 5000
  // bytes.
  ASSERT_TRUE(mem_exepack_unpack(buf.data(), uint32_t(packed.size()), uint32_t(data.size())));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
}

}  // namespace

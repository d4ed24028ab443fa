// DOS handles and the run-time library's streams over the game folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Scratch strings in the free part of the data segment.
constexpr uint16_t NAME = 0xF000, MODE = 0xF100;

// Tests DOS handle calls and the run-time library's streams against a temporary game folder. Names
// and modes are written into the data segment at NAME and MODE by ds_text, which copies the
// terminating NUL too. The DosFiles fixture loads the sample image and points the game folder at a
// fresh directory holding PLAYDISK.DAT and lower.dat. On teardown it closes every DOS handle and
// every stream entry before removing the folder. Handles run from 5 to 19, and stream entries lie
// 8 bytes apart: byte 6 holds the mode flags, and byte 7 is at least 5 while open and 0xFF once
// closed. The file ends by replacing the C library's fsync, so a test can record what the folder
// held at each flush.
void ds_text(uint16_t off, const char *s) {
  do ds_set_u8(off++, uint8_t(*s)); while (*s++);
}

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    dir = test_temp_dir("dos");
    host_set_game_dir(dir.c_str());
    test_write_file(dir + "/PLAYDISK.DAT", {1, 2, 3, 4, 5, 6, 7, 8});
    test_write_file(dir + "/lower.dat", {9, 9});
  }
  void TearDown() override {
    dos_close_all();
    // Every entry from iob_table to iob_last is closed. Closing one that is already closed only
    // returns -1, as StreamModes shows.
    for (uint16_t s = ds::iob_table; s <= ds_u16(ds::iob_last); s += 8) crt_fclose(s);
    host_set_game_dir(nullptr);
    test_remove_tree(dir);
  }
  int open(const char *name) {
    ds_text(NAME, name);
    return dos_open_read(NAME);
  }
  uint16_t fopen(const char *name, const char *mode) {
    ds_text(NAME, name);
    ds_text(MODE, mode);
    return crt_fopen(NAME, MODE);
  }
  std::string dir;
};

TEST_F(DosFiles, NamesResolveToTheBaseNameInTheGameFolderOnly) {
  // Only the last path part is looked up, and case does not matter: drive letters, backslash or
  // slash folders and lower case all find the file. A '..', a name ending in a separator and the
  // empty name find nothing.
  const std::pair<const char *, bool> cases[] = {
      {"PLAYDISK.DAT", true},
      {"C:PLAYDISK.DAT", true},
      {"C:\\HCD\\DATA\\PLAYDISK.DAT", true},
      {"A:/games/playdisk.dat", true},
      {"LOWER.DAT", true},
      {"MISSING.DAT", false},
      {"C:..", false},
      {"..\\..\\", false},
      {"", false},
  };
  for (const auto &[name, found] : cases) {
    int h = open(name);
    EXPECT_EQ(h >= 0, found) << name;
    if (h >= 0) dos_close(h);
  }
}

TEST_F(DosFiles, FifteenHandlesThenMinusOne) {
  std::vector<int> handles;
  // Fifteen opens take handles 5 through 19, the whole table. The sixteenth gets -1, and once 9 is
  // closed the next open gets 9.
  for (int i = 0; i < 15; i++) handles.push_back(open("PLAYDISK.DAT"));
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(open("PLAYDISK.DAT"), -1);
  dos_close(9);
  EXPECT_EQ(open("PLAYDISK.DAT"), 9);
}

TEST_F(DosFiles, ReadSeekSizeAndBadHandles) {
  int h = open("PLAYDISK.DAT");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_file_size(h), 8);
  // Five bytes land at 0xF200..0xF204, so the fifth file byte, 5, sits at 0xF204. After a seek to
  // 6 only the bytes 7 and 8 remain.
  EXPECT_EQ(dos_read(ds_far(0xF200), 5, h), 5);
  EXPECT_EQ(ds_u8(0xF204), 5);
  EXPECT_TRUE(dos_seek(h, 6, 0));
  EXPECT_EQ(dos_read(ds_far(0xF200), 100, h), 2);
  EXPECT_EQ(ds_u8(0xF200), 7);
  // Whence 2 counts from the end: 8 - 1 = 7. Whence 3 is no valid origin and gives -1.
  EXPECT_EQ(dos21_lseek(h, -1, 2), 7);
  EXPECT_EQ(dos21_lseek(h, 0, 3), -1);
  dos_close(h);
  // A read whose destination ends past the end of mem is cut there.
  test_write_file(dir + "/BIG.DAT", std::vector<unsigned char>(200, 0x5A));
  h = open("BIG.DAT");
  // 0xFFFF:0xFFFF is 0xFFFF0 + 0xFFFF = 0x10FFEF linear, and only 17 bytes fit from there to the
  // end of mem, so the read stops after 17.
  EXPECT_EQ(dos_read(far_make(0xFFFF, 0xFFFF), 200, h), 0x11);  // linear 0x10FFEF
  EXPECT_EQ(mem[MEM_SIZE - 1], 0x5A);
  dos_close(h);
  // A bad handle reads nothing.
  for (int bad : {-1, 0, 4, h, 20, 1000}) EXPECT_EQ(dos_read(ds_far(0xF200), 4, bad), 0) << bad;
  EXPECT_EQ(dos_file_size(h), -1);
}

TEST_F(DosFiles, StreamModes) {
  struct mode_case {
    const char *name, *mode;
    bool opens;
    uint8_t flag;
  };
  // Byte 6 of an open entry is 0x01 for reading, 0x02 for writing or appending and 0x80 for any
  // '+' mode. A missing file under "rb", an 'x' mode and an empty mode open nothing.
  const mode_case cases[] = {
      {"MISSING.DAT", "rb", false, 0},  {"PLAYDISK.DAT", "rb", true, 0x01},
      {"NEW.DAT", "wb", true, 0x02},    {"NEW2.DAT", "a", true, 0x02},
      {"PLAYDISK.DAT", "r+b", true, 0x80}, {"NEW3.DAT", "w+", true, 0x80},
      {"PLAYDISK.DAT", "xb", false, 0}, {"PLAYDISK.DAT", "", false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    uint16_t s = fopen(c.name, c.mode);
    EXPECT_EQ(s != 0, c.opens);
    if (!s) continue;
    EXPECT_EQ(ds_u8(uint16_t(s + 6)), c.flag);
    EXPECT_GE(ds_u8(uint16_t(s + 7)), 5);
    // Closing sets byte 7 to 0xFF, and a second close of the same entry returns -1.
    EXPECT_EQ(crt_fclose(s), 0);
    EXPECT_EQ(ds_u8(uint16_t(s + 7)), 0xFF);
    EXPECT_EQ(crt_fclose(s), -1);
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/NEW.DAT"));
}

TEST_F(DosFiles, StreamReadWriteWholeItems) {
  uint16_t w = fopen("OUT.DAT", "wb");
  ASSERT_NE(w, 0);
  for (int i = 0; i < 10; i++) ds_set_u8(uint16_t(0xF200 + i), uint8_t(i + 1));
  // Three items of 3 bytes write 9 bytes, and an item size of 0 writes no items.
  EXPECT_EQ(crt_fwrite(ds_far(0xF200), 3, 3, w), 3);
  EXPECT_EQ(crt_fwrite(ds_far(0xF200), 0, 3, w), 0);
  crt_fclose(w);
  uint16_t r = fopen("OUT.DAT", "rb");
  EXPECT_EQ(crt_fread(ds_far(0xF300), 4, 3, r), 2);  // 9 bytes: two whole items
  // The count has only whole items, yet the ninth byte is still stored, at offset 8 of the buffer.
  EXPECT_EQ(ds_u8(0xF308), 9);
  EXPECT_EQ(crt_fread(ds_far(0xF300), 4, 3, uint16_t(r + 1)), 0);  // not an entry
  EXPECT_EQ(crt_fread(ds_far(0xF300), 4, 3, 0xC530), 0);           // past iob_last
  crt_fclose(r);
}

TEST_F(DosFiles, AllStreamsInUse) {
  std::vector<uint16_t> streams;
  // Fifteen streams use up all fifteen handles, so none of them fails.
  for (int i = 0; i < 15; i++) streams.push_back(fopen("PLAYDISK.DAT", "rb"));
  EXPECT_EQ(std::count(streams.begin(), streams.end(), 0), 0);
  EXPECT_EQ(fopen("PLAYDISK.DAT", "rb"), 0);  // no handle left; the entry stays free
  crt_fclose(streams[3]);
  // The freed entry is the one handed out again.
  EXPECT_EQ(fopen("PLAYDISK.DAT", "rb"), streams[3]);
}

TEST_F(DosFiles, GetcwdIsTheDriveRoot) {
  // The answer takes 4 bytes with its NUL: 'C' first, a backslash third and the NUL fourth. So a
  // 3-byte buffer gives 0 and a 4-byte one returns the buffer.
  EXPECT_EQ(crt_getcwd(0xF400, 3), 0);
  EXPECT_EQ(crt_getcwd(0xF400, 4), 0xF400);
  EXPECT_EQ(ds_u8(0xF400), 'C');
  EXPECT_EQ(ds_u8(0xF402), '\\');
  EXPECT_EQ(ds_u8(0xF403), 0);
}

// What the folder held at each fsync of the test program: dos_replace_file
// must flush the new file before renaming it, and the folder after.
struct sync_seen {
  std::string path;                    // the file or folder flushed
  std::vector<unsigned char> target;   // the target's bytes then (empty: none)
  bool temp_there;                     // the temporary file existed then
};
// The fsync below fills this while sync_target is set, and each row clears it first.
std::vector<sync_seen> syncs;
std::string sync_target;  // the file being replaced, while a test watches

// A row says whether PLAYDISK.DAT exists before it is replaced.
struct replace_row {
  const char *what;
  bool target_there;
};

TEST_F(DosFiles, ReplacingAFileFlushesTheNewBytesThenTheFolder) {
  // The test compares against the canonical path because the recorded paths come from resolving
  // /proc/self/fd links, which give real paths.
  const std::string folder = std::filesystem::canonical(dir).string();
  const std::vector<unsigned char> bytes = {10, 20, 30, 40, 50};
  const replace_row rows[] = {{"over an old file", true}, {"a new file", false}};
  for (const replace_row &r : rows) {
    SCOPED_TRACE(r.what);
    sync_target = folder + "/PLAYDISK.DAT";
    std::filesystem::remove(sync_target);
    if (r.target_there) test_write_file(sync_target, {1, 2, 3});
    syncs.clear();
    // The DOS folders in the name are dropped, so the file replaced is PLAYDISK.DAT in the game
    // folder.
    ds_text(NAME, "C:\\GAME\\PLAYDISK.DAT");
    ASSERT_TRUE(dos_replace_file(NAME, bytes.data(), uint32_t(bytes.size())));
    sync_target.clear();
    // There must be exactly two flushes. The first is the temporary .new file, while the target
    // still holds its old bytes or is absent. The second is the folder, by which time the target
    // holds the new bytes and the temporary file is gone.
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].path, folder + "/PLAYDISK.DAT.new");
    const std::vector<unsigned char> old_bytes = r.target_there ? std::vector<unsigned char>{1, 2, 3}
                                                                : std::vector<unsigned char>{};
    EXPECT_EQ(syncs[0].target, old_bytes);
    EXPECT_EQ(syncs[1].path, folder);
    EXPECT_EQ(syncs[1].target, bytes) << "renamed before the folder is flushed";
    EXPECT_FALSE(syncs[1].temp_there);
    EXPECT_EQ(test_read_file(folder + "/PLAYDISK.DAT"), bytes);
  }
}

}  // namespace

// The C library's fsync, watched: records what is flushed while a test
// watches, then flushes it.
extern "C" int fsync(int fd) {
  // It records only while a test names a target, so flushes at other times pass straight through.
  if (!sync_target.empty()) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not NUL-terminate, so the path is built from its returned length, and a failed
    // lookup records an empty path.
    ssize_t n = readlink(link, path, sizeof path - 1);
    std::error_code ec;
    syncs.push_back({n > 0 ? std::string(path, size_t(n)) : std::string(),
                     std::filesystem::exists(sync_target, ec) ? test_read_file(sync_target)
                                                              : std::vector<unsigned char>{},
                     std::filesystem::exists(sync_target + ".new", ec)});
  }
  // The system call is made directly, because calling fsync here would reach this same function
  // again.
  return int(syscall(SYS_fsync, fd));
}

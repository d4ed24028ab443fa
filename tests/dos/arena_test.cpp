// The DOS memory arena: allocation, merging, freeing, damaged chains.
#include <gtest/gtest.h>

#include <functional>

#include "dos/dos.h"
#include "hcd_test_support.h"
#include "image/mem.h"

namespace {

// Drives the DOS memory arena through dos21_alloc, dos21_free and the run-time library's far
// malloc, and each test starts from zeroed memory and plat_heap_init. A fresh arena is one last
// ('Z') block whose header is at segment 0x3BE4 and whose data starts at 0x3BE5 with 0x641B
// paragraphs, so it ends at 0x3BE5 + 0x641B = 0xA000, where video memory begins. Each block has a
// header paragraph in front of it, so a block of n paragraphs puts the next data segment n + 1
// further on. The table test also checks that no case, the failing ones included, writes into
// video memory.
uint16_t alloc(uint16_t paras, int *err) { return dos21_alloc(paras, err); }

// One row: setup runs on the reset arena, then one allocation of request paragraphs must return
// segment and leave error in err.
struct arena_case {
  const char *what;
  std::function<void()> setup;  // runs on a fresh arena
  uint16_t request;
  uint16_t segment;  // 0 = fails
  int error;
};

TEST(Arena, AllocationTable) {
  const arena_case cases[] = {
      {"the whole arena", [] {}, 0x641B, 0x3BE5, 0},
      {"one paragraph too many", [] {}, 0x641C, 0, DOS_ERR_NO_MEMORY},
      {"a small block first", [] {}, 0x10, 0x3BE5, 0},
      {"behind an allocated block",
       [] {
         int e;
         alloc(0x10, &e);
       },
       0x20, 0x3BF6, 0},
      {"freed neighbours merge: both sizes plus the header between",
       [] {
         int e;
         // a lands at 0x3BE5 and b at 0x3BF6. The 0x30 block after them keeps the freed pair apart
         // from the free tail, so the 0x31 request fits at 0x3BE5 only if a and b act as one
         // block.
         uint16_t a = alloc(0x10, &e), b = alloc(0x20, &e);
         alloc(0x30, &e);
         dos21_free(a);
         dos21_free(b);
       },
       0x10 + 0x20 + 1, 0x3BE5, 0},
      {"a freed block too small is skipped",
       [] {
         int e;
         // a spans 0x3BE5..0x3BF4 and the 0x20 block sits at 0x3BF6, so the first free space that
         // fits 0x11 starts at 0x3BF6 + 0x20 + 1 = 0x3C17.
         uint16_t a = alloc(0x10, &e);
         alloc(0x20, &e);
         dos21_free(a);
       },
       0x11, 0x3BE5 + 0x11 + 0x21, 0},
      {"a header that is neither M nor Z", [] { seg_wr8(0x3BE4, 0, 'X'); }, 1, 0,
       DOS_ERR_ARENA_TRASHED},
      {"a chain that runs past video memory",
       [] {
         int e;
         alloc(0x10, &e);
         seg_wr16(0x3BE4, 3, 0xF000);  // size of the first block
       },
       1, 0, DOS_ERR_ARENA_TRASHED},
      {"a free last block whose size passes the arena's end",
       [] { seg_wr16(0x3BE4, 3, 0xFFFF); }, 1, 0, DOS_ERR_ARENA_TRASHED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    memset(mem, 0, MEM_SIZE);
    plat_heap_init();
    c.setup();
    std::vector<uint8_t> video(mem + 0xA0000, mem + 0xA0010);
    // Starting at -1 shows that the call set err, even to 0 on success.
    int err = -1;
    EXPECT_EQ(dos21_alloc(c.request, &err), c.segment);
    EXPECT_EQ(err, c.error);
    EXPECT_TRUE(std::all_of(mem + 0xA0000, mem + 0xB0000, [](uint8_t b) { return b == 0; }))
        << "wrote into video memory";
  }
}

TEST(Arena, WholeArenaLeavesNoFreeBlockAndFreeingChecksTheHeader) {
  memset(mem, 0, MEM_SIZE);
  plat_heap_init();
  int err;
  // An exact fit splits nothing off, so the only header stays the last one and even a
  // zero-paragraph request finds no free block.
  ASSERT_EQ(dos21_alloc(0x641B, &err), 0x3BE5);
  EXPECT_EQ(seg_rd8(0x3BE4, 0), 'Z');
  EXPECT_EQ(dos21_alloc(0, &err), 0);
  EXPECT_EQ(err, DOS_ERR_NO_MEMORY);

  // The header's own segment, the arena's end and a segment inside the block are refused. Only the
  // block's data segment frees, and the whole arena can then be taken again.
  const std::pair<uint16_t, int> frees[] = {
      {0x3BE4, DOS_ERR_BAD_BLOCK}, {0xA000, DOS_ERR_BAD_BLOCK}, {0x4000, DOS_ERR_BAD_BLOCK},
      {0x3BE5, 0},
  };
  for (const auto &[seg, result] : frees) EXPECT_EQ(dos21_free(seg), result) << std::hex << seg;
  EXPECT_EQ(dos21_alloc(0x641B, &err), 0x3BE5);
}

TEST(Arena, FarMallocRoundsUpAndRefusesMoreThanASegment) {
  memset(mem, 0, MEM_SIZE);
  plat_heap_init();
  // 65520 bytes is the largest size accepted, so one more fails. 17 bytes round up to 2
  // paragraphs, so the next block's data starts at 0x3BE5 + 2 + 1 = 0x3BE8.
  EXPECT_EQ(crt_fmalloc(65521), 0u);
  uint32_t a = crt_fmalloc(17);
  EXPECT_EQ(a, far_make(0x3BE5, 0));
  EXPECT_EQ(seg_rd16(0x3BE4, 3), 2);
  uint32_t b = crt_fmalloc(65520);
  EXPECT_EQ(b, far_make(0x3BE8, 0));
  crt_ffree(a);
  crt_ffree(0);
  crt_ffree(far_make(0x1000, 0));  // outside the arena: ignored
  // 32 bytes are again 2 paragraphs, an exact fit in a's freed block.
  EXPECT_EQ(crt_fmalloc(32), a);
}

}  // namespace

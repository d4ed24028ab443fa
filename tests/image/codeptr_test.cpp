// The code-pointer registry: look-up by segment and offset, replacement,
// the full table, and the fatal end of an unregistered pointer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "image/codeptr.h"

namespace {

int last_called;
void routine_a() { last_called = 1; }
void routine_b() { last_called = 2; }
int routine_sum(int x, int y) { return x + y; }

class Codeptr : public ::testing::Test {
 protected:
  void SetUp() override {
    codeptr_reset();
    setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override { codeptr_reset(); }
};

TEST_F(Codeptr, LooksUpBySegmentAndOffset) {
  struct reg {
    uint16_t seg, off;
    codeptr_fn fn;
  };
  const reg regs[] = {
      {0x0E12, 0x00D5, codeptr_of(routine_a)},
      {0x1ACE, 0x00D5, codeptr_of(routine_b)},  // same offset, other segment
      {0x0E12, 0x00D9, codeptr_of(routine_sum)},
  };
  for (const auto &r : regs) codeptr_register(codeptr_key(r.seg, r.off), r.fn);
  EXPECT_EQ(codeptr_count(), 3);
  for (const auto &r : regs) EXPECT_EQ(codeptr_lookup_near(r.seg, r.off), r.fn) << std::hex << r.seg << ":" << r.off;
  // Each caller calls with its own signature.
  EXPECT_EQ(codeptr_as<int(int, int)>(codeptr_lookup_near(0x0E12, 0x00D9))(40, 2), 42);
  codeptr_lookup_near(0x1ACE, 0x00D5)();
  EXPECT_EQ(last_called, 2);
}

TEST_F(Codeptr, RegisteringAKeyAgainReplacesItsRoutine) {
  codeptr_register(codeptr_key(0x0E12, 0x0188), codeptr_of(routine_a));
  codeptr_register(codeptr_key(0x0E12, 0x0229), codeptr_of(routine_a));
  codeptr_register(codeptr_key(0x0E12, 0x0188), codeptr_of(routine_b));
  EXPECT_EQ(codeptr_count(), 2);
  EXPECT_EQ(codeptr_lookup_near(0x0E12, 0x0188), codeptr_of(routine_b));
  EXPECT_EQ(codeptr_lookup_near(0x0E12, 0x0229), codeptr_of(routine_a));
}

TEST_F(Codeptr, HoldsFiveHundredAndTwelveKeysAndNoMore) {
  for (uint32_t i = 0; i < CODEPTR_MAX; i++) codeptr_register(codeptr_key(0x1000, uint16_t(i * 3)), codeptr_of(routine_a));
  EXPECT_EQ(codeptr_count(), CODEPTR_MAX);
  codeptr_register(codeptr_key(0x1000, 0), codeptr_of(routine_b));  // a replacement still fits
  EXPECT_EQ(codeptr_lookup_near(0x1000, 0), codeptr_of(routine_b));
  EXPECT_EQ(codeptr_lookup_near(0x1000, 511 * 3), codeptr_of(routine_a));
  EXPECT_EXIT(codeptr_register(codeptr_key(0x1000, 1), codeptr_of(routine_a)), testing::ExitedWithCode(3),
              "^fatal: codeptr table full\n$");
}

TEST_F(Codeptr, AnUnregisteredPointerIsFatal) {
  codeptr_register(codeptr_key(0x0E12, 0x00D5), codeptr_of(routine_a));
  struct row {
    uint16_t seg, off;
    const char *message;
  };
  const row rows[] = {
      {0x0E12, 0x0000, "^fatal: call through unregistered near code pointer 0E12:0000\n$"},
      {0x1ACE, 0x00D5, "^fatal: call through unregistered near code pointer 1ACE:00D5\n$"},
      {0x0E12, 0xFFFF, "^fatal: call through unregistered near code pointer 0E12:FFFF\n$"},
  };
  for (const auto &r : rows) EXPECT_EXIT(codeptr_lookup_near(r.seg, r.off), testing::ExitedWithCode(3), r.message);
}

}  // namespace

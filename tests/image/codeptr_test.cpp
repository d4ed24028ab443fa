// The code-pointer registry: look-up by segment and offset, replacement,
// the full table, the kinds of the routines, and the fatal ends of an
// unregistered pointer and of a pointer to a routine of another kind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "image/codeptr.h"

namespace {

// Records the routine that ran last: 1 for routine_a, 2 for routine_b and 100 plus the voice for
// routine_backend, so a test can tell which routine a looked-up pointer reached.
int last_called;
void routine_a() { last_called = 1; }
void routine_b() { last_called = 2; }
int routine_sum(int x, int y) { return x + y; }
// Adds the first and fifth arguments, so a call with voice 3 and next 0x100 gives 0x103 only if
// the looked-up pointer passes all five arguments in order.
uint16_t routine_event(uint16_t voice, uint16_t, uint16_t, uint16_t, uint16_t next) {
  return uint16_t(voice + next);
}
void routine_backend(uint16_t voice, uint16_t, uint16_t, uint16_t) { last_called = 100 + voice; }

// The registry is reset before and after every test, so keys never carry over from one test to the
// next; the threadsafe death-test style runs each EXPECT_EXIT in a freshly started process, and
// setenv with overwrite 0 keeps a video driver the caller already chose.
class Codeptr : public ::testing::Test {
 protected:
  void SetUp() override {
    codeptr_reset();
    setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override { codeptr_reset(); }
};

// A key is the segment and offset together: offset 0x00D5 under 0E12 and under 1ACE makes two
// entries, so five registrations give a count of 5.
TEST_F(Codeptr, LooksUpBySegmentAndOffsetWithTheCallersKind) {
  codeptr_register_fn(0x0E12, 0x00D5, routine_a);
  codeptr_register_fn(0x1ACE, 0x00D5, routine_b);  // same offset, other segment
  codeptr_register_fn(0x0E12, 0x00D9, routine_sum);
  codeptr_register_fn(0x1ACE, 0x04E8, routine_event);
  codeptr_register_fn(0x1ACE, 0x07DF, routine_backend);
  EXPECT_EQ(codeptr_count(), 5);
  EXPECT_EQ(codeptr_lookup_as<void()>(0x0E12, 0x00D5), routine_a);
  EXPECT_EQ(codeptr_lookup_as<void()>(0x1ACE, 0x00D5), routine_b);
  // Each caller calls with its own signature.
  EXPECT_EQ(codeptr_lookup_as<int(int, int)>(0x0E12, 0x00D9)(40, 2), 42);
  EXPECT_EQ((codeptr_lookup_as<uint16_t(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t)>(0x1ACE, 0x04E8)(
                3, 6, 0, 0, 0x100)),
            0x103);
  // Voice 5 sets last_called to 100 + 5 = 105.
  codeptr_lookup_as<void(uint16_t, uint16_t, uint16_t, uint16_t)>(0x1ACE, 0x07DF)(5, 10, 0, 0);
  EXPECT_EQ(last_called, 105);
  codeptr_lookup_as<void()>(0x1ACE, 0x00D5)();
  EXPECT_EQ(last_called, 2);
  // A pointer type names the kind of the function it points to.
  typedef void (*key_fn)();
  // A function-pointer type and the function type it points to give the same kind, while another
  // parameter list gives another kind.
  EXPECT_EQ(codeptr_kind_of<key_fn>(), codeptr_kind_of<void()>());
  EXPECT_NE(codeptr_kind_of<void(int)>(), codeptr_kind_of<void()>());
}

// codeptr_is answers false for an unregistered key where a lookup of that key ends the program.
TEST_F(Codeptr, IdentityIsComparedWithoutACall) {
  codeptr_register_fn(0x0E12, 0x0188, routine_a);
  codeptr_register_fn(0x0E12, 0x0229, routine_sum);
  EXPECT_TRUE(codeptr_is(0x0E12, 0x0188, routine_a));
  EXPECT_FALSE(codeptr_is(0x0E12, 0x0188, routine_b));
  EXPECT_FALSE(codeptr_is(0x0E12, 0x0229, routine_a));
  EXPECT_FALSE(codeptr_is(0x0E12, 0x0000, routine_a));  // unregistered: no, and no end
  EXPECT_TRUE(codeptr_known(0x0E12, 0x0229));
  EXPECT_FALSE(codeptr_known(0x0E12, 0x0000));
}

// A second registration of a key replaces both its routine and its kind: afterwards 0E12:0229 is
// looked up as int(int, int), the kind of routine_sum, and the count stays 2.
TEST_F(Codeptr, RegisteringAKeyAgainReplacesItsRoutineAndKind) {
  codeptr_register_fn(0x0E12, 0x0188, routine_a);
  codeptr_register_fn(0x0E12, 0x0229, routine_a);
  codeptr_register_fn(0x0E12, 0x0188, routine_b);
  EXPECT_EQ(codeptr_count(), 2);
  EXPECT_EQ(codeptr_lookup_as<void()>(0x0E12, 0x0188), routine_b);
  EXPECT_EQ(codeptr_lookup_as<void()>(0x0E12, 0x0229), routine_a);
  codeptr_register_fn(0x0E12, 0x0229, routine_sum);
  EXPECT_EQ(codeptr_count(), 2);
  EXPECT_EQ(codeptr_lookup_as<int(int, int)>(0x0E12, 0x0229), routine_sum);
}

// Offsets i * 3 give CODEPTR_MAX distinct keys, the last at 511 * 3; once the table is full, key 0
// can still be replaced because it exists, but offset 1, which is no multiple of 3, is a new key
// and ends the program with code 3.
TEST_F(Codeptr, HoldsFiveHundredAndTwelveKeysAndNoMore) {
  for (uint32_t i = 0; i < CODEPTR_MAX; i++) codeptr_register_fn(0x1000, uint16_t(i * 3), routine_a);
  EXPECT_EQ(codeptr_count(), CODEPTR_MAX);
  codeptr_register_fn(0x1000, 0, routine_b);  // a replacement still fits
  EXPECT_EQ(codeptr_lookup_as<void()>(0x1000, 0), routine_b);
  EXPECT_EQ(codeptr_lookup_as<void()>(0x1000, 511 * 3), routine_a);
  EXPECT_EXIT(codeptr_register_fn(0x1000, 1, routine_a), testing::ExitedWithCode(3),
              "^fatal: codeptr table full\n$");
}

// Each row: the pointer looked up, and the kind its caller asks for.
struct fatal_row {
  uint16_t seg, off;
  // Selects which signature look_up asks the registry for.
  int kind;  // 0 void(), 1 int(int, int), 2 void(int)
  const char *message;
};

// Calls through the pointer and then exits with 0, so a lookup that returns instead of ending the
// program shows up as exit code 0 rather than the 3 the test expects.
void look_up(const fatal_row &r) {
  switch (r.kind) {
    case 0: codeptr_lookup_as<void()>(r.seg, r.off)(); break;
    case 1: codeptr_lookup_as<int(int, int)>(r.seg, r.off)(1, 2); break;
    default: codeptr_lookup_as<void(int)>(r.seg, r.off)(1); break;
  }
  exit(0);
}

// Segment and offset appear in the messages as four upper-case hex digits each; 1ACE:00D5 is
// unregistered even though offset 00D5 is registered under 0E12, and a registered key asked for as
// another kind gets its own message.
TEST_F(Codeptr, AnUnregisteredPointerOrOneOfAnotherKindIsFatal) {
  codeptr_register_fn(0x0E12, 0x00D5, routine_a);
  codeptr_register_fn(0x0E12, 0x00D9, routine_sum);
  const fatal_row rows[] = {
      {0x0E12, 0x0000, 0, "^fatal: call through unregistered near code pointer 0E12:0000\n$"},
      {0x1ACE, 0x00D5, 0, "^fatal: call through unregistered near code pointer 1ACE:00D5\n$"},
      {0x0E12, 0xFFFF, 1, "^fatal: call through unregistered near code pointer 0E12:FFFF\n$"},
      {0x0E12, 0x00D5, 1, "^fatal: call through near code pointer 0E12:00D5 to a routine of another kind\n$"},
      {0x0E12, 0x00D9, 0, "^fatal: call through near code pointer 0E12:00D9 to a routine of another kind\n$"},
      {0x0E12, 0x00D5, 2, "^fatal: call through near code pointer 0E12:00D5 to a routine of another kind\n$"},
  };
  for (const auto &r : rows) EXPECT_EXIT(look_up(r), testing::ExitedWithCode(3), r.message);
}

}  // namespace

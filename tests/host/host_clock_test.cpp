// The emulated timer clock and vertical retrace: exact arithmetic far into a
// long run, the pump's ticks against a driven clock, the catch-up limit.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

constexpr uint64_t PIT = 1193182;
constexpr uint64_t TICK_NUM = 8192ull * 1000000000ull;  // ns * PIT per tick

// Reference without 128-bit arithmetic: whole multiples of PIT ticks are
// exactly 8192 s each; only the remainder is scaled.
uint64_t tick_reference(uint64_t k) {
  return (k / PIT) * TICK_NUM + (k % PIT) * TICK_NUM / PIT;
}

// The VGA frame is 359200 / 25175000 s = 14368 / 1007 ms exactly.
constexpr uint64_t RETRACE_NUM = 14368000000ull;  // ns * 1007 per retrace
uint64_t retrace_reference(uint64_t number) {
  return (number / 1007) * RETRACE_NUM + (number % 1007) * RETRACE_NUM / 1007;
}

TEST(TickClock, TickTimesAreExactFarIntoALongRun) {
  const uint64_t HOUR = 145ull * 3600;  // about an hour of ticks
  const uint64_t ks[] = {1, 2, 145, 146, PIT, PIT + 1, 2 * HOUR, 2251800, 5 * HOUR,
                         100 * HOUR, 10000 * HOUR, 1ull << 40};
  for (uint64_t k : ks) {
    SCOPED_TRACE(k);
    EXPECT_EQ(host_tick_offset_ns(k), tick_reference(k));
    // A whole PIT-rate of ticks later is exactly 8192 s later: no drift.
    EXPECT_EQ(host_tick_offset_ns(k + PIT) - host_tick_offset_ns(k), 8192ull * 1000000000ull);
  }
  EXPECT_EQ(host_tick_offset_ns(0), 0u);
  EXPECT_EQ(host_tick_offset_ns(1), 6865675u);  // 1/145.65 s
}

TEST(TickClock, RetraceComesEvery14Point27Ms) {
  struct row {
    uint64_t t;
    uint64_t due;
  };
  const row rows[] = {
      // Retrace 1 comes at 14268123.14 ns: at 14268123 it is still ahead.
      {0, 14268123},         {14268122, 14268123}, {14268123, 14268123}, {14268124, 28536246},
      {1000000000, 1013036742},  // retrace 71 at 1.012 s: 70.08 a second
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_EQ(host_retrace_due_ns(r.t), r.due);
  }
  // Hours and centuries into a run, still exact and never behind.
  const uint64_t ts[] = {3600ull * 1000000000ull, 10 * 3600ull * 1000000000ull,
                         100ull * 365 * 86400 * 1000000000ull, 18000000000000000000ull};
  for (uint64_t t : ts) {
    SCOPED_TRACE(t);
    uint64_t due = host_retrace_due_ns(t);
    uint64_t number = t / 14268123;  // close to the retrace number; find it exactly
    while (retrace_reference(number + 1) < t) number++;
    while (number > 0 && retrace_reference(number) >= t) number--;
    EXPECT_EQ(due, retrace_reference(number + 1));
    EXPECT_GE(due, t);
    EXPECT_LE(due - t, 14268124u);
  }
}

using HostClock = HostTest;

TEST_F(HostClock, PumpRunsTheTicksThatAreDue) {
  struct row {
    uint64_t at_ns;  // after the clock's start
    uint64_t ticks;  // ticks run in total after the pump
  };
  const uint64_t t1 = host_tick_offset_ns(1);
  const row rows[] = {
      {0, 0},
      {t1 - 1, 0},
      {t1, 1},
      {t1, 1},
      {host_tick_offset_ns(5) - 1, 4},
      {host_tick_offset_ns(5), 5},
      {host_tick_offset_ns(78), 78},  // 73 at once
  };
  for (const auto &r : rows) {
    at(r.at_ns);
    host_pump();
    EXPECT_EQ(host_ticks_run(), r.ticks) << "at " << r.at_ns;
    EXPECT_EQ(uint64_t(host_fixture::ticks_seen), r.ticks);
    EXPECT_EQ(host_tick_ns(), host_clock_start() + host_tick_offset_ns(r.ticks));
  }
}

TEST_F(HostClock, AStallOfTenSecondsRunsSeventyThreeTicksThenGoesOnFromNow) {
  uint64_t start = host_clock_start();
  at(10ull * 1000000000ull);
  uint64_t stalled_until = host_fixture::now;
  host_pump();
  EXPECT_EQ(host_ticks_run(), 73u);
  // The lost time is forgotten: the last tick run falls due now.
  EXPECT_EQ(host_tick_ns(), stalled_until);
  EXPECT_GT(host_clock_start(), start);
  host_pump();
  EXPECT_EQ(host_ticks_run(), 73u);
  host_fixture::now = stalled_until + host_tick_offset_ns(1);
  host_pump();
  EXPECT_EQ(host_ticks_run(), 74u);
}

TEST_F(HostClock, ACatchUpWithinTheLimitKeepsTheClock) {
  uint64_t start = host_clock_start();
  at(host_tick_offset_ns(73));
  host_pump();
  EXPECT_EQ(host_ticks_run(), 73u);
  EXPECT_EQ(host_clock_start(), start);
  at(host_tick_offset_ns(147) - 1);  // 73 due, the 74th not quite
  host_pump();
  EXPECT_EQ(host_ticks_run(), 146u);
  EXPECT_EQ(host_clock_start(), start);
}

TEST_F(HostClock, ThreeHoursOfPumpingRunTheExactTickCount) {
  // A pump every quarter second for three hours: the count is what the
  // formula gives for the last moment, without any drift.
  const uint64_t quarter = 250000000;
  const uint64_t end = 3ull * 3600 * 4;
  for (uint64_t i = 1; i <= end; i++) {
    at(i * quarter);
    host_pump();
  }
  uint64_t elapsed = end * quarter;
  uint64_t k = elapsed * PIT / TICK_NUM;  // exact here: elapsed * PIT fits in 64 bits
  EXPECT_LE(host_tick_offset_ns(k), elapsed);
  EXPECT_GT(host_tick_offset_ns(k + 1), elapsed);
  EXPECT_EQ(host_ticks_run(), k);
  EXPECT_EQ(k, 1573042u);  // 10800 s * 145.65
}

TEST_F(HostClock, WaitForRetraceReturnsAtTheNextRetrace) {
  host_fixture::step = 50000;  // every read of the clock moves it 50 us on
  at(1000);
  uint64_t first = host_wait_vretrace();
  EXPECT_GE(first, 14268123u);
  EXPECT_LT(first, 14268123u + 200000u);
  uint64_t second = host_wait_vretrace();
  EXPECT_GE(second, 28536246u);
  EXPECT_LT(second, 28536246u + 200000u);
  // The pump ran the timer meanwhile: 28.5 ms is four ticks.
  EXPECT_EQ(host_ticks_run(), 4u);
}

}  // namespace

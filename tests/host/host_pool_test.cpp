// The worker pool: every index exactly once, the caller working too, the
// number of workers by core count, and its end at host_shutdown.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "hcd_test_support.h"
#include "host/host.h"
#include "host/host_test.h"

namespace {

struct visits {
  std::vector<std::atomic<int>> count;
  explicit visits(int n) : count(size_t(n)) {}
};

void visit(int i, void *ctx) { static_cast<visits *>(ctx)->count[size_t(i)]++; }

class HostPool : public ::testing::Test {
 protected:
  void TearDown() override { host_pool_restart(0); }
};

TEST_F(HostPool, EveryIndexIsVisitedExactlyOnce) {
  struct row {
    int cores;
    int workers;  // started on the first job
  };
  const row rows[] = {{1, 0}, {2, 1}, {4, 3}, {16, 15}, {64, 15}};
  const int counts[] = {1, 2, 3, 17, 1000, 100000};
  for (const auto &r : rows) {
    host_pool_restart(r.cores);
    EXPECT_EQ(host_pool_workers(), -1);
    for (int n : counts) {
      visits v(n);
      host_parallel_for(n, visit, &v);
      EXPECT_EQ(host_pool_workers(), r.workers);
      for (int i = 0; i < n; i++) ASSERT_EQ(v.count[size_t(i)].load(), 1) << r.cores << " cores, " << n << " items, index " << i;
    }
  }
}

TEST_F(HostPool, NothingToDoCallsNothing) {
  host_pool_restart(4);
  visits v(1);
  host_parallel_for(0, visit, &v);
  host_parallel_for(-3, visit, &v);
  EXPECT_EQ(v.count[0].load(), 0);
  EXPECT_EQ(host_pool_workers(), -1);  // not even started
}

struct threads_seen {
  SDL_ThreadID caller;
  std::atomic<int> off_caller{0};
};

void note_thread(int, void *ctx) {
  auto *t = static_cast<threads_seen *>(ctx);
  if (SDL_GetCurrentThreadID() != t->caller) t->off_caller++;
}

TEST_F(HostPool, AJobOfOneItemStaysOnTheCaller) {
  host_pool_restart(8);
  threads_seen t;
  t.caller = SDL_GetCurrentThreadID();
  for (int round = 0; round < 50; round++) host_parallel_for(1, note_thread, &t);
  EXPECT_EQ(t.off_caller.load(), 0);
}

TEST_F(HostPool, OnASingleCoreEverythingRunsOnTheCaller) {
  host_pool_restart(1);
  threads_seen t;
  t.caller = SDL_GetCurrentThreadID();
  host_parallel_for(5000, note_thread, &t);
  EXPECT_EQ(t.off_caller.load(), 0);
  EXPECT_EQ(host_pool_workers(), 0);
}

// Items that wait for each other: an item goes on once `expected` of them
// have arrived, so a job of `expected` items ends only when all of them ran
// at once, each on a thread of its own. A pool that ran them one after the
// other would wait for ever; the deadline only turns that hang into a
// failure (it is far beyond what a correct run takes, even on a loaded
// machine), and the first item that gives up lets the others go.
struct meeting {
  std::mutex lock;
  std::condition_variable changed;
  int expected = 0;
  int arrived = 0;
  int met = 0;  // items that went on with all of them there
  bool gave_up = false;
};

// Waits under the meeting's lock until `done` holds or the hang guard gives up.
template <typename Done>
void wait_until(std::unique_lock<std::mutex> &held, std::condition_variable &changed, Done done) {
  if (!changed.wait_for(held, std::chrono::seconds(TEST_RUN_DEADLINE_S), done)) ADD_FAILURE() << "the items never met";
}

void meet(int, void *ctx) {
  auto *m = static_cast<meeting *>(ctx);
  std::unique_lock<std::mutex> held(m->lock);
  m->arrived++;
  m->changed.notify_all();
  wait_until(held, m->changed, [m] { return m->arrived >= m->expected || m->gave_up; });
  if (m->arrived >= m->expected) m->met++;
  else m->gave_up = true;
  m->changed.notify_all();
}

TEST_F(HostPool, ItemsRunSideBySideOnTheWorkersAndTheCaller) {
  host_pool_restart(4);
  meeting m;
  m.expected = 4;
  host_parallel_for(4, meet, &m);
  EXPECT_EQ(m.met, 4);
}

// A job whose items end the program through host_fatal. Items wait until
// both the caller and a worker have taken one, so that both surely run.
struct failing_job {
  SDL_ThreadID caller;
  bool workers_fail;  // every item on a worker fails
  bool caller_fails;  // the caller's item fails
  std::mutex lock;
  std::condition_variable changed;
  int worker_items = 0, caller_items = 0;
};

void fail_somewhere(int, void *ctx) {
  auto *j = static_cast<failing_job *>(ctx);
  bool on_caller = SDL_GetCurrentThreadID() == j->caller;
  {
    std::unique_lock<std::mutex> held(j->lock);
    (on_caller ? j->caller_items : j->worker_items)++;
    j->changed.notify_all();
    wait_until(held, j->changed, [j] { return j->worker_items > 0 && j->caller_items > 0; });
  }
  if (on_caller && j->caller_fails) host_fatal("item failed on the caller");
  if (!on_caller && j->workers_fail) host_fatal("item %d failed on a worker", 7);
}

struct failure_row {
  const char *what;
  bool workers_fail, caller_fails;
  const char *message;
};

TEST_F(HostPool, AFailureInAJobEndsTheProgramOnceFromTheMainThread) {
  setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const failure_row rows[] = {
      {"the workers", true, false, "^fatal: item 7 failed on a worker\n$"},
      {"the caller while workers run", false, true, "^fatal: item failed on the caller\n$"},
      {"both", true, true, "^fatal: item (7 failed on a worker|failed on the caller)\n$"},
  };
  for (const failure_row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EXIT(
        {
          host_pool_restart(4);
          failing_job j;
          j.caller = SDL_GetCurrentThreadID();
          j.workers_fail = r.workers_fail;
          j.caller_fails = r.caller_fails;
          host_parallel_for(64, fail_somewhere, &j);
          exit(0);
        },
        testing::ExitedWithCode(3), r.message);
  }
}

TEST_F(HostPool, ShutdownStopsThePool) {
  host_pool_restart(3);
  visits v(10);
  host_parallel_for(10, visit, &v);
  EXPECT_EQ(host_pool_workers(), 2);
  host_shutdown();
  EXPECT_EQ(host_pool_workers(), 0);
  // What is left runs on the caller alone.
  visits w(10);
  host_parallel_for(10, visit, &w);
  for (int i = 0; i < 10; i++) EXPECT_EQ(w.count[size_t(i)].load(), 1);
}

}  // namespace

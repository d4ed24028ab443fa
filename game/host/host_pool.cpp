// The worker pool: up to 15 SDL threads that take the items of one
// host_parallel_for job from an atomic counter, beside the calling thread.
// Two semaphores start and finish a job; only the main thread starts jobs.
#include "host/host_internal.h"
#include "host/host_test.h"

namespace {

constexpr int POOL_MAX = 15;

int pool_size = -1;  // workers running; -1 until the first use
int pool_cores;      // logical cores assumed (0: ask SDL)
SDL_Thread *pool_threads[POOL_MAX];
SDL_Semaphore *pool_wake, *pool_done;
SDL_AtomicInt pool_quit;

// The current job, published before the workers are woken.
host_job_fn pool_fn;
void *pool_ctx;
int pool_count;
SDL_AtomicInt pool_next;

void take_items() {
  for (;;) {
    int i = SDL_AddAtomicInt(&pool_next, 1);
    if (i >= pool_count) return;
    pool_fn(i, pool_ctx);
  }
}

int SDLCALL pool_worker(void *) {
  for (;;) {
    SDL_WaitSemaphore(pool_wake);
    if (SDL_GetAtomicInt(&pool_quit)) return 0;
    take_items();
    SDL_SignalSemaphore(pool_done);
  }
}

void pool_start() {
  pool_size = 0;
  SDL_SetAtomicInt(&pool_quit, 0);
  pool_wake = SDL_CreateSemaphore(0);
  pool_done = SDL_CreateSemaphore(0);
  if (!pool_wake || !pool_done) return;
  int cores = pool_cores > 0 ? pool_cores : SDL_GetNumLogicalCPUCores();
  int want = SDL_clamp(cores - 1, 0, POOL_MAX);
  while (pool_size < want) {
    SDL_Thread *t = SDL_CreateThread(pool_worker, "pool", nullptr);
    if (!t) break;
    pool_threads[pool_size++] = t;
  }
}

}  // namespace

void host_parallel_for(int count, host_job_fn routine, void *context) {
  if (count <= 0) return;
  if (pool_size < 0) pool_start();
  pool_fn = routine;
  pool_ctx = context;
  pool_count = count;
  SDL_SetAtomicInt(&pool_next, 0);
  int woken = SDL_min(pool_size, count - 1);
  for (int i = 0; i < woken; i++) SDL_SignalSemaphore(pool_wake);
  take_items();
  for (int i = 0; i < woken; i++) SDL_WaitSemaphore(pool_done);
}

void host_pool_stop() {
  if (pool_size > 0) {
    SDL_SetAtomicInt(&pool_quit, 1);
    for (int i = 0; i < pool_size; i++) SDL_SignalSemaphore(pool_wake);
    for (int i = 0; i < pool_size; i++) SDL_WaitThread(pool_threads[i], nullptr);
  }
  if (pool_wake) SDL_DestroySemaphore(pool_wake);
  if (pool_done) SDL_DestroySemaphore(pool_done);
  pool_wake = pool_done = nullptr;
  pool_size = 0;
}

void host_pool_restart(int cores) {
  host_pool_stop();
  pool_cores = cores;
  pool_size = -1;
}

int host_pool_workers() { return pool_size; }

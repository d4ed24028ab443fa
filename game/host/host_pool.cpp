// The worker pool: up to 15 SDL threads that take the items of one
// host_parallel_for job from an atomic counter, beside the calling thread.
// Two semaphores start and finish a job; only the main thread starts jobs.
//
// A job item that fails (host_fatal) on a worker cannot end the program
// there: host_shutdown would wait for that very thread. The worker records
// the message, finishes its part of the job and parks; the main thread
// reports the failure once the job is over.
#include "host/host_internal.h"
#include "host/host_test.h"

namespace {

constexpr int POOL_MAX = 15;

int pool_size = -1;  // workers running; -1 until the first use
int pool_cores;      // logical cores assumed (0: ask SDL)
SDL_Thread *pool_threads[POOL_MAX];
SDL_Semaphore *pool_wake, *pool_done;
SDL_Semaphore *pool_gone;  // one signal per worker that returned or parked
SDL_AtomicInt pool_quit;
SDL_AtomicInt pool_parked[POOL_MAX];  // the worker failed and waits for the end

// The first failure of a worker, reported by the main thread.
SDL_AtomicInt pool_failed;
char pool_failure[512];

thread_local int worker_index = -1;  // this thread's place in pool_threads; -1 off the pool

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

int SDLCALL pool_worker(void *index) {
  worker_index = int(reinterpret_cast<intptr_t>(index));
  for (;;) {
    SDL_WaitSemaphore(pool_wake);
    if (SDL_GetAtomicInt(&pool_quit)) break;
    take_items();
    SDL_SignalSemaphore(pool_done);
  }
  SDL_SignalSemaphore(pool_gone);
  return 0;
}

void pool_start() {
  pool_size = 0;
  SDL_SetAtomicInt(&pool_quit, 0);
  pool_wake = SDL_CreateSemaphore(0);
  pool_done = SDL_CreateSemaphore(0);
  pool_gone = SDL_CreateSemaphore(0);
  if (!pool_wake || !pool_done || !pool_gone) return;
  int cores = pool_cores > 0 ? pool_cores : SDL_GetNumLogicalCPUCores();
  int want = SDL_clamp(cores - 1, 0, POOL_MAX);
  while (pool_size < want) {
    SDL_SetAtomicInt(&pool_parked[pool_size], 0);
    SDL_Thread *t = SDL_CreateThread(pool_worker, "pool", reinterpret_cast<void *>(intptr_t(pool_size)));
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
  if (SDL_GetAtomicInt(&pool_failed)) host_fatal("%s", pool_failure);
}

bool host_pool_on_worker() { return worker_index >= 0; }

void host_pool_worker_failed(const char *text) {
  if (SDL_CompareAndSwapAtomicInt(&pool_failed, 0, 1)) SDL_strlcpy(pool_failure, text, sizeof pool_failure);
  SDL_SetAtomicInt(&pool_parked[worker_index], 1);
  SDL_SignalSemaphore(pool_done);  // this worker's part of the job is over
  SDL_SignalSemaphore(pool_gone);
  for (;;) SDL_Delay(1000000);  // until the main thread ends the program
}

void host_pool_stop() {
  if (pool_size > 0) {
    SDL_SetAtomicInt(&pool_quit, 1);
    for (int i = 0; i < pool_size; i++) SDL_SignalSemaphore(pool_wake);
    // Every worker either returns or has parked after a failure; a parked
    // one never returns and is let go.
    for (int i = 0; i < pool_size; i++) SDL_WaitSemaphore(pool_gone);
    for (int i = 0; i < pool_size; i++) {
      if (SDL_GetAtomicInt(&pool_parked[i]))
        SDL_DetachThread(pool_threads[i]);
      else
        SDL_WaitThread(pool_threads[i], nullptr);
    }
  }
  if (pool_wake) SDL_DestroySemaphore(pool_wake);
  if (pool_done) SDL_DestroySemaphore(pool_done);
  if (pool_gone) SDL_DestroySemaphore(pool_gone);
  pool_wake = pool_done = pool_gone = nullptr;
  pool_size = 0;
}

void host_pool_restart(int cores) {
  host_pool_stop();
  pool_cores = cores;
  pool_size = -1;
}

int host_pool_workers() { return pool_size; }

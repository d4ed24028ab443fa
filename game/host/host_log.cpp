// The debugging aids' line logs (HCD_RACE_LOG and the like): a text file
// named by an environment variable, written a line at a time and flushed, so
// that the lines are on disk whichever way the program ends.
#include "host/host_internal.h"

namespace {

constexpr int LOGS_MAX = 4;
SDL_IOStream *logs[LOGS_MAX];

}  // namespace

int host_log_open(const char *var) {
  const char *path = SDL_getenv(var);
  if (!path || !*path) return 0;
  for (int i = 0; i < LOGS_MAX; i++) {
    if (logs[i]) continue;
    logs[i] = SDL_IOFromFile(path, "w");
    return logs[i] ? i + 1 : 0;
  }
  return 0;
}

void host_log_line(int log, const char *line) {
  if (log < 1 || log > LOGS_MAX || !logs[log - 1]) return;
  SDL_IOStream *io = logs[log - 1];
  SDL_WriteIO(io, line, SDL_strlen(line));
  SDL_WriteIO(io, "\n", 1);
  SDL_FlushIO(io);
}

void host_log_close(int log) {
  if (log < 1 || log > LOGS_MAX || !logs[log - 1]) return;
  SDL_CloseIO(logs[log - 1]);
  logs[log - 1] = nullptr;
}

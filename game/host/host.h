// The host layer: the one module that talks to SDL3 (window, presentation,
// the emulated timer clock, input, audio, worker threads) and the look-up of
// game files.
#pragma once

#include <cstdint>

// ---- start, end, failures ---------------------------------------------------

bool host_init(const char *game_dir, int scale, bool fullscreen);
void host_shutdown();

// Prints "fatal: <message>" to standard error, shows it in a message box,
// shuts the host down and exits with code 3.
[[noreturn]] void host_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// An error message box titled "Hillcrest Dash Enhanced" (over the window when
// there is one). Nothing happens when no display can show it.
void host_message_box(const char *text);

// ---- timing ------------------------------------------------------------------

void host_set_frame_ticks(int n);  // n <= 0 is stored as 1
int host_frame_ticks();

// ---- game files --------------------------------------------------------------

// Path of the game file `name` in the game folder: the exact name if it is
// there, else the first entry whose name matches ignoring case. With
// `allow_missing` the exact path is returned when nothing matches (the caller
// is about to create the file); otherwise null. Only regular files are found,
// and a name with a path separator, "." or ".." never is. Free with host_free.
char *host_game_path(const char *name, bool allow_missing);
// The same look-up in any folder (used before the host starts).
char *host_path_lookup(const char *dir, const char *name, bool allow_missing);
void host_free(void *p);

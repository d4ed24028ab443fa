// The host layer: the one module that talks to SDL3 (window, presentation,
// the emulated timer clock, input, audio, worker threads) and the look-up of
// game files.
//
// Threads: every call here is for the main thread only, but one: a job of
// host_parallel_for may call host_fatal on a worker; the worker records the
// failure and the main thread reports it (message box, shutdown, exit code 3)
// when the job is over.
#pragma once

#include <cstdint>

// ---- start, end, failures ---------------------------------------------------

bool host_init(const char *game_dir, int scale, bool fullscreen);
void host_shutdown();

// Prints "fatal: <message>" to standard error, shows it in a message box,
// shuts the host down and exits with code 3. On a worker of the pool the
// message is kept and the main thread does all this after the job.
[[noreturn]] void host_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// An error message box titled "Hillcrest Dash Enhanced" (over the window when
// there is one). Nothing happens when no display can show it.
void host_message_box(const char *text);

// ---- presentation and timing -----------------------------------------------------

// Fills `frame` (width x height XRGB8888 pixels); true when it holds a new picture.
typedef bool (*host_frame_fn)(uint32_t *frame, int width, int height);
void host_set_frame_source(host_frame_fn fn, int width, int height);

// Handles events, runs the due timer ticks, presents: every waiting loop calls it.
void host_pump();
// Waits for the next emulated vertical retrace; the ns since the clock started.
uint64_t host_wait_vretrace();

void host_set_frame_ticks(int n);  // n <= 0 is stored as 1
int host_frame_ticks();
uint64_t host_time_ns();  // the SDL nanosecond clock
uint64_t host_tick_ns();  // due time of the last tick run

typedef void (*host_tick_fn)();
typedef void (*host_kbd_fn)(uint8_t byte);
typedef void (*host_focus_fn)();
void host_set_tick_handler(host_tick_fn fn);
void host_set_kbd_handler(host_kbd_fn fn);
void host_set_focus_lost_handler(host_focus_fn fn);

// ---- input -----------------------------------------------------------------------

// Mouse in the game's 320 x 200 picture; buttons bit 0 left, bit 1 right.
// Returns the left button's state. Any output may be null.
int host_mouse_read(int *x, int *y, int *buttons);
// Whole units of motion since the last call; the fractions are kept.
void host_mouse_motion(int *dx, int *dy);
// 0 without a gamepad; else 1 with signed 16-bit axes and buttons bits 0 and 1.
int host_joy_read(int *x, int *y, int *buttons);

// The waits of the scripted keys (HCD_KEYS "@NAME=VALUE", "@NAME>=VALUE")
// ask the game: the probe gives NAME's value and returns true, or returns
// false for a name the game does not know (which ends the script). Until a
// probe is installed, waits hold.
typedef bool (*host_script_probe_fn)(const char *name, long *value);
void host_set_script_probe(host_script_probe_fn probe);

// ---- audio and workers -------------------------------------------------------------

void host_opl_write(int reg, int value);
void host_speaker(uint16_t divisor, bool on);  // divisor 0 stands for 65536

typedef void (*host_job_fn)(int index, void *context);
// Calls routine(i, context) for every i in 0..count-1 over the worker pool and
// the calling thread; returns when all have finished. Main thread only.
void host_parallel_for(int count, host_job_fn routine, void *context);

// ---- game files --------------------------------------------------------------

// Path of the game file `name` in the game folder: the exact name if it is
// there, else the first entry whose name matches ignoring case. With
// `allow_missing` the exact path is returned when nothing matches (the caller
// is about to create the file); otherwise null. Only regular files are found,
// and a name with a path separator, "." or ".." never is. Free with host_free.
char *host_game_path(const char *name, bool allow_missing);
// Sets the game folder that host_game_path searches (host_init does this).
void host_set_game_dir(const char *dir);
// The same look-up in any folder (used before the host starts).
char *host_path_lookup(const char *dir, const char *name, bool allow_missing);
void host_free(void *p);

// Hooks into the host layer for the tests and the benchmarks: a driven clock,
// the clock arithmetic on its own, and direct access to the audio and worker
// pieces. The game never calls these.
#pragma once

#include <cstdint>

// Replaces the SDL nanosecond clock by `now` (null restores it). While a
// driven clock is installed the pump never sleeps. Install it before
// host_init so that the tick clock starts on it.
void host_test_set_clock(uint64_t (*now)());

// Calls `hook` with the message of every host_fatal before it reports and
// exits (null: none). A hook that does not return (a fuzz target's longjmp
// back to its entry) takes the failure over; one that returns lets it go on.
void host_test_set_fatal_hook(void (*hook)(const char *message));

// Time of tick k (counted from 1) after the clock's start, in ns.
uint64_t host_tick_offset_ns(uint64_t k);
// Time, after the clock's start, of the first emulated vertical retrace that
// comes after `t` ns (the exact moment rounded down to whole ns, so the
// result can equal `t` when the retrace is less than 1 ns ahead).
uint64_t host_retrace_due_ns(uint64_t t);
// Timer ticks run since host_init; time of tick 0.
uint64_t host_ticks_run();
uint64_t host_clock_start();

// A pointer position in render coordinates (0..frame_w by 0..frame_w*3/4)
// as a point of the game's 320 x 200 picture.
void host_mouse_to_game(float mx, float my, int frame_w, int *x, int *y);

// Renders `frames` stereo frames (at most 512) of synthesiser and speaker
// sound into `out` without queueing them.
void host_audio_render(int16_t *out, int frames);
// One timer tick of sound, as the pump runs it.
void host_audio_for_one_tick();
// Bytes waiting in the audio stream; -1 without a stream.
int host_audio_queued();
// Bytes put into the audio stream since it was opened; -1 without a stream.
int64_t host_audio_put();
// Holds (or lets go) the audio device so that nothing drains the stream.
void host_audio_hold(bool hold);
// Empties the audio stream.
void host_audio_clear();
// Synthesiser and speaker back to their state at start.
void host_audio_reset();

// Stops the worker pool and lets the next host_parallel_for start it again as
// if the machine had `cores` logical cores (0: ask SDL).
void host_pool_restart(int cores);
// Worker threads running; -1 before the first use.
int host_pool_workers();

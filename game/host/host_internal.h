// State and routines shared by the files of the host module (host.cpp,
// host_input.cpp, host_audio.cpp, host_pool.cpp). Only these files include
// SDL; nothing outside the host module includes this header.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

#include "host/host.h"

extern SDL_Window *host_window;
extern SDL_Renderer *host_renderer;
extern int host_frame_w;            // width of the frame buffer; the picture is frame_w x frame_w*3/4
extern bool host_repaint;           // present even when the frame source has nothing new
extern uint64_t host_clock_start_ns;  // time of tick 0
extern host_kbd_fn host_kbd_handler;
extern host_focus_fn host_focus_lost_handler;

// Input (host_input.cpp).
void host_input_start();        // reads HCD_KEYS and arms HCD_KBD_LOG
void host_input_stop();         // closes the gamepad and the key log
void host_process_events();     // drains SDL's event queue
void host_keys_script_step();   // plays at most one due HCD_KEYS event

// Audio (host_audio.cpp).
void host_audio_start();        // resets the synthesiser, opens the stream
void host_audio_stop();
void host_audio_for_one_tick(); // renders and queues one timer tick of sound

// Worker pool (host_pool.cpp).
void host_pool_stop();
bool host_pool_on_worker();  // true on a worker thread of the pool
// A failure on a worker: recorded for the main thread, which reports it
// through host_fatal once the job is over; the worker never returns.
[[noreturn]] void host_pool_worker_failed(const char *text);

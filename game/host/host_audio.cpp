// Host audio: the AdLib chip (an OPL3 synthesiser) and the PC speaker (a
// square wave), rendered one timer tick at a time into an SDL audio stream of
// signed 16-bit stereo at 44100 Hz.
#include <cstdio>

#include "host/host_internal.h"
#include "host/host_test.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace {

constexpr int RATE = 44100;
constexpr double PIT_HZ = 1193182.0;
// Output frames per timer tick: 44100 / (1193182 / 8192) = 302.776...
constexpr double FRAMES_PER_TICK = RATE * 8192.0 / PIT_HZ;
constexpr int TICK_FRAMES_MAX = 512;
constexpr int BYTES_PER_FRAME = 4;
// Nothing more is queued while a quarter of a second is waiting.
constexpr int QUEUE_BOUND_BYTES = RATE * BYTES_PER_FRAME / 4;
// 50 ms of silence first, so that the device never starves at start.
constexpr int START_SILENCE_BYTES = RATE * BYTES_PER_FRAME / 20;
constexpr int SPEAKER_LEVEL = 5000;

opl3_chip opl;
SDL_AudioStream *audio;
double samples_per_tick_frac;
bool spk_on;
uint16_t spk_div;  // 0 stands for 65536
double spk_phase;  // 0..1
int64_t bytes_put;  // into the stream since it was opened

void stream_put(const void *data, int bytes) {
  if (SDL_PutAudioStreamData(audio, data, bytes)) bytes_put += bytes;
}

int16_t saturate(int v) { return int16_t(SDL_clamp(v, -32768, 32767)); }

void speaker_mix(int16_t *out, int frames) {
  double step = PIT_HZ / (spk_div ? spk_div : 65536) / RATE;
  for (int i = 0; i < frames; i++) {
    int level = spk_phase < 0.5 ? SPEAKER_LEVEL : -SPEAKER_LEVEL;
    out[2 * i] = saturate(out[2 * i] + level);
    out[2 * i + 1] = saturate(out[2 * i + 1] + level);
    spk_phase += step;
    spk_phase -= SDL_floor(spk_phase);
  }
}

}  // namespace

void host_audio_reset() {
  OPL3_Reset(&opl, RATE);
  samples_per_tick_frac = 0;
  spk_on = false;
  spk_div = 0;
  spk_phase = 0;
}

void host_audio_start() {
  host_audio_reset();
  if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
    fprintf(stderr, "audio unavailable: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec format = {SDL_AUDIO_S16, 2, RATE};
  audio = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format, nullptr, nullptr);
  if (!audio) {
    fprintf(stderr, "audio unavailable: %s\n", SDL_GetError());
    return;
  }
  SDL_ResumeAudioStreamDevice(audio);
  bytes_put = 0;
  static const uint8_t silence[START_SILENCE_BYTES] = {};
  stream_put(silence, sizeof silence);
}

void host_audio_stop() {
  if (audio) SDL_DestroyAudioStream(audio);
  audio = nullptr;
}

void host_audio_render(int16_t *out, int frames) {
  frames = SDL_clamp(frames, 0, TICK_FRAMES_MAX);
  OPL3_GenerateStream(&opl, out, uint32_t(frames));
  if (spk_on) speaker_mix(out, frames);
}

void host_audio_for_one_tick() {
  if (!audio) return;
  double n = FRAMES_PER_TICK + samples_per_tick_frac;
  int frames = int(n);
  samples_per_tick_frac = n - frames;
  if (SDL_GetAudioStreamQueued(audio) > QUEUE_BOUND_BYTES) return;
  frames = SDL_min(frames, TICK_FRAMES_MAX);
  int16_t buf[TICK_FRAMES_MAX * 2];
  host_audio_render(buf, frames);
  stream_put(buf, frames * BYTES_PER_FRAME);
}

int host_audio_queued() { return audio ? SDL_GetAudioStreamQueued(audio) : -1; }
int64_t host_audio_put() { return audio ? bytes_put : -1; }

void host_audio_hold(bool hold) {
  if (!audio) return;
  if (hold) SDL_PauseAudioStreamDevice(audio);
  else SDL_ResumeAudioStreamDevice(audio);
}

void host_audio_clear() {
  if (audio) SDL_ClearAudioStream(audio);
}

// Only the low 8 bits of the register reach the chip: the OPL3's second
// register bank stays out of reach, as on an AdLib card.
void host_opl_write(int reg, int value) { OPL3_WriteReg(&opl, uint16_t(reg & 0xFF), uint8_t(value)); }

void host_speaker(uint16_t divisor, bool on) {
  spk_div = divisor;
  spk_on = on;
}

// The game's sound requests.
#include "sound/api.h"

#include "dos/dos.h"
#include "dos/timer.h"
#include "flow/flow_files.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/driver.h"
#include "sound/sfx.h"

namespace {

constexpr int EFFECTS = 24;
// A code with the top bit set stops effect code & 0x7F instead of starting it.
constexpr uint8_t STOP_BIT = 0x80;
constexpr uint8_t SIREN_EFFECT = 20, SIREN_VARIANT_EFFECT = 23;
constexpr uint8_t SKID_EFFECT_A = 15, SKID_EFFECT_B = 16;
// An effect with this priority stops every other effect before it starts.
constexpr uint8_t STOP_OTHERS_PRIORITY = 0x7F;
constexpr uint16_t ENGINE_RPM_MAX = 1500;
constexpr uint16_t ENGINE_NOTE_BASE = 5888;
constexpr uint16_t ENGINE_NOTE_DAMAGED = 4864;  // four semitones lower
constexpr uint16_t ENGINE_DAMAGE_BIT = 0x20;
constexpr uint16_t STATE_MENU = 4, STATE_RACE = 5;

// sound_on is 1 only between snd_init and snd_shutdown.
bool sound_ready() { return ds_u8(ds::sound_on) == 1; }
bool music_allowed() { return sound_ready() && ds_u8(ds::music_off) == 0; }

// The voice effect n sounds on, or SND_NO_VOICE.
uint8_t effect_voice(uint8_t n) {
  uint8_t v = snd_u8(ds::sfx_voice, n);
  // Both directions must agree. A voice taken over by another effect leaves sfx_voice[n] pointing
  // at it, but voice_sfx then names the other effect.
  if (v == SND_NO_VOICE || snd_u8(ds::voice_sfx, v) != n) return SND_NO_VOICE;
  return v;
}

void stop_all_effects() {
  sfx_stop_all();
  for (int n = 0; n < EFFECTS; n++) snd_set_u8(ds::sfx_voice, n, SND_NO_VOICE);
}

void sfx_request(uint8_t code) {
  // Only codes 2 and 6 exactly still play in the chase view.
  bool always = code == 2 || code == 6;
  if (ds_u8(ds::sfx_off)) return;
  if (!always && ds_u8(ds::chase_view)) return;
  uint8_t n = code & 0x7F;
  if (n >= EFFECTS) return;
  if (n == SIREN_EFFECT && ds_u8(ds::siren_variant)) n = SIREN_VARIANT_EFFECT;
  if (code & STOP_BIT) {
    uint8_t v = snd_u8(ds::sfx_voice, n);
    if (v == SND_NO_VOICE) return;
    snd_set_u8(ds::sfx_voice, n, SND_NO_VOICE);
    // The voice is released only if it still plays this effect, so a voice that moved on to
    // another effect keeps it.
    if (snd_u8(ds::voice_sfx, v) == n) voice_release(v);
    return;
  }
  if (effect_voice(n) != SND_NO_VOICE) return;  // still sounding: no restart
  uint8_t priority = snd_u8(ds::sfx_prio, n);
  if (priority == STOP_OTHERS_PRIORITY) sfx_stop_all();
  // The result is stored even when it is SND_NO_VOICE, so a failed start leaves the effect marked
  // as not sounding.
  uint8_t v = sfx_start(snd_u16(ds::sfx_program, n), priority);
  snd_set_u8(ds::sfx_voice, n, v);
  if (v == SND_NO_VOICE) return;
  snd_set_u8(ds::voice_sfx, v, n);
  if (n == SKID_EFFECT_A || n == SKID_EFFECT_B) ds_set_u8(ds::skid_playing, 1);
}

// The title theme, when its file is there.
void play_theme() {
  // The probe file is opened only to learn that it exists and is closed at once. The running music
  // stops before the theme is loaded into the stage_part3 buffer.
  ds_copy_string(ds::path_0a9a_name, ds::theme_probe_name);
  int handle = dos_open_read(ds::path_0a9a);
  if (handle < 0) return;
  dos_close(handle);
  music_stop(0);
  ds_copy_string(ds::path_0a9a_name, ds::theme_file_name);
  file_load_far(ds::path_0a9a, ds_u32(ds::stage_part3_ptr));
  music_play(ds_u32(ds::stage_part3_ptr));
}

}  // namespace

void snd_init() {
  // Devices, music and timer are set up only on the first call. Later calls only set the flag
  // again. sound_device is then replaced by the device_id chosen by music_init.
  if (!ds_u8(ds::sound_on)) {
    int16_t device = ds_i16(ds::sound_device);
    sfx_init(device);
    music_init(device);
    ds_set_i16(ds::sound_device, ds_u8(ds::device_id));
    timer_install();
  }
  ds_set_u8(ds::sound_on, 1);
}

void snd_shutdown() {
  // The teardown runs only while sound is on, so calling this twice is harmless.
  if (ds_u8(ds::sound_on) == 1) {
    stop_all_effects();
    music_stop(0);
    timer_restore();
  }
  ds_set_u8(ds::sound_on, 0);
}

void sfx_play(uint8_t code) {
  if (!sound_ready()) return;
  // Code 0 stops every effect and clears their voice links.
  if (code == 0)
    stop_all_effects();
  else
    sfx_request(code);
}

void sfx_play_ax(uint8_t code) { sfx_play(code); }

int music_for_state(uint8_t station) {
  uint16_t state = ds_u16(ds::game_state);
  if (state == STATE_RACE) {
    // The speaker plays race music only with the effects off.
    bool device_free = ds_u16(ds::sfx_off) == 1 || ds_i16(ds::sound_device) != 0;
    if (!music_allowed() || !device_free) return 0;
    music_stop(0);
    ds_copy_string(ds::scene_path_tail, ds::radio_file_tail);
    // The station picks the file letter: station 2 gives 'C'. In the chase view the music is
    // loaded but not started. Only this path returns 1.
    ds_set_u8(ds::scene_path_letter, uint8_t('A' + station));
    file_load_far(ds::scene_path, ds_u32(ds::music_buf_ptr));
    if (!ds_u8(ds::chase_view)) music_play(ds_u32(ds::music_buf_ptr));
    return 1;
  }
  if (!music_allowed()) return 0;
  // The menu replays whatever the stage_part3 buffer holds. States 1, 2, 3 and 6 play the theme.
  if (state == STATE_MENU)
    music_play(ds_u32(ds::stage_part3_ptr));
  else if (state >= 1 && state <= 6)
    play_theme();
  return 0;
}

void music_play_theme() {
  if (music_allowed()) play_theme();
}

void engine_sound() {
  // The chase view leaves the engine note untouched. With the engine sound switched off, only its
  // voice is released.
  if (ds_u8(ds::chase_view)) return;
  if (ds_u8(ds::engine_sound_off)) {
    uint8_t v = effect_voice(SND_ENGINE_EFFECT);
    if (v != SND_NO_VOICE) voice_release(v);
    return;
  }
  if (sound_ready()) sfx_play(SND_ENGINE_EFFECT);
  uint16_t rpm = ds_u16(ds::engine_rpm);
  // Values of 1500 and above are stored back as 1500.
  if (rpm > ENGINE_RPM_MAX - 1) {
    rpm = ENGINE_RPM_MAX;
    ds_set_u16(ds::engine_rpm, rpm);
  }
  bool damaged = ds_u16(ds::car_damage) & ENGINE_DAMAGE_BIT;
  // Example: rpm 1000 undamaged gives 4000 + 5888 = 9888 = 0x26A0, and the mask below leaves
  // 0x2680. The note 0x26 goes in the high byte, and the fine-tune bits sit in the top of the low
  // byte.
  uint16_t word = uint16_t(4 * rpm + (damaged ? ENGINE_NOTE_DAMAGED : ENGINE_NOTE_BASE));
  uint8_t v = effect_voice(SND_ENGINE_EFFECT);
  // The note is written straight into the voice's note_word, with no back-end call.
  if (v != SND_NO_VOICE) snd_set_u16(ds::note_word, v, uint16_t(word & 0xFF80));
}

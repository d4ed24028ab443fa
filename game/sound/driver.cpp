// The sound driver's core: music sequencer, voices, frequencies, instrument
// bank and back-end selection.
#include "sound/driver.h"

#include "dos/dos.h"
#include "image/codeptr.h"
#include "image/ds_map.h"
#include "sound/adlib.h"
#include "sound/parked.h"
#include "sound/sfx.h"
#include "sound/speaker.h"

namespace {

// music_fade_step ignores only this bit. Any other mode bit makes it count.
constexpr uint8_t MODE_PLAYING = 0x10;
constexpr uint8_t MODE_FADE = 0x40;
// In this mode the next loop or stop-point event halts the music.
constexpr uint8_t MODE_STOP_AT_POINT = 0x80;
// A status byte with bit 7 set is the last event of a tick's group. The group's delay follows it.
constexpr uint8_t STATUS_LAST = 0x80;
constexpr uint8_t STATUS_END = 0xFC;
constexpr int CHANNELS = 16;

// The music's loop state, one entry per voice. The DOS driver kept it in
// four 3-entry tables at DS:C853..C86A, so a loop on a voice above 2 read and
// wrote its neighbours' state; here every voice of the voice table has its
// own, and a loop event on a voice number of 16 or more is ignored.
struct loop_state {
  // Repeats still to play; 0 means the loop has not started.
  int16_t count;
  // The offset just past the loop event. Loop-exit events jump here.
  uint16_t exit;
  // The offset just past the loop's n = 0 marker.
  uint16_t start;
  // The status byte saved at the marker. It is restored on each jump back, so the group-end test
  // uses the marker's bit.
  uint16_t status;
};
loop_state loops[SND_VOICES];

void set_flag(uint16_t var, uint8_t bits, bool on) {
  uint8_t v = ds_u8(var);
  ds_set_u8(var, on ? uint8_t(v | bits) : uint8_t(v & ~bits));
}

// An event handler stopped the music.
void music_halt() {
  // The stop request makes snd_tick save its position and return after the current event. Mode 0
  // ends any fade.
  ds_set_u8(ds::music_stop_req, 1);
  ds_set_u8(ds::music_mode, 0);
  music_notes_off();
}

// The music claims every voice that no stronger effect holds.
void music_claim_voices() {
  // Owners of 2 and above are effects. Those with a priority above the music's keep their voice,
  // and the rest are released. Voices with owner 0 or 1 are simply taken.
  for (int v = SND_VOICES - 1; v >= 0; v--) {
    uint8_t owner = snd_u8(ds::voice_owner, v);
    if (owner >= 2) {
      if (snd_u8(ds::voice_prio, v) > SND_MUSIC_PRIORITY) continue;
      voice_release(uint16_t(v));
    }
    snd_set_u8(ds::voice_owner, v, SND_OWNER_MUSIC);
    snd_set_u8(ds::voice_prio, v, SND_MUSIC_PRIORITY);
  }
}

// The delay behind an event group; advances *off past it.
uint16_t read_delay(uint16_t seg, uint16_t *off) {
  // A byte below 0x80 is the delay itself. Otherwise d's low 7 bits, e's bit 0 as bit 7 and e >> 1
  // as the high byte make the delay: d = 0x85 and e = 0x03 give 5 + 128 + 256 = 389 ticks.
  uint8_t d = seg_rd8(seg, (*off)++);
  if (!(d & 0x80)) return d;
  uint8_t e = seg_rd8(seg, (*off)++);
  return uint16_t((d & 0x7F) + ((e & 1) << 7) + ((e >> 1) << 8));
}

// A failed bank load: the file is closed and the tables are back at their
// defaults, so that the speaker starts from a clean state.
int instr_fail(int handle) {
  if (handle >= 0) dos_close(handle);
  snd_reset_tables();
  return 0;
}

// Reads one byte of INSTR.DAT into the first header byte (scratch until the
// header itself is read). False at the end of the file.
bool instr_read_byte(int handle, uint8_t *byte) {
  // bank_map serves as scratch here. Its first bytes are overwritten by the header read later.
  if (dos_read(ds_far(ds::bank_map), 1, handle) != 1) return false;
  *byte = ds_u8(ds::bank_map);
  return true;
}

bool instr_read_word(int handle, uint16_t *word) {
  if (dos_read(ds_far(ds::bank_map), 2, handle) != 2) return false;
  *word = ds_u16(ds::bank_map);
  return true;
}

}  // namespace

bool snd_device_wants_adlib(int16_t device) {
  // Bit 0x80, or device 1, 2 or 4, asks for the OPL back-end.
  return (device & 0x80) || device == 1 || device == 2 || device == 4;
}

void snd_nop() {}

void snd_backend(uint16_t cell, uint16_t voice, uint16_t word, uint16_t arg) {
  // The cell holds a code offset. An offset that resolves to no routine makes the call do nothing.
  // voice2 is always 2 * voice, the word index of the voice's tables.
  snd_backend_fn fn = snd_routine_as<snd_backend_fn>(ds_u16(cell));
  if (fn) fn(voice, uint16_t(2 * voice), word, arg);
}

void snd_forced_note_off(uint16_t voice, uint16_t word) {
  uint8_t saved = ds_u8(ds::force_off);
  ds_set_u8(ds::force_off, 1);
  snd_backend(ds::rt_note_off, voice, word, 0);
  ds_set_u8(ds::force_off, saved);
}

// ---- initialisation ------------------------------------------------------------

void snd_reset_tables() {
  // The header is zeroed, and the volume table and the bytes after it are restored from
  // snd_defaults.
  for (uint16_t i = 0; i < SND_BANK_HEADER; i++) snd_set_u8(ds::bank_map, i, 0);
  for (uint16_t i = 0; i < SND_DEFAULT_BYTES; i++)
    snd_set_u8(ds::bank_volume, i, snd_u8(ds::snd_defaults, i));
}

void snd_select_routines(uint8_t set) {
  // Each back-end entry is copied from the chosen set into the rt_ cells that snd_backend and the
  // event handlers call, along with that back-end's frequency tables.
  ds_set_u8(ds::device_id, snd_u8(ds::set_device_ids, set));
  ds_set_u16(ds::rt_note_on, snd_u16(ds::set_note_on, set));
  ds_set_u16(ds::rt_note_off, snd_u16(ds::set_note_off, set));
  ds_set_u16(ds::rt_program, snd_u16(ds::set_program, set));
  ds_set_u16(ds::rt_all_off, snd_u16(ds::set_all_off, set));
  ds_set_u16(ds::rt_set_freq, snd_u16(ds::set_set_freq, set));
  ds_set_u16(ds::freq_table, snd_u16(ds::set_freq_tables, set));
  ds_set_u16(ds::freq_step, snd_u16(ds::set_step_tables, set));
  if (ds_u8(ds::device_id) != SND_DEVICE_ADLIB) return;
  // Prime the percussion with a silent snare, then release its bit.
  adlib_note_on(9, 18, 0x2600, 0);
  uint8_t d = snd_u8(ds::drum_instr, 38 - 36);
  if (d < 11) adlib_drum_off(d);
}

void music_init(int16_t device) {
  // Loop state, slide and vibrato are cleared, and the music is inactive until music_play.
  for (loop_state &loop : loops) loop = {};  // empty, as the image's tables start
  snd_set_u16(ds::sfx_slide, 0, 0);
  snd_set_u16(ds::vib_delta, 0, 0);
  ds_set_u8(ds::drv_active, 0);
  snd_reset_tables();
  bool adlib = false;
  if (snd_device_wants_adlib(device)) {
    adlib_detect_reset();
    // The OPL back-end is chosen only if the device asks for it and the bank loads. Otherwise the
    // speaker is used.
    adlib = adlib_load_bank() != 0;
  }
  if (adlib) {
    snd_select_routines(SND_SET_ADLIB);
  } else {
    // The speaker gets a permanent slight vibrato on the music voices.
    snd_set_u16(ds::vib_period, 0, 12);
    snd_set_u16(ds::vib_delta, 0, 1);
    spk_pit_mode();
    snd_select_routines(SND_SET_SPEAKER);
  }
  // Only the enable bit is set here. drv_active gets its music bit from music_play.
  set_flag(ds::drv_enable, SND_MUSIC_BIT, true);
}

int instr_load(uint16_t section) {
  // The old bank's segment is freed first, so a failed load leaves no bank at all.
  uint16_t old = ds_u16(uint16_t(ds::bank_ptr + 2));
  if (old) {
    dos21_free(old);
    ds_set_u32(ds::bank_ptr, 0);
  }
  int handle = dos_open_read(ds::instr_file_name);
  if (handle < 0) return 0;
  uint16_t length;
  if (!instr_read_word(handle, &length)) return instr_fail(handle);
  // Each section starts with a length word. Sections before the wanted one are skipped by seeking
  // that far from the current position, and a zero length ends the search as a failure.
  for (uint16_t s = 0; s < section; s++) {
    if (length == 0 || dos21_lseek(handle, length, 1) < 0) return instr_fail(handle);
    if (!instr_read_word(handle, &length)) return instr_fail(handle);
  }
  // The name, up to and including its zero byte; a file that ends first is
  // not a bank.
  uint8_t c;
  do {
    if (!instr_read_byte(handle, &c)) return instr_fail(handle);
  } while (c != 0);
  if (dos_read(ds_far(ds::bank_map), SND_BANK_HEADER, handle) != SND_BANK_HEADER)
    return instr_fail(handle);
  // Count and size are read as signed bytes. Example: 40 records of 9 bytes make 360 bytes and
  // (360 >> 4) + 1 = 23 paragraphs. A product of zero or less fails.
  int32_t bytes = int32_t(ds_i8(ds::bank_count)) * ds_i8(ds::bank_size);
  if (bytes <= 0) return instr_fail(handle);
  int err;
  uint16_t seg = dos21_alloc(uint16_t((bytes >> 4) + 1), &err);
  if (!seg) return instr_fail(handle);
  // A short read frees the new segment so that nothing leaks.
  if (dos_read(far_make(seg, 0), uint16_t(bytes), handle) != uint16_t(bytes)) {
    dos21_free(seg);
    return instr_fail(handle);
  }
  ds_set_u16(ds::bank_ptr, 0);
  ds_set_u16(uint16_t(ds::bank_ptr + 2), seg);
  dos_close(handle);
  return 1;
}

// ---- music ---------------------------------------------------------------------

void music_play(uint32_t far_ptr) {
  music_notes_off();
  if (!far_ptr) return;
  // The first two bytes of the music data are skipped. A wait of 1 makes the very next tick play
  // the first group.
  ds_set_u16(ds::music_pos, uint16_t(far_off(far_ptr) + 2));
  ds_set_u16(ds::music_seg, far_seg(far_ptr));
  ds_set_u8(ds::music_mode, MODE_PLAYING);
  ds_set_i8(ds::music_volume, 0);
  ds_set_i16(ds::music_wait, 1);
  ds_set_u8(ds::music_stop_req, 0);
  music_claim_voices();
  // Playback starts only if music is enabled. Otherwise the state is prepared but stays idle.
  if (ds_u8(ds::drv_enable) & SND_MUSIC_BIT) set_flag(ds::drv_active, SND_MUSIC_BIT, true);
}

void music_stop(uint16_t n) {
  // 0 stops at once. 128 and above stops at the next loop or stop-point event. 1..127 fades with
  // rate n & 0x0F and keeps the mode's high nibble: n = 3 with mode 0x10 gives 0x53.
  if (n == 0) {
    set_flag(ds::drv_active, SND_MUSIC_BIT, false);
    music_notes_off();
  } else if (n >= 128) {
    ds_set_u8(ds::music_mode, MODE_STOP_AT_POINT);
  } else {
    uint8_t mode = ds_u8(ds::music_mode);
    ds_set_u8(ds::music_mode, uint8_t((mode & 0xF0) | (n & 0x0F) | MODE_FADE));
  }
}

void music_notes_off() {
  set_flag(ds::drv_active, SND_MUSIC_BIT, false);
  for (int ch = CHANNELS - 1; ch >= 0; ch--) {
    uint8_t v = snd_u8(ds::chan_voice, ch);
    // Only voices that the music owns are keyed off. Voices held by effects keep sounding.
    if (v >= SND_VOICES || snd_u8(ds::voice_owner, v) != SND_OWNER_MUSIC) continue;
    snd_forced_note_off(v, snd_u16(ds::note_word, v));
    snd_set_u8(ds::voice_owner, v, 0);
    snd_set_u8(ds::voice_prio, v, 0);
  }
}

// ---- voices --------------------------------------------------------------------

void voice_release(uint16_t voice) {
  if (voice >= SND_VOICES) return;
  uint8_t owner = snd_u8(ds::voice_owner, voice);
  // Only effect voices are released. Owner k belongs to effect slot k - 1, whose voice and program
  // counter are cleared.
  if (owner < 2) return;
  snd_set_u8(ds::voice_sfx, voice, 0);
  snd_set_u8(ds::sfx_slot_voice, owner - 1u, 0xFF);
  snd_set_u16(ds::sfx_pc, owner - 1u, 0);
  snd_forced_note_off(voice, uint16_t(snd_u8(ds::voice_note, voice) << 8));
  snd_set_u8(ds::voice_prio, voice, 0);
  snd_set_u16(ds::note_word, voice, 0);
  snd_set_u8(ds::voice_note, voice, 0);
  snd_set_u8(ds::voice_owner, voice, 0);
  // The effect bit of drv_active is cleared whatever other effects are running.
  set_flag(ds::drv_active, SND_SFX_BIT, false);
}

int voice_alloc_check(uint16_t voice, uint8_t note, uint8_t priority) {
  // Returns 0 to let the note play and 1 to refuse it. Owners 2 and 3 always play and only mark
  // the voice as hit this tick.
  uint8_t owner = ds_u8(ds::cur_owner);
  if (owner == 2 || owner == 3) {
    snd_set_u8(ds::voice_hit, voice, 1);
    return 0;
  }
  if (priority < snd_u8(ds::voice_prio, voice)) return 1;
  if (snd_u8(ds::voice_owner, voice) >= 2) voice_release(voice);
  snd_set_u8(ds::voice_owner, voice, SND_OWNER_MUSIC);
  snd_set_u8(ds::voice_prio, voice, SND_MUSIC_PRIORITY);
  // Within one tick the highest note wins a voice.
  if (ds_u8(ds::device_id) == 0x80 || !snd_u8(ds::voice_hit, voice) ||
      note > snd_u8(ds::voice_note, voice)) {
    snd_set_u8(ds::voice_hit, voice, 1);
    return 0;
  }
  return 1;
}

uint16_t note_fold(uint16_t word, uint16_t range, uint16_t voice2) {
  int note = int8_t(word >> 8);
  // range holds the signed upper bound in its high byte and the lower bound in its low byte.
  // Example: note 100 with upper 95 folds to 88.
  int upper = int8_t(range >> 8), lower = int8_t(range & 0xFF);
  while (note > upper) note -= 12;
  while (note < lower) note += 12;
  uint16_t folded = uint16_t((uint8_t(note) << 8) | (word & 0xFF));
  // The folded word is also stored at note_word + voice2, the voice's word.
  ds_set_u16(uint16_t(ds::note_word + voice2), folded);
  return folded;
}

uint16_t freq_lookup(uint16_t *word) {
  uint8_t note = uint8_t(*word >> 8);
  // Example: note 38 gives octave 3 and semitone 2. A low byte of 0x80 adds 8 steps of that
  // semitone's step size to its base frequency.
  uint8_t q = note / 12, s = note % 12;
  uint16_t f = ds_u16(uint16_t(ds_u16(ds::freq_table) + 2 * s));
  uint16_t step = ds_u16(uint16_t(ds_u16(ds::freq_step) + 2 * s));
  f = uint16_t(f + (uint8_t(*word) >> 4) * step);
  *word = uint16_t((q << 8) | q);
  return f;
}

// ---- the tick ------------------------------------------------------------------

namespace {

void call_tick_routine(uint16_t cell) {
  snd_routine_fn fn = snd_routine_as<snd_routine_fn>(ds_u16(cell));
  if (fn) fn();
}

// One fade step; false when the fade ended the music.
bool music_fade_step() {
  uint8_t mode = ds_u8(ds::music_mode);
  // Mode 0 or MODE_PLAYING alone means there is no fade.
  if (!(mode & 0xEF)) return true;
  int8_t count = int8_t(ds_i8(ds::fade_count) - 1);
  if (count < 0) {
    // The counter reloads from the mode's low nibble, so rate n lowers the volume one step every n
    // + 1 ticks. A full fade takes 127 steps. Stop-at-point mode counts but never changes the
    // volume.
    count = int8_t(mode & 0x0F);
    if (!(mode & MODE_STOP_AT_POINT)) {
      int8_t volume = int8_t(ds_i8(ds::music_volume) - 1);
      ds_set_i8(ds::music_volume, volume);
      if (volume <= -127) {
        ds_set_i8(ds::fade_count, count);
        music_halt();
        return false;
      }
    }
  }
  ds_set_i8(ds::fade_count, count);
  return true;
}

}  // namespace

void snd_tick(int) {
  // Effects are modulated and stepped on every tick, even when no music plays.
  for (int v = 0; v < SND_VOICES; v++) snd_set_u8(ds::voice_hit, v, 0);
  call_tick_routine(ds::rt_sfx_modulate);
  call_tick_routine(ds::rt_sfx_step);
  if (!(ds_u8(ds::drv_enable) & SND_MUSIC_BIT) || !(ds_u8(ds::drv_active) & SND_MUSIC_BIT)) return;
  if (!music_fade_step()) return;
  int16_t wait = int16_t(ds_i16(ds::music_wait) - 1);
  ds_set_i16(ds::music_wait, wait);
  if (wait > 0) return;

  uint16_t seg = ds_u16(ds::music_seg);
  uint16_t off = ds_u16(ds::music_pos);
  int events = 0;
  do {
    if (++events > SND_MAX_EVENTS_PER_TICK) {
      // This block never advances time: stop it rather than hang the game.
      ds_set_u16(ds::music_pos, off);
      music_halt();
      return;
    }
    uint8_t status = seg_rd8(seg, off);
    ds_set_u8(ds::music_status, status);
    // Bits 4..6 of the status byte choose the event type, and the low nibble is a channel that
    // chan_voice maps to a voice.
    uint8_t type = (status >> 4) & 7;
    uint8_t voice = snd_u8(ds::chan_voice, status & 0x0F);
    ds_set_u16(ds::cur_voice, voice);
    uint16_t handler = snd_u16(ds::ev_handlers, type);
    ds_set_u16(ds::cur_handler, handler);
    // The second byte becomes data's high byte and bytes 2..3 become arg. next skips the event's
    // type-specific length.
    uint16_t data = uint16_t((seg_rd8(seg, uint16_t(off + 1)) << 8) | 4);
    uint16_t arg = seg_rd16(seg, uint16_t(off + 2));
    uint16_t next = uint16_t(off + snd_u8(ds::ev_length, type));
    mus_event_fn fn = snd_routine_as<mus_event_fn>(handler);
    // A handler may return an offset other than next, as loop events do. Events without a handler
    // are skipped.
    off = fn ? fn(voice, uint16_t(2 * voice), data, arg, next) : next;
    if (ds_u8(ds::music_stop_req) & 1) {
      ds_set_u16(ds::music_pos, off);
      return;
    }
  } while (!(ds_u8(ds::music_status) & STATUS_LAST));
  ds_set_i16(ds::music_wait, int16_t(read_delay(seg, &off)));
  ds_set_u16(ds::music_pos, off);
}

// ---- event handlers ------------------------------------------------------------

uint16_t mus_ev_note_off(uint16_t voice, uint16_t, uint16_t data, uint16_t, uint16_t next) {
  // Only voices below 14 play music notes. The low byte of data is dropped.
  if (voice < 14) snd_backend(ds::rt_note_off, voice, uint16_t(data & 0xFF00), 0);
  return next;
}

uint16_t mus_ev_note_on(uint16_t voice, uint16_t voice2, uint16_t data, uint16_t arg, uint16_t next) {
  if (voice >= 14) return next;
  uint8_t velocity = uint8_t(arg);
  if (velocity == 0) return mus_ev_note_off(voice, voice2, data, arg, next);
  ds_set_u8(ds::cur_owner, SND_OWNER_MUSIC);
  // Example: bank volume -10, velocity 100 and music volume -20 give 90 and then 70. During a deep
  // fade a note still gets level 1, not 0.
  int level = int8_t(snd_u8(ds::bank_volume, snd_u8(ds::voice_program, voice))) + velocity;
  if (level < 0) level = 0;
  if (level > 127) level = 127;
  level += ds_i8(ds::music_volume);
  if (level < 0) level = 1;
  if (level >= 127) level = 127;
  // The high byte carries the music's priority for voice_alloc_check.
  snd_backend(ds::rt_note_on, voice, uint16_t(data & 0xFF00),
              uint16_t((SND_MUSIC_PRIORITY << 8) + level));
  return next;
}

uint16_t mus_ev_program(uint16_t voice, uint16_t, uint16_t data, uint16_t, uint16_t next) {
  if (voice >= 14) return next;
  // The program is recorded even if the back-end ignores it for that voice.
  snd_set_u8(ds::voice_program, voice, uint8_t(data >> 8));
  snd_backend(ds::rt_program, voice, uint16_t(data & 0xFF00), 0);
  return next;
}

uint16_t mus_ev_loop(uint16_t voice, uint16_t, uint16_t data, uint16_t, uint16_t next) {
  if (ds_u8(ds::music_mode) & MODE_STOP_AT_POINT) {
    music_halt();
    return next;
  }
  if (voice >= SND_VOICES) return next;  // no such voice: the event is ignored
  loop_state &loop = loops[voice];
  uint8_t n = uint8_t(data >> 8);
  // n = 0 marks the loop start and saves its status byte.
  if (n == 0) {
    loop.start = next;
    loop.status = ds_u8(ds::music_status);
    return next;
  }
  int16_t count = loop.count;
  // On the first arrival count becomes n and the exit is recorded. An arrival with count 1 resets
  // it and continues. So n = 3 jumps back on the first two arrivals and plays the body three
  // times.
  if (count == 0 && loop.start != 0) {
    count = int8_t(n);
    loop.exit = next;
  } else if (count == 1) {
    loop.count = 0;
    return next;
  }
  ds_set_u8(ds::music_status, uint8_t(loop.status));
  loop.count = int16_t(uint16_t(count) - 1);
  return loop.start;
}

uint16_t mus_ev_loop_exit(uint16_t voice, uint16_t, uint16_t, uint16_t, uint16_t next) {
  if (voice >= SND_VOICES) return next;  // no such voice: the event is ignored
  uint16_t exit = loops[voice].exit;
  // The recorded exit keeps its value until another loop's first arrival replaces it. Before any
  // loop it is 0, and the event just continues.
  return exit ? exit : next;
}

uint16_t mus_ev_stop_point(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t next) {
  // A stop point halts the music only when music_stop asked to stop there.
  if (ds_u8(ds::music_mode) & MODE_STOP_AT_POINT) music_halt();
  return next;
}

uint16_t mus_ev_hook(uint16_t voice, uint16_t, uint16_t data, uint16_t arg, uint16_t next) {
  // The back-end hook gets data and arg unchanged, low byte included.
  snd_backend(ds::rt_hook, voice, data, arg);
  return next;
}

uint16_t mus_ev_end(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t next) {
  // Only the status byte 0xFC halts. Other groups that reach this handler continue.
  if (ds_u8(ds::music_status) == STATUS_END) music_halt();
  return next;
}

// ---- the registry --------------------------------------------------------------

namespace {

// Pairs a code offset with the routine and its call kind, so that the offsets held in the driver's
// cells resolve to callable routines.
struct snd_codeptr {
  uint16_t offset;
  codeptr_fn routine;
  codeptr_kind kind;
};

template <typename F>
snd_codeptr entry(uint16_t offset, F *fn) {
  // The kind is taken from the function's type, so each offset is called only through a matching
  // signature.
  return {offset, reinterpret_cast<codeptr_fn>(fn), codeptr_kind_of<F>()};
}

}  // namespace

void sound_register_codeptrs() {
  static const snd_codeptr list[] = {
      entry(0x03D5, snd_nop),          entry(0x03D6, snd_tick),
      entry(0x0B92, spk_note_on),      entry(0x0C15, tandy_note_on),
      entry(0x0A59, cms_note_on),      entry(0x07DF, adlib_note_on),
      entry(0x064F, mpu_note_on),      entry(0x0BDE, spk_note_off),
      entry(0x0CA0, tandy_note_off),   entry(0x0B16, cms_note_off),
      entry(0x08C1, adlib_note_off),   entry(0x0703, mpu_note_off),
      entry(0x09A1, adlib_program),    entry(0x0637, mpu_program),
      entry(0x0C0E, spk_all_off),      entry(0x0CD1, tandy_all_off),
      entry(0x0B5F, cms_reset),        entry(0x09C2, adlib_all_off),
      entry(0x0787, mpu_all_off),      entry(0x0BC9, spk_set_freq),
      entry(0x0C66, tandy_set_freq),   entry(0x0ABF, cms_set_freq),
      entry(0x0884, adlib_set_freq),   entry(0x06A3, mpu_set_freq),
      entry(0x0E55, sfx_step),         entry(0x0D1C, sfx_modulate),
      entry(0x04DE, mus_ev_note_off),  entry(0x04E8, mus_ev_note_on),
      entry(0x0536, mus_ev_loop),      entry(0x0591, mus_ev_stop_point),
      entry(0x05A6, mus_ev_program),   entry(0x05B4, mus_ev_loop_exit),
      entry(0x05BF, mus_ev_hook),      entry(0x05CA, mus_ev_end),
      entry(0x0EAB, sfx_op_slide),     entry(0x0EBE, sfx_op_slide_off),
      entry(0x0EC5, sfx_op_vibrato),   entry(0x0EDF, sfx_op_vibrato_off),
      entry(0x0EEA, sfx_op_wait),      entry(0x0EF4, sfx_op_note),
      entry(0x0F70, sfx_op_loop_start), entry(0x0F3E, sfx_op_loop_end),
      entry(0x0F78, sfx_op_end),       entry(0x0F8D, sfx_slot_reset),
      entry(0x0FB1, sfx_op_program),   entry(0x0FCB, sfx_op_goto_engine),
  };
  // Each routine is registered under its offset in CODESEG_SOUND. snd_backend and
  // call_tick_routine do nothing for a cell whose offset resolves to no routine.
  for (const snd_codeptr &e : list)
    codeptr_register(codeptr_key(CODESEG_SOUND, e.offset), e.routine, e.kind);
}

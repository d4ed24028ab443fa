// The driver's code pointers: every pointer the sample image stores
// resolves to a routine of the right kind, and the back-ends the game never
// selects stay silent.
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "image/codeptr.h"
#include "image/ds_map.h"
#include "sound/adlib.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound/parked.h"
#include "sound/sfx.h"
#include "sound/speaker.h"
#include "sound_fixture.h"

namespace {

using SoundRegistry = SoundTest;

// A table of pointer cells whose pointers the driver calls as routines of
// kind F; snd_nop (never called) may stand in the back-end tables.
template <typename F>
struct cell_table {
  const char *what;
  uint16_t base;
  int count;
  std::vector<F *> routines;  // the routines the cells may name
  bool nop_allowed;
  bool each_once;  // every routine of the list appears exactly once
};

// Checks every cell through the registry, which compares the kind too.
template <typename F>
void check_cells(const cell_table<F> &t) {
  SCOPED_TRACE(t.what);
  std::set<F *> seen;
  for (int i = 0; i < t.count; i++) {
    uint16_t pointer = ds_u16(uint16_t(t.base + 2 * i));
    ASSERT_TRUE(codeptr_known(CODESEG_SOUND, pointer)) << "entry " << i;
    if (t.nop_allowed && codeptr_is(CODESEG_SOUND, pointer, snd_nop)) continue;
    auto it = std::find_if(t.routines.begin(), t.routines.end(),
                           [&](F *r) { return codeptr_is(CODESEG_SOUND, pointer, r); });
    EXPECT_NE(it, t.routines.end()) << "entry " << i << " names 1ACE:" << std::hex << pointer;
    if (it != t.routines.end()) seen.insert(*it);
  }
  if (t.each_once) {
    EXPECT_EQ(seen, std::set<F *>(t.routines.begin(), t.routines.end()));
  }
}

using backend = void(uint16_t, uint16_t, uint16_t, uint16_t);
using event_handler = uint16_t(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t);
using effect_op = uint16_t(uint16_t, uint16_t, uint16_t);

TEST_F(SoundRegistry, EveryStoredPointerResolvesToARoutineOfItsKind) {
  const std::vector<backend *> backend_any = {
      spk_note_on,   spk_note_off,   spk_set_freq,   spk_all_off,    adlib_note_on,  adlib_note_off,
      adlib_program, adlib_set_freq, adlib_all_off,  tandy_note_on,  tandy_note_off, tandy_all_off,
      tandy_set_freq, cms_note_on,   cms_note_off,   cms_reset,      cms_set_freq,   mpu_note_on,
      mpu_note_off,  mpu_program,    mpu_all_off,    mpu_set_freq};
  const cell_table<backend> backends[] = {
      {"note on", ds::set_note_on, 5, {spk_note_on, tandy_note_on, cms_note_on, adlib_note_on, mpu_note_on},
       false, false},
      {"note off", ds::set_note_off, 5,
       {spk_note_off, tandy_note_off, cms_note_off, adlib_note_off, mpu_note_off}, false, false},
      {"program", ds::set_program, 5, {adlib_program, mpu_program}, true, false},
      {"all off", ds::set_all_off, 5, {spk_all_off, tandy_all_off, cms_reset, adlib_all_off, mpu_all_off},
       false, false},
      {"set frequency", ds::set_set_freq, 5,
       {spk_set_freq, tandy_set_freq, cms_set_freq, adlib_set_freq, mpu_set_freq}, false, false},
      {"hook", ds::rt_hook, 1, backend_any, true, false},
  };
  for (const auto &t : backends) check_cells(t);
  check_cells(cell_table<void()>{"tick routines", ds::rt_sfx_step, 2, {sfx_step, sfx_modulate}, false, true});
  check_cells(cell_table<event_handler>{"event handlers", ds::ev_handlers, 8,
                                        {mus_ev_note_off, mus_ev_note_on, mus_ev_program, mus_ev_loop,
                                         mus_ev_loop_exit, mus_ev_stop_point, mus_ev_hook, mus_ev_end},
                                        false, true});
  check_cells(cell_table<effect_op>{
      "effect opcodes", uint16_t(ds::sfx_op_table + 2), 12,
      {sfx_op_note, sfx_op_wait, sfx_op_program, sfx_op_slide, sfx_op_slide_off, sfx_op_vibrato,
       sfx_op_vibrato_off, sfx_op_loop_start, sfx_op_loop_end, sfx_op_end, sfx_slot_reset, sfx_op_goto_engine},
      false, true});
  // The two sets the game uses: speaker and AdLib, with their own tables.
  EXPECT_TRUE(codeptr_is(CODESEG_SOUND, ds_u16(uint16_t(ds::set_note_on + 0)), spk_note_on));
  EXPECT_TRUE(codeptr_is(CODESEG_SOUND, ds_u16(uint16_t(ds::set_note_on + 6)), adlib_note_on));
  EXPECT_NE(ds_u16(ds::set_freq_tables), ds_u16(uint16_t(ds::set_freq_tables + 6)));
}

// A damaged image whose driver table names a routine of another kind ends
// the program with the pointer named; the routine is never called.
struct wrong_kind_row {
  const char *what;
  uint16_t cell;        // the pointer cell overwritten
  uint16_t pointer;     // the routine of another kind it now names
  bool music;           // reached by playing music (else by the tick alone)
};

TEST_F(SoundRegistry, APointerToARoutineOfAnotherKindIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const wrong_kind_row rows[] = {
      {"an effect opcode as the note-on event", uint16_t(ds::ev_handlers + 2 * 1), 0x0EF4, true},
      {"a back-end as the loop event", uint16_t(ds::ev_handlers + 2 * 3), 0x07DF, true},
      {"the driver's tick as the effect step", ds::rt_sfx_step, 0x03D6, false},
      {"an event handler as the note-on back-end", ds::rt_note_on, 0x04E8, true},
  };
  for (const wrong_kind_row &r : rows) {
    SCOPED_TRACE(r.what);
    char message[96];
    snprintf(message, sizeof message,
             "fatal: call through near code pointer 1ACE:%04X to a routine of another kind\n", r.pointer);
    EXPECT_EXIT(
        {
          start(4);
          ds_set_u16(r.cell, r.pointer);
          if (r.music) {
            music_play(music_block(music_bytes()
                                       .ev(EV_LOOP, 0, 0, 0, false)
                                       .ev(EV_ON, 0, 60, 100, true)
                                       .delay(2)
                                       .ev(EV_LOOP, 0, 2, 0, true)
                                       .delay(50)
                                       .b));
          }
          ticks(20);
          exit(0);
        },
        testing::ExitedWithCode(3), message);
  }
}

TEST_F(SoundRegistry, TheFortySixRoutinesAreRegistered) {
  const uint16_t offsets[] = {
      0x03D5, 0x03D6, 0x0B92, 0x0C15, 0x0A59, 0x07DF, 0x064F, 0x0BDE, 0x0CA0, 0x0B16, 0x08C1, 0x0703,
      0x09A1, 0x0637, 0x0C0E, 0x0CD1, 0x0B5F, 0x09C2, 0x0787, 0x0BC9, 0x0C66, 0x0ABF, 0x0884, 0x06A3,
      0x0E55, 0x0D1C, 0x04DE, 0x04E8, 0x0536, 0x0591, 0x05A6, 0x05B4, 0x05BF, 0x05CA, 0x0EAB, 0x0EBE,
      0x0EC5, 0x0EDF, 0x0EEA, 0x0EF4, 0x0F70, 0x0F3E, 0x0F78, 0x0F8D, 0x0FB1, 0x0FCB};
  for (uint16_t off : offsets) EXPECT_TRUE(codeptr_known(CODESEG_SOUND, off)) << std::hex << off;
  EXPECT_EQ(codeptr_count(), 46);
  EXPECT_TRUE(codeptr_is(CODESEG_SOUND, 0x03D6, snd_tick));
  EXPECT_EQ(codeptr_lookup_as<void(int)>(CODESEG_SOUND, 0x03D6), snd_tick);
}

TEST_F(SoundRegistry, BackEndsNeverSelectedStaySilent) {
  start(4);
  for (uint8_t set : {1, 2, 4}) {
    SCOPED_TRACE(int(set));
    snd_select_routines(set);
    rec.opl.clear();
    rec.spk.clear();
    music_play(music_block(music_bytes()
                               .ev(EV_PROGRAM, 0, 3, 0, false)
                               .ev(EV_ON, 0, 60, 100, false)
                               .ev(EV_ON, 9, 36, 100, true)
                               .delay(3)
                               .ev(EV_OFF, 0, 60, 0, true)
                               .delay(50)
                               .b));
    sfx_play(14);
    ticks(20);
    music_stop(0);
    sfx_play(0);
    EXPECT_TRUE(rec.opl.empty());
    EXPECT_TRUE(rec.spk.empty());
  }
}

}  // namespace

// The driver's code pointers: every pointer the sample image stores
// resolves to a routine of the right kind, and the back-ends the game never
// selects stay silent.
#include <set>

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

template <typename F>
codeptr_fn fn(F *f) {
  return reinterpret_cast<codeptr_fn>(f);
}

codeptr_fn at(uint16_t cell) {
  EXPECT_TRUE(codeptr_known(CODESEG_SOUND, ds_u16(cell))) << std::hex << cell;
  return codeptr_known(CODESEG_SOUND, ds_u16(cell)) ? codeptr_lookup_near(CODESEG_SOUND, ds_u16(cell))
                                                   : nullptr;
}

struct cell_table {
  const char *what;
  uint16_t base;
  int count;
  std::set<codeptr_fn> kinds;
  bool each_once;  // every routine of the kind appears exactly once
};

TEST_F(SoundRegistry, EveryStoredPointerResolvesToARoutineOfItsKind) {
  const std::set<codeptr_fn> backend_any = {
      fn(snd_nop),       fn(spk_note_on),    fn(spk_note_off),   fn(spk_set_freq),  fn(spk_all_off),
      fn(adlib_note_on), fn(adlib_note_off), fn(adlib_program),  fn(adlib_set_freq), fn(adlib_all_off),
      fn(tandy_note_on), fn(tandy_note_off), fn(tandy_all_off),  fn(tandy_set_freq), fn(cms_note_on),
      fn(cms_note_off),  fn(cms_reset),      fn(cms_set_freq),   fn(mpu_note_on),    fn(mpu_note_off),
      fn(mpu_program),   fn(mpu_all_off),    fn(mpu_set_freq)};
  const cell_table tables[] = {
      {"note on", ds::set_note_on, 5,
       {fn(spk_note_on), fn(tandy_note_on), fn(cms_note_on), fn(adlib_note_on), fn(mpu_note_on)}, false},
      {"note off", ds::set_note_off, 5,
       {fn(spk_note_off), fn(tandy_note_off), fn(cms_note_off), fn(adlib_note_off), fn(mpu_note_off)}, false},
      {"program", ds::set_program, 5, {fn(snd_nop), fn(adlib_program), fn(mpu_program)}, false},
      {"all off", ds::set_all_off, 5,
       {fn(spk_all_off), fn(tandy_all_off), fn(cms_reset), fn(adlib_all_off), fn(mpu_all_off)}, false},
      {"set frequency", ds::set_set_freq, 5,
       {fn(spk_set_freq), fn(tandy_set_freq), fn(cms_set_freq), fn(adlib_set_freq), fn(mpu_set_freq)}, false},
      {"hook", ds::rt_hook, 1, backend_any, false},
      {"tick routines", ds::rt_sfx_step, 2, {fn(sfx_step), fn(sfx_modulate)}, true},
      {"event handlers", ds::ev_handlers, 8,
       {fn(mus_ev_note_off), fn(mus_ev_note_on), fn(mus_ev_program), fn(mus_ev_loop),
        fn(mus_ev_loop_exit), fn(mus_ev_stop_point), fn(mus_ev_hook), fn(mus_ev_end)},
       true},
      {"effect opcodes", uint16_t(ds::sfx_op_table + 2), 12,
       {fn(sfx_op_note), fn(sfx_op_wait), fn(sfx_op_program), fn(sfx_op_slide), fn(sfx_op_slide_off),
        fn(sfx_op_vibrato), fn(sfx_op_vibrato_off), fn(sfx_op_loop_start), fn(sfx_op_loop_end),
        fn(sfx_op_end), fn(sfx_slot_reset), fn(sfx_op_goto_engine)},
       true},
  };
  for (const cell_table &t : tables) {
    SCOPED_TRACE(t.what);
    std::set<codeptr_fn> seen;
    for (int i = 0; i < t.count; i++) {
      codeptr_fn f = at(uint16_t(t.base + 2 * i));
      EXPECT_TRUE(t.kinds.count(f)) << "entry " << i;
      seen.insert(f);
    }
    if (t.each_once) {
      EXPECT_EQ(seen, t.kinds);
    }
  }
  // The two sets the game uses: speaker and AdLib, with their own tables.
  EXPECT_EQ(at(uint16_t(ds::set_note_on + 0)), fn(spk_note_on));
  EXPECT_EQ(at(uint16_t(ds::set_note_on + 6)), fn(adlib_note_on));
  EXPECT_NE(ds_u16(ds::set_freq_tables), ds_u16(uint16_t(ds::set_freq_tables + 6)));
}

TEST_F(SoundRegistry, TheFortySixRoutinesAreRegistered) {
  const uint16_t offsets[] = {
      0x03D5, 0x03D6, 0x0B92, 0x0C15, 0x0A59, 0x07DF, 0x064F, 0x0BDE, 0x0CA0, 0x0B16, 0x08C1, 0x0703,
      0x09A1, 0x0637, 0x0C0E, 0x0CD1, 0x0B5F, 0x09C2, 0x0787, 0x0BC9, 0x0C66, 0x0ABF, 0x0884, 0x06A3,
      0x0E55, 0x0D1C, 0x04DE, 0x04E8, 0x0536, 0x0591, 0x05A6, 0x05B4, 0x05BF, 0x05CA, 0x0EAB, 0x0EBE,
      0x0EC5, 0x0EDF, 0x0EEA, 0x0EF4, 0x0F70, 0x0F3E, 0x0F78, 0x0F8D, 0x0FB1, 0x0FCB};
  std::set<codeptr_fn> routines;
  for (uint16_t off : offsets) {
    ASSERT_TRUE(codeptr_known(CODESEG_SOUND, off)) << std::hex << off;
    routines.insert(codeptr_lookup_near(CODESEG_SOUND, off));
  }
  EXPECT_EQ(routines.size(), 46u);
  EXPECT_EQ(codeptr_lookup_near(CODESEG_SOUND, 0x03D6), fn(snd_tick));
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
  EXPECT_EQ(mpu_reset(), 0);
  EXPECT_EQ(cms_detect(), 0);
  EXPECT_EQ(mpu_command(0x3F), 0);
  ds_set_u8(ds::mpu_bank_flag, 1);
  EXPECT_EQ(mpu_load_bank(), 0);
  EXPECT_EQ(ds_u8(ds::mpu_bank_flag), 0);
}

}  // namespace

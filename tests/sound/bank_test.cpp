// The instrument bank INSTR.DAT: a good bank selects the AdLib back-end;
// a missing, short or damaged one leaves the speaker, the arena intact.
#include <functional>

#include "dos/dos.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "sample/sample_game.h"
#include "sample/sample_sound.h"
#include "sound/api.h"
#include "sound/driver.h"
#include "sound_fixture.h"

namespace {

class SoundBank : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    bank_dir = test_temp_dir("bank");
    host_set_game_dir(bank_dir.c_str());
  }
  void TearDown() override {
    SoundTest::TearDown();
    test_remove_tree(bank_dir);
  }
  std::string bank_dir;
};

// Offset of the header in the sample's INSTR.DAT (behind the length word
// and the zero-terminated name).
size_t header_at(const std::vector<uint8_t> &file) {
  size_t i = 2;
  while (file[i]) i++;
  return i + 1;
}

void set_header_byte(std::vector<uint8_t> &file, uint16_t var, uint8_t v) {
  file[header_at(file) + (var - ds::bank_map)] = v;
}

struct bank_row {
  const char *what;
  std::function<void(std::vector<uint8_t> &)> damage;  // null: no file at all
  bool adlib;
};

TEST_F(SoundBank, OnlyACompleteBankSelectsTheAdlib) {
  const bank_row rows[] = {
      {"sample bank", [](std::vector<uint8_t> &) {}, true},
      {"missing", nullptr, false},
      {"no records", [](std::vector<uint8_t> &f) { set_header_byte(f, ds::bank_count, 0); }, false},
      {"negative count", [](std::vector<uint8_t> &f) { set_header_byte(f, ds::bank_count, 0xF0); }, false},
      {"negative size", [](std::vector<uint8_t> &f) { set_header_byte(f, ds::bank_size, 0xF7); }, false},
      {"name never ends", [](std::vector<uint8_t> &f) { f.resize(header_at(f) - 1); }, false},
      {"empty", [](std::vector<uint8_t> &f) { f.clear(); }, false},
      {"header cut short", [](std::vector<uint8_t> &f) { f.resize(header_at(f) + 100); }, false},
      {"records cut short",
       [](std::vector<uint8_t> &f) { f.resize(header_at(f) + SND_BANK_HEADER + 5 * 9); }, false},
  };
  for (const bank_row &r : rows) {
    SCOPED_TRACE(r.what);
    std::string path = bank_dir + "/INSTR.DAT";
    remove(path.c_str());
    if (r.damage) {
      std::vector<uint8_t> file = sample_instr_dat();
      r.damage(file);
      ASSERT_TRUE(sample_write_file(path, file));
    }
    plat_heap_init();
    ds_set_u32(ds::bank_ptr, 0);
    // Where the next block lands now: the same place afterwards when the
    // failed load left nothing behind.
    int err;
    uint16_t probe = dos21_alloc(1, &err);
    ASSERT_NE(probe, 0);
    dos21_free(probe);

    start(4);
    EXPECT_EQ(ds_u8(ds::device_id), r.adlib ? 4 : 0);
    EXPECT_EQ(ds_i16(ds::sound_device), r.adlib ? 4 : 0);
    if (r.adlib) {
      EXPECT_NE(ds_u16(uint16_t(ds::bank_ptr + 2)), 0);
      EXPECT_EQ(ds_u8(uint16_t(ds::chan_voice + 9)), 9) << "the bank's channel map";
    } else {
      EXPECT_EQ(ds_u32(ds::bank_ptr), 0u);
      // The defaults of the speaker: channel 0 plays, channel 8 names the effect voice.
      EXPECT_EQ(ds_u8(ds::chan_voice), 0);
      EXPECT_EQ(ds_u8(uint16_t(ds::chan_voice + 8)), 2);
      EXPECT_EQ(ds_u8(uint16_t(ds::chan_voice + 9)), 0xFF);
      uint16_t after = dos21_alloc(1, &err);
      EXPECT_EQ(after, probe) << "no block left behind";
      EXPECT_NE(dos21_alloc(0x4000, &err), 0) << "the arena is intact";
    }
    snd_shutdown();
    dos_close_all();
  }
}

TEST_F(SoundBank, ReloadingFreesThePreviousBank) {
  ASSERT_TRUE(sample_write_file(bank_dir + "/INSTR.DAT", sample_instr_dat()));
  ASSERT_EQ(instr_load(0), 1);
  uint16_t first = ds_u16(uint16_t(ds::bank_ptr + 2));
  for (int i = 0; i < 5; i++) ASSERT_EQ(instr_load(0), 1);
  EXPECT_EQ(ds_u16(uint16_t(ds::bank_ptr + 2)), first);
  // Section 1 does not exist in the sample bank.
  EXPECT_EQ(instr_load(1), 0);
}

}  // namespace

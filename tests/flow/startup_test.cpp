// Start-up pieces: HCD.CFG and the sound device, the memory blocks, and the
// program's ends when files are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_start.h"
#include "gfx/gfx.h"
#include "game_folder.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

using Startup = GameFolder;

// One configuration case: whether HCD.CFG exists and its bytes, the --sound value set before
// loading, and the sound device and word 3 that config_load must leave in the data segment.
struct cfg_case {
  const char *what;
  bool present;
  std::vector<unsigned char> bytes;
  int sound_option;  // portcfg.sound
  uint16_t device, word3;
};

// The file's bytes are read as little-endian words: the word at offset 2 is the device and the
// word at offset 4 is word 3. For example, {0, 0, 9, 1, 3, 2} gives device word 0x0109, which
// becomes 4, and word 3 is 0x0203. With no file, the device is 4 and word 3 is 0. A --sound value
// other than -1 overrides the file.
const cfg_case CFG_CASES[] = {
    {"AdLib", true, {1, 0, 4, 0, 7, 0}, -1, 4, 7},
    {"PC speaker", true, {1, 0, 0, 0, 0, 0}, -1, 0, 0},
    {"any other device is AdLib", true, {0, 0, 9, 1, 3, 2}, -1, 4, 0x0203},
    {"missing file: AdLib", false, {}, -1, 4, 0},
    {"--sound speaker wins", true, {0, 0, 4, 0, 0, 0}, 0, 0, 0},
    {"--sound adlib wins", true, {0, 0, 0, 0, 0, 0}, 4, 4, 0},
};

TEST_F(Startup, ConfigurationFileAndSoundDevice) {
  for (const cfg_case &c : CFG_CASES) {
    SCOPED_TRACE(c.what);
    // The file is removed first so that one case's HCD.CFG never carries into the next case.
    std::filesystem::remove(dir + "/HCD.CFG");
    if (c.present) {
      ASSERT_TRUE(test_write_file(dir + "/HCD.CFG", c.bytes));
    }
    portcfg.sound = c.sound_option;
    // 0xEEEE is set as a marker, so the expected word 3, including 0 for a missing file, shows
    // that config_load wrote it.
    ds_set_u16(ds::cfg_word3, 0xEEEE);
    config_load();
    EXPECT_EQ(ds_u16(ds::sound_device), c.device);
    EXPECT_EQ(ds_u16(ds::cfg_word3), c.word3);
    EXPECT_EQ(ds_u16(ds::gfx_mode_chosen), 19);
    EXPECT_EQ(ds_u16(ds::page0_seg), GFX_VIDEO_SEG);
    EXPECT_NE(ds_u16(ds::page1_seg), GFX_VIDEO_SEG);
    // Page 1 is taken anew by each load, so it is given back before the next case.
    gfx_free_page(1);
  }
}

TEST_F(Startup, MemoryBlocksAndThePointersIntoThem) {
  ds_set_u16(ds::gfx_mode_chosen, 19);
  mem_alloc_all();
  // The sizes are the least room each block must hold. The blocks must also lie at strictly rising
  // segments, in table order.
  const std::pair<uint16_t, uint32_t> blocks[] = {
      {ds::face_buf_ptr, 22448}, {ds::sprite_buf_ptr, 53264}, {ds::scene_buf_ptr, 63460},
      {ds::stage_buf_ptr, 65000}, {ds::work_block_ptr, 30736}, {ds::vehicle_models_ptr, 32240},
      {ds::lane_buf_ptr, 7790}, {ds::water_pic_ptr, 4820}, {ds::glass_pic_ptr, 7430},
      {ds::music_buf_ptr, 3630}, {ds::object_models_ptr, 2280}, {ds::replay_pic_ptr, 890},
      {ds::cockpit_pic_ptr, 275},
  };
  // Starting from 0, the first block only needs a nonzero segment.
  uint32_t last = 0;
  for (const auto &[var, size] : blocks) {
    uint32_t p = ds_u32(var);
    ASSERT_NE(p, 0u) << var;
    EXPECT_GE(dos_block_room(p), size) << var;
    EXPECT_GT(far_seg(p), far_seg(last)) << var;  // taken in the table's order
    last = p;
  }
  uint32_t stage = ds_u32(ds::stage_buf_ptr), faces = ds_u32(ds::face_buf_ptr);
  // The parts are fixed offsets into two blocks. For example, stage_part6 is at stage + 61300,
  // which lies within the stage block's 65000 bytes.
  const std::pair<uint16_t, uint32_t> parts[] = {
      {ds::stage_part0_ptr, stage + 0},     {ds::stage_part1_ptr, stage + 13600},
      {ds::stage_part2_ptr, stage + 27000}, {ds::stage_part3_ptr, stage + 39900},
      {ds::stage_part4_ptr, stage + 45900}, {ds::stage_part5_ptr, stage + 51300},
      {ds::stage_part6_ptr, stage + 61300}, {ds::face_order_ptr, faces + 16000},
      {ds::face_key_ptr, faces + 19200},    {ds::colour_remap_ptr, faces + 22400},
  };
  for (const auto &[var, want] : parts) EXPECT_EQ(ds_u32(var), want) << var;
  EXPECT_NE(ds_u16(ds::lzw_dict_seg), 0);

  // Given back, the same blocks are had again.
  mem_free_all();
  uint32_t first = ds_u32(ds::face_buf_ptr);
  // Freeing clears the pointers. Allocating again must give back the same addresses.
  EXPECT_EQ(first, 0u);
  mem_alloc_all();
  EXPECT_EQ(ds_u32(ds::face_buf_ptr), faces);
  EXPECT_EQ(ds_u32(ds::stage_buf_ptr), stage);
  mem_free_all();
}

TEST_F(Startup, OtherModesTakeTheSmallerPictures) {
  ds_set_u16(ds::gfx_mode_chosen, 13);
  mem_alloc_all();
  // In mode 13 the water picture's block holds at least 3910 bytes, and both pictures get less
  // room than mode 19's 4820 and 7430.
  EXPECT_GE(dos_block_room(ds_u32(ds::water_pic_ptr)), 3910u);
  EXPECT_LT(dos_block_room(ds_u32(ds::water_pic_ptr)), 4820u);
  EXPECT_LT(dos_block_room(ds_u32(ds::glass_pic_ptr)), 7430u);
  mem_free_all();
}

// ---- ends of the program -------------------------------------------------------------

struct end_case {
  const char *what;
  const char *remove;  // file removed from the sample folder
  // The program's exit code.
  int code;
  const char *err;     // all of standard error
};

const char PLAYDISK_FATAL[] =
    "fatal: PLAYDISK.DAT (or the car / scene it selects) could not be loaded from the game directory.\n";

// A missing DATAA.DAT ends with code 2. A missing play disk or the chosen car's list ends with
// code 3. A missing HCD.CFG is not an error: the run reaches the quit question and ends with 0.
const end_case END_CASES[] = {
    {"resident picture missing", "DATAA.DAT", 2, "[ 0, 0] A game file is missing or cannot be read.\n"},
    {"play disk missing", "PLAYDISK.DAT", 3, PLAYDISK_FATAL},
    {"the chosen car's list missing", "CVOLT.LST", 3, PLAYDISK_FATAL},
    {"configuration missing: the game runs and quits", "HCD.CFG", 0, ""},
};

TEST(GameEnds, MissingFiles) {
  for (const end_case &c : END_CASES) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh sample folder, removed at its end, so only that case's file is
    // missing.
    std::string dir = test_sample_game_dir();
    std::filesystem::remove(dir + "/" + c.remove);
    // Return on the title, Esc on the main menu, Y to the quit question,
    // each once a screen looks for it.
    run_result r = test_run({HCD_GAME_BIN, "--game-dir", dir},
                            {"HCD_KEYS=@key_wait=1,0:1C,@key_wait=1,0:01,@key_wait=1,0:15"});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.err);
    test_remove_tree(dir);
  }
}

}  // namespace

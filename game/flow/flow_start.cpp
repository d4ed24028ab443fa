// The game's start-up: HCD.CFG and the graphics pages, the memory blocks,
// the drive letter and the resident pictures.
#include "flow/flow_start.h"

#include "dos/dos.h"
#include "dos/joy_mouse.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_legs.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render.h"
#include "sound/api.h"

// ---- memory blocks -----------------------------------------------------------------

namespace {

constexpr uint8_t GFX_ERR_NO_MEMORY = 8;

bool mode_vga() { return ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA; }

// Each block names the DS word that receives its far pointer and the byte count to allocate:
// size_vga when the chosen mode is 19, size_other otherwise.
struct mem_block {
  uint16_t pointer;
  uint16_t size_vga, size_other;
};

const mem_block MEM_BLOCKS[] = {
    {ds::face_buf_ptr, 22448, 22448},      {ds::sprite_buf_ptr, 53264, 53264},
    {ds::scene_buf_ptr, 63460, 63460},     {ds::stage_buf_ptr, 65000, 65000},
    {ds::work_block_ptr, 30736, 30736},    {ds::vehicle_models_ptr, 32240, 32240},
    {ds::lane_buf_ptr, 7790, 7790},        {ds::water_pic_ptr, 4820, 3910},
    {ds::glass_pic_ptr, 7430, 4980},       {ds::music_buf_ptr, 3630, 3630},
    {ds::object_models_ptr, 2280, 2280},   {ds::replay_pic_ptr, 890, 890},
    {ds::cockpit_pic_ptr, 275, 275},
};

// Pointers into a block: the offset word moves, the segment stays.
struct sub_pointer {
  uint16_t pointer, base;
  uint16_t offset;
};

// Each entry derives a far pointer from an allocated block by adding its offset to the block's low
// word only, so mem_alloc_all must fill MEM_BLOCKS first.
const sub_pointer SUB_POINTERS[] = {
    {ds::face_order_ptr, ds::face_buf_ptr, 16000},   {ds::face_key_ptr, ds::face_buf_ptr, 19200},
    {ds::colour_remap_ptr, ds::face_buf_ptr, 22400}, {ds::stage_part0_ptr, ds::stage_buf_ptr, 0},
    {ds::stage_part1_ptr, ds::stage_buf_ptr, 13600}, {ds::stage_part2_ptr, ds::stage_buf_ptr, 27000},
    {ds::stage_part3_ptr, ds::stage_buf_ptr, 39900}, {ds::stage_part4_ptr, ds::stage_buf_ptr, 45900},
    {ds::stage_part5_ptr, ds::stage_buf_ptr, 51300}, {ds::stage_part6_ptr, ds::stage_buf_ptr, 61300},
};

}  // namespace

void mem_alloc_all() {
  bool vga = mode_vga();
  for (const mem_block &b : MEM_BLOCKS) {
    // The chosen graphics mode picks the size, so config_load must have set gfx_mode_chosen before
    // this runs.
    uint32_t p = crt_fmalloc(vga ? b.size_vga : b.size_other);
    // Any failed allocation ends the program at once, leaving earlier blocks allocated.
    if (!p) fatal_exit(1);
    ds_set_u32(b.pointer, p);
  }
  for (const sub_pointer &s : SUB_POINTERS) {
    uint32_t base = ds_u32(s.base);
    // The sum wraps in 16 bits and the segment half is kept. For example, a block at xxxx:0008
    // with offset 16000 gives xxxx:3E88.
    ds_set_u32(s.pointer, (base & 0xFFFF0000u) | uint16_t(uint16_t(base) + s.offset));
  }
  if (!lzw_alloc()) fatal_exit(1);
}

void mem_free_all() {
  for (const mem_block &b : MEM_BLOCKS) {
    crt_ffree(ds_u32(b.pointer));
    ds_set_u32(b.pointer, 0);
  }
  // The dictionary is freed only when its segment word is nonzero, so calling this twice, or
  // before allocation, skips lzw_free.
  if (ds_u16(ds::lzw_dict_seg)) lzw_free();
  ds_set_u16(ds::lzw_dict_seg, 0);
}

// ---- configuration ------------------------------------------------------------------

void config_load() {
  // The BIOS mode is saved and set again around detection, so the screen the game started from
  // stays in place until the chosen mode is set below.
  ds_set_u16(ds::bios_mode_saved, uint16_t(gfx_get_mode()));
  ds_set_u16(ds::video_adapter, uint16_t(gfx_detect()));
  gfx_set_mode(int16_t(ds_u16(ds::bios_mode_saved)));

  uint16_t stream = crt_fopen(ds::cfg_file_name, ds::cfg_open_mode);
  ds_set_u16(ds::file_handle, stream);
  // The default mode stands whether or not the file exists; nothing read from the file changes it.
  ds_set_u16(ds::gfx_mode_chosen, ds_u8(ds::default_gfx_mode));
  if (stream) {
    // The first word is the DOS set-up's adapter choice: read and dropped.
    crt_fread(ds_far(ds::sound_device), 2, 1, stream);
    // This second read overwrites the dropped first word, leaving the file's second word in
    // sound_device.
    crt_fread(ds_far(ds::sound_device), 2, 1, stream);
    crt_fread(ds_far(ds::cfg_word3), 2, 1, stream);
    crt_fclose(stream);
    // Any nonzero device number becomes 4, so only 0 and 4 reach portcfg_apply_config.
    if (ds_u16(ds::sound_device) != 0) ds_set_u16(ds::sound_device, 4);
  } else {
    // With no file, sound defaults to device 4 and the third word to 0.
    ds_set_u16(ds::cfg_word3, 0);
    ds_set_u16(ds::sound_device, 4);
  }
  portcfg_apply_config();

  gfx_set_mode(int16_t(ds_u16(ds::gfx_mode_chosen)));
  gfx_set_visible_page(0);
  // Only error 8 is fatal. Outside mode 19 the call returns 0 without allocating, and slot 1 keeps
  // the segment gfx_set_mode gave it.
  if (gfx_alloc_page(1) == GFX_ERR_NO_MEMORY) fatal_exit(1);
  gfx_set_copy_page(1);
  gfx_set_draw_page(1);
  // The draw page is switched to 1 only to read its segment, then left on page 0.
  ds_set_u16(ds::page1_seg, gfx_get_draw_seg());
  gfx_set_draw_page(0);
  ds_set_u16(ds::page0_seg, gfx_get_draw_seg());
}

// ---- the start ----------------------------------------------------------------------------

namespace {

constexpr uint16_t CWD_BUF_SIZE = 79;

// The strings whose first byte is the game's drive letter.
constexpr uint16_t DRIVE_LETTER_STRINGS[] = {
    ds::path_00da, ds::path_0a8a,  ds::path_0a9a, ds::playdisk_path, ds::car_path, ds::path_0aca,
    ds::scene_path, ds::path_1900, ds::path_1921, ds::path_1a01,    ds::path_1fb8,
};

// The resident pictures: name (the second for other modes) and block.
struct resident_picture {
  uint16_t name_vga, name_other, pointer;
};
constexpr uint16_t RES_NAME_COCKPIT = ds::resident_file_names;
constexpr uint16_t RES_NAME_WATER = 0x004D, RES_NAME_WATER_EGA = 0x0056;
constexpr uint16_t RES_NAME_REPLAY = 0x0062;
constexpr uint16_t RES_NAME_GLASS = 0x006B, RES_NAME_GLASS_EGA = 0x0074;
const resident_picture RESIDENT_PICTURES[] = {
    {RES_NAME_COCKPIT, RES_NAME_COCKPIT, ds::cockpit_pic_ptr},
    {RES_NAME_WATER, RES_NAME_WATER_EGA, ds::water_pic_ptr},
    {RES_NAME_REPLAY, RES_NAME_REPLAY, ds::replay_pic_ptr},
    {RES_NAME_GLASS, RES_NAME_GLASS_EGA, ds::glass_pic_ptr},
};

}  // namespace

void game_start() {
  start_leg_read();
  host_set_script_probe(flow_script_probe);
  key_wait_reset();
  ds_set_u16(ds::game_state, 0);
  ds_set_u8(ds::key_hit, 0);
  ds_set_u8(ds::playdisk_loaded, 0);
  ds_set_u8(ds::text_no_background, 0);

  crt_getcwd(ds::cwd_buf, CWD_BUF_SIZE);
  ds_set_u16(ds::game_state, 255);
  // Clearing bit 5 turns an ASCII lowercase drive letter into uppercase: 'c' (0x63) becomes 'C'
  // (0x43).
  uint8_t drive = uint8_t(ds_u8(ds::cwd_buf) & ~0x20);
  // Only the first byte of each path is overwritten, so every game path points at the drive the
  // program was started from.
  for (uint16_t s : DRIVE_LETTER_STRINGS) ds_set_u8(s, drive);

  // The order matters here. config_load fixes the mode that mem_alloc_all sizes its blocks by, and
  // the blocks must exist before the pictures below are loaded into them.
  config_load();
  ega_pal_init();
  kbd_install();
  snd_init();
  mem_alloc_all();
  frame_buffers_init();

  bool vga = mode_vga();
  for (const resident_picture &r : RESIDENT_PICTURES) {
    // The picture's name is copied into the name field of path_0a9a, and that whole path is then
    // loaded into the picture's block.
    ds_copy_string(ds::path_0a9a_name, vga ? r.name_vga : r.name_other);
    file_load_far(ds::path_0a9a, ds_u32(r.pointer));
  }

  ds_set_u16(ds::game_state, GAME_STATE_TITLE);
  mouse_init();
  mouse_show(0);
  // This keeps the pointer inside x 2..317 and y 2..198 of the 320 x 200 screen.
  mouse_set_range(2, 317, 2, 198);
}


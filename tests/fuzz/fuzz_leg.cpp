// Feeds arbitrary bytes as the files of one leg of a race: the input is
// split into seven files, written into the sample folder under the names the
// game looks for (the first leg of the play disk's course, the play disk's
// car, the rivals' car), loaded through the game's own loads as a race's
// set-up loads them, then the car drives (accelerator held, the mirror on)
// for four frames of the physics, frame_update and frame_draw. Every write
// stays inside the areas those routines own (below), nothing hangs, no file
// stays open.
//
// A division that the DOS program's divide instruction faulted on ends the
// game with "run-time error R6003" by design (a leg map whose gravity word
// is far beyond a real one's, -30000 say, sends the car backwards so fast
// in four frames that the engine speed no longer fits 16 bits): the target
// takes that end over, and checks the writes made up to it.
//
// The input: seven little-endian u16 lengths, then the seven files one after
// another in this order: the course's stage (.STG), its vehicle models, its
// lanes, the leg map, the leg's sprite file, the player car's model, the
// rival's data. A length that runs past the input's end takes what is left;
// bytes after the seventh file are ignored. The sample game writes one such
// input per leg of every sample course (tools/sample/sample_fuzz.cpp).
//
// What the race may write, and nothing else:
// - the DOS blocks the leg's loads fill: stage, vehicle models, lanes, the
//   car's models, the pre-scaled sprites; the face block (face records,
//   order, keys, colour remap);
//   the view buffer and the mirror buffer that the frame draws into;
// - the data segment's variables: everything of it but the constant tables
//   the race only reads (READ_ONLY_DS below): the archive directory, the car
//   record's name strings and handling words, the effect tables, the
//   renderer's octant, fine-rotation, tilt and roll tables, the solid
//   colours, the function-key commands, the instruments' glyphs, the clip
//   operand sites and the weather's flake offsets;
// - in the renderer's code segment only the 24 clip operands that
//   view_setup rewrites (their offsets are view_patch_sites');
// - the work palette in the palette module (1C1C:0002, 768 bytes), which
//   the fade at the end of the leg's loads steps down;
// - the BIOS's display-start word (0040:004E), which the screen shake sets;
// - the instant replay's 4096-byte ring of recorded frames in the program
//   image (linear 0x1AD4F), which every driven frame writes;
// - the 64 KiB of video memory at A000, the screen's pages, where the top
//   bar draws the race clock, the compass and the radar.
// Not: the rest of the program image (the renderer's tables among it), the
// DOS arena's control blocks, the other blocks (the course's scene of cell
// models 0..63, page 1 ...), video memory (message 26's box, shown when the
// leg's sprites overflow their block, puts back what it covered).
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_keys.h"
#include "flow/flow_race.h"
#include "flow/flow_start.h"
#include "fuzz_files_common.h"
#include "gfx/gfx.h"
#include "gfx/pal.h"
#include "host/host_test.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/modules.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sim/sim_controls.h"
#include "sim/sim_physics.h"

namespace {

constexpr int FILES = 7;
constexpr size_t HEADER = 2 * FILES;
constexpr int FRAMES = 4;
constexpr uint8_t DRIVE_ACCELERATE = 1;
constexpr uint8_t DETAIL_MOST = 2;
constexpr uint16_t VIEW_BUFFER_BYTES = 320 * 96, MIRROR_BUFFER_BYTES = 88 * 19;
constexpr uint16_t CLIP_OPERANDS = 24;
constexpr uint32_t WORK_PALETTE_BYTES = 768;

// The data segment's tables that the race reads and never writes: [first, end).
struct ds_range {
  uint16_t first, end;
};
const ds_range READ_ONLY_DS[] = {
    {ds::archive_dir, ds::car_lst_tail},
    {ds::car_record, ds::overrev_count},  // name strings (the leg's file tails), words 0..93
    {ds::sfx_prio, ds::sfx_voice},
    {ds::sfx_program, uint16_t(ds::sfx_program + 48)},
    {ds::vga_solid_colours, uint16_t(ds::vga_solid_colours + 16)},
    {ds::fkey_commands, uint16_t(ds::fkey_commands + 20)},
    {ds::odo_glyphs, ds::replay_request},  // the odometer's and the clock's glyphs
    {ds::vert_row_base, ds::octant_angle},  // the vertical base rows, the octant offsets
    {ds::octant_base, ds::view_row_offsets},  // octant bases, fine sine and cosine
    {ds::view_patch_sites, ds::drop_next},  // the clip operand sites, the flake offsets
    {ds::tilt_table, ds::world_sprite_count},  // tilt and roll codes
};

constexpr uint32_t REPLAY_RING_BYTES = 4096;
constexpr uint32_t VIDEO_BYTES = 0x10000;

std::vector<uint8_t> clean;
std::vector<uint8_t> allowed;  // 1 for each linear address the race may write
std::string names[FILES];
std::jmp_buf divide_fault;

const char DIVIDE_FAULT[] = "run-time error R6003";

// The game's end on a faulting division comes back to the entry; any other
// fatal end stays one.
void fatal_taken_over(const char *message) {
  if (strncmp(message, DIVIDE_FAULT, sizeof DIVIDE_FAULT - 1) == 0) std::longjmp(divide_fault, 1);
}

__attribute__((no_sanitize("coverage"))) bool may_write(uint32_t lin) { return allowed[lin] != 0; }

// The driven clock of the host: every read moves it on by 20 ms, so that
// the palette fade's waits for the vertical retrace pass at once. While a
// message box is up (message 26 when the leg's sprites do not fit their
// block) every read also counts a timer tick for its waits (the timer is not
// installed here), and its wait for a key gets Enter.
uint64_t driven_now;
uint64_t driven_clock() {
  if (ds_u8(ds::msg_box_shown)) {
    ds_set_u16(ds::tick_count, uint16_t(ds_u16(ds::tick_count) + 1));
    long waiting = 0;
    if (flow_script_probe("key_wait", &waiting) && waiting) ds_set_u8(ds::last_char, KEY_ENTER);
  }
  return driven_now += 20000000;
}

void allow(uint32_t lin, uint32_t len, bool yes = true) {
  for (uint32_t i = 0; i < len && lin + i < MEM_SIZE; i++) allowed[lin + i] = yes ? 1 : 0;
}

// The data area of the DOS block that holds the far pointer at `var`.
void allow_block_of(uint16_t var, const std::vector<fuzz_block> &blocks) {
  uint32_t lin = far_lin(ds_u32(var));
  for (const fuzz_block &b : blocks)
    if (lin >= b.header + 16 && lin < b.header + 16 + b.bytes) return allow(b.header + 16, b.bytes);
  fuzz_fail("DS:%04X points into no block", unsigned(var));
}

void allowed_build() {
  allowed.assign(MEM_SIZE, 0);
  std::vector<fuzz_block> blocks;
  if (!fuzz_arena_whole(&blocks)) fuzz_fail("the DOS arena is broken after the set-up");
  for (uint16_t var : {ds::stage_buf_ptr, ds::vehicle_models_ptr, ds::lane_buf_ptr, ds::object_models_ptr,
                       ds::face_buf_ptr, ds::sprite_buf_ptr})
    allow_block_of(var, blocks);
  allow(seg_lin(ds_u16(ds::view_buf_seg), 0), VIEW_BUFFER_BYTES);
  allow(seg_lin(ds_u16(ds::mirror_buf_seg), 0), MIRROR_BUFFER_BYTES);
  allow(DS_LINEAR, 0x10000);
  for (const ds_range &r : READ_ONLY_DS) allow(ds_lin(r.first), uint32_t(r.end - r.first), false);
  for (uint16_t i = 0; i < CLIP_OPERANDS; i++)
    allow(seg_lin(RENDER_SEG, ds_u16(uint16_t(ds::view_patch_sites + 2 * i))), 2);
  allow(seg_lin(PAL_WORK_SEG, PAL_WORK_OFF), WORK_PALETTE_BYTES);
  allow(GFX_BIOS_DISPLAY_START, 2);
  allow(IMAGE_LINEAR + img::replay_ring, REPLAY_RING_BYTES);  // the instant replay's recorded frames
  allow(seg_lin(GFX_VIDEO_SEG, 0), VIDEO_BYTES);  // the screen's pages: the top bar's clock, compass, radar
}

std::string code_at(uint16_t at, uint16_t len) { return ds_string(at).substr(0, len); }

// The names the leg's loads build: the course code with the leg's letter
// or a tail in its place, the cars' codes with their tails.
void names_build() {
  std::string course = code_at(uint16_t(ds::course_table + COURSE_CODE_WIDTH * ds_u16(ds::course_choice)),
                               COURSE_CODE_LEN);
  std::string car = code_at(uint16_t(ds::car_table + CAR_CODE_WIDTH * ds_u16(ds::car_choice)), CAR_CODE_LEN);
  std::string rival = code_at(uint16_t(ds::car_table + CAR_CODE_WIDTH * ds_u8(ds::rival1_car)), CAR_CODE_LEN);
  names[0] = course + ds_string(ds::tail_stage);
  names[1] = course + ds_string(ds::tail_vehicles);
  names[2] = course + ds_string(ds::tail_lanes);
  names[3] = course + 'A' + ds_string(ds::tail_leg_map);
  names[4] = course + char(ds_u8(ds::leg_letters)) + ds_string(ds::tail_sprites);
  names[5] = car + ds_string(ds::tail_car_model);
  names[6] = rival + ds_string(ds::tail_rival1_data);
  if (names[5] == names[6]) fuzz_fail("the rival drives the player's car: one file for two");
}

// The game started up to its menus on the sample folder, without a window:
// memory blocks, graphics pages, the play disk's car and course, the scene
// behind the menus (the course's cell models 0..63), the rivals picked.
void setup() {
  host_test_set_clock(driven_clock);
  host_test_set_fatal_hook(fatal_taken_over);
  fuzz_files_bench(false);
  modules_init();  // every module's entries, as the program installs them
  config_load();
  mem_alloc_all();
  frame_buffers_init();
  if (playdisk_load() != 0) fuzz_fail("the sample's play disk does not load");
  shared_scene_load();
  ds_set_u8(ds::rivals_on, 1);
  race_opponents_pick();
  names_build();
  allowed_build();
  clean = fuzz_mem_copy();
}

// The leg's start as the race's set-up makes it, at the most detail.
void leg_start() {
  ds_set_u8(ds::leg_index, 0);
  ds_set_u8(ds::menu_view, 0);
  ds_set_u8(ds::sim_freeze, 0);
  ds_set_u8(ds::chase_view, 0);
  ds_set_u8(ds::detail_level, DETAIL_MOST);
  leg_set_up();
}

void drive() {
  ds_set_u8(ds::mirror_on, 1);
  ds_set_u8(ds::auto_gearbox, 1);
  ds_set_u8(ds::kbd_drive_bits, DRIVE_ACCELERATE);
  for (int i = 0; i < FRAMES; i++) {
    controls_poll();
    frame_update();
    frame_draw();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (clean.empty()) setup();
  if (size < HEADER) return 0;
  size_t at = HEADER;
  for (int i = 0; i < FILES; i++) {
    size_t len = size_t(data[2 * i] | data[2 * i + 1] << 8);
    if (len > size - at) len = size - at;
    fuzz_put_file(names[i].c_str(), data + at, len);
    at += len;
  }
  sim_physics_reset();
  steer_reset();
  flow_race_install();  // the race's own state from program start
  if (setjmp(divide_fault) == 0) {
    leg_start();
    drive();
  }
  fuzz_files_all_closed();
  fuzz_check_and_restore(clean, may_write);
  return 0;
}

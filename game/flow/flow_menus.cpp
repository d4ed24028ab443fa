// The menus between races.
#include "flow/flow_menus.h"

#include "dos/text.h"
#include "dos/timer.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/view.h"
#include "gfx/pic.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/race_routines.h"
#include "image/mem.h"

// Both routines start out null. main_menu calls setup and frame through them, so both must be
// filled in before the first main menu.
menu_view_routines menu_view_hooks = {};

namespace {

// Names, tails and texts of the menus in the game image.
constexpr uint16_t MENU_PALETTE_HIGH = 0x0F83;  // name, through path_0a8a
constexpr uint16_t MENU_CAR_PALETTE_TAIL = 0x0F8F;
constexpr uint16_t MENU_PALETTE_LOW = 0x0F97;
constexpr uint16_t MENU_CAR_PIC_TAIL = 0x0FA2;
constexpr uint16_t MENU_COURSE_PIC_TAIL = 0x0FA7;
constexpr uint16_t CAR_SEL_PALETTE_TAIL = 0x1057;
// There is one tail for each of car_select_draw's four drawing steps, matched by index with its
// steps table.
constexpr uint16_t CAR_SEL_PIC_TAILS[4] = {0x105E, 0x1065, 0x106A, 0x106F};
constexpr uint16_t CAR_SEL_LOOP_TAIL = 0x1074;
constexpr uint16_t COURSE_SEL_TITLE_TAIL = 0x107B;
constexpr uint16_t COURSE_SEL_START_PALETTE = 0x1080, COURSE_SEL_START_PIC = 0x1085;
constexpr uint16_t COURSE_SEL_END_PALETTE = 0x1089, COURSE_SEL_END_PIC = 0x108E;
constexpr uint16_t OPTIONS_PALETTE = 0x1092;
constexpr uint16_t SKILL_AUTOMATIC = 0x109F, SKILL_MECHANICAL = 0x10AC;
constexpr uint16_t PLAYERS_ONE_RIVALS = 0x10B9, PLAYERS_ONE_ALONE = 0x10C8;
constexpr uint16_t PLAYERS_TWO = 0x10D7, PLAYERS_MORE = 0x10E5;
constexpr uint16_t OPTIONS_SKILL_TITLE = 0x1E25, SKILL_LINE = 0x1E43;
constexpr uint16_t OPTIONS_PLAYERS_TITLE = 0x1E52, PLAYERS_LINE = 0x1E7E;
// These are the bytes copied into the skill and players lines. For two or more players the players
// text is one byte shorter, because the digit takes the line's first byte.
constexpr uint16_t SKILL_TEXT_LEN = 13, PLAYERS_TEXT_LEN = 14;
constexpr uint16_t CAR_NAME_END = 0x2276;  // the byte behind the car name's 18 characters

// Skill runs from 0 to 8 and is shown as the digits '1' to '9'.
constexpr uint16_t SKILL_MAX = 8;
constexpr uint8_t PLAYERS_MAX_MENU = 4;
// Each main-menu pass lasts at least this many tick_count ticks, so the turning view and the blink
// keep the same pace however fast a frame is drawn.
constexpr uint16_t MENU_PASS_TICKS = 5;

bool mode_vga() { return ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA; }

// Leaves the page selected as the work page, filled with colour 0 over the whole 320 by 200 area.
void clear_page(int page) {
  set_work_page(page);
  page_fill(0, 0, 319, 0, 199);
}

// Reads the n-th 16-bit word of a table. For example, word(car_words, 12) reads the word at
// car_words + 24.
uint16_t word(uint16_t base, uint16_t n) { return ds_u16(uint16_t(base + 2 * n)); }

// Draws whatever picture_load or picture_unpack last left in pic_buf, so it must follow one of
// them.
void picture_draw(uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  pic_draw(ds::pic_buf, pairs, width, x, y);
}

// Decodes a picture held in a memory block and draws it.
void block_picture(uint16_t pointer, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  picture_unpack(pointer);
  picture_draw(pairs, width, x, y);
}

// Rewrites only what follows car_path's two leading bytes and the car code, so one car's code can
// be given several different tails in turn.
void car_path_tail(uint16_t tail) {
  ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), tail);
}

// Builds scene_path from the course code in course_table row course_choice, followed by the tail.
// For example, course_choice 3 reads the code at course_table + 3 * COURSE_CODE_WIDTH.
void course_code_to_scene_path(uint16_t tail) {
  uint16_t code = uint16_t(ds::course_table + ds_u16(ds::course_choice) * COURSE_CODE_WIDTH);
  ds_copy(uint16_t(ds::scene_path + 2), code, COURSE_CODE_LEN);
  ds_copy_string(uint16_t(ds::scene_path + 2 + COURSE_CODE_LEN), tail);
}

// The name goes behind path_0a8a's two leading bytes and is then loaded from there.
void palette_by_name(uint16_t name) {
  ds_copy_string(uint16_t(ds::path_0a8a + 2), name);
  pal_load(ds::path_0a8a);
}

void print_at(uint16_t text, int y, int column) {
  text_goto(y, column);
  print_text(0, text);
}

}  // namespace

// ---- boxes and the main menu --------------------------------------------------------------

void menu_box_draw(uint16_t box, uint8_t inner_colour, uint8_t outer_colour) {
  // The top box's inner frame sits one pixel inside its outer frame (x 30..289, y 25..114). An
  // outer colour of 0 marks a box being unselected, and it then gets a colour-1 line along its
  // right and bottom edges.
  if (box == 0) {
    gfx_set_colour(inner_colour);
    gfx_frame(31, 288, 26, 113);
    gfx_set_colour(outer_colour);
    gfx_frame(30, 289, 25, 114);
    if (outer_colour == 0) {
      gfx_set_colour(1);
      gfx_move_to(289, 27);
      gfx_line_to(289, 114);
      gfx_line_to(32, 114);
    }
    return;
  }
  // A box number above 4 draws nothing. This includes a menu_choice that still carries
  // MENU_CHOSEN.
  if (box > 4) return;
  // Boxes 1 to 4 sit 80 pixels apart. For box 3, f is 160, the inner frame spans x 163..238 and
  // the outer frame spans x 162..239.
  int16_t f = int16_t(80 * (box - 1));
  gfx_set_colour(inner_colour);
  gfx_frame(int16_t(f + 3), int16_t(f + 78), 140, 198);
  gfx_set_colour(outer_colour);
  gfx_frame(int16_t(f + 2), int16_t(f + 79), 139, 199);
  if (outer_colour == 0) {
    gfx_set_colour(1);
    gfx_move_to(int16_t(f + 79), 141);
    gfx_line_to(int16_t(f + 79), 199);
    gfx_line_to(int16_t(f + 4), 199);
  }
}

namespace {

void main_menu_draw() {
  // pic_colour_base is 128 while the menu palette's high part and the car's 32 colours load, 0 for
  // the low part, and 128 again for the pictures drawn next.
  ds_set_u8(ds::pic_colour_base, 128);
  palette_by_name(MENU_PALETTE_HIGH);
  car_path_tail(MENU_CAR_PALETTE_TAIL);
  pal_load_32(ds::car_path);
  ds_set_u8(ds::pic_colour_base, 0);
  palette_by_name(MENU_PALETTE_LOW);
  pal_black_01F4_1C56();
  ds_set_u8(ds::pic_colour_base, 128);

  // The whole menu is drawn on page 1, then copied to page 0 in one step.
  set_work_page(1);
  ds_set_u8(ds::key_hit, 0);
  block_picture(ds::stage_part4_ptr, 6092, 320, 0, 199);
  text_set_colours(15, 0);
  // An END_OF_LINE is put behind the car name's 18 characters so the print stops there. The byte
  // is restored afterwards because it belongs to whatever follows the name.
  uint8_t kept = ds_u8(CAR_NAME_END);
  ds_set_u8(CAR_NAME_END, END_OF_LINE);
  print_at(ds::car_name, 15, 13);
  ds_set_u8(CAR_NAME_END, kept);
  car_path_tail(MENU_CAR_PIC_TAIL);
  picture_load(ds::car_path);
  picture_draw(word(ds::car_words, 1), 72, 84, 197);
  course_code_to_scene_path(MENU_COURSE_PIC_TAIL);
  picture_load(ds::scene_path);
  picture_draw(word(ds::course_words, 1), 72, 164, 194);

  gfx_copy_rect(0, 319, 0, 199, 0, 199, 1, 0);
  set_work_page(0);
  // Both colours are 15, so the current menu_choice box is drawn highlighted.
  menu_box_draw(ds_u16(ds::menu_choice), 15, 15);
  ds_set_u8(ds::pic_colour_base, 0);
}

// The box that a key selects from `selected`; `last_bottom` is the bottom
// box that Up left and Down returns to.
uint16_t menu_move(uint16_t selected, uint16_t key, uint16_t *last_bottom) {
  switch (key) {
    case KEY_UP:
      // Up from box 0 keeps the last_bottom already remembered.
      if (selected != 0) *last_bottom = selected;
      return 0;
    case KEY_DOWN:
      return selected == 0 ? *last_bottom : selected;
    case KEY_LEFT:
      return selected == 0 ? 4 : uint16_t(selected - 1);
    case KEY_RIGHT:
      return selected == 4 ? 0 : uint16_t(selected + 1);
    default:
      return selected;
  }
}

}  // namespace

// These are fixed values. main_menu sets them after menu_view_hooks.setup and before the first
// frame.
void menu_view_camera() {
  ds_set_u16(ds::view_top_row, 22);
  ds_set_i16(ds::chase_cam_pitch, -16);
  ds_set_u16(ds::chase_cam_y, 320);
  ds_set_u16(ds::chase_cam_rise, 62);
  ds_set_u8(ds::chase_cam_yaw, 128);
  ds_set_u8(ds::chase_cam_range, 36);
  ds_set_u8(ds::chase_view, 1);
  ds_set_u8(ds::chase_cam_manual, 1);
  ds_set_i8(ds::chase_cam_roll, 0);
}

// Returns the chosen box 0..4 with MENU_CHOSEN removed, and leaves menu_choice holding the same
// value.
uint16_t main_menu() {
  key_wait_reset();
  playdisk_verify();
  ds_set_u8(ds::menu_view, 1);
  ds_set_u8(ds::outside_layout, 1);
  ds_set_u8(ds::key_skip, 0);
  // Only in VGA mode is page 0 faded and cleared before the menu is drawn.
  if (mode_vga()) {
    pal_fade_out_01F4_1C72();
    clear_page(0);
  }
  main_menu_draw();
  // The live view: the menu scene's objects, then the chase camera looking
  // at the car from the front.
  menu_view_hooks.setup();
  menu_view_camera();
  gfx_set_display_offset(0, 0);
  menu_view_hooks.frame();
  pal_apply();

  // Clears last_char so a key typed before the menu appeared is not taken as a choice.
  ds_set_u8(ds::last_char, 0);
  // When menu_choice already carries MENU_CHOSEN on entry, the loop is skipped and that choice is
  // returned at once.
  if (!(ds_u16(ds::menu_choice) & MENU_CHOSEN)) {
    // Starts at 1, so Down from the top box before any Up goes to box 1.
    uint16_t last_bottom = 1;
    uint16_t shown = ds_u16(ds::menu_choice);
    for (;;) {
      uint16_t pass_start = ds_u16(ds::tick_count);
      menu_view_hooks.frame();
      // obj_heading is a byte that grows by 2 on each pass, so it wraps round after 128 passes.
      ds_set_u8(ds::obj_heading, uint8_t(ds_u8(ds::obj_heading) + 2));

      set_work_page(0);
      uint16_t selected = ds_u16(ds::menu_choice);
      // Only on a change is the old box redrawn unselected (colours 9 and 0) and the new one
      // redrawn highlighted.
      if (selected != shown) {
        menu_box_draw(shown, 9, 0);
        menu_box_draw(selected, 15, 15);
        shown = selected;
      }
      // The selected box alternates between colours 7 and 15 with the parity of frame_count.
      uint8_t blink = (ds_u16(ds::frame_count) & 1) ? 7 : 15;
      menu_box_draw(selected, blink, blink);

      uint16_t key;
      key_poll(&key);
      // Return adds MENU_CHOSEN to the selected box. The loop still finishes its pass wait before
      // it ends.
      if (key == KEY_ENTER)
        ds_set_u16(ds::menu_choice, uint16_t(selected + MENU_CHOSEN));
      else
        ds_set_u16(ds::menu_choice, menu_move(selected, key, &last_bottom));

      set_work_page(0);
      while (uint16_t(ds_u16(ds::tick_count) - pass_start) < MENU_PASS_TICKS) host_pump();
      if (ds_u16(ds::menu_choice) & MENU_CHOSEN) break;
    }
  }

  uint16_t choice = uint16_t(ds_u16(ds::menu_choice) & ~MENU_CHOSEN);
  ds_set_u16(ds::menu_choice, choice);
  // Only for Start are key_hit and last_char cleared, so no key left over from the menu reaches
  // the race.
  if (choice == MENU_START) {
    ds_set_u8(ds::key_hit, 0);
    ds_set_u8(ds::last_char, 0);
  }
  ds_set_u8(ds::menu_view, 0);
  pal_fade_out_01F4_1C72();
  race_call(race_routines.enh_stop);
  set_work_page(0);
  if (mode_vga()) clear_page(0);
  pal_apply();
  return choice;
}

// ---- options -----------------------------------------------------------------------------------

namespace {

// skill 0 shows '1' and skill 8 shows '9'. Above 2 the mechanical text is shown, which matches
// race_game setting auto_gearbox only for skill 2 or less.
void skill_line_show() {
  uint16_t skill = ds_u16(ds::skill);
  ds_set_u8(SKILL_LINE, uint8_t('1' + skill));
  ds_copy(uint16_t(SKILL_LINE + 1), skill > 2 ? SKILL_MECHANICAL : SKILL_AUTOMATIC,
                SKILL_TEXT_LEN);
  // The END_OF_RECORD goes right behind the copied text and ends the print.
  ds_set_u8(uint16_t(SKILL_LINE + 1 + SKILL_TEXT_LEN), END_OF_RECORD);
  print_at(SKILL_LINE, 3, 25);
}

// One player shows no digit and picks its text by rivals_on. More players put the digit first and
// then the shorter text. Both cases end at the same byte.
void players_line_show() {
  uint8_t players = ds_u8(ds::player_count);
  if (players == 1) {
    ds_copy(PLAYERS_LINE, ds_u8(ds::rivals_on) ? PLAYERS_ONE_RIVALS : PLAYERS_ONE_ALONE,
                  PLAYERS_TEXT_LEN);
  } else {
    ds_set_u8(PLAYERS_LINE, uint8_t('0' + players));
    ds_copy(uint16_t(PLAYERS_LINE + 1), players == 2 ? PLAYERS_TWO : PLAYERS_MORE,
                  PLAYERS_TEXT_LEN - 1);
  }
  ds_set_u8(uint16_t(PLAYERS_LINE + PLAYERS_TEXT_LEN), END_OF_RECORD);
  print_at(PLAYERS_LINE, 3, 26);
}

// Waits the given BIOS ticks, then returns the key from key_poll, which is 0 when none was typed.
uint16_t poll_every(int bios_ticks_n) {
  bios_wait_ticks(bios_ticks_n);
  uint16_t key;
  key_poll(&key);
  return key;
}

// The digits '1'..'9' set skill 0..8 directly. The step keys move skill by one and stop at 0 and
// at SKILL_MAX. Any other key, '0' included, leaves skill unchanged.
void skill_key(uint16_t key) {
  uint16_t skill = ds_u16(ds::skill);
  if (key >= '1' && key <= '9') skill = uint16_t(key - '1');
  else if (key == '+' || key == '=' || key == KEY_UP || key == KEY_RIGHT)
    skill = skill < SKILL_MAX ? uint16_t(skill + 1) : SKILL_MAX;
  else if (key == '-' || key == '_' || key == KEY_LEFT || key == KEY_DOWN)
    skill = skill > 0 ? uint16_t(skill - 1) : 0;
  ds_set_u16(ds::skill, skill);
}

// The modes form one line: one player with rivals, one alone, then 2, 3 and 4 players. Up and
// Right move toward 4, Left and Down move toward rivals. Digits '0'..'3' give 1..4 players with no
// rivals, so '2' gives 3 players.
void players_key(uint16_t key) {
  uint8_t players = ds_u8(ds::player_count);
  uint8_t rivals = ds_u8(ds::rivals_on);
  if (key >= '0' && key <= '3') {
    rivals = 0;
    players = uint8_t(key - '0' + 1);
  } else if (key == 'C' || key == 'c') {
    players = 1, rivals = 0;
  } else if (key == 'P' || key == 'p') {
    players = 1, rivals = 1;
  } else if (key == KEY_UP || key == KEY_RIGHT) {
    if (players == 1 && rivals) rivals = 0;
    else if (players < PLAYERS_MAX_MENU) players = uint8_t(players + 1);
  } else if (key == KEY_LEFT || key == KEY_DOWN) {
    if (players == 1 && !rivals) rivals = 1;
    else if (players > 1) players = uint8_t(players - 1);
  }
  ds_set_u8(ds::player_count, players);
  ds_set_u8(ds::rivals_on, rivals);
}

}  // namespace

// The skill is set first, until Return, then the players, until Return. The play disk is written
// only when the skill, the player count or rivals_on differs from its value on entry.
void options_screen() {
  key_wait_reset();
  uint16_t skill_was = ds_u16(ds::skill);
  uint8_t players_was = ds_u8(ds::player_count), rivals_was = ds_u8(ds::rivals_on);
  ds_set_u8(ds::pic_colour_base, 0);
  palette_by_name(OPTIONS_PALETTE);
  set_work_page(1);
  block_picture(ds::stage_part2_ptr, 11257, 320, 0, 199);
  block_picture(ds::stage_part1_ptr, 10170, 320, 0, 134);
  block_picture(ds::stage_part0_ptr, 11799, 320, 0, 69);
  page_fill(mode_vga() ? 19 : 0, 0, 319, 0, 13);
  page_fill(8, 1, 318, 1, 12);
  page_fill(7, 2, 317, 2, 11);
  screen_present();
  text_set_colours(0, 7);
  print_at(OPTIONS_SKILL_TITLE, 3, 1);
  ds_set_u8(ds::last_char, 0);

  // 0xFFFF matches no skill, so the first pass always prints the line.
  uint16_t shown = 0xFFFF;
  for (;;) {
    if (ds_u16(ds::skill) != shown) {
      shown = ds_u16(ds::skill);
      skill_line_show();
    }
    uint16_t key = poll_every(2);
    if (key == KEY_ENTER) break;
    skill_key(key);
  }

  print_at(OPTIONS_PLAYERS_TITLE, 3, 1);
  ds_set_u8(ds::last_char, 0);
  uint16_t mode_shown = 0xFFFF;
  for (;;) {
    // Packs player_count and rivals_on into one value, so a change to either redraws the line.
    uint16_t mode = uint16_t(ds_u8(ds::player_count) << 8 | ds_u8(ds::rivals_on));
    if (mode != mode_shown) {
      mode_shown = mode;
      players_line_show();
    }
    uint16_t key = poll_every(2);
    if (key == KEY_ENTER) break;
    players_key(key);
  }

  if (ds_u16(ds::skill) == skill_was && ds_u8(ds::player_count) == players_was &&
      ds_u8(ds::rivals_on) == rivals_was)
    return;
  playdisk_write();
}

// ---- browsing ----------------------------------------------------------------------------------

namespace {

// True when the car's list loads. This fills car_path, car_name and car_words for entry i.
bool car_loads(uint16_t i) {
  return car_lst_load(i, ds::car_path, ds::car_name, ds::car_words) == 0;
}
bool scene_loads(uint16_t i) { return scene_lst_load(i, ds::scene_path, ds::course_name) == 0; }

// Wraps to entry 0 past the last entry. For example, with count 5 and i 4, j becomes 0. If that
// entry's list fails to load, i is kept.
uint16_t step_next(uint16_t i, uint8_t count, bool (*loads)(uint16_t)) {
  uint16_t j = uint16_t(i + 1);
  if (j >= count) j = 0;
  if (loads(j)) return j;
  return i;  // for i = 0 that is entry 0 too
}

// From entry 0 this goes to the last entry, count - 1, or to 0 when count is 0. If that entry's
// list fails to load, the result is 0.
uint16_t step_prev(uint16_t i, uint8_t count, bool (*loads)(uint16_t)) {
  if (i != 0) return loads(uint16_t(i - 1)) ? uint16_t(i - 1) : i;
  uint16_t last = count ? uint16_t(count - 1) : 0;
  return loads(last) ? last : 0;
}

}  // namespace

uint16_t car_next(uint16_t i) { return step_next(i, ds_u8(ds::car_count), car_loads); }
uint16_t car_prev(uint16_t i) { return step_prev(i, ds_u8(ds::car_count), car_loads); }
uint16_t scene_next(uint16_t i) { return step_next(i, ds_u8(ds::course_count), scene_loads); }
uint16_t scene_prev(uint16_t i) { return step_prev(i, ds_u8(ds::course_count), scene_loads); }

// ---- the car choice ------------------------------------------------------------------------------

void car_select_draw() {
  // As a byte, subtracting 128 swaps pic_colour_base between 0 and 128, so each call uses the
  // other half from the call before.
  ds_set_u8(ds::pic_colour_base, uint8_t(ds_u8(ds::pic_colour_base) - 128));
  car_path_tail(CAR_SEL_PALETTE_TAIL);
  pal_load(ds::car_path);
  set_work_page(1);
  gfx_set_colour(15);
  gfx_move_to(0, 83);
  gfx_line_to(111, 83);
  // Puts car_choice's code behind car_path's two leading bytes. The tails are then appended after
  // it.
  uint16_t code = uint16_t(ds::car_table + ds_u16(ds::car_choice) * CAR_CODE_WIDTH);
  ds_copy(uint16_t(ds::car_path + 2), code, CAR_CODE_LEN);
  struct step {
    uint16_t word_index, width;
    int16_t x, y;
  };
  // Each step gives a car_words index for the picture's pair count, then the width and the x and y
  // position.
  const step steps[4] = {{11, 208, 112, 199}, {3, 112, 0, 82}, {4, 112, 0, 199}, {0, 208, 112, 82}};
  for (int i = 0; i < 4; i++) {
    car_path_tail(CAR_SEL_PIC_TAILS[i]);
    picture_load(ds::car_path);
    picture_draw(word(ds::car_words, steps[i].word_index), steps[i].width, steps[i].x, steps[i].y);
  }
  // The loop picture is drawn on page 1 only after the present, so page 1 keeps it as the strip
  // that car_strip_scroll turns.
  screen_present();
  set_work_page(1);
  car_path_tail(CAR_SEL_LOOP_TAIL);
  picture_load(ds::car_path);
  picture_draw(word(ds::car_words, 12), 208, 112, 199);
  set_work_page(0);
}

namespace {

// The strip spans x 112..319, which is 208 bytes per row and the same as the width of the 208-wide
// pictures.
constexpr int16_t STRIP_X1 = 112, STRIP_X2 = 319, STRIP_Y1 = 112, STRIP_Y2 = 184;
constexpr int16_t LOOP_ROWS = 200;
constexpr int STRIP_WIDTH = STRIP_X2 - STRIP_X1 + 1;

// Gives the linear address of x 112 in row y of a page, with each row GFX_ROW bytes long.
uint32_t row_at(uint16_t page_seg, int16_t y) {
  return seg_lin(page_seg, uint16_t(y * GFX_ROW + STRIP_X1));
}

void row_copy(uint16_t dst_seg, int16_t dst_y, uint16_t src_seg, int16_t src_y) {
  uint32_t d = row_at(dst_seg, dst_y), s = row_at(src_seg, src_y);
  for (int x = 0; x < STRIP_WIDTH; x++) mem_wr8(d + uint32_t(x), mem_rd8(s + uint32_t(x)));
}

void row_save(uint8_t *out, uint16_t seg, int16_t y) {
  uint32_t s = row_at(seg, y);
  for (int x = 0; x < STRIP_WIDTH; x++) out[x] = mem_rd8(s + uint32_t(x));
}

void row_put(const uint8_t *in, uint16_t seg, int16_t y) {
  uint32_t d = row_at(seg, y);
  for (int x = 0; x < STRIP_WIDTH; x++) mem_wr8(d + uint32_t(x), in[x]);
}

}  // namespace

void car_strip_scroll(bool downwards) {
  uint16_t p0 = ds_u16(ds::page0_seg), p1 = ds_u16(ds::page1_seg);
  uint8_t loop_edge[STRIP_WIDTH], strip_edge[STRIP_WIDTH];
  // Both edge rows are saved before the shifts overwrite them. Going downwards, page 0's row 184
  // becomes page 1's row 0, and page 1's row 199 becomes page 0's row 112. This closes a ring of
  // 200 + 73 rows.
  if (downwards) {
    row_save(loop_edge, p1, LOOP_ROWS - 1);
    row_save(strip_edge, p0, STRIP_Y2);
    for (int16_t y = LOOP_ROWS - 1; y > 0; y--) row_copy(p1, y, p1, int16_t(y - 1));
    row_put(strip_edge, p1, 0);
    for (int16_t y = STRIP_Y2; y > STRIP_Y1; y--) row_copy(p0, y, p0, int16_t(y - 1));
    row_put(loop_edge, p0, STRIP_Y1);
  } else {
    row_save(loop_edge, p1, 0);
    row_save(strip_edge, p0, STRIP_Y1);
    for (int16_t y = 0; y < LOOP_ROWS - 1; y++) row_copy(p1, y, p1, int16_t(y + 1));
    row_put(strip_edge, p1, LOOP_ROWS - 1);
    for (int16_t y = STRIP_Y1; y < STRIP_Y2; y++) row_copy(p0, y, p0, int16_t(y + 1));
    row_put(loop_edge, p0, STRIP_Y2);
  }
}

void car_select() {
  key_wait_reset();
  uint16_t car_at_entry = ds_u16(ds::car_choice);
  uint16_t n = car_at_entry;
  car_select_draw();
  ds_set_u8(ds::last_char, 0);
  for (;;) {
    // Only in VGA does the strip turn: downwards when bits is 9, the other way for any other
    // value. With 9 or 10 the pass only pumps the host; otherwise it waits 6 BIOS ticks.
    uint8_t bits = uint8_t((ds_u8(ds::kbd_drive_bits) | ds_u8(ds::joy_drive_bits)) & 15);
    if (mode_vga()) car_strip_scroll(bits == 9);
    if (bits == 9 || bits == 10) host_pump();
    else bios_wait_ticks(6);

    uint16_t key;
    key_poll(&key);
    if (key == KEY_UP) n = car_prev(n);
    else if (key == KEY_DOWN) n = car_next(n);
    if (key == KEY_UP || key == KEY_DOWN) {
      car_loads(n);  // browsing may have read another car's list last
      // When browsing keeps n, for example because no neighbour's list loads, nothing is redrawn.
      if (n != ds_u16(ds::car_choice)) {
        ds_set_u16(ds::car_choice, n);
        car_select_draw();
      }
    }
    if (key == KEY_ENTER) break;
  }
  // The play disk is written only when the car differs from the one on entry.
  if (ds_u16(ds::car_choice) != car_at_entry) playdisk_write();
}

// ---- the course choice ---------------------------------------------------------------------------

void scene_select_draw() {
  uint8_t legs = ds_u8(ds::leg_count);
  // Each leg takes 6 bytes of course_words. With 4 legs, the last leg's letter is at +26 and its
  // pictures' words are at +24 and +22. With 1 leg this gives +8, +6 and +4, the same as the first
  // leg.
  uint16_t last_leg = uint16_t(6 * legs);
  ds_set_u8(ds::pic_colour_base, 0);
  set_work_page(1);
  course_code_to_scene_path(COURSE_SEL_TITLE_TAIL);
  picture_load(ds::scene_path);
  pal_black_01F4_1C56();
  if (mode_vga()) clear_page(0);
  clear_page(1);
  picture_draw(word(ds::course_words, 0), 320, 0, 32);

  // The first leg's pictures and palette, then the last leg's.
  const uint16_t letter_pos = uint16_t(ds::scene_path + 9);
  const uint16_t pic_letter_pos = uint16_t(ds::scene_path + 11);
  // The palette tail is copied first, and the leg letter at byte 9 is set after it. The picture
  // tail then overwrites from byte 11 on, and 'A' replaces byte 11 for the second picture.
  ds_copy_string(uint16_t(ds::scene_path + 10), COURSE_SEL_START_PALETTE);
  ds_set_u8(letter_pos, ds_u8(uint16_t(ds::course_words + 8)));
  pal_load(ds::scene_path);
  ds_copy_string(pic_letter_pos, COURSE_SEL_START_PIC);
  picture_load(ds::scene_path);
  picture_draw(word(ds::course_words, 3), 320, 0, 107);
  ds_set_u8(pic_letter_pos, 'A');
  picture_load(ds::scene_path);
  picture_draw(word(ds::course_words, 2), 320, 0, 88);
  gfx_set_colour(8);
  gfx_frame(0, 319, 38, 107);

  ds_set_u8(ds::pic_colour_base, 128);
  ds_copy_string(uint16_t(ds::scene_path + 10), COURSE_SEL_END_PALETTE);
  ds_set_u8(letter_pos, ds_u8(uint16_t(ds::course_words + 2 + last_leg)));
  pal_load(ds::scene_path);
  ds_copy_string(pic_letter_pos, COURSE_SEL_END_PIC);
  picture_load(ds::scene_path);
  picture_draw(ds_u16(uint16_t(ds::course_words + last_leg)), 320, 0, 182);
  ds_set_u8(pic_letter_pos, 'A');
  picture_load(ds::scene_path);
  picture_draw(ds_u16(uint16_t(ds::course_words - 2 + last_leg)), 320, 0, 163);
  gfx_set_colour(8);
  gfx_frame(0, 319, 113, 182);

  page_fill(8, 0, 319, 188, 199);
  page_fill(7, 1, 318, 189, 198);
  block_picture(ds::stage_part6_ptr, 285, 112, 112, 198);

  set_work_page(0);
  pal_black_01F4_1C56();
  gfx_copy_rect(0, 319, 0, 199, 0, 199, 1, 0);
  pal_fade_in_01F4_1C64();
}

void scene_select() {
  key_wait_reset();
  uint16_t course_at_entry = ds_u16(ds::course_choice);
  uint16_t n = course_at_entry;
  ds_set_u8(ds::radio_station, 0);
  scene_select_draw();
  ds_set_u8(ds::last_char, 0);
  for (;;) {
    // Looks for a key every 4 BIOS ticks.
    uint16_t key = poll_every(4);
    if (key == KEY_UP) n = scene_prev(n);
    else if (key == KEY_DOWN) n = scene_next(n);
    if (key == KEY_UP || key == KEY_DOWN) {
      // Reloads n's list, because browsing may have read another course's list last.
      scene_loads(n);
      if (n != ds_u16(ds::course_choice)) {
        ds_set_u16(ds::course_choice, n);
        scene_select_draw();
      }
    }
    if (key == KEY_ENTER) break;
  }
  // The play disk is written only when the course differs from the one on entry.
  if (ds_u16(ds::course_choice) != course_at_entry) playdisk_write();
}

// Screens, messages and the title.
#include "flow/flow_screens.h"

#include <cstring>

#include "dos/joy_mouse.h"
#include "dos/text.h"
#include "enhanced/enh_keys.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_random.h"
#include "gfx/gfx.h"
#include "gfx/pal.h"
#include "gfx/pic.h"
#include "gfx/view.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/api.h"
#include "sound/driver.h"

// ticket_text draws this line itself, from cell row 15, column 3, in place of message 33's record
// text.
const char TICKET_TEXT[] = "You just got a ticket, 20 second penalty";

namespace {

// A bound of one full pass over the 16-bit offset space, so print_text and print_records stop even
// when a table has no end byte.
constexpr uint32_t PRINT_LIMIT = 0x10000;  // a text without its end byte stops here
// Every message box spans rows 113 to 133; only its left and right edges depend on the message.
constexpr int16_t BOX_TOP = 113, BOX_BOTTOM = 133;
// ticket_text overwrites the three bytes from here (hundreds, tens, units) with the computed
// speed.
constexpr uint16_t TICKET_DIGITS = 0x1B87;  // inside message 45's text
// sensitivity_dialogue writes '0' + sensitivity here, so reprinting message 49 shows the new
// value.
constexpr uint16_t SENSITIVITY_DIGIT = 0x1C18;  // inside message 49's text
// The word after the seed; ticket_text takes its low three bits as a 0..7 deduction.
constexpr uint16_t RANDOM_HIGH = ds::random_seed + 2;
constexpr uint16_t CREDITS = 0x1C5C;
// Two record lists back to back: playdisk_screen prints the first in colour 15, then the second,
// from the offset the first returned, in colour 14.
constexpr uint16_t PLAYDISK_SCREEN_TEXT = 0x1F7E;
// The value of gfx_mode_chosen that enables the VGA palette calls; any other value takes the EGA
// palette path.
constexpr uint16_t MODE_VGA = 19;
// The drive letter cycles within this range and wraps at both ends.
constexpr uint8_t DRIVE_FIRST = 'A', DRIVE_LAST = 'F';
// In both dialogues Home, Up and Left step down; Right, Down and PgDn step up.
constexpr uint8_t KEY_HOME = 145, KEY_UP = 146, KEY_LEFT = 148, KEY_RIGHT = 150;
constexpr uint8_t KEY_DOWN = 152, KEY_PGDN = 153;

// The path strings whose first byte is the game's drive letter.
constexpr uint16_t DRIVE_STRINGS[] = {ds::path_0a8a,    ds::playdisk_path, ds::car_path,
                                      ds::path_0aca,    ds::scene_path,    ds::path_1921,
                                      ds::path_1fb8};

// Gates every palette wrapper below and the title's pictures.
bool mode_vga() { return ds_u16(ds::gfx_mode_chosen) == MODE_VGA; }

// One poll of the waiting loops: 2 ticks, a random number, the keys.
uint16_t poll_2_ticks() {
  // The random generator runs once per poll, so its sequence advances with the time spent waiting.
  wait_ticks(2);
  hcd_random();
  uint16_t key;
  key_poll(&key);
  return key;
}

// ---- the message box ----------------------------------------------------------

// A key for a message box: polls every `ticks` timer ticks. The joystick
// counts too; `joystick_code` keeps its key code instead of 1.
uint8_t box_key(uint16_t ticks, bool joystick_code) {
  for (;;) {
    wait_ticks(ticks);
    // Reads last_char directly, without consuming it; box_key_consumed clears it afterwards.
    uint8_t c = ds_u8(ds::last_char);
    key_wait_note(c);
    if (c) return c;
    if (ds_u16(ds::joystick_on)) {
      uint16_t j = joystick_keys();
      if (j) {
        // Storing the joystick result in last_char lets callers clear it just as they clear a key;
        // with joystick_code false every joystick action returns 1.
        ds_set_u8(ds::last_char, joystick_code ? uint8_t(j) : 1);
        return ds_u8(ds::last_char);
      }
    }
  }
}

// Clears last_char after taking it, so the next wait does not see the same key again.
uint8_t box_key_consumed(uint16_t ticks, bool joystick_code) {
  uint8_t c = box_key(ticks, joystick_code);
  ds_set_u8(ds::last_char, 0);
  return c;
}

// Enter keeps the current letter and Esc leaves the game; any other key changes the letter and
// reprints the message. For example, 'A' with Up gives 'F', 'F' with Down gives 'A', and 'c'
// masked with 0xDF gives 'C'.
void drive_letter_dialogue(uint16_t record) {
  for (;;) {
    uint8_t key = box_key_consumed(4, true);
    if (key == KEY_ENTER) return;
    if (key == KEY_ESC) exit_to_dos();
    uint8_t letter = ds_u8(ds::path_1900);
    if (key == KEY_HOME || key == KEY_UP || key == KEY_LEFT)
      letter = letter <= DRIVE_FIRST ? DRIVE_LAST : uint8_t(letter - 1);
    else if (key == KEY_RIGHT || key == KEY_DOWN || key == KEY_PGDN)
      letter = letter >= DRIVE_LAST ? DRIVE_FIRST : uint8_t(letter + 1);
    else if ((key & 0xDF) >= DRIVE_FIRST && (key & 0xDF) <= DRIVE_LAST)
      letter = key & 0xDF;
    ds_set_u8(ds::path_1900, letter);
    // Writing the first byte of each path string makes every file path use the new drive.
    for (uint16_t s : DRIVE_STRINGS) ds_set_u8(s, letter);
    print_records(0, record);
  }
}

// A digit sets the value directly; the arrows step it within 1..9 without wrapping, so 9 with Down
// stays 9.
void sensitivity_dialogue(uint16_t record) {
  for (;;) {
    uint8_t key = box_key_consumed(2, true);
    if (key == KEY_ENTER || key == KEY_ESC) return;
    uint8_t s = ds_u8(ds::steer_sensitivity);
    if (key >= '1' && key <= '9') s = uint8_t(key - '0');
    else if ((key == KEY_HOME || key == KEY_UP || key == KEY_LEFT) && s > 1) s--;
    else if ((key == KEY_RIGHT || key == KEY_DOWN || key == KEY_PGDN) && s < 9) s++;
    ds_set_u8(ds::steer_sensitivity, s);
    ds_set_u8(SENSITIVITY_DIGIT, uint8_t('0' + s));
    print_records(0, record);
  }
}

// Bits 2-3 of d pick the column and bits 0-1 the row, and a 2x2 square is filled there; d = 6
// gives column entry 1 and row entry 2.
void joystick_mark(uint8_t d, uint8_t colour) {
  int16_t x = ds_u8(uint16_t(ds::joy_mark_cols + (d / 4) % 4));
  int16_t y = ds_u8(uint16_t(ds::joy_mark_rows + d % 4));
  gfx_set_colour(colour);
  gfx_fill_rect(x, int16_t(x + 1), y, int16_t(y + 1));
}

// Averages two raw reads and sets the minimum, centre and maximum of each axis to that one point
// before the loop starts.
void joystick_centring() {
  joy_read_raw();
  uint16_t x1 = ds_u16(ds::joy_x), y1 = ds_u16(ds::joy_y);
  joy_read_raw();
  // The sum is taken in 32 bits so two large 16-bit readings cannot overflow.
  uint16_t x = uint16_t((uint32_t(x1) + ds_u16(ds::joy_x)) / 2);
  uint16_t y = uint16_t((uint32_t(y1) + ds_u16(ds::joy_y)) / 2);
  for (uint16_t v : {ds::joy_x_min, ds::joy_x_centre, ds::joy_x_max}) ds_set_u16(v, x);
  for (uint16_t v : {ds::joy_y_min, ds::joy_y_centre, ds::joy_y_max}) ds_set_u16(v, y);
  // 255 means no mark is drawn yet, so the first pass has nothing to erase.
  uint8_t shown = 255;
  for (;;) {
    host_pump();
    uint8_t c = ds_u8(ds::last_char);
    key_wait_note(c);
    if (c == KEY_ENTER || c == KEY_ESC) {
      ds_set_u8(ds::last_char, 0);
      return;
    }
    // Cleared before joystick_direction, so the bits reflect only this read.
    ds_set_u8(ds::joy_drive_bits, 0);
    bool fire = joy_read() != 0;
    joystick_direction();
    // The fire button ends the dialogue after the read, without moving the mark.
    if (fire) return;
    uint8_t d = ds_u8(ds::joy_drive_bits) & 15;
    if (d != shown) {
      // The old mark is redrawn in the box colour 7 before the new one is drawn in colour 0.
      if (shown != 255) joystick_mark(shown, 7);
      joystick_mark(d, 0);
      shown = d;
    }
  }
}

// Message 50's answer: a digit 1..9, whose character becomes the mouse
// divisor as 59 - character. A key already pending is the answer only when
// it is such a digit too: the DOS program took any pending key, and a ";"
// (59) would give a divisor of 0, any other key one out of range.
void mouse_answer() {
  uint8_t c = ds_u8(ds::last_char);
  key_wait_note(c);
  while (c < '1' || c > '9') {
    // Discards each non-digit key before waiting again.
    ds_set_u8(ds::last_char, 0);
    wait_ticks(2);
    c = ds_u8(ds::last_char);
    key_wait_note(c);
  }
  // The caller reads the digit from msg_answer.
  ds_set_u8(ds::msg_answer, c);
  ds_set_u8(ds::last_char, 0);
}

// Picks each message's way of ending: a timed pause, any key (Esc leaves the game), yes/no
// answers, F10 leaving a replay, or one of the dialogues. Unlisted messages pause for 12 ticks.
void box_wait(int n, uint16_t record) {
  switch (n) {
    case 7: case 12: case 13: case 23: case 24: case 39: case 40: case 44:
      wait_ticks(30);
      return;
    case 8: case 16: case 20: case 26: case 30: case 35: case 36:
      if (box_key_consumed(4, false) == KEY_ESC) exit_to_dos();
      return;
    case 33: case 45:
      sfx_play(0);
      [[fallthrough]];
    case 9: case 17: case 46:
      wait_ticks(12);
      // Drops any key typed during the pause, so it cannot dismiss the box at once.
      ds_set_u8(ds::last_char, 0);
      box_key_consumed(4, false);
      return;
    case 18: {
      uint8_t c = box_key_consumed(4, false);
      if (c == 'Y' || c == 'y' || c == KEY_ESC) exit_to_dos();
      return;
    }
    case 21: case 22: case 37: case 43:
      if (box_key_consumed(4, false) == KEY_F10 && ds_u8(ds::replay_on)) ds_set_u8(ds::replay_exit, 1);
      return;
    case 38: {
      ds_set_u8(ds::msg_answer, 0);
      uint8_t c = box_key_consumed(4, false);
      if (c == 'Y' || c == 'y') ds_set_u8(ds::msg_answer, 1);
      return;
    }
    case 50:
      mouse_answer();
      return;
    case 19:
      drive_letter_dialogue(record);
      return;
    case 49:
      sensitivity_dialogue(record);
      return;
    case 5:
      joystick_centring();
      return;
    default:
      wait_ticks(12);
      return;
  }
}

// Message 33's penalty text and the speed it writes into message 45.
void ticket_text() {
  text_goto_cell(15, 3);
  for (const char *p = TICKET_TEXT; *p; p++) text_draw_char(uint8_t(*p));
  // Example: speed 20 with low random bits 3 gives 140 - 3 = 137, written as '1','3','7'; speed 10
  // with bits 0 gives 70, written as ' ','7','0'.
  int v = 7 * ds_u8(ds::ticket_speed) - (ds_u16(RANDOM_HIGH) & 7);
  ds_set_u8(TICKET_DIGITS, v < 100 ? ' ' : uint8_t('0' + (v / 100) % 10));
  ds_set_u8(uint16_t(TICKET_DIGITS + 1), uint8_t('0' + (v / 10) % 10));
  ds_set_u8(uint16_t(TICKET_DIGITS + 2), uint8_t('0' + v % 10));
  // Leaves message 45, now holding these digits, as the pending message.
  ds_set_u16(ds::pending_message, 45);
}

}  // namespace

// ---- waits ------------------------------------------------------------------------

void wait_ticks(uint16_t n) {
  // The 16-bit difference survives the counter wrapping: from start 65535, a count of 1 gives an
  // elapsed time of 2.
  uint16_t start = ds_u16(ds::tick_count);
  while (uint16_t(ds_u16(ds::tick_count) - start) < n) host_pump();
}

// n == 1 returns at once and n == 0 polls until a key comes. Otherwise up to n - 1 polls of 2
// ticks run, so n = 5 waits at most 8 ticks and then returns 5. A key returns its low byte.
int wait_key(int n) {
  if (n == 1) return 1;
  for (int polls = 0; n == 0 || polls < n - 1; polls++) {
    uint16_t key = poll_2_ticks();
    if (key) return key & 0xFF;
  }
  return n;
}

// ---- text records -------------------------------------------------------------------

uint16_t print_text(uint16_t base, uint16_t offset) {
  // Draws bytes until one is 128 or more. That byte ends the text and is consumed, so the returned
  // offset points just past it.
  for (uint32_t i = 0; i < PRINT_LIMIT; i++) {
    uint8_t c = ds_u8(uint16_t(base + offset));
    offset = uint16_t(offset + 1);
    if (c >= 128) break;
    text_draw_char(c);
  }
  return offset;
}

// A record holds a column byte, a row byte, then text.
uint16_t print_record(uint16_t base, uint16_t offset) {
  uint8_t column = ds_u8(uint16_t(base + offset));
  uint8_t row = ds_u8(uint16_t(base + offset + 1));
  text_goto_cell(row, column);
  return print_text(base, uint16_t(offset + 2));
}

// Only a record whose end byte equals END_OF_RECORD ends the list; other end bytes of 128 or more
// just end a line. The returned offset lets a following list be printed.
uint16_t print_records(uint16_t base, uint16_t offset) {
  for (uint32_t lines = 0; lines < PRINT_LIMIT; lines++) {
    offset = print_record(base, offset);
    if (ds_u8(uint16_t(base + offset - 1)) == END_OF_RECORD) break;
  }
  return offset;
}

// Draws exactly n bytes; no byte ends it early.
void print_chars(uint16_t start, int n) {
  for (int i = 0; i < n; i++) text_draw_char(ds_u8(uint16_t(start + i)));
}

// ---- the message box --------------------------------------------------------------

int message_box(int n) {
  // An out-of-range number draws nothing and returns 0.
  if (n < 0 || n >= MSG_COUNT) return 0;  // the table has 52 messages
  key_wait_reset();
  enh_keys_suspend(1);
  ds_set_u8(ds::msg_box_shown, 1);
  ds_set_i16(ds::top_row, 21);
  ds_set_u16(ds::view_age, 21);
  if (n == 17) {
    music_stop(0);
    sfx_play(0);
  }

  // The page, draw page and text colours are saved here and restored after the box closes.
  uint16_t saved_page = ds_u16(ds::work_page);
  uint8_t saved_draw = ds_u8(ds::gfx_draw_page);
  uint32_t saved_colours = ds_u32(ds::text_colours);
  // Each message has one word in msg_table; the record's first byte is the column of its first
  // line.
  uint16_t record = ds_u16(uint16_t(ds::msg_table + 2 * n));
  uint8_t k = ds_u8(record);
  // Five text cells of 8 pixels are kept as margin: column 10 gives a box from x 40 to 279.
  // Columns below 5 give the full width, 0 to 319.
  int16_t x1 = k >= 5 ? int16_t(8 * (k - 5)) : 0;
  if (x1 > 159) x1 = 159;  // a box never narrower than its outline
  // Message 33 draws its own text from column 3, so it always uses the full width.
  if (n == 33) x1 = 0;
  int16_t x2 = int16_t(319 - x1);

  set_work_page(0);
  // Saved before drawing so that rect_restore can put back what lay under the box.
  rect_save(x1, x2, BOX_TOP, BOX_BOTTOM);
  gfx_set_colour(7);
  gfx_fill_rect(x1, x2, BOX_TOP, BOX_BOTTOM);
  gfx_set_colour(0);
  gfx_frame(x1, x2, BOX_TOP, BOX_BOTTOM);
  gfx_set_colour(8);
  // A second outline in colour 8, one pixel inside the first.
  gfx_frame(int16_t(x1 + 1), int16_t(x2 - 1), BOX_TOP + 1, BOX_BOTTOM - 1);
  text_set_colours(0, 7);
  if (n == 33) ticket_text();
  else print_records(0, record);

  box_wait(n, record);

  rect_restore(x1, x2, BOX_TOP, BOX_BOTTOM);
  // Resets clock_phase to the low byte of the tick count after the wait.
  ds_set_u8(ds::clock_phase, uint8_t(ds_u16(ds::tick_count)));
  ds_set_u16(ds::work_page, saved_page);
  gfx_set_draw_page(saved_draw);
  gfx_set_copy_page(1);
  ds_set_u32(ds::text_colours, saved_colours);
  ds_set_u16(ds::view_age, 0);
  enh_keys_suspend(0);
  return 0;
}

// ---- screens and palettes -------------------------------------------------------------

void page_fill(uint8_t colour, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  gfx_set_colour(colour);
  gfx_fill_rect(x1, x2, y1, y2);
}

// The scene is built on page 1 and dissolved onto page 0.
void screen_present() {
  set_work_page(0);
  dissolve_page1_to_0();
}

// The last line returns to the start point, closing the outline.
void gfx_frame(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  gfx_move_to(x1, y1);
  gfx_line_to(x2, y1);
  gfx_line_to(x2, y2);
  gfx_line_to(x1, y2);
  gfx_line_to(x1, y1);
}

// Each of these wrappers does nothing unless the mode is VGA.
void pal_apply() { if (mode_vga()) pal_set(); }
void pal_black_01F4_1C56() { if (mode_vga()) pal_black_0C1C_0C16(); }
void pal_fade_in_01F4_1C64() { if (mode_vga()) pal_fade_in_0C1C_0BE5(); }
void pal_fade_out_01F4_1C72() { if (mode_vga()) pal_fade_out_0C1C_0B5B(); }
void pal_fade_out_low_01F4_1C80() { if (mode_vga()) pal_fade_out_low_0C1C_0BB7(); }
void page_keep_high() { if (mode_vga()) page_clear_low_colours(); }

// cwd_buf is zeroed in every mode, but it is loaded as the palette only outside VGA.
void ega_pal_black() {
  for (uint16_t i = 0; i < 16; i++) ds_set_u16(uint16_t(ds::cwd_buf + 2 * i), 0);
  if (!mode_vga()) gfx_set_ega_palette(ds::cwd_buf);
}

void ega_pal_restore() {
  if (!mode_vga()) gfx_set_ega_palette(ds::ega_palette);
}

// In mode 9, each entry keeps bits 0-2 and moves bit 4 into bit 3: 0x13 becomes 3 | 8 = 0x0B. The
// palette is loaded only in modes 9 and 13.
void ega_pal_init() {
  uint16_t mode = ds_u16(ds::gfx_mode_chosen);
  if (mode == 9) {
    for (uint16_t i = 0; i < 16; i++) {
      uint16_t at = uint16_t(ds::ega_palette + 2 * i);
      uint16_t w = ds_u16(at);
      ds_set_u16(at, uint16_t((w & 7) | ((w >> 1) & 8)));
    }
  }
  if (mode == 9 || mode == 13) gfx_set_ega_palette(ds::ega_palette);
}

// ---- credits and title ----------------------------------------------------------------

void credits_text(uint16_t base) {
  // Each page stays up for 39 polls (78 ticks) or until a key. Two zero bytes after a page's end
  // byte end the credits.
  set_work_page(0);
  uint16_t offset = 0;
  for (;;) {
    text_goto(3, 1);
    offset = print_text(base, offset);
    for (int i = 0; i < 39; i++)
      if (poll_2_ticks()) return;
    if (ds_u8(uint16_t(base + offset)) == 0 && ds_u8(uint16_t(base + offset + 1)) == 0) return;
  }
}

namespace {

// The title's pictures and palettes: file names at these offsets of the
// image's title name list.
enum title_name : uint16_t {
  T_PAL_TITLE = 0, T_PIC_SKY = 13, T_PAL_ROAD = 21, T_PIC_ROAD_LOW = 34, T_PIC_ROAD_HIGH = 44,
  T_PAL_LOGO = 54, T_PIC_LOGO = 67, T_PIC_BANNER = 79, T_PIC_STRIP = 91, T_PIC_CAR = 102,
  T_PAL_LAST = 114, T_PIC_LAST_LOW = 127, T_PIC_LAST_MID = 138, T_PIC_LAST_HIGH = 149,
};

// Copied from page 1 to page 0; dx and dy are the destination, given the way copy_to_page0 passes
// x1 and y2 for an in-place copy.
struct letter_rect {
  int16_t x1, x2, y1, y2, dx, dy;
};
// The eleven copies appear one per title_wait(1), 2 ticks apart, and any key stops them.
const letter_rect LETTERS[11] = {
    {83, 105, 137, 145, 148, 134},  {58, 82, 136, 145, 147, 135},   {30, 57, 135, 145, 146, 135},
    {0, 29, 134, 145, 145, 136},    {223, 255, 152, 165, 143, 138}, {176, 211, 141, 156, 142, 139},
    {126, 175, 134, 156, 135, 145}, {257, 319, 138, 165, 128, 148}, {223, 301, 166, 199, 120, 152},
    {126, 222, 157, 199, 111, 158}, {0, 125, 146, 199, 97, 165},
};

bool key_was_hit() { return ds_u8(ds::key_hit) != 0; }

// Copies the name, stopping after its zero byte or at 14 bytes, into the name part of path_0a9a,
// which the loaders then open.
void title_name(uint16_t k) {
  uint16_t src = uint16_t(ds::title_file_names + k);
  uint16_t i = 0;
  uint8_t c;
  do {
    c = ds_u8(uint16_t(src + i));
    ds_set_u8(uint16_t(ds::path_0a9a_name + i), c);
    i++;
  } while (c && i < 14);
}

void title_palette(uint16_t k) {
  title_name(k);
  pal_load(ds::path_0a9a);
}

void title_decode(uint16_t k) {
  title_name(k);
  picture_load(ds::path_0a9a);
}

// Draws whatever the last title_decode left in pic_buf, so a picture can be decoded early and
// painted later.
void title_paint(uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  pic_draw(ds::pic_buf, pairs, width, x, y);
}

void title_picture(uint16_t k, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  title_decode(k);
  title_paint(pairs, width, x, y);
}

// w waits of 2 ticks, each followed by a key poll; true when a key came.
bool title_wait(int w) {
  for (int i = 0; i < w; i++) {
    uint16_t key = poll_2_ticks();
    if (key || key_was_hit()) return true;
  }
  return false;
}

void copy_to_page0(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  gfx_copy_rect(x1, x2, y1, y2, x1, y2, 1, 0);
}

// The running figure: four one-colour bitmaps read from the screen and
// drawn again 2 pixels further on every timer tick.
bool title_runner() {
  // VGA uses colours from 128 upward; other modes use low colours.
  uint8_t p = 128, q = 145, r2 = 146, s = 148;
  if (!mode_vga()) p = 0, q = 4, r2 = 12, s = 4;
  struct part {
    uint16_t at;
    uint8_t colour;
    uint16_t bytes;
  };
  const part parts[4] = {{0xE7A6, s, 2}, {0xE79C, r2, 2}, {0xE792, q, 2}, {0xE788, p, 1}};
  set_work_page(0);
  // Each bitmap is read from the screen at (0, 65), 5 rows tall.
  for (int i = 3; i >= 0; i--) {
    gfx_move_to(0, 65);
    gfx_set_colour(parts[i].colour);
    gfx_read_bitmap(parts[i].at, parts[i].bytes, 5);
  }
  ds_set_u16(ds::tick_count, 0);
  // 145 frames, x = 0..288 in steps of 2, each waiting for the tick count to change while the
  // random generator keeps running.
  for (int16_t x = 0; x <= 288; x = int16_t(x + 2)) {
    uint16_t key;
    key_poll(&key);
    if (key_was_hit()) return true;
    uint16_t seen = ds_u16(ds::tick_count);
    while (ds_u16(ds::tick_count) == seen) {
      host_pump();
      hcd_random();
    }
    for (const part &pt : parts) {
      gfx_move_to(x, 65);
      gfx_set_colour(pt.colour);
      gfx_draw_bitmap(pt.at, pt.bytes, 5);
    }
  }
  return false;
}

// Reports a key hit during the dissolve, so the caller can skip the rest.
bool title_dissolve() {
  dissolve_page1_to_0();
  return key_was_hit();
}

}  // namespace

// Each stage returns 0 as soon as a key is seen; the full run also returns 0.
int title_sequence() {
  key_wait_reset();
  bool vga = mode_vga();
  ds_set_u8(ds::pic_colour_base, 128);
  title_palette(T_PAL_TITLE);
  ds_set_u8(ds::key_skip, 0);
  ds_set_u8(ds::key_hit, 0);
  ds_set_u8(ds::radio_station, 0);
  music_for_state(0);  // the title theme
  ds_set_u16(ds::car_choice, 0);
  ds_set_u16(ds::course_choice, 0);

  if (vga) {
    set_work_page(1);
    title_picture(T_PIC_SKY, 2679, 320, 0, 199);
  }
  if (title_dissolve()) return 0;
  if (title_runner() || title_wait(43)) return 0;

  ds_set_u8(ds::pic_colour_base, 0);
  title_palette(T_PAL_ROAD);
  if (vga) {
    set_work_page(1);
    title_picture(T_PIC_ROAD_LOW, 9316, 160, 0, 199);
    title_picture(T_PIC_ROAD_HIGH, 10005, 160, 0, 99);
    page_mirror_left_half();
  }
  if (title_dissolve()) return 0;

  set_work_page(1);
  ds_set_u8(ds::pic_colour_base, 128);
  title_palette(T_PAL_LOGO);
  ds_set_u8(ds::pic_colour_base, 0);
  if (vga) {
    title_picture(T_PIC_LOGO, 11747, 320, 0, 199);
    // The banner is decoded once here; the letter copies take their pixels from the logo just
    // painted on page 1.
    title_decode(T_PIC_BANNER);
    for (const letter_rect &l : LETTERS) {
      gfx_copy_rect(l.x1, l.x2, l.y1, l.y2, l.dx, l.dy, 1, 0);
      if (title_wait(1)) return 0;
    }
    title_paint(8145, 240, 48, 82);
    copy_to_page0(48, 287, 14, 82);
    title_picture(T_PIC_STRIP, 2834, 256, 32, 198);
    copy_to_page0(32, 287, 180, 198);
    // The car is decoded before the 39-poll wait and painted after it.
    title_decode(T_PIC_CAR);
    if (title_wait(39)) return 0;
    title_paint(3934, 128, 96, 165);
    copy_to_page0(96, 223, 112, 165);
  }

  pal_fade_out_low_01F4_1C80();
  set_work_page(0);
  page_keep_high();
  pal_apply();
  if (title_wait(39)) return 0;
  ds_set_u8(ds::pic_colour_base, 128);

  pal_black_01F4_1C56();
  set_work_page(0);
  gfx_set_colour(0);
  gfx_fill_rect(0, 319, 0, 199);
  pal_apply();

  ds_set_u8(ds::key_skip, 0);
  set_work_page(1);
  ds_set_u8(ds::pic_colour_base, uint8_t(ds_u8(ds::pic_colour_base) - 128));
  title_palette(T_PAL_LAST);
  if (vga) {
    title_picture(T_PIC_LAST_LOW, 11889, 320, 0, 199);
    title_picture(T_PIC_LAST_MID, 12836, 320, 0, 134);
    title_picture(T_PIC_LAST_HIGH, 11470, 320, 0, 69);
  }
  // Three nested bars, inset 0, 1 and 2 pixels, in colours 19, 8 and 7, covering rows 0 to 13.
  const std::pair<int16_t, uint8_t> bar[3] = {{0, 19}, {1, 8}, {2, 7}};
  for (const auto &[inset, colour] : bar) {
    gfx_set_colour(colour);
    gfx_fill_rect(inset, int16_t(319 - inset), inset, int16_t(13 - inset));
  }
  set_work_page(0);
  if (title_dissolve()) return 0;
  text_set_colours(0, 7);
  credits_text(CREDITS);
  return 0;
}

// ---- the play disk ------------------------------------------------------------------

void playdisk_prompt() {
  // Any load failure ends the program with this message before the screen is drawn.
  if (playdisk_load() != 0)
    host_fatal("PLAYDISK.DAT (or the car / scene it selects) could not be loaded from the game "
               "directory.");
  playdisk_screen();
}

void playdisk_screen() {
  key_wait_reset();
  set_work_page(0);
  gfx_set_colour(0);
  gfx_fill_rect(0, 319, 0, 199);
  gfx_set_colour(10);
  gfx_frame(4, 156, 41, 170);
  gfx_frame(164, 316, 41, 170);
  text_set_colours(15, 0);
  uint16_t next = print_records(0, PLAYDISK_SCREEN_TEXT);
  text_set_colours(14, 0);
  print_records(0, next);
  text_goto_cell(2, 13);
  // 17 bytes of the play disk title, at row 2, column 13.
  print_chars(ds::playdisk_title, 17);

  text_set_colours(11, 0);
  // Entries 0..13 are tried; an entry that fails to load leaves its row empty.
  for (uint16_t i = 0; i < 14; i++) {
    if (car_lst_load(i, ds::car_path, ds::car_name, ds::car_words) != 0) continue;
    text_goto_cell(i + 6, 1);
    print_chars(ds::car_name, 18);
  }
  // The list loop leaves the last loaded entry's data in car_name and car_words, so the chosen car
  // is loaded again.
  car_lst_load(ds_u16(ds::car_choice), ds::car_path, ds::car_name, ds::car_words);
  text_set_colours(12, 0);
  for (uint16_t i = 0; i < 8; i++) {
    if (scene_lst_load(i, ds::scene_path, ds::course_name) != 0) continue;
    text_goto_cell(i + 6, 21);
    print_chars(ds::course_name, 18);
  }
  // Reloaded for the same reason as the car: the loop leaves the last course's data behind.
  scene_lst_load(ds_u16(ds::course_choice), ds::scene_path, ds::course_name);
  // last_char is cleared before wait_key(0), which polls until a key comes.
  ds_set_u8(ds::last_char, 0);
  wait_key(0);
}

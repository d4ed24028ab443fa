// Results and top scores.
#include "flow/flow_scores.h"

#include "dos/dos.h"
#include "dos/text.h"
#include "dos/timer.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_legs.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/view.h"
#include "gfx/pic.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// A result record: minutes, seconds, fraction, average speed, score.
constexpr uint16_t REC_MINUTES = 0, REC_SECONDS = 1, REC_FRACTION = 2, REC_SPEED = 3, REC_SCORE = 4;
// The minutes, seconds and fraction bytes, copied together when a leg time is beaten.
constexpr uint16_t REC_TIME_BYTES = 3;
// Three time bytes, the speed byte, then the 32-bit score at offset 4: 4 + 4 = 8 bytes.
constexpr uint16_t RECORD_BYTES = 8;
// In a player record: the leg's distance (whole, sixtieths), the totals.
constexpr uint16_t REC_DISTANCE = 8, REC_TOTAL = 10, REC_TOTAL_DISTANCE = 18, REC_CARS_LEFT = 24;
// Each leg keeps one best record per end point, three per leg, which leg_best indexes by e.
constexpr uint16_t LEG_BESTS_BYTES = 3 * RECORD_BYTES;
// A leg's name block holds its own 12-character name, then three end-point names: 4 × 12 = 48
// bytes.
constexpr uint16_t LEG_NAMES_BYTES = 48, NAME_CHARS = 12;
// On the results page the next leg's name fields lie 15 bytes apart, the end points after the
// leg's own.
constexpr uint16_t NEXT_LEG_FIELD_STEP = 15;
constexpr uint16_t COURSE_NAME_CHARS = 18;
// Seven entries; each name slot is 18 bytes, of which top_name skips the first 2, and 15
// characters are copied and compared.
constexpr uint16_t TOP_ENTRIES = 7, TOP_NAME_BYTES = 18, TOP_NAME_CHARS = 15;

constexpr uint8_t COLOUR_BLACK = 0, COLOUR_HIGHLIGHT = 4, COLOUR_GREY = 7, COLOUR_DARK_GREY = 8;
constexpr uint8_t COLOUR_NAME = 10, COLOUR_CYAN = 11, COLOUR_FRAME = 12, COLOUR_HEADING = 14, COLOUR_WHITE = 15;
// The text row of the three column labels on both the results and the status page.
constexpr int16_t LABEL_Y = 81;
constexpr int LABEL_COLUMNS[3] = {1, 14, 27};
// The x of the player's column and of the best column in draw_leg_record calls.
constexpr int16_t MINE_X = 109, BEST_X = 215;

// Rival leg scores are held to this value before they are added to the totals.
constexpr uint32_t SCORE_CAP = 1000000;
// Minute totals saturate at 255 instead of wrapping the byte.
constexpr uint8_t MINUTES_MAX = 255;
// 25 polls of 2 ticks each: one phase of the new-record blink lasts about 50 ticks.
constexpr int BLINK_POLLS = 25;
// The pairs counts passed to pic_draw for the metric and the miles frame pictures.
constexpr uint16_t FRAME_PAIRS_METRIC = 353, FRAME_PAIRS_MILES = 349;

// Name entry: text cells 21..35 of row 23.
constexpr int NAME_ROW = 23, NAME_FIRST = 21, NAME_LAST = 35;
// The typed name and the score text share the same scratch bytes; each user fills them before
// reading them.
constexpr uint16_t NAME_CHARS_TYPED = uint16_t(ds::results_scratch);
// The byte after the 15 typed characters: END_OF_LINE while the name is edited and printed, 0
// afterwards.
constexpr uint16_t NAME_END = uint16_t(ds::results_scratch + TOP_NAME_CHARS);
constexpr uint16_t KEY_BACKSPACE = 8, KEY_RETURN = 13, KEY_DELETE = 30, KEY_DELETE_EXT = 158;
constexpr uint16_t KEY_CURSOR_LEFT = 148, KEY_CURSOR_RIGHT = 150;
constexpr uint16_t SCORE_DIGITS = uint16_t(ds::results_scratch);
// The shown digits start after the eight-byte digit area at offset 0.
constexpr uint16_t SCORE_TEXT = uint16_t(ds::results_scratch + 10);
constexpr int DIGITS_MAX = 8;

// The pen ends at (x2, y2), so a following gfx_line_to continues the same outline.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  gfx_move_to(x1, y1);
  gfx_line_to(x2, y2);
}

// The n-th 16-bit word from base, two bytes per step.
uint16_t word(uint16_t base, uint16_t n) { return ds_u16(uint16_t(base + 2 * n)); }

uint16_t at(uint16_t base, uint16_t n) { return uint16_t(base + n); }

// The fraction byte counts tenths, so 1:23.4 gives 6000 + 2300 + 40 = 8340 hundredths.
uint32_t record_hundredths(uint16_t record) {
  return uint32_t(ds_u8(at(record, REC_SECONDS))) * 100 + uint32_t(ds_u8(at(record, REC_FRACTION))) * 10 +
         uint32_t(ds_u8(at(record, REC_MINUTES))) * 6000;
}

// Players are numbered from 1: player 1 is the first record.
uint16_t player_record(uint16_t n) { return uint16_t(ds::player_records + (n - 1) * PLAYER_RECORD_SIZE); }

uint8_t player_digit(uint8_t n) { return uint8_t('0' + n); }

// The decimal digits of a score, at most eight (a larger value shows as
// 99999999): digits[0] the most significant; the index of the first one
// shown (the last digit alone for 0).
int score_digits(uint32_t value, uint8_t digits[DIGITS_MAX]) {
  // Values above SCORE_SHOWN_MAX are clamped before splitting.
  if (value > SCORE_SHOWN_MAX) value = SCORE_SHOWN_MAX;
  // Filled from the least significant end: 4096 gives 0,0,0,0,4,0,9,6.
  for (int i = DIGITS_MAX - 1; i >= 0; i--, value /= 10) digits[i] = uint8_t(value % 10);
  int first = 0;
  while (first < DIGITS_MAX - 1 && digits[first] == 0) first++;
  // For 4096 this returns 4; for 0 it returns 7, so a single 0 still shows.
  return first;
}

// A clock digit with the pen at its bottom-left.
void digit_draw(int16_t x, int16_t y, unsigned d) {
  // Each glyph is 5 bytes, drawn one byte wide and five rows tall, so digit d starts at 5 × d.
  gfx_move_to(x, y);
  gfx_draw_bitmap(uint16_t(ds::clock_glyphs + 5 * d), 1, 5);
}

// A fixed 12-byte copy with no terminator written.
void copy_name(uint16_t dst, uint16_t src) { ds_copy(dst, src, NAME_CHARS); }

uint16_t leg_name(uint8_t leg) { return uint16_t(ds::leg_names + LEG_NAMES_BYTES * leg); }
uint16_t end_point_name(uint8_t leg, uint8_t e) { return uint16_t(leg_name(leg) + NAME_CHARS * (1 + e)); }
// 24 bytes per leg and 8 per end point: leg 2, end point 1 starts 56 bytes in.
uint16_t leg_best(uint8_t leg, uint8_t e) { return uint16_t(ds::leg_bests + LEG_BESTS_BYTES * leg + RECORD_BYTES * e); }
// One total-best record per leg, 8 bytes apart.
uint16_t total_best(uint8_t leg) { return uint16_t(ds::total_bests + RECORD_BYTES * leg); }

// A picture file of the game folder, decoded and drawn on the work page.
void picture_show(uint16_t path, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  // Both steps go through pic_buf, so each picture is drawn before the next one is loaded.
  picture_load(path);
  pic_draw(ds::pic_buf, pairs, width, x, y);
}

// Replaces only the tail after the 2-byte prefix and the car code, so the same car's other files
// are reached.
void car_path_tail(uint16_t tail) { ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), tail); }

// The car's name printed as one line: its 19th byte ends it meanwhile.
void print_name_line(uint16_t name, uint16_t end) {
  // The end marker is placed only for this print and the byte is set back to 0 right after.
  ds_set_u8(end, END_OF_LINE);
  print_text(name, 0);
  ds_set_u8(end, 0);
}

// Polls the keys `polls` times, 2 ticks each, until one is hit.
void poll_keys(int polls) {
  // Stops early once key_hit is set, so the wait is at most polls × 2 ticks.
  for (int i = 0; i < polls && !ds_u8(ds::key_hit); i++) wait_key(2);
}

// ---- the rivals ------------------------------------------------------------------------------

uint8_t speed_from(uint32_t sixtieths, uint32_t hundredths) {
  // Distance per hour: 120 sixtieths (2 units) in 6000 hundredths (one minute) give 120 × 6000 /
  // 6000 = 120; zero time gives 0 instead of dividing.
  return hundredths ? uint8_t(sixtieths * 6000 / hundredths) : 0;
}

uint32_t distance_sixtieths(uint16_t at_distance) {
  // Whole units times 60 plus the sixtieths byte: 3 and 15 give 195.
  return uint32_t(ds_u8(at_distance)) * 60 + ds_u8(at(at_distance, 1));
}

// Adds the rival's leg time and distance into its running totals with carries, then recomputes the
// total speed from those totals.
void rival_totals(uint16_t rec) {
  uint16_t total = at(rec, REC_TOTAL);
  unsigned fraction = ds_u8(at(total, REC_FRACTION)) + ds_u8(at(rec, REC_FRACTION)), carry = 0;
  // Tenths carry at 10: 7 + 5 gives 2 and a carry into the seconds.
  if (fraction >= 10) fraction -= 10, carry = 1;
  unsigned seconds = ds_u8(at(total, REC_SECONDS)) + ds_u8(at(rec, REC_SECONDS)) + carry;
  unsigned minutes = ds_u8(at(total, REC_MINUTES));
  // A seconds carry bumps the minutes only when they are not already at the cap.
  if (seconds >= 60) {
    seconds -= 60;
    if (minutes != MINUTES_MAX) minutes++;
  }
  minutes += ds_u8(at(rec, REC_MINUTES));
  // The leg's minutes are added last and the sum is held to 255.
  if (minutes > MINUTES_MAX) minutes = MINUTES_MAX;
  ds_set_u8(at(total, REC_FRACTION), uint8_t(fraction));
  ds_set_u8(at(total, REC_SECONDS), uint8_t(seconds));
  ds_set_u8(at(total, REC_MINUTES), uint8_t(minutes));

  uint16_t dist = at(rec, REC_TOTAL_DISTANCE);
  unsigned sixtieths = ds_u8(at(dist, 1)) + ds_u8(at(rec, uint16_t(REC_DISTANCE + 1)));
  carry = 0;
  // Sixtieths carry at 60 into the whole-units byte.
  if (sixtieths >= 60) sixtieths -= 60, carry = 1;
  ds_set_u8(at(dist, 1), uint8_t(sixtieths));
  ds_set_u8(dist, uint8_t(ds_u8(dist) + ds_u8(at(rec, REC_DISTANCE)) + carry));

  // The total speed comes from total distance over total time, not from averaging the legs'
  // speeds.
  ds_set_u8(at(total, REC_SPEED), speed_from(distance_sixtieths(dist), record_hundredths(total)));
}

void rival_result(uint16_t rec) {
  uint32_t t = record_hundredths(rec), d = distance_sixtieths(at(rec, REC_DISTANCE));
  uint8_t speed = speed_from(d, t);
  ds_set_u8(at(rec, REC_SPEED), speed);
  // With skill 1 and speed 100: (1 + 4) × 100 = 500.
  uint16_t v = uint16_t((ds_u16(ds::skill) + 4) * speed);
  uint32_t score = 0;
  // A zero distance leaves the score at 0 instead of dividing by it.
  if (d) {
    // Continuing the example with leg_par 30 and distance 600 sixtieths: 500 × 30 × 20 / 600 =
    // 500.
    score = uint32_t(v) * ds_u16(ds::leg_par) * 20u / d;
    if (score > SCORE_CAP) score = SCORE_CAP;
  }
  ds_set_u32(at(rec, REC_SCORE), score);
  uint16_t total_score = at(rec, uint16_t(REC_TOTAL + REC_SCORE));
  // The leg score is added to the running total before rival_totals updates time and distance.
  ds_set_u32(total_score, ds_u32(total_score) + score);
  rival_totals(rec);
}

// ---- the status page's verdicts ----------------------------------------------------------------

bool legs_remain() { return ds_u8(ds::leg_index) < ds_u8(ds::leg_count) - 1; }

// The total record's score field, read signed, at REC_TOTAL + REC_SCORE = 14 bytes into the
// record.
int32_t total_score_of(uint16_t rec) { return ds_i32(at(rec, uint16_t(REC_TOTAL + REC_SCORE))); }

uint16_t rivals_verdict() {
  int32_t p = total_score_of(player_record(1));
  int32_t r1 = total_score_of(ds::rival1_record), r2 = total_score_of(ds::rival2_record);
  // The player is measured against the better of the two rivals.
  int32_t r = r1 > r2 ? r1 : r2;
  // Without a car left the rivals win, whatever the scores.
  if (!ds_u8(ds::cars_left)) return ds::verdict_rivals_win;
  // Equal totals go to the player, both while legs remain and at the end.
  if (legs_remain()) return p >= r ? ds::verdict_player_leads : ds::verdict_rivals_lead;
  return p >= r ? ds::verdict_player_wins : ds::verdict_rivals_win;
}

bool any_cars_left(uint8_t first, uint8_t last) {
  // The range is inclusive at both ends.
  for (uint8_t n = first; n <= last; n++)
    if (ds_u8(at(player_record(n), REC_CARS_LEFT))) return true;
  return false;
}

// The verdict of several players, 0 while players of this leg are still to
// drive.
uint16_t players_verdict() {
  uint8_t players = ds_u8(ds::player_count), current = ds_u8(ds::current_player);
  // Only the last player of the leg, or a leg where no later player has cars left, gets a verdict.
  if (current != players && any_cars_left(current, players)) return 0;
  int32_t best = total_score_of(player_record(1));
  uint8_t leader = 1;
  bool tie = false;
  // Every record up to PLAYERS_MAX is compared: with totals 5, 7, 7 the leader is player 2 and tie
  // is set; with 5, 5, 7 player 3 leads with no tie.
  for (uint8_t k = 2; k <= PLAYERS_MAX; k++) {
    int32_t total = total_score_of(player_record(k));
    if (total == best) tie = true;
    if (total > best) best = total, leader = k, tie = false;
  }
  // Both texts get the same leader digit; which one is printed depends on the verdict chosen
  // below.
  ds_set_u8(ds::verdict_leader_digit, player_digit(leader));
  ds_set_u8(ds::verdict_winner_digit, player_digit(leader));
  if (tie) return ds::verdict_tie;
  // While anyone has cars left and legs remain, the verdict names a leader rather than a winner.
  if (any_cars_left(1, players)) return legs_remain() ? ds::verdict_leader : ds::verdict_winner;
  return ds::verdict_winner;
}

// ---- name entry ----------------------------------------------------------------------------------

bool name_char_allowed(uint16_t key) {
  // Space through '"', '$' through ')', '+' through '9' and the letters; '#', '*', ':' to '@' and
  // '[' to '`' are refused.
  return (key >= 32 && key <= 34) || (key >= 36 && key <= 41) || (key >= 43 && key <= 57) ||
         (key >= 65 && key <= 90) || (key >= 97 && key <= 122);
}

// Cursor columns 21..35 map to scratch bytes 0..14.
uint16_t name_cell(int p) { return uint16_t(NAME_CHARS_TYPED + (p - NAME_FIRST)); }

// One key of the name entry: moves the cursor p and the column q last
// drawn; true on Return.
bool name_key(uint16_t key, int *p, int *q) {
  if (key == KEY_BACKSPACE) {
    if (*p > NAME_FIRST) {
      // Backspace blanks the cell left of the cursor and steps onto it; q = 0 forces a redraw.
      ds_set_u8(name_cell(*p - 1), ' ');
      --*p;
    }
    *q = 0;
  } else if (key == KEY_RETURN) {
    return true;
  } else if (key == KEY_DELETE || key == KEY_DELETE_EXT) {
    // Delete at the last column only steps back; elsewhere it blanks the cell under the cursor and
    // steps left.
    if (*p == NAME_LAST) {
      *p = NAME_LAST - 1;
    } else {
      ds_set_u8(name_cell(*p), ' ');
      if (*p > NAME_FIRST) --*p;
    }
    *q = 0;
  } else if (key == KEY_CURSOR_LEFT) {
    *q = *p;
    // q takes the old column, so a move that changes p differs from q and redraws, while a blocked
    // move does not.
    if (*p > NAME_FIRST) --*p;
  } else if (key == KEY_CURSOR_RIGHT) {
    *q = *p;
    if (*p < NAME_LAST) ++*p;
  } else if (name_char_allowed(key)) {
    *q = 0;
    // Characters are stored only while the cursor is at most 34, so typing stops with the cursor
    // on column 35.
    if (*p <= NAME_LAST - 1) {
      ds_set_u8(name_cell(*p), uint8_t(key));
      ++*p;
    }
  } else {
    *q = *p;
  }
  return false;
}

void name_edit() {
  // q = 0 differs from any cursor column, so the first pass prints the field.
  int p = NAME_FIRST, q = 0;
  uint8_t u = 0;
  for (;;) {
    // The underline colour flips between 15 and 0 on each pass, making the cursor blink.
    u ^= 15;
    gfx_set_colour(COLOUR_BLACK);
    // Erases the underline across the whole field before it is drawn at its new place.
    line(168, 192, 287, 192);
    if (p != q) {
      text_goto_cell(NAME_ROW, NAME_FIRST);
      print_text(NAME_CHARS_TYPED, 0);
      // The second print is cut at the cursor's cell so text_x ends at the cursor's column, then
      // the cell is set to a space.
      ds_set_u8(name_cell(p), END_OF_LINE);
      text_goto_cell(NAME_ROW, NAME_FIRST);
      print_text(NAME_CHARS_TYPED, 0);
      ds_set_u8(name_cell(p), ' ');
    }
    gfx_set_colour(u);
    int16_t x = ds_i16(ds::text_x);
    // An 8-pixel underline under the cell at text_x.
    line(x, 192, int16_t(x + 7), 192);
    // Each pass waits 2 ticks, which sets the blink rate.
    bios_wait_ticks(2);
    uint16_t key;
    key_poll(&key);
    if (name_key(key, &p, &q)) return;
  }
}

bool name_is_known() {
  // All 15 characters are compared, trailing spaces included.
  for (uint16_t i = 0; i < TOP_NAME_CHARS; i++)
    if (ds_u8(at(NAME_CHARS_TYPED, i)) != ds_u8(at(ds::name_known, i))) return false;
  return true;
}

// Scores are 32-bit, four bytes per entry.
uint16_t top_score(uint16_t j) { return uint16_t(ds::top_scores + 4 * j); }
uint16_t top_name(uint16_t j) { return uint16_t(ds::top_names + TOP_NAME_BYTES * j + 2); }

// The total of the current player into the table, below the entries it
// does not beat. A total below every entry enters nothing: the DOS program
// wrote the eighth entry over the names and the leg records then.
void top_score_insert() {
  uint32_t total = ds_u32(ds::total_score);
  uint16_t k = 0;
  while (k < TOP_ENTRIES && total < ds_u32(top_score(k))) k++;
  // A total below all seven entries changes nothing and nothing is written.
  if (k == TOP_ENTRIES) return;
  // Shifts from the bottom up so each entry is copied before it is overwritten; the seventh falls
  // off.
  for (uint16_t j = TOP_ENTRIES - 1; j > k; j--) {
    ds_set_u32(top_score(j), ds_u32(top_score(j - 1)));
    ds_set_u8(at(ds::top_cars, j), ds_u8(at(ds::top_cars, uint16_t(j - 1))));
    ds_copy(top_name(j), top_name(j - 1), TOP_NAME_CHARS);
  }
  ds_set_u32(top_score(k), total);
  // The chosen car's index is stored as a byte beside the score.
  ds_set_u8(at(ds::top_cars, k), uint8_t(ds_u16(ds::car_choice)));
  ds_copy(top_name(k), NAME_CHARS_TYPED, TOP_NAME_CHARS);
  // The changed table is saved only when an entry went in.
  hi_write();
}

// ---- the top-score page ----------------------------------------------------------------------------

void top_page_picture(uint16_t name, uint16_t pairs, int16_t y) {
  // The picture's name replaces the name part of the shared path before it is loaded.
  ds_copy_string(ds::path_0a9a_name, name);
  picture_show(ds::path_0a9a, pairs, 320, 0, y);
}

// The car name of a top-score entry, from its car's name file.
void top_entry_car_name(uint16_t j, int row) {
  // When the car's list file fails to load, the row keeps its score but shows no car name.
  if (car_lst_load(ds_u8(at(ds::top_cars, j)), ds::car_path, ds::car_name, ds::car_words) != 0) return;
  car_path_tail(ds::car_name_tail);
  uint16_t stream = crt_fopen(ds::car_path, ds::car_name_mode);
  ds_set_u16(ds::file_handle, stream);
  if (stream) {
    // A missing name file leaves car_name as it was, so the previous name is printed.
    crt_fread(ds_far(ds::car_name), 1, 19, stream);
    crt_fclose(stream);
  }
  text_goto_cell(row, 0);
  text_set_colours(COLOUR_CYAN, COLOUR_BLACK);
  print_name_line(ds::car_name, ds::car_name_end);
}

}  // namespace

// ---- the record tables -----------------------------------------------------------------------------

uint16_t leg_record_merge(uint16_t result, uint16_t best) {
  // Time, speed and score are merged independently; equal values count as new records, and the
  // returned bits name the parts taken.
  uint16_t bits = 0;
  uint32_t tb = record_hundredths(best), tr = record_hundredths(result);
  // A best time of 0 marks an empty record, which any result fills.
  if (tb >= tr || tb == 0) {
    ds_copy(best, result, REC_TIME_BYTES);
    bits |= RECORD_TIME;
  }
  if (ds_u8(at(result, REC_SPEED)) >= ds_u8(at(best, REC_SPEED))) {
    ds_set_u8(at(best, REC_SPEED), ds_u8(at(result, REC_SPEED)));
    bits |= RECORD_SPEED;
  }
  if (ds_u32(at(result, REC_SCORE)) >= ds_u32(at(best, REC_SCORE))) {
    ds_set_u32(at(best, REC_SCORE), ds_u32(at(result, REC_SCORE)));
    bits |= RECORD_SCORE;
  }
  return bits;
}

void draw_leg_record(int16_t x, int16_t y, uint16_t record, uint16_t highlight) {
  auto dx = [x](int n) { return int16_t(x + n); };
  if (highlight & RECORD_TIME) gfx_set_colour(COLOUR_HIGHLIGHT);
  unsigned m = ds_u8(at(record, REC_MINUTES));
  // Minutes draw right-aligned: 125 puts 1 at x - 5, 2 at x, 5 at x + 5; 7 draws only at x + 5.
  if (m >= 100) {
    digit_draw(dx(-5), y, m / 100);
    digit_draw(x, y, m % 100 / 10);
  } else if (m % 100 > 9) {
    digit_draw(x, y, m % 100 / 10);
  }
  digit_draw(dx(5), y, m % 10);
  // Two pixels form the colon between minutes and seconds; the point comes at x + 25.
  gfx_put_pixel(dx(11), int16_t(y - 1));
  gfx_put_pixel(dx(11), int16_t(y - 3));
  unsigned s = ds_u8(at(record, REC_SECONDS));
  digit_draw(dx(14), y, s % 100 / 10);
  digit_draw(dx(19), y, s % 10);
  gfx_put_pixel(dx(25), y);
  digit_draw(dx(28), y, ds_u8(at(record, REC_FRACTION)) % 100 / 10);
  if (highlight & RECORD_TIME) gfx_set_colour(COLOUR_BLACK);

  if (highlight & RECORD_SPEED) gfx_set_colour(COLOUR_HIGHLIGHT);
  uint32_t v = ds_u8(at(record, REC_SPEED));
  // Scales by 419432 / 2^18, about 1.6: 100 becomes 41943200 >> 18 = 160.
  if (ds_u8(ds::units_metric) != 1) v = (v * 419432u) >> 18;
  // The hundreds digit appears only from 100 up; tens and units always draw.
  if (v >= 100) digit_draw(dx(38), y, unsigned(v / 100));
  digit_draw(dx(43), y, unsigned(v % 100 / 10));
  digit_draw(dx(48), y, unsigned(v % 10));
  if (highlight & RECORD_SPEED) gfx_set_colour(COLOUR_BLACK);

  if (highlight & RECORD_SCORE) gfx_set_colour(COLOUR_HIGHLIGHT);
  uint8_t digits[DIGITS_MAX];
  int first = score_digits(ds_u32(at(record, REC_SCORE)), digits);
  // Leading zeros are skipped, the first shown digit at x + 58 and each next one 5 pixels on.
  for (int i = first; i < DIGITS_MAX; i++) digit_draw(dx(58 + 5 * (i - first)), y, digits[i]);
  if (highlight & RECORD_SCORE) gfx_set_colour(COLOUR_BLACK);
}

// All eight digits go to SCORE_DIGITS; only the shown ones, ended by END_OF_LINE, go to SCORE_TEXT
// and are printed.
void print_score(uint32_t value) {
  uint8_t digits[DIGITS_MAX];
  int first = score_digits(value, digits);
  for (int i = 0; i < DIGITS_MAX; i++) ds_set_u8(at(SCORE_DIGITS, uint16_t(i)), uint8_t('0' + digits[i]));
  uint16_t n = 0;
  for (int i = first; i < DIGITS_MAX; i++, n++) ds_set_u8(at(SCORE_TEXT, n), uint8_t('0' + digits[i]));
  ds_set_u8(at(SCORE_TEXT, n), END_OF_LINE);
  print_text(SCORE_TEXT, 0);
}

// ---- the pages -------------------------------------------------------------------------------------

void results_frame_draw(int layout) {
  // Drawn on page 1 and shown later by the caller's screen_present.
  set_work_page(1);
  page_fill(COLOUR_BLACK, 0, 319, 190, 199);
  page_fill(COLOUR_GREY, 0, 319, 75, 189);
  gfx_set_colour(COLOUR_WHITE);
  // The white border is one continued outline: left side, top, right side, bottom.
  line(0, 188, 0, 75);
  gfx_line_to(318, 75);
  line(318, 75, 318, 188);
  gfx_line_to(0, 188);
  gfx_set_colour(COLOUR_DARK_GREY);
  gfx_frame(2, 317, 77, 187);
  bool metric = ds_u8(ds::units_metric) == 1;
  // The frame picture's name and pairs count follow the units setting.
  ds_copy_string(uint16_t(ds::path_0a8a + 2), metric ? ds::result_frame_metric : ds::result_frame_miles);
  picture_show(ds::path_0a8a, metric ? FRAME_PAIRS_METRIC : FRAME_PAIRS_MILES, 184, 114, 101);
  gfx_set_colour(COLOUR_HIGHLIGHT);
  line(316, 90, 3, 90);
  gfx_frame(3, 316, 78, 186);
  // Layout 1 (status page) has only the middle divider; the results layout adds the grid lines.
  if (layout == 1) {
    line(208, 78, 208, 186);
  } else {
    line(208, 78, 208, 172);
    line(3, 172, 316, 172);
    line(250, 90, 250, 172);
    line(269, 90, 269, 172);
  }
  text_set_colours(COLOUR_WHITE, COLOUR_BLACK);
}

void leg_banner_draw() {
  uint8_t leg = ds_u8(ds::leg_index);
  set_work_page(1);
  ds_set_u8(ds::pic_colour_base, 0);
  page_fill(COLOUR_BLACK, 0, 319, 0, 5);
  uint16_t code = uint16_t(ds::course_table + ds_u16(ds::course_choice) * COURSE_CODE_WIDTH);
  // The scene path becomes "C:" plus the course code, then the leg's letter and the palette tail.
  ds_copy(uint16_t(ds::scene_path + 2), code, COURSE_CODE_LEN);
  // The course words hold six bytes per leg: this letter byte at 8 + 6 × leg, the picture words at
  // 4 + 6 × leg and 6 + 6 × leg.
  ds_set_u8(ds::scene_path_letter, ds_u8(uint16_t(ds::course_words + 8 + 6 * leg)));
  ds_copy_string(ds::scene_path_tail, ds::banner_pal_tail);
  pal_load(ds::scene_path);
  // The tail's second byte is the picture letter: first the one banner_pic_tail brings, then 'A'.
  const uint16_t picture_letter = uint16_t(ds::scene_path_tail + 1);
  ds_copy_string(picture_letter, ds::banner_pic_tail);
  picture_show(ds::scene_path, word(ds::course_words, uint16_t(3 + 3 * leg)), 320, 0, 74);
  ds_set_u8(picture_letter, 'A');
  picture_show(ds::scene_path, word(ds::course_words, uint16_t(2 + 3 * leg)), 320, 0, 55);
}

void leg_results() {
  key_wait_reset();
  // e, the end point reached, selects which of the leg's three best records is compared and shown.
  uint8_t leg = ds_u8(ds::leg_index), e = ds_u8(ds::cam_cell_mark);
  uint16_t b1 = leg_best(leg, e), b2 = total_best(leg);
  playdisk_verify();
  ds_set_u8(ds::key_skip, 0);
  set_work_page(1);
  ds_set_u8(ds::key_hit, 0);
  results_frame_draw(0);
  print_records(ds::result_texts, 0);

  uint16_t a = 0, b = 0;
  bool new_record = false;
  // Without a car left nothing is merged, so a and b stay 0 and nothing is highlighted.
  if (ds_u8(ds::cars_left)) {
    a = leg_record_merge(ds::leg_time, b1);
    b = leg_record_merge(ds::total_time, b2);
    // The records are saved once when either merge took any part.
    if (a + b) {
      hi_write();
      new_record = true;
    }
  }
  if (ds_u8(ds::player_count) != 1) {
    text_set_colours(COLOUR_BLACK, COLOUR_GREY);
    ds_set_u8(ds::result_player_digit, player_digit(ds_u8(ds::current_player)));
    print_records(ds::result_player_line, 0);
  }

  // The course's name, at most 18 characters (the name read from the .LST
  // file may hold no end), and a space as the field's 19th byte.
  for (uint16_t i = 0; i < COURSE_NAME_CHARS; i++) {
    // Copying stops after a 0 or after 18 characters, and byte 18 is set to a space either way.
    uint8_t c = ds_u8(at(ds::course_name, i));
    ds_set_u8(at(ds::result_course_name, i), c);
    if (!c) break;
  }
  ds_set_u8(at(ds::result_course_name, COURSE_NAME_CHARS), ' ');
  text_set_colours(COLOUR_WHITE, COLOUR_BLACK);
  // o is the offset of the next record in result_texts; each print returns the following one, so
  // the prints must keep this order.
  uint16_t o = print_records(ds::result_texts, 0);
  for (int i = 0; i < 3; i++) {
    text_set_colours(i == 2 ? COLOUR_HIGHLIGHT : COLOUR_BLACK, COLOUR_GREY);
    text_goto(LABEL_Y, LABEL_COLUMNS[i]);
    o = print_text(ds::result_texts, o);
  }
  text_set_colours(COLOUR_BLACK, COLOUR_GREY);
  copy_name(ds::result_leg_name, leg_name(leg));
  copy_name(ds::result_end_point, end_point_name(leg, e));
  o = print_records(ds::result_texts, o);

  gfx_set_colour(COLOUR_BLACK);
  draw_leg_record(MINE_X, 109, ds::leg_time, a);
  draw_leg_record(MINE_X, 125, ds::total_time, b);
  gfx_set_colour(COLOUR_HIGHLIGHT);
  draw_leg_record(BEST_X, 109, b1, 0);
  draw_leg_record(BEST_X, 125, b2, 0);
  // The last leg's total best: total_bests + 8 × (leg_count − 1).
  draw_leg_record(BEST_X, 181, uint16_t(ds::total_bests - RECORD_BYTES + RECORD_BYTES * ds_u8(ds::leg_count)), 0);

  // The next leg's names and bests show only when another leg follows.
  if (leg + 1 < ds_u8(ds::leg_count)) {
    uint8_t next = uint8_t(leg + 1);
    copy_name(ds::result_next_leg, leg_name(next));
    for (uint8_t k = 0; k < 3; k++)
      copy_name(uint16_t(ds::result_next_leg + NEXT_LEG_FIELD_STEP * (k + 1)), end_point_name(next, k));
    print_records(ds::result_texts, o);
    gfx_set_colour(COLOUR_HIGHLIGHT);
    for (uint8_t k = 0; k < 3; k++) draw_leg_record(BEST_X, int16_t(149 + 8 * k), leg_best(next, k), 0);
  }

  set_work_page(0);
  screen_present();
  ds_set_u8(ds::last_char, 0);
  ds_set_u8(ds::key_hit, 0);
  text_set_colours(COLOUR_WHITE, COLOUR_BLACK);
  // With a new record its text and the normal text alternate every 25 polls until a key is hit.
  while (!ds_u8(ds::key_hit)) {
    if (new_record) {
      print_records(ds::new_record_text, 0);
      poll_keys(BLINK_POLLS);
      if (ds_u8(ds::key_hit)) break;
    }
    print_records(ds::result_texts, 0);
    poll_keys(BLINK_POLLS);
  }
  ds_set_u8(ds::last_char, 0);
}

void race_status_screen() {
  key_wait_reset();
  uint8_t leg = ds_u8(ds::leg_index);
  ds_set_u8(ds::key_skip, 0);
  ds_set_u8(ds::key_hit, 0);
  results_frame_draw(1);
  // The leg's name becomes the first record of status_texts, cut by END_OF_RECORD after its 12
  // characters.
  copy_name(ds::status_texts, leg_name(leg));
  ds_set_u8(uint16_t(ds::status_texts + NAME_CHARS), END_OF_RECORD);
  // The labels print in a different column order from the results page: the first at column 14.
  const int columns[3] = {LABEL_COLUMNS[1], LABEL_COLUMNS[0], LABEL_COLUMNS[2]};
  uint16_t o = 0;
  for (int i = 0; i < 3; i++) {
    text_set_colours(i == 2 ? COLOUR_HIGHLIGHT : COLOUR_BLACK, COLOUR_GREY);
    text_goto(LABEL_Y, columns[i]);
    o = print_text(ds::status_texts, o);
  }

  if (ds_u8(ds::rivals_on)) {
    text_set_colours(COLOUR_BLACK, COLOUR_GREY);
    const uint16_t ends[3] = {ds::car_name_end, ds::rival1_name_end, ds::rival2_name_end};
    // The three car names are cut to one line each while the rivals' text prints, then restored.
    for (uint16_t end : ends) ds_set_u8(end, END_OF_LINE);
    print_records(ds::status_rivals_text, 0);
    for (uint16_t end : ends) ds_set_u8(end, 0);
    const uint16_t records[3] = {player_record(1), ds::rival1_record, ds::rival2_record};
    for (int i = 0; i < 3; i++) {
      gfx_set_colour(COLOUR_BLACK);
      // Rows are 16 pixels apart: the leg record in the left column, the totals in the right.
      draw_leg_record(MINE_X, int16_t(117 + 16 * i), records[i], 0);
      gfx_set_colour(COLOUR_HIGHLIGHT);
      draw_leg_record(BEST_X, int16_t(117 + 16 * i), at(records[i], REC_TOTAL), 0);
    }
  } else {
    for (uint8_t i = 0; i < ds_u8(ds::player_count); i++) {
      text_set_colours(COLOUR_BLACK, COLOUR_GREY);
      o = print_records(ds::status_texts, o);
      text_goto_cell(2 * i + 15, 3);
      print_name_line(ds::car_name, ds::car_name_end);
      // Only players who have already driven this leg show their records; every row prints the
      // same car name.
      if (i < ds_u8(ds::current_player)) {
        uint16_t rec = player_record(uint16_t(i + 1));
        gfx_set_colour(COLOUR_BLACK);
        draw_leg_record(MINE_X, int16_t(16 * i + 117), rec, 0);
        gfx_set_colour(COLOUR_HIGHLIGHT);
        draw_leg_record(BEST_X, int16_t(16 * i + 117), at(rec, REC_TOTAL), 0);
      }
    }
  }
  // A verdict of 0 prints nothing.
  if (uint16_t verdict = race_status_verdict()) {
    text_set_colours(COLOUR_WHITE, COLOUR_BLACK);
    print_records(verdict, 0);
  }

  set_work_page(0);
  screen_present();
  ds_set_u8(ds::last_char, 0);
  wait_key(0);
}

uint16_t race_status_verdict() { return ds_u8(ds::rivals_on) ? rivals_verdict() : players_verdict(); }

void opponent_results() {
  // Rivals are scored only when rivals race and the player still has a car.
  if (!ds_u8(ds::cars_left) || !ds_u8(ds::rivals_on)) return;
  rival_result(ds::rival1_record);
  rival_result(ds::rival2_record);
}

void top_score_enter() {
  key_wait_reset();
  ds_set_u8(ds::pic_colour_base, uint8_t(ds_u8(ds::pic_colour_base) + 128));
  car_path_tail(ds::name_entry_pal_tail);
  pal_load(ds::car_path);
  ds_set_u8(ds::key_skip, 0);
  set_work_page(1);
  ds_set_u8(ds::key_hit, 0);
  page_fill(COLOUR_BLACK, 0, 319, 0, 199);
  car_path_tail(ds::name_entry_pic1_tail);
  // The two pictures, 112 and 208 wide, sit side by side and fill the 320-pixel row.
  picture_show(ds::car_path, word(ds::car_words, 3), 112, 0, 139);
  car_path_tail(ds::name_entry_pic2_tail);
  picture_show(ds::car_path, word(ds::car_words, 0), 208, 112, 139);

  text_set_colours(COLOUR_HEADING, COLOUR_BLACK);
  uint16_t o = print_records(ds::name_entry_text, 0);
  text_set_colours(COLOUR_WHITE, COLOUR_BLACK);
  // One player gets the text's second record; several get the player line with the current
  // player's digit.
  if (ds_u8(ds::player_count) == 1) {
    print_records(ds::name_entry_text, o);
  } else {
    ds_set_u8(ds::name_entry_player_digit, player_digit(ds_u8(ds::current_player)));
    print_records(ds::name_entry_players_text, 0);
  }
  gfx_set_colour(COLOUR_FRAME);
  gfx_frame(164, 292, 179, 195);
  // The field starts as 15 spaces ended by END_OF_LINE, which name_edit prints.
  for (uint16_t i = 0; i < TOP_NAME_CHARS; i++) ds_set_u8(at(NAME_CHARS_TYPED, i), ' ');
  ds_set_u8(NAME_END, END_OF_LINE);

  screen_present();
  set_work_page(0);
  text_set_colours(COLOUR_NAME, COLOUR_BLACK);
  ds_set_u8(ds::last_char, 0);
  name_edit();

  ds_set_u8(NAME_END, 0);
  // A name equal to name_known shows its message and waits for a key; the score is still entered.
  if (name_is_known()) {
    text_set_colours(COLOUR_NAME, COLOUR_BLACK);
    print_records(ds::name_known_text, 0);
    wait_key(0);
  }
  top_score_insert();
}

void top_scores_screen(int) {
  key_wait_reset();
  shared_scene_load();
  ds_set_u8(ds::pic_colour_base, uint8_t(ds_u8(ds::pic_colour_base) + 128));
  ds_set_u8(ds::key_skip, 0);
  ds_copy_string(ds::path_0a9a_name, ds::top_page_palette);
  pal_load(ds::path_0a9a);
  set_work_page(1);
  // Three pictures from bottom to top at y 199, 132 and 66, each with its own pairs count.
  top_page_picture(ds::top_page_pic_low, 9908, 199);
  top_page_picture(ds::top_page_pic_mid, 11651, 132);
  top_page_picture(ds::top_page_pic_high, 11803, 66);

  playdisk_verify();
  ds_set_u8(ds::text_no_background, 1);
  text_set_colours(COLOUR_BLACK, COLOUR_BLACK);
  uint16_t o = print_records(ds::top_page_text, 0);
  text_set_colours(COLOUR_CYAN, COLOUR_BLACK);
  text_goto_cell(2, 11);
  print_chars(ds::course_name, COURSE_NAME_CHARS);
  // The own score shows only for one player with a non-zero total.
  bool own_score = ds_u32(ds::total_score) != 0 && ds_u8(ds::player_count) == 1;
  if (own_score) print_records(ds::top_page_text, o);

  for (uint16_t j = 0; j < TOP_ENTRIES; j++) {
    // The first entry sits on row 4; the others on rows 6 to 11, leaving row 5 free.
    int row = j == 0 ? 4 : j + 5;
    text_goto_cell(row, 19);
    uint32_t score = ds_u32(top_score(j));
    // Empty entries (score 0) print neither score nor car name.
    if (!score) continue;
    print_score(score);
    top_entry_car_name(j, row);
  }
  // The entries' car loads overwrite car_path, car_name and car_words, so the chosen car's list is
  // loaded again.
  car_lst_load(ds_u16(ds::car_choice), ds::car_path, ds::car_name, ds::car_words);
  if (own_score) {
    text_goto_cell(24, 23);
    print_score(ds_u32(ds::total_score));
  }
  print_records(ds::top_names, 0);

  ds_set_u8(ds::last_char, 0);
  // Cleared so the next visit does not show this score again.
  ds_set_u32(ds::total_score, 0);
  ds_set_u8(ds::key_hit, 0);
  screen_present();
  ds_set_u8(ds::text_no_background, 0);
  // A key hit while the page was drawn skips the wait.
  if (!ds_u8(ds::key_hit)) wait_key(0);
}

void flow_scores_install() {
  // flow_race_install clears flow_race, so it must run before these entries are set.
  flow_race.opponent_results = opponent_results;
  flow_race.leg_banner_draw = leg_banner_draw;
  flow_race.leg_results = leg_results;
  flow_race.race_status_screen = race_status_screen;
  flow_race.top_scores_screen = top_scores_screen;
  flow_race.top_score_enter = top_score_enter;
}

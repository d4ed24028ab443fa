// The sample game's results and top scores: the names of the result pages'
// pictures, the text records they print into, and the pictures themselves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/ds_map.h"
#include "sample/sample_art.h"
#include "sample/sample_files.h"
#include "sample/sample_pic.h"
#include "sample/sample_results.h"
#include "sample/sample_tables.h"

using namespace sample_art;

namespace {

constexpr uint8_t LINE_END = 128, RECORD_END = 170;

const char FRAME_METRIC[] = "RESKM.PIC", FRAME_MILES[] = "RESMI.PIC";
const char TOP_PALETTE[] = "TOPS.PAL";
const char *const TOP_PICTURES[3] = {"TOPS1.PIC", "TOPS2.PIC", "TOPS3.PIC"};
constexpr uint16_t TOP_PAIRS[3] = {9908, 11651, 11803};
constexpr int TOP_ROWS = 67;
constexpr uint16_t FRAME_PAIRS_METRIC = 353, FRAME_PAIRS_MILES = 349;
constexpr int FRAME_W = 184, FRAME_H = 11;

// The name tails and file names the results read.
struct image_name {
  uint16_t at;
  const char *text;
};
const image_name NAMES[] = {
    {ds::banner_pal_tail, ".PAL"},        // the course screen's leg palettes ...
    {ds::banner_pic_tail, "BPC"},         // ... and its leg pictures
    {ds::name_entry_pal_tail, "S.PAL"},   // the car screen's palette ...
    {ds::name_entry_pic1_tail, "S2.P"},   // ... its top-left picture ...
    {ds::name_entry_pic2_tail, "S4.P"},   // ... and its top-right one
    {ds::top_page_palette, TOP_PALETTE},  {ds::top_page_pic_low, TOP_PICTURES[0]},
    {ds::top_page_pic_mid, TOP_PICTURES[1]}, {ds::top_page_pic_high, TOP_PICTURES[2]},
    {ds::car_name_tail, ".LST"},          // the car's name: the .LST file's first 19 bytes
    {ds::car_name_mode, "rb"},
    {ds::result_frame_metric, FRAME_METRIC}, {ds::result_frame_miles, FRAME_MILES},
};

const char KNOWN_NAME[] = "MYSTERY DRIVER ";  // 15 characters

// Writes text records byte after byte, and checks that the fields the game
// fills at run time fall where it writes them.
struct record_writer {
  sample_image *img;
  uint16_t at;
  void byte(uint8_t v) {
    sample_ds_put8(img, at, v);
    at = uint16_t(at + 1);
  }
  void chars(const std::string &text, uint8_t end) {
    sample_ds_put_text(img, at, text, false);
    at = uint16_t(at + text.size());
    if (end) byte(end);
  }
  void line(uint8_t column, uint8_t row, const std::string &text, uint8_t end) {
    byte(column);
    byte(row);
    chars(text, end);
  }
  void expect(uint16_t field) {
    if (at == field) return;
    fprintf(stderr, "sample results text: DS:%04X where DS:%04X is due\n", at, field);
    abort();
  }
};

std::string padded(const char *text, size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// A line centred on the bottom row of the screen.
void bottom_line(record_writer &w, const std::string &text, uint8_t end) {
  w.line(uint8_t((40 - text.size()) / 2), 24, text, end);
}

const std::string BLANK_NAME(12, ' ');

// The leg result page: record 0 (the key prompt, blinking with the new
// record), three labels, the leg's names and the course's, the next leg's.
void put_result_page(sample_image *img) {
  const char prompt[] = "   PRESS A KEY TO GO ON   ";
  record_writer w{img, ds::result_texts};
  w.line(7, 24, prompt, RECORD_END);
  w.chars("LEG RESULTS ", LINE_END);
  w.chars("YOUR DRIVE  ", LINE_END);
  w.chars("BEST TIMES  ", LINE_END);
  w.line(1, 15, "TOTAL", LINE_END);
  w.byte(1), w.byte(13);
  w.expect(ds::result_leg_name);
  w.chars(BLANK_NAME, LINE_END);
  w.byte(1), w.byte(14);
  w.expect(ds::result_end_point);
  w.chars(BLANK_NAME, LINE_END);
  w.byte(1), w.byte(22);
  w.expect(ds::result_course_name);
  w.chars(std::string(19, ' '), RECORD_END);
  w.line(1, 17, "NEXT:", LINE_END);
  w.line(14, 18, "RECORDS AT", LINE_END);
  w.line(14, 19, "ITS ENDS:", LINE_END);
  for (int k = 0; k < 4; k++) {
    w.byte(uint8_t(k ? 1 : 7)), w.byte(uint8_t(17 + k));
    w.expect(uint16_t(ds::result_next_leg + 15 * k));
    w.chars(BLANK_NAME, k == 3 ? RECORD_END : LINE_END);
  }
  record_writer r{img, ds::new_record_text};
  r.line(7, 24, padded("  ** A NEW RECORD! **", sizeof prompt - 1), RECORD_END);

  record_writer p{img, ds::result_player_line};
  p.line(1, 12, "PLAYER ", 0);
  p.expect(ds::result_player_digit);
  p.chars("1", RECORD_END);
}

// The status page: the rivals' record around the three names, the leg's
// name with the labels and a line for each player, the verdicts.
void put_status_page(sample_image *img) {
  record_writer w{img, ds::status_rivals_text};
  w.line(1, 14, "YOU", LINE_END);
  w.byte(3), w.byte(15);
  w.expect(ds::car_name);
  w.at = uint16_t(ds::car_name_end + 1);
  w.line(1, 16, "1ST RIVAL ", LINE_END);
  w.byte(3), w.byte(17);
  w.expect(ds::rival1_name);
  w.at = uint16_t(ds::rival1_name_end + 1);
  w.byte(3), w.byte(19);
  w.expect(ds::rival2_name);
  w.at = uint16_t(ds::rival2_name_end + 1);
  w.line(1, 18, "2ND RIVAL", RECORD_END);

  record_writer s{img, ds::status_texts};
  s.chars(BLANK_NAME, RECORD_END);
  s.chars("DRIVERS", LINE_END);
  s.chars("RACE TOTAL", LINE_END);
  for (int n = 1; n <= 4; n++) s.line(1, uint8_t(12 + 2 * n), "PLAYER " + std::to_string(n), RECORD_END);
  if (s.at > ds::result_texts) {
    fprintf(stderr, "sample results text: the status page runs into the result page\n");
    abort();
  }

  const image_name verdicts[] = {
      {ds::verdict_rivals_win, "THE RIVALS WIN THE RACE"},
      {ds::verdict_player_wins, "YOU WIN THE RACE!"},
      {ds::verdict_player_leads, "YOU LEAD THE RIVALS"},
      {ds::verdict_rivals_lead, "THE RIVALS ARE AHEAD"},
      {ds::verdict_tie, "A TIE AT THE TOP"},
  };
  for (const image_name &v : verdicts) {
    record_writer r{img, v.at};
    bottom_line(r, v.text, RECORD_END);
  }
  const struct {
    uint16_t at, digit;
    const char *tail;
  } leaders[] = {{ds::verdict_leader, ds::verdict_leader_digit, " LEADS THE RACE"},
                 {ds::verdict_winner, ds::verdict_winner_digit, " WINS"}};
  for (const auto &l : leaders) {
    record_writer r{img, l.at};
    r.line(uint8_t((40 - 8 - strlen(l.tail)) / 2), 24, "PLAYER ", 0);
    r.expect(l.digit);
    r.chars(std::string("1") + l.tail, RECORD_END);
  }
}

// The name entry and the top-score page.
void put_top_scores(sample_image *img) {
  record_writer t{img, ds::top_page_text};
  t.line(14, 1, "HALL OF FAME", RECORD_END);
  t.line(11, 24, "YOUR SCORE:", RECORD_END);

  record_writer n{img, ds::name_entry_text};
  n.line(12, 18, "A NEW TOP SCORE!", LINE_END);
  n.line(10, 23, "YOUR NAME:", RECORD_END);
  n.line(6, 20, "TYPE YOUR NAME, THEN RETURN", RECORD_END);
  if (n.at > ds::name_entry_players_text) abort();

  record_writer p{img, ds::name_entry_players_text};
  p.line(16, 20, "PLAYER ", 0);
  p.expect(ds::name_entry_player_digit);
  p.chars("1", RECORD_END);

  record_writer k{img, ds::name_known_text};
  k.line(6, 21, "WELCOME BACK, MYSTERY DRIVER!", RECORD_END);
  sample_ds_put_text(img, ds::name_known, KNOWN_NAME, true);
}

// ---- pictures ----------------------------------------------------------------------------

// Capital letters of 3 x 5 pixels, top row first, for the result frame's
// column headings.
const struct {
  char c;
  uint8_t rows[5];
} LETTERS[] = {
    {'T', {7, 2, 2, 2, 2}}, {'I', {7, 2, 2, 2, 7}}, {'M', {5, 7, 7, 5, 5}}, {'E', {7, 4, 6, 4, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'P', {6, 5, 6, 4, 4}}, {'H', {5, 5, 7, 5, 5}}, {'S', {7, 4, 7, 1, 7}},
    {'C', {7, 4, 4, 4, 7}}, {'O', {7, 5, 5, 5, 7}}, {'R', {6, 5, 6, 5, 5}},
};

void letters(canvas &c, int x, int y, const char *text, uint8_t colour) {
  for (; *text; text++, x += 4)
    for (const auto &l : LETTERS)
      if (l.c == *text)
        for (int r = 0; r < 5; r++)
          for (int b = 0; b < 3; b++)
            if (l.rows[r] & (4 >> b)) c.put(x + b, y + r, colour);
}

// The column headings over the player's records (from x 114 of the page)
// and over the best ones: time, speed, score.
picture_file frame_picture(bool metric) {
  canvas c(FRAME_W, FRAME_H, 7);
  const char *speed = metric ? "KMH" : "MPH";
  for (int x : {0, 101}) {
    letters(c, x, 3, "TIME", 0);
    letters(c, x + 38, 3, speed, 0);
    letters(c, x + 58, 3, "SCORE", 0);
  }
  return encode(c, metric ? FRAME_PAIRS_METRIC : FRAME_PAIRS_MILES);
}

// The top-score page in three bands (0 the bottom): an evening sky, a dark board for the
// table, the coast road at the bottom with a light verge for the prompt.
picture_file top_picture(int band) {
  canvas c(320, TOP_ROWS, 0);
  if (band == 2) {  // the top: sky, then the board's top
    for (int y = 0; y < 27; y++) c.fill(0, 319, y, y, uint8_t(SKY + 15 - y * 10 / 27));
    c.fill(0, 319, 27, TOP_ROWS - 1, SEA);
    c.fill(0, 319, 27, 27, 8);
  } else if (band == 1) {  // the board, then hills
    c.fill(0, 319, 0, 35, SEA);
    canvas hills(320, 31, 0);
    landscape(hills, 4);
    for (int y = 0; y < 31; y++)
      for (int x = 0; x < 320; x++) c.put(x, 36 + y, hills.px[size_t(y * 320 + x)]);
    c.fill(0, 319, 35, 35, 8);
  } else {  // the road, and the verge
    landscape(c, 9);
    c.fill(0, 319, 57, TOP_ROWS - 1, 7);
  }
  return encode(c, TOP_PAIRS[band]);
}

const uint8_t DUSK_BODY[3] = {50, 30, 20};

}  // namespace

void sample_put_results(sample_image *img) {
  for (const image_name &n : NAMES) sample_ds_put_text(img, n.at, n.text, true);
  put_result_page(img);
  put_status_page(img);
  put_top_scores(img);
}

std::vector<sample_file> sample_results_files() {
  std::vector<sample_file> files;
  files.push_back({FRAME_METRIC, 0, frame_picture(true).data});
  files.push_back({FRAME_MILES, 0, frame_picture(false).data});
  files.push_back({TOP_PALETTE, 0, palette(DUSK_BODY, 12)});
  for (int band = 0; band < 3; band++) files.push_back({TOP_PICTURES[band], 0, top_picture(band).data});
  return files;
}

// Results and top scores: the merge into the record tables, the digits of a
// result record, the rivals' results, the status page's verdicts, the name
// entry, the top-score table and its score file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_legs.h"
#include "flow/flow_scores.h"
#include "flow/flow_screens.h"
#include "game_fixture.h"
#include "dos/text.h"
#include "gfx/gfx.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_files.h"

namespace {

struct rec {
  uint8_t minutes, seconds, fraction, speed;
  uint32_t score;
  bool operator==(const rec &o) const {
    return minutes == o.minutes && seconds == o.seconds && fraction == o.fraction && speed == o.speed &&
           score == o.score;
  }
};

// Writes a record in the 8-byte layout the tests use: minutes, seconds, fraction and speed bytes
// at offsets 0 to 3, then the 32-bit score at offset 4. The uint16_t casts keep each offset a
// 16-bit DS address.
void put_rec(uint16_t at, rec r) {
  ds_set_u8(at, r.minutes);
  ds_set_u8(uint16_t(at + 1), r.seconds);
  ds_set_u8(uint16_t(at + 2), r.fraction);
  ds_set_u8(uint16_t(at + 3), r.speed);
  ds_set_u32(uint16_t(at + 4), r.score);
}

// Reads the same 8-byte layout back; the braces fill the fields in declaration order.
rec get_rec(uint16_t at) {
  return {ds_u8(at), ds_u8(uint16_t(at + 1)), ds_u8(uint16_t(at + 2)), ds_u8(uint16_t(at + 3)),
          ds_u32(uint16_t(at + 4))};
}

// Renders a record as, for example, "1:30.5 v120 s5000", so a failed comparison shows every field.
// std::to_string promotes the uint8_t fields to numbers, not characters.
std::string rec_text(rec r) {
  return std::to_string(r.minutes) + ":" + std::to_string(r.seconds) + "." + std::to_string(r.fraction) + " v" +
         std::to_string(r.speed) + " s" + std::to_string(r.score);
}

// Players count from 1. For example, player 3, byte 14 is player_records + 2 * PLAYER_RECORD_SIZE
// + 14.
uint16_t record(int player, uint16_t byte) {
  return uint16_t(ds::player_records + (player - 1) * PLAYER_RECORD_SIZE + byte);
}

// ---- merging a result into a best record ----------------------------------------------------

struct merge_case {
  // The result is written at ds::leg_time and the best at ds::leg_bests; after is the best
  // expected once the merge has run.
  const char *what;
  rec result, best, after;
  // The merge's return value. Going by the rows, 1 means the time improved, 2 the speed and 4 the
  // score, so 7 is all three and 6 is speed and score.
  uint16_t bits;
};

// In the hundredths row, 0:59.9 beats 1:00.0 and returns only bit 1, while the best keeps its
// speed and score of 20. A best time of 0 counts as no time at all. In the last row, 0x10000 beats
// 0xFFFF only if the score's high word is compared, and the equal speed of 7 still sets bit 2.
const merge_case MERGES[] = {
    {"an empty best takes everything", {1, 30, 5, 120, 5000}, {}, {1, 30, 5, 120, 5000}, 7},
    {"equal values are records", {1, 30, 5, 120, 5000}, {1, 30, 5, 120, 5000}, {1, 30, 5, 120, 5000}, 7},
    {"a slower time and a lower score, a higher speed", {1, 30, 6, 121, 4999}, {1, 30, 5, 120, 5000},
     {1, 30, 5, 121, 5000}, 2},
    {"hundredths: 0:59.9 beats 1:00.0", {0, 59, 9, 10, 10}, {1, 0, 0, 20, 20}, {0, 59, 9, 20, 20}, 1},
    {"a zero best time takes any time", {9, 0, 0, 0, 0}, {0, 0, 0, 50, 60}, {9, 0, 0, 50, 60}, 1},
    {"the score compares 32 bits, an equal speed counts", {2, 0, 0, 7, 0x10000}, {1, 0, 0, 7, 0xFFFF},
     {1, 0, 0, 7, 0x10000}, 6},
};

// Every case reuses the same two DS places, so each row writes both records before merging.
TEST(LegRecordMerge, Table) {
  test_load_sample_image();
  for (const merge_case &c : MERGES) {
    SCOPED_TRACE(c.what);
    put_rec(ds::leg_time, c.result);
    put_rec(ds::leg_bests, c.best);
    EXPECT_EQ(leg_record_merge(ds::leg_time, ds::leg_bests), c.bits);
    EXPECT_EQ(rec_text(get_rec(ds::leg_bests)), rec_text(c.after));
    EXPECT_EQ(rec_text(get_rec(ds::leg_time)), rec_text(c.result)) << "the result stays";
  }
}

// ---- the rivals' results ------------------------------------------------------------------------

struct rival_case {
  const char *what;
  // skill and par go into ds::skill and ds::leg_par, which the rivals' speed and score depend on.
  uint16_t skill, par;
  uint8_t cars_left, rivals_on;
  // Each rival record holds the leg at +0, the distance at +8 and +9, the totals at +10 and the
  // total distance at +18 and +19.
  rec leg;                 // time (speed and score are computed)
  uint8_t distance[2];     // whole, sixtieths
  rec total_before;        // time, speed, score
  uint8_t total_distance_before[2];
  uint8_t speed;
  uint32_t score;
  rec total_after;
  uint8_t total_distance_after[2];
};

// The rows fit a speed of distance per hour, truncated. 5 units in 90 s gives 200, and 2 40/60 in
// 45.7 s gives 210. In the carry row, 0:45.7 + 1:20.5 is 2:06.2, with tenths carrying at 10, and
// 2:40 + 3:30 sixtieths is 6:10. In the last row, 255:59.9 + 1:00.1 carries into 257 minutes,
// which stops at 255 with the seconds and fraction at 0.
const rival_case RIVALS[] = {
    {"an ordinary leg", 2, 100, 3, 1, {1, 30, 0, 0, 0}, {5, 0}, {}, {0, 0}, 200, 8000, {1, 30, 0, 200, 8000},
     {5, 0}},
    {"fraction, seconds and sixtieths carry", 2, 100, 3, 1, {0, 45, 7, 0, 0}, {2, 40}, {1, 20, 5, 99, 1000},
     {3, 30}, 210, 15750, {2, 6, 2, 175, 16750}, {6, 10}},
    {"the score stops at 1000000", 8, 65535, 3, 1, {1, 0, 0, 0, 0}, {1, 0}, {}, {0, 0}, 60, 1000000,
     {1, 0, 0, 60, 1000000}, {1, 0}},
    {"no time, no distance: no speed, no score", 2, 100, 3, 1, {}, {0, 0}, {}, {0, 0}, 0, 0, {}, {0, 0}},
    {"the total minutes stop at 255", 2, 100, 3, 1, {1, 0, 1, 0, 0}, {1, 0}, {255, 59, 9, 0, 0}, {0, 0}, 59, 11800,
     {255, 0, 0, 0, 11800}, {1, 0}},
};

TEST(OpponentResults, LegAndTotals) {
  test_load_sample_image();
  for (const rival_case &c : RIVALS) {
    SCOPED_TRACE(c.what);
    ds_set_u16(ds::skill, c.skill);
    ds_set_u16(ds::leg_par, c.par);
    ds_set_u8(ds::cars_left, c.cars_left);
    ds_set_u8(ds::rivals_on, c.rivals_on);
    // Both rivals get identical inputs, so both must come out identical.
    for (uint16_t r : {ds::rival1_record, ds::rival2_record}) {
      put_rec(r, c.leg);
      ds_set_u8(uint16_t(r + 8), c.distance[0]);
      ds_set_u8(uint16_t(r + 9), c.distance[1]);
      put_rec(uint16_t(r + 10), c.total_before);
      ds_set_u8(uint16_t(r + 18), c.total_distance_before[0]);
      ds_set_u8(uint16_t(r + 19), c.total_distance_before[1]);
    }
    // Fills the leg's speed and score in both records and adds the leg into both sets of totals.
    opponent_results();
    for (uint16_t r : {ds::rival1_record, ds::rival2_record}) {
      rec leg = c.leg;
      leg.speed = c.speed;
      leg.score = c.score;
      EXPECT_EQ(rec_text(get_rec(r)), rec_text(leg));
      EXPECT_EQ(rec_text(get_rec(uint16_t(r + 10))), rec_text(c.total_after));
      EXPECT_EQ(ds_u8(uint16_t(r + 18)), c.total_distance_after[0]);
      EXPECT_EQ(ds_u8(uint16_t(r + 19)), c.total_distance_after[1]);
    }
  }
}

// Covers two cases: rivals off with cars left, and rivals on with no cars. In both, the speed byte
// (+3) and the total score (+14, the score field of the totals at +10) must stay 0.
TEST(OpponentResults, NothingWithoutRivalsOrWithoutCars) {
  test_load_sample_image();
  for (uint8_t rivals : {uint8_t(0), uint8_t(1)}) {
    ds_set_u8(ds::rivals_on, rivals);
    ds_set_u8(ds::cars_left, rivals ? 0 : 3);
    put_rec(ds::rival1_record, {1, 30, 0, 0, 0});
    ds_set_u8(uint16_t(ds::rival1_record + 8), 5);
    opponent_results();
    EXPECT_EQ(ds_u8(uint16_t(ds::rival1_record + 3)), 0);
    EXPECT_EQ(ds_u32(uint16_t(ds::rival1_record + 14)), 0u);
  }
}

// ---- the status page's verdicts --------------------------------------------------------------------

struct verdict_case {
  const char *what;
  uint8_t rivals_on, players, current, leg, legs;
  // Read as signed 32-bit values, so 0x80000000 is the lowest possible total.
  int32_t totals[4];  // records 1..4 (with rivals: the player, rival 1, rival 2)
  uint8_t cars[4];    // byte 24 of records 1..4; with rivals, the player's cars_left
  uint16_t verdict;
  char digit;  // the leader's digit in the records that name one
};

// With rivals, an equal score counts as the player leading. In players mode, the fourth record's 0
// takes part even when only three play, so -5, -7 and -9 lose to it and the digit is '4'. When
// current player 2 of 3 is out of cars but player 3 still has some, the verdict is 0.
const verdict_case VERDICTS[] = {
    {"rivals: no cars left, the rivals win whatever the scores", 1, 1, 1, 0, 2, {900, 100, 200, 0}, {0},
     ds::verdict_rivals_win, 0},
    {"rivals: legs remain, an equal score leads", 1, 1, 1, 0, 2, {200, 100, 200, 0}, {3},
     ds::verdict_player_leads, 0},
    {"rivals: legs remain, the second rival ahead", 1, 1, 1, 0, 2, {150, 100, 200, 0}, {3},
     ds::verdict_rivals_lead, 0},
    {"rivals: the last leg won", 1, 1, 1, 1, 2, {300, 100, 200, 0}, {3}, ds::verdict_player_wins, 0},
    {"rivals: the last leg lost", 1, 1, 1, 1, 2, {100, 101, 50, 0}, {3}, ds::verdict_rivals_win, 0},
    {"rivals: the scores compare signed", 1, 1, 1, 0, 2, {5, int32_t(0x80000000), 0, 0}, {3},
     ds::verdict_player_leads, 0},
    {"players: after the last player the leader", 0, 3, 3, 0, 2, {10, 30, 20, 0}, {3, 3, 3, 5},
     ds::verdict_leader, '2'},
    {"players: none while the second or third has cars", 0, 3, 2, 0, 2, {10, 30, 20, 0}, {3, 0, 3, 5}, 0, 0},
    {"players: the verdict when neither has cars", 0, 3, 2, 0, 2, {10, 30, 20, 0}, {3, 0, 0, 5},
     ds::verdict_leader, '2'},
    {"players: four totals of 0 tie", 0, 3, 3, 0, 2, {0, 0, 0, 0}, {3, 3, 3, 5}, ds::verdict_tie, '1'},
    {"players: the absent fourth player's 0 takes part", 0, 3, 3, 0, 2, {-5, -7, -9, 0}, {3, 3, 3, 5},
     ds::verdict_leader, '4'},
    {"players: after the last leg the winner", 0, 2, 2, 1, 2, {10, 40, 0, 0}, {3, 3, 5, 5}, ds::verdict_winner,
     '2'},
    {"players: nobody has cars: the winner", 0, 2, 2, 0, 2, {50, 40, 0, 0}, {0, 0, 5, 5}, ds::verdict_winner,
     '1'},
};

TEST(RaceStatusVerdict, Table) {
  test_load_sample_image();
  for (const verdict_case &c : VERDICTS) {
    SCOPED_TRACE(c.what);
    ds_set_u8(ds::rivals_on, c.rivals_on);
    ds_set_u8(ds::player_count, c.players);
    ds_set_u8(ds::current_player, c.current);
    ds_set_u8(ds::leg_index, c.leg);
    ds_set_u8(ds::leg_count, c.legs);
    ds_set_u8(ds::cars_left, c.cars[0]);
    // Presets the digit to 'x' so the test can see that the verdict wrote it.
    ds_set_u8(ds::verdict_leader_digit, 'x');
    // Byte 14 of each player record is that player's total, and byte 24 is its cars.
    for (int p = 1; p <= 4; p++) {
      ds_set_i32(record(p, 14), c.totals[p - 1]);
      ds_set_u8(record(p, 24), c.cars[p - 1]);
    }
    EXPECT_EQ(race_status_verdict(), c.verdict);
    // Rows with a digit of 0 skip the digit checks. Where there is a digit, the leader and winner
    // digits must both hold it.
    if (c.digit) {
      EXPECT_EQ(ds_u8(ds::verdict_leader_digit), c.digit);
      EXPECT_EQ(ds_u8(ds::verdict_winner_digit), c.digit);
    }
  }
}

// ---- the game started on the sample game, its play disk loaded ------------------------------------

class Scores : public GameStarted {
 protected:
  // The play disk must load before any score work. A single player, number 1, is current.
  void SetUp() override {
    GameStarted::SetUp();
    ASSERT_EQ(playdisk_load(), 0);
    ds_set_u8(ds::player_count, 1);
    ds_set_u8(ds::current_player, 1);
  }
  // The score file sits in the game directory, named after the sample course code with the
  // extension .HI.
  std::string score_path() { return dir + "/" + SAMPLE_COURSE_CODE + ".HI"; }
  // The in-memory image of the score file: SCORE_FILE_SIZE bytes from ds::score_block, which the
  // tests compare with the file on disk.
  std::vector<uint8_t> score_bytes() {
    std::vector<uint8_t> v(SCORE_FILE_SIZE);
    for (uint16_t i = 0; i < SCORE_FILE_SIZE; i++) v[i] = ds_u8(uint16_t(ds::score_block + i));
    return v;
  }
  std::vector<uint8_t> score_file() {
    std::vector<unsigned char> f = test_read_file(score_path());
    return std::vector<uint8_t>(f.begin(), f.end());
  }
  // The score file as the course's load reads it again.
  void course_reload() {
    // Zeroing the block first means that every byte seen after the load must have come from the
    // file.
    for (uint16_t i = 0; i < SCORE_FILE_SIZE; i++) ds_set_u8(uint16_t(ds::score_block + i), 0);
    ASSERT_EQ(scene_lst_load(ds_u16(ds::course_choice), ds::scene_path, ds::course_name), 0);
  }
  static std::string top_name(int j) {
    std::string s;
    // Table entries are 18 bytes apart; the 15-byte name starts at byte 2 of each entry.
    for (uint16_t i = 0; i < 15; i++) s += char(ds_u8(uint16_t(ds::top_names + 18 * j + 2 + i)));
    return s;
  }
  static uint32_t top_score(int j) { return ds_u32(uint16_t(ds::top_scores + 4 * j)); }
  // Switches the draw page as a side effect. The page's pixel sits at segment * 16 + y * 320 + x,
  // one byte per pixel.
  static uint8_t page_pixel(int page, int x, int y) {
    gfx_set_draw_page(page);
    return mem_rd8(uint32_t(gfx_get_draw_seg()) * 16 + uint32_t(y * 320 + x));
  }
};

// ---- drawing a result record ----------------------------------------------------------------------

struct draw_case {
  const char *what;
  rec r;
  // 1 selects metric units; with 0, the rows show speeds in miles.
  uint8_t metric;
  uint16_t highlight;
  uint8_t colour;  // the colour chosen before the call
  // x offsets are relative to X. Going by the rows, the fraction shows as its byte divided by 10:
  // 4 and 3 show 0, and 30 shows 3.
  std::vector<std::pair<int, int>> digits;  // (x offset, digit)
  uint8_t time_colour, speed_colour, score_colour;
};

// Minutes are right-aligned, so 1 sits at 5, 12 at 0 and 5, and 125 starts at -5. The speed always
// has at least two digits (7 shows 0 then 7). The score starts at 58, 5 pixels per digit, with no
// leading zeros. 0xFFFFFFFF is clamped to eight 9s. A highlight of 5 draws the time and the score
// in colour 4 and the speed in colour 0; a highlight of 0 leaves everything in the colour chosen
// before the call.
const draw_case DRAWS[] = {
    {"a score of 1000 draws four digits", {1, 23, 4, 50, 1000}, 1, 0, 2,
     {{5, 1}, {14, 2}, {19, 3}, {28, 0}, {43, 5}, {48, 0}, {58, 1}, {63, 0}, {68, 0}, {73, 0}}, 2, 2, 2},
    {"a score of 0 draws one 0, a speed of 7 two digits", {12, 5, 0, 7, 0}, 1, 0, 2,
     {{0, 1}, {5, 2}, {14, 0}, {19, 5}, {28, 0}, {43, 0}, {48, 7}, {58, 0}}, 2, 2, 2},
    {"a fraction of 3 shows 0; 125 minutes put the hundreds at x - 5", {125, 0, 3, 0, 5}, 1, 0, 2,
     {{-5, 1}, {0, 2}, {5, 5}, {14, 0}, {19, 0}, {28, 0}, {43, 0}, {48, 0}, {58, 5}}, 2, 2, 2},
    {"in miles a speed of 100 shows 160", {0, 0, 0, 100, 0}, 0, 0, 2,
     {{5, 0}, {14, 0}, {19, 0}, {28, 0}, {38, 1}, {43, 6}, {48, 0}, {58, 0}}, 2, 2, 2},
    {"the time and the score highlighted, the speed in colour 0 between", {1, 2, 30, 99, 123}, 1, 5, 2,
     {{5, 1}, {14, 0}, {19, 2}, {28, 3}, {43, 9}, {48, 9}, {58, 1}, {63, 2}, {68, 3}}, 4, 0, 4},
    {"a damaged score shows 99999999", {0, 0, 0, 0, 0xFFFFFFFF}, 1, 0, 2,
     {{5, 0}, {14, 0}, {19, 0}, {28, 0}, {43, 0}, {48, 0}, {58, 9}, {63, 9}, {68, 9}, {73, 9}, {78, 9}, {83, 9},
      {88, 9}, {93, 9}},
     2, 2, 2},
};

TEST_F(Scores, DrawLegRecordDigitLayout) {
  // Y is the bottom row: the record is drawn upward, from Y down to Y - 9.
  const int16_t X = 60, Y = 50;
  const uint8_t PAPER = 9;
  for (const draw_case &c : DRAWS) {
    SCOPED_TRACE(c.what);
    gfx_set_draw_page(1);
    gfx_set_colour(PAPER);
    // Clears rows 0 to 99 of page 1, which covers every pixel checked.
    gfx_fill_rect(0, 319, 0, 99);
    ds_set_u8(ds::units_metric, c.metric);
    put_rec(ds::leg_time, c.r);
    gfx_set_colour(c.colour);
    draw_leg_record(X, Y, ds::leg_time, c.highlight);

    // What the layout says: each digit's clock glyph (first byte the bottom
    // row) at its place, the colon and the point in the time's colour.
    uint8_t want[10][120];
    // Covers dy 0 to 9 and dx -10 to 109, stored at [9 - dy][dx + 10] so row 0 of the array is the
    // top.
    memset(want, PAPER, sizeof want);
    auto put = [&](int dx, int dy, uint8_t colour) { want[9 - dy][dx + 10] = colour; };
    // Each digit has five glyph bytes at clock_glyphs + 5 * d, bit 0x80 leftmost. The colour
    // follows the field the x offset lies in: up to 28 the time, up to 48 the speed, otherwise the
    // score.
    for (const auto &[dx, d] : c.digits) {
      uint8_t colour = dx <= 28 ? c.time_colour : dx <= 48 ? c.speed_colour : c.score_colour;
      for (int r = 0; r < 5; r++) {
        uint8_t bits = ds_u8(uint16_t(ds::clock_glyphs + 5 * d + r));
        for (int b = 0; b < 8; b++)
          if (bits & (0x80 >> b)) put(dx + b, r, colour);
      }
    }
    // The colon's two dots at dx 11, rows 1 and 3, and the point at dx 25, row 0.
    put(11, 1, c.time_colour);
    put(11, 3, c.time_colour);
    put(25, 0, c.time_colour);
    // ASSERT_EQ stops at the first wrong pixel rather than reporting thousands.
    for (int dy = 0; dy < 10; dy++)
      for (int dx = -10; dx < 110; dx++)
        ASSERT_EQ(page_pixel(1, X + dx, Y - dy), want[9 - dy][dx + 10]) << "at x + " << dx << ", y - " << dy;
  }
}

// Values above 99999999 print as 99999999. The text_x check expects 8 pixels per character after
// cell 5.
TEST_F(Scores, PrintScoreDigits) {
  const std::pair<uint32_t, const char *> cases[] = {
      {0, "0"}, {1000, "1000"}, {1000000, "1000000"}, {99999999, "99999999"}, {100000000, "99999999"},
      {0xFFFFFFFF, "99999999"},
  };
  for (const auto &[value, text] : cases) {
    SCOPED_TRACE(text);
    text_goto_cell(5, 5);
    print_score(value);
    std::string shown;
    uint16_t at = uint16_t(ds::results_scratch + 10);
    // The digits end at the first byte of 128 or more, which must be END_OF_LINE.
    for (; ds_u8(at) < 128; at++) shown += char(ds_u8(at));
    EXPECT_EQ(shown, text);
    EXPECT_EQ(ds_u8(at), END_OF_LINE);
    EXPECT_EQ(ds_i16(ds::text_x), 8 * (5 + int(strlen(text))));
  }
}

// ---- name entry ----------------------------------------------------------------------------------

struct name_case {
  const char *what;
  // Comma-separated scan codes; "2A+xx" holds Shift with the key.
  const char *keys;  // scan codes, each typed when the entry looks for a key
  const char *name;
};

// Uses PC set-1 scan codes: 1E a, 30 b, 2E c, 0E backspace, 4B and 4D the arrows, 53 delete, 1C
// Return. In the last row, 16 letters are typed and 14 are kept.
const name_case NAMES[] = {
    {"typed, then Return", "1E,30,2E,1C", "abc"},
    {"backspace takes the character left of the cursor", "1E,30,0E,2E,1C", "ac"},
    {"the arrows blank the character under the cursor's new place", "1E,30,2E,4B,4B,2D,1C", "ax"},
    {"left and right", "1E,30,4B,4D,2E,1C", "a c"},
    {"delete", "1E,30,2E,53,1C", "ab"},
    {"refused characters: # * ; =", "1E,2A+04,37,27,0D,35,30,1C", "a/b"},
    {"capitals with Shift", "2A+23,17,26,26,18,1C", "Hillo"},
    {"fourteen characters at most", "1E,30,1E,30,1E,30,1E,30,1E,30,1E,30,1E,30,2E,2E,1C", "abababababab" "ab"},
};

class NameEntry : public Scores, public ::testing::WithParamInterface<name_case> {
 protected:
  // Feeds the fixture's keys one at a time, each as the entry asks for a key.
  std::string keys() override { return typed_when_asked(GetParam().keys); }
};

TEST_P(NameEntry, TypedIntoTheTable) {
  const name_case &c = GetParam();
  // 65000 beats the sample table's first entry, so the new name goes to place 0 and ADA's 50000
  // moves down to place 1.
  ds_set_u32(ds::total_score, 65000);
  ds_set_u16(ds::car_choice, 1);
  top_score_enter();
  std::string want = c.name;
  // The name field is compared padded with spaces to its 15 bytes.
  want.resize(15, ' ');
  EXPECT_EQ(top_name(0), want);
  EXPECT_EQ(top_score(0), 65000u);
  // The first entry's car byte takes ds::car_choice.
  EXPECT_EQ(ds_u8(ds::top_cars), 1);
  EXPECT_EQ(top_score(1), 50000u);
  EXPECT_EQ(top_name(1), "ADA            ");
  EXPECT_EQ(score_file(), score_bytes()) << "written at once";
}

// Names the cases by index, since the descriptions are not valid test names.
INSTANTIATE_TEST_SUITE_P(Keys, NameEntry, ::testing::ValuesIn(NAMES), [](const auto &info) {
  return "case" + std::to_string(info.index);
});

// The known name (14 typed characters and the 15th space) is greeted: the
// greeting waits for a key of its own.
class NameEntryKnown : public Scores {
 protected:
  // Types each capital as Shift with its set-1 code and the space as 39. The final two Returns end
  // the name and then dismiss the greeting.
  std::string keys() override {
    std::string codes;
    for (const char *c = "MYSTERY DRIVER"; *c; c++) {
      if (*c == ' ') {
        codes += "39,";
        continue;
      }
      // Set-1 scan codes for A to Z, indexed by letter minus 'A'.
      static const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
      char code[16];
      snprintf(code, sizeof code, "2A+%02X,", scans[*c - 'A']);
      codes += code;
    }
    return typed_when_asked(codes + "1C,1C");
  }
};

TEST_F(NameEntryKnown, IsGreeted) {
  ds_set_u32(ds::total_score, 80000);
  top_score_enter();
  EXPECT_EQ(top_name(0), "MYSTERY DRIVER ");
  // Text row 21 covers y 168 to 175; more than 100 pixels of colour 10 there means the greeting
  // was drawn.
  int greeting = 0;  // the greeting's colour 10 on row 21
  for (int y = 168; y < 176; y++)
    for (int x = 0; x < 320; x++) greeting += page_pixel(0, x, y) == 10;
  EXPECT_GT(greeting, 100);
}

// ---- the table after a race ----------------------------------------------------------------------

// A race whose legs score nothing: each player's total is set beforehand.
uint32_t player_totals[4];

class ScoresAfterRace : public Scores {
 protected:
  std::string keys() override { return typed_when_asked("1E,1C"); }
  void SetUp() override {
    Scores::SetUp();
    // Each leg finishes at once with no time and no distance, and sets the total to the current
    // player's entry in player_totals (players count from 1).
    flow_race.race_run = [] {
      ds_set_u8(ds::race_clock, 0);
      ds_set_u8(uint16_t(ds::race_clock + 1), 0);
      ds_set_u8(uint16_t(ds::race_clock + 2), 0);
      ds_set_u8(ds::odometer_whole, 0);
      ds_set_u8(ds::odometer_frac, 0);
      ds_set_u32(ds::total_score, player_totals[ds_u8(ds::current_player) - 1]);
    };
    // The other race stages are stubbed out, so race_game reaches the top-score entry directly.
    flow_race.race_opponents_pick = [] {};
    flow_race.leg_banner_draw = [] {};
    flow_race.leg_results = [] {};
    flow_race.race_status_screen = [] {};
    ds_set_u8(ds::leg_count, 1);
    ds_set_u8(ds::rivals_on, 0);
    // A full table: 70000 down to 10000.
    for (int j = 0; j < 7; j++) ds_set_u32(uint16_t(ds::top_scores + 4 * j), uint32_t(70000 - 10000 * j));
  }
};

// The first player's 50000 goes ahead of the equal 50000 already in the table, pushing CLEO to
// place 3 and 10000 out, so the lowest becomes 20000. The second player's 15000 beat the old
// lowest but not the new one.
TEST_F(ScoresAfterRace, ASecondPlayerBelowTheRaisedLowestScoreEntersNothing) {
  std::vector<uint8_t> before = score_bytes();
  ds_set_u8(ds::player_count, 2);
  player_totals[0] = 50000;  // third place, the lowest becomes 20000
  player_totals[1] = 15000;  // above the old lowest, below the new one
  race_game();
  const uint32_t want[7] = {70000, 60000, 50000, 50000, 40000, 30000, 20000};
  for (int j = 0; j < 7; j++) EXPECT_EQ(top_score(j), want[j]) << j;
  EXPECT_EQ(top_name(2), "a              ");
  EXPECT_EQ(top_name(3), "CLEO           ");
  EXPECT_EQ(top_name(6), "               ");
  // Nothing written past the table: the names' places, the leg records.
  for (int j = 0; j < 7; j++) {
    EXPECT_EQ(ds_u8(uint16_t(ds::top_names + 18 * j)), before[ds::top_names - ds::score_block + 18 * j]);
    // Byte 17 of each entry holds 128, or 170 on the last entry; the entry must not overwrite
    // these.
    EXPECT_EQ(ds_u8(uint16_t(ds::top_names + 18 * j + 17)), j == 6 ? 170 : 128);
  }
  // Every byte from ds::leg_bests up to score_block + 449 must be left alone.
  for (uint16_t i = ds::leg_bests; i < ds::score_block + 449; i++)
    EXPECT_EQ(ds_u8(i), before[i - ds::score_block]) << "DS:" << std::hex << i;
  // The file holds the table and its check byte, and reads back the same.
  std::vector<uint8_t> after = score_bytes();
  EXPECT_EQ(score_file(), after);
  // The file's last byte is score_check_byte over the block.
  EXPECT_EQ(after.back(), score_check_byte(after.data()));
  course_reload();
  after.pop_back();  // the check byte is the file's alone
  std::vector<uint8_t> reloaded = score_bytes();
  reloaded.pop_back();
  EXPECT_EQ(reloaded, after);
}

// A single player with 5000 is below the lowest entry of 10000: the file stays as it was, and the
// game moves on to GAME_STATE_SCORES.
TEST_F(ScoresAfterRace, ATotalBelowTheTableEntersNothing) {
  std::vector<uint8_t> file = score_file();
  player_totals[0] = 5000;
  race_game();
  EXPECT_EQ(score_file(), file);
  EXPECT_EQ(top_score(6), 10000u);
  EXPECT_EQ(ds_u16(ds::game_state), GAME_STATE_SCORES);
}

// Called for a total that beats no entry (the DOS program wrote an eighth
// entry over the names and the leg records then), the entry enters nothing.
class NoPlace : public Scores {
 protected:
  std::string keys() override { return typed_when_asked("1E,1C"); }
};

// The table is filled directly, not through a race, so top_score_enter is called for a total no
// entry covers.
TEST_F(NoPlace, ATotalBelowEveryEntryEntersNothing) {
  for (int j = 0; j < 7; j++) ds_set_u32(uint16_t(ds::top_scores + 4 * j), uint32_t(70000 - 10000 * j));
  std::vector<uint8_t> before = score_bytes();
  ds_set_u32(ds::total_score, 5000);
  top_score_enter();
  EXPECT_EQ(score_bytes(), before);
}

// ---- a damaged score file ------------------------------------------------------------------------

class DamagedScores : public Scores {
 protected:
  // The first Return leaves the top-score screen; "a" and Return then answer the name entry.
  std::string keys() override { return typed_when_asked("1C,1E,1C"); }
  void SetUp() override {
    Scores::SetUp();
    // The damaged first score and car byte go through hi_write and the course reload, so they
    // reach the tests through the file.
    ds_set_u32(ds::top_scores, 0xFFFFFFFF);
    ds_set_u8(ds::top_cars, 200);
    hi_write();
    course_reload();
  }
};

TEST_F(DamagedScores, ShownAndUpdatedWithoutDamage) {
  std::vector<uint8_t> before = score_bytes();
  std::string car_name;
  // Saves the 19-byte car name, which the top-score screen must put back afterwards.
  for (uint16_t i = 0; i < 19; i++) car_name += char(ds_u8(uint16_t(ds::car_name + i)));
  ds_set_u32(ds::total_score, 65000);
  top_scores_screen(0);  // Return leaves it
  std::string shown_after;
  for (uint16_t i = 0; i < 19; i++) shown_after += char(ds_u8(uint16_t(ds::car_name + i)));
  EXPECT_EQ(shown_after, car_name) << "the current car's name is back";
  EXPECT_EQ(ds_u32(ds::total_score), 0u) << "the own score shows once";

  ds_set_u32(ds::total_score, 65000);
  top_score_enter();  // "a", Return
  // No score beats 0xFFFFFFFF, so 65000 takes place 1, and the damaged entry and its car byte of
  // 200 stay at place 0.
  EXPECT_EQ(top_score(0), 0xFFFFFFFFu);
  EXPECT_EQ(ds_u8(ds::top_cars), 200);
  EXPECT_EQ(top_score(1), 65000u);
  EXPECT_EQ(top_name(1), "a              ");
  EXPECT_EQ(top_score(2), 40000u);
  EXPECT_EQ(top_name(2), "BRUNO          ");
  for (uint16_t i = ds::leg_bests; i < ds::score_block + 449; i++)
    EXPECT_EQ(ds_u8(i), before[i - ds::score_block]);
  EXPECT_EQ(score_file(), score_bytes());
}

// ---- the leg result page ----------------------------------------------------------------------------

class LegResults : public Scores {
 protected:
  std::string keys() override { return typed_when_asked("1C"); }
};

// An empty table: the first finished leg copies its time, speed and score
// into both best records and writes the score file. A course name without
// its end keeps to its 19-byte field.
TEST_F(LegResults, AnEmptyTableTakesTheFirstLeg) {
  // The first leg, with five cars. The leg and the total are the same record, so both best tables
  // must take the same values.
  ds_set_u8(ds::leg_index, 0);
  ds_set_u8(ds::cam_cell_mark, 1);
  ds_set_u8(ds::cars_left, 5);
  put_rec(ds::leg_time, {1, 20, 3, 150, 9000});
  put_rec(ds::total_time, {1, 20, 3, 150, 9000});
  // 19 'W's with no end byte fill the course name completely.
  for (uint16_t i = 0; i < 19; i++) ds_set_u8(uint16_t(ds::course_name + i), 'W');
  // The byte just past the 19-byte result field, which the copy must not touch.
  const uint8_t field_end = ds_u8(uint16_t(ds::result_course_name + 19));
  leg_banner_draw();
  leg_results();
  EXPECT_EQ(rec_text(get_rec(uint16_t(ds::leg_bests + 8))), rec_text({1, 20, 3, 150, 9000}));
  EXPECT_EQ(rec_text(get_rec(ds::total_bests)), rec_text({1, 20, 3, 150, 9000}));
  EXPECT_EQ(score_file(), score_bytes());
  // Only 18 characters are copied and byte 18 becomes a space, so the field's 19 bytes end in a
  // space.
  for (uint16_t i = 0; i < 18; i++) EXPECT_EQ(ds_u8(uint16_t(ds::result_course_name + i)), 'W');
  EXPECT_EQ(ds_u8(uint16_t(ds::result_course_name + 18)), ' ');
  EXPECT_EQ(ds_u8(uint16_t(ds::result_course_name + 19)), field_end);
}

}  // namespace

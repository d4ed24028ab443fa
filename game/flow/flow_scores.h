// Results and top scores: the leg's banner and result page, the status page
// of a race with rivals or several players, the rivals' results, the entry
// of a new top score and the course's top-score table.
#pragma once

#include <cstdint>

// Bits of leg_record_merge's answer, and of draw_leg_record's highlight.
constexpr uint16_t RECORD_TIME = 1, RECORD_SPEED = 2, RECORD_SCORE = 4;
// The largest score the pages show: eight digits.
constexpr uint32_t SCORE_SHOWN_MAX = 99999999;

// The rivals' leg results and totals (after each race_run).
void opponent_results();
// The leg's two banner pictures at the top of page 1.
void leg_banner_draw();
// Merges the leg into the record tables, shows the result page and waits
// for a key.
void leg_results();
// The status page of a race with rivals or several players; waits for a key.
void race_status_screen();
// The verdict record the status page ends with (0: none yet), the leading
// player's digit put into the records that name one.
uint16_t race_status_verdict();
// The name entry of a new top score, its place in the table and the score
// file written.
void top_score_enter();
// The course's top-score table; waits for a key.
void top_scores_screen(int mode);

// The frame of the result page (layout 0) and of the status page (1).
void results_frame_draw(int layout);
// Draws the result record at DS:record, its digits' bottom row at y;
// highlight bits draw the time, the speed and the score in colour 4.
void draw_leg_record(int16_t x, int16_t y, uint16_t record, uint16_t highlight);
// Merges the result record at DS:result into the best record at DS:best;
// the bits of the fields that were equalled or bettered.
uint16_t leg_record_merge(uint16_t result, uint16_t best);
// Prints a score in decimal at the text position.
void print_score(uint32_t value);

// Sets the results' entries of flow_race.
void flow_scores_install();

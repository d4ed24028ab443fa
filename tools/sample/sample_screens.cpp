// The sample game's screens: the 8 x 8 font, the 52 message records, the
// credits, the play-disk screen's texts, and the title's pictures and
// palettes. All texts and art are our own.
#include "sample/sample_screens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_pic.h"
#include "sample/sample_tables.h"

namespace {

// Glyphs of characters 32..127: 8 rows, bottom row first, bit 7 leftmost.
const uint8_t FONT[96][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x00, 0x10, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10},  // '!'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x28, 0x28},  // '"'
    {0x00, 0x28, 0x28, 0x7C, 0x28, 0x7C, 0x28, 0x28},  // '#'
    {0x00, 0x10, 0x78, 0x14, 0x38, 0x50, 0x3C, 0x10},  // '$'
    {0x00, 0x0C, 0x4C, 0x20, 0x10, 0x08, 0x64, 0x60},  // '%'
    {0x00, 0x34, 0x48, 0x54, 0x20, 0x50, 0x48, 0x30},  // '&'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x10, 0x10},  // "'"
    {0x00, 0x08, 0x10, 0x20, 0x20, 0x20, 0x10, 0x08},  // '('
    {0x00, 0x20, 0x10, 0x08, 0x08, 0x08, 0x10, 0x20},  // ')'
    {0x00, 0x00, 0x10, 0x54, 0x38, 0x54, 0x10, 0x00},  // '*'
    {0x00, 0x00, 0x10, 0x10, 0x7C, 0x10, 0x10, 0x00},  // '+'
    {0x00, 0x20, 0x10, 0x30, 0x00, 0x00, 0x00, 0x00},  // ','
    {0x00, 0x00, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x00},  // '-'
    {0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00},  // '.'
    {0x00, 0x00, 0x40, 0x20, 0x10, 0x08, 0x04, 0x00},  // '/'
    {0x00, 0x38, 0x44, 0x64, 0x54, 0x4C, 0x44, 0x38},  // '0'
    {0x00, 0x38, 0x10, 0x10, 0x10, 0x10, 0x30, 0x10},  // '1'
    {0x00, 0x7C, 0x20, 0x10, 0x08, 0x04, 0x44, 0x38},  // '2'
    {0x00, 0x38, 0x44, 0x04, 0x08, 0x10, 0x08, 0x7C},  // '3'
    {0x00, 0x08, 0x08, 0x7C, 0x48, 0x28, 0x18, 0x08},  // '4'
    {0x00, 0x38, 0x44, 0x04, 0x04, 0x78, 0x40, 0x7C},  // '5'
    {0x00, 0x38, 0x44, 0x44, 0x78, 0x40, 0x20, 0x18},  // '6'
    {0x00, 0x20, 0x20, 0x20, 0x10, 0x08, 0x04, 0x7C},  // '7'
    {0x00, 0x38, 0x44, 0x44, 0x38, 0x44, 0x44, 0x38},  // '8'
    {0x00, 0x30, 0x08, 0x04, 0x3C, 0x44, 0x44, 0x38},  // '9'
    {0x00, 0x00, 0x30, 0x30, 0x00, 0x30, 0x30, 0x00},  // ':'
    {0x00, 0x20, 0x10, 0x30, 0x00, 0x30, 0x30, 0x00},  // ';'
    {0x00, 0x08, 0x10, 0x20, 0x40, 0x20, 0x10, 0x08},  // '<'
    {0x00, 0x00, 0x00, 0x7C, 0x00, 0x7C, 0x00, 0x00},  // '='
    {0x00, 0x20, 0x10, 0x08, 0x04, 0x08, 0x10, 0x20},  // '>'
    {0x00, 0x10, 0x00, 0x10, 0x08, 0x04, 0x44, 0x38},  // '?'
    {0x00, 0x38, 0x54, 0x54, 0x34, 0x04, 0x44, 0x38},  // '@'
    {0x00, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x38},  // 'A'
    {0x00, 0x78, 0x44, 0x44, 0x78, 0x44, 0x44, 0x78},  // 'B'
    {0x00, 0x38, 0x44, 0x40, 0x40, 0x40, 0x44, 0x38},  // 'C'
    {0x00, 0x78, 0x44, 0x44, 0x44, 0x44, 0x44, 0x78},  // 'D'
    {0x00, 0x7C, 0x40, 0x40, 0x78, 0x40, 0x40, 0x7C},  // 'E'
    {0x00, 0x40, 0x40, 0x40, 0x78, 0x40, 0x40, 0x7C},  // 'F'
    {0x00, 0x3C, 0x44, 0x44, 0x5C, 0x40, 0x44, 0x38},  // 'G'
    {0x00, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x44},  // 'H'
    {0x00, 0x38, 0x10, 0x10, 0x10, 0x10, 0x10, 0x38},  // 'I'
    {0x00, 0x30, 0x48, 0x08, 0x08, 0x08, 0x08, 0x1C},  // 'J'
    {0x00, 0x44, 0x48, 0x50, 0x60, 0x50, 0x48, 0x44},  // 'K'
    {0x00, 0x7C, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40},  // 'L'
    {0x00, 0x44, 0x44, 0x44, 0x54, 0x54, 0x6C, 0x44},  // 'M'
    {0x00, 0x44, 0x44, 0x44, 0x4C, 0x54, 0x64, 0x44},  // 'N'
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x38},  // 'O'
    {0x00, 0x40, 0x40, 0x40, 0x78, 0x44, 0x44, 0x78},  // 'P'
    {0x00, 0x34, 0x48, 0x54, 0x44, 0x44, 0x44, 0x38},  // 'Q'
    {0x00, 0x44, 0x48, 0x50, 0x78, 0x44, 0x44, 0x78},  // 'R'
    {0x00, 0x38, 0x44, 0x04, 0x38, 0x40, 0x44, 0x38},  // 'S'
    {0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x7C},  // 'T'
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44},  // 'U'
    {0x00, 0x10, 0x28, 0x44, 0x44, 0x44, 0x44, 0x44},  // 'V'
    {0x00, 0x44, 0x6C, 0x54, 0x54, 0x44, 0x44, 0x44},  // 'W'
    {0x00, 0x44, 0x44, 0x28, 0x10, 0x28, 0x44, 0x44},  // 'X'
    {0x00, 0x10, 0x10, 0x10, 0x10, 0x28, 0x44, 0x44},  // 'Y'
    {0x00, 0x7C, 0x40, 0x20, 0x10, 0x08, 0x04, 0x7C},  // 'Z'
    {0x00, 0x38, 0x20, 0x20, 0x20, 0x20, 0x20, 0x38},  // '['
    {0x00, 0x00, 0x04, 0x08, 0x10, 0x20, 0x40, 0x00},  // '\\'
    {0x00, 0x38, 0x08, 0x08, 0x08, 0x08, 0x08, 0x38},  // ']'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x28, 0x10},  // '^'
    {0x00, 0x7C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '_'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x10, 0x20},  // '`'
    {0x00, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x38},  // 'a'
    {0x00, 0x78, 0x44, 0x44, 0x78, 0x44, 0x44, 0x78},  // 'b'
    {0x00, 0x38, 0x44, 0x40, 0x40, 0x40, 0x44, 0x38},  // 'c'
    {0x00, 0x78, 0x44, 0x44, 0x44, 0x44, 0x44, 0x78},  // 'd'
    {0x00, 0x7C, 0x40, 0x40, 0x78, 0x40, 0x40, 0x7C},  // 'e'
    {0x00, 0x40, 0x40, 0x40, 0x78, 0x40, 0x40, 0x7C},  // 'f'
    {0x00, 0x3C, 0x44, 0x44, 0x5C, 0x40, 0x44, 0x38},  // 'g'
    {0x00, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x44},  // 'h'
    {0x00, 0x38, 0x10, 0x10, 0x10, 0x10, 0x10, 0x38},  // 'i'
    {0x00, 0x30, 0x48, 0x08, 0x08, 0x08, 0x08, 0x1C},  // 'j'
    {0x00, 0x44, 0x48, 0x50, 0x60, 0x50, 0x48, 0x44},  // 'k'
    {0x00, 0x7C, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40},  // 'l'
    {0x00, 0x44, 0x44, 0x44, 0x54, 0x54, 0x6C, 0x44},  // 'm'
    {0x00, 0x44, 0x44, 0x44, 0x4C, 0x54, 0x64, 0x44},  // 'n'
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x38},  // 'o'
    {0x00, 0x40, 0x40, 0x40, 0x78, 0x44, 0x44, 0x78},  // 'p'
    {0x00, 0x34, 0x48, 0x54, 0x44, 0x44, 0x44, 0x38},  // 'q'
    {0x00, 0x44, 0x48, 0x50, 0x78, 0x44, 0x44, 0x78},  // 'r'
    {0x00, 0x38, 0x44, 0x04, 0x38, 0x40, 0x44, 0x38},  // 's'
    {0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x7C},  // 't'
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44},  // 'u'
    {0x00, 0x10, 0x28, 0x44, 0x44, 0x44, 0x44, 0x44},  // 'v'
    {0x00, 0x44, 0x6C, 0x54, 0x54, 0x44, 0x44, 0x44},  // 'w'
    {0x00, 0x44, 0x44, 0x28, 0x10, 0x28, 0x44, 0x44},  // 'x'
    {0x00, 0x10, 0x10, 0x10, 0x10, 0x28, 0x44, 0x44},  // 'y'
    {0x00, 0x7C, 0x40, 0x20, 0x10, 0x08, 0x04, 0x7C},  // 'z'
    {0x00, 0x08, 0x10, 0x10, 0x20, 0x10, 0x10, 0x08},  // '{'
    {0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // '|'
    {0x00, 0x20, 0x10, 0x10, 0x08, 0x10, 0x10, 0x20},  // '}'
    {0x00, 0x00, 0x00, 0x08, 0x54, 0x20, 0x00, 0x00},  // '~'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '\x7f'
};

// These are the text record control bytes: 128 ends a line, after which the next line's column and
// row follow, and 170 ends the record; the play-disk text below uses both.
constexpr uint8_t END_LINE = 128, END_RECORD = 170;

// ---- texts ---------------------------------------------------------------------------

// A message and, where the game writes into its text, the DS offset that
// character `anchor_index` of the text must occupy.
struct message {
  const char *text;
  // This is the index of the character the game overwrites; the record's column and row bytes come
  // first, so the record starts at anchor - 2 - anchor_index.
  int anchor_index;  // -1: none
  uint16_t anchor;
};

// The table is indexed by message number: entry n's record address goes into word n of the message
// table. For example, entry 9 anchors its '1' (index 7) at ds::msg9_player_digit, so its record
// starts 9 bytes before that.
const message MESSAGES[SAMPLE_MESSAGES] = {
    {"Welcome", -1, 0},
    {"Music on", -1, 0},
    {"Music off", -1, 0},
    {"Sound effects on", -1, 0},
    {"Sound effects off", -1, 0},
    {"Centre stick, press fire", -1, 0},
    {"Keyboard control", -1, 0},
    {"Get ready", -1, 0},
    {"Play disk not written", -1, 0},
    {"Player 1, your turn", 7, ds::msg9_player_digit},
    {"Full view", -1, 0},
    {"Small view", -1, 0},
    {"Off the road: F6 returns", -1, 0},
    {"Wrong way", -1, 0},
    {"Wheel centring off", -1, 0},
    {"Wheel centring on", -1, 0},
    {"Disk error: press a key", -1, 0},
    {"Paused: press a key", -1, 0},
    {"Quit the game? (Y/N)", -1, 0},
    {"Game drive: C", 12, ds::path_1900},
    {"Insert the disk in C:", 19, ds::path_1921},
    {"Last car! Press a key", -1, 0},
    {" 4 cars left", 0, 0x194B},
    {"Instant replay", -1, 0},
    {"Speed trap", -1, 0},
    {"Leaving the replay", -1, 0},
    {"Disk C: not ready", 5, ds::path_1a01},
    {"Detail: low", -1, 0},
    {"Detail: medium", -1, 0},
    {"Detail: high", -1, 0},
    {"File error: press a key", -1, 0},
    {"Radio on", -1, 0},
    {"Sample game 1.0", -1, 0},
    {"Ticket", -1, 0},
    {"Radio playing", -1, 0},
    {"Out of memory: a key", -1, 0},
    {"Read error: a key", -1, 0},
    {"Game over", -1, 0},
    {"Leave the race? (Y/N)", -1, 0},
    {"Radio: no signal", -1, 0},
    {"Music is switched off", -1, 0},
    {"Engine sound on", -1, 0},
    {"Engine sound off", -1, 0},
    {"Replay over: F10 again", -1, 0},
    {"A rival got a ticket", -1, 0},
    {"You did 000 mph", 8, 0x1B87},
    {"Steering damaged", -1, 0},
    {"Analog joystick", -1, 0},
    {"Digital joystick", -1, 0},
    {"Steering: 5", 10, 0x1C18},
    {"Mouse speed 1-9?", -1, 0},
    {"Mouse steering off", -1, 0},
};

// Where message records may lie: between the message table and the credits,
// except the copy of the play-disk title.
constexpr uint16_t MSG_AREA_START = ds::msg_table + 2 * SAMPLE_MESSAGES;
constexpr uint16_t MSG_AREA_END = SAMPLE_CREDITS;
// These are the 18 bytes of the shown play-disk title, entered as a used range before any record
// is placed.
constexpr uint32_t RESERVED_START = ds::playdisk_title_shown;
constexpr uint32_t RESERVED_END = ds::playdisk_title_shown + 18;

// One line record: column, row, the text, 170.
std::vector<uint8_t> message_record(const char *text) {
  size_t len = strlen(text);
  // Texts of up to 30 characters are centred on the 40-column screen and longer ones start at
  // column 1: "Welcome" (7 characters) gets column (40 - 7) / 2 = 16. Every record sits on row 15
  // and is 3 bytes longer than its text.
  int column = len <= 30 ? int(40 - len) / 2 : 1;
  std::vector<uint8_t> r;
  r.push_back(uint8_t(column));
  r.push_back(15);
  for (size_t i = 0; i < len; i++) r.push_back(uint8_t(text[i]));
  r.push_back(END_RECORD);
  return r;
}

// The ranges are half-open: [10, 20) and [20, 30) touch but do not overlap.
bool overlaps(uint32_t a, uint32_t a_end, uint32_t b, uint32_t b_end) {
  return a < b_end && b < a_end;
}

// Places the records: anchored ones where their anchor says, the others
// first-fit into what is left. False when they do not fit.
bool place_messages(uint16_t at[SAMPLE_MESSAGES]) {
  // Ranges are kept in 32 bits so that ends past 0xFFFF compare without wrapping; the reserved
  // title range comes first.
  std::vector<std::pair<uint32_t, uint32_t>> used = {{RESERVED_START, RESERVED_END}};
  for (int n = 0; n < SAMPLE_MESSAGES; n++) {
    // Anchored records are placed first, at fixed places, so the first-fit pass steers round them.
    if (MESSAGES[n].anchor_index < 0) continue;
    uint32_t start = MESSAGES[n].anchor - 2u - uint32_t(MESSAGES[n].anchor_index);
    at[n] = uint16_t(start);
    used.push_back({start, start + uint32_t(message_record(MESSAGES[n].text).size())});
  }
  for (int n = 0; n < SAMPLE_MESSAGES; n++) {
    if (MESSAGES[n].anchor_index >= 0) continue;
    uint32_t len = uint32_t(message_record(MESSAGES[n].text).size());
    uint32_t start = MSG_AREA_START;
    // Each overlap moves start to that range's end. Every position skipped would still overlap
    // that range, so when a full pass moves nothing, start is the lowest free offset at or after
    // MSG_AREA_START. Start only grows, so the loop ends.
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto &[a, b] : used) {
        if (overlaps(start, start + len, a, b)) {
          start = b;
          moved = true;
        }
      }
    }
    // Records are placed in table order, so earlier messages take the lower gaps; on failure the
    // caller aborts.
    if (start + len > MSG_AREA_END) return false;
    at[n] = uint16_t(start);
    used.push_back({start, start + len});
  }
  return true;
}

// Credit lines: characters and an end byte each; two zero bytes after the last.
const char *const CREDITS[] = {
    "  HILLCREST DASH ENHANCED SAMPLE GAME  ",
    "  A tiny course of our own invention   ",
    "  Press a key to start                 ",
};

// ---- art ------------------------------------------------------------------------------

struct canvas {
  // Pixels are palette indices row after row, top row first, w x h bytes.
  int w, h;
  std::vector<uint8_t> px;
};

canvas make_canvas(int w, int h, uint8_t c) {
  return canvas{w, h, std::vector<uint8_t>(size_t(w) * size_t(h), c)};
}

// The corners are inclusive and clipped to the canvas; nothing is drawn when x1 > x2 or y1 > y2.
void fill(canvas &cv, int x1, int y1, int x2, int y2, uint8_t c) {
  for (int y = std::max(0, y1); y <= std::min(cv.h - 1, y2); y++)
    for (int x = std::max(0, x1); x <= std::min(cv.w - 1, x2); x++)
      cv.px[size_t(y) * size_t(cv.w) + size_t(x)] = c;
}

// Text in the sample font, each font pixel a square of `scale`.
void text(canvas &cv, int x, int y, const char *s, int scale, uint8_t c) {
  // Each character advances 6 x scale pixels, even one outside 32..127 that is skipped, since the
  // loop's increment still runs on continue.
  for (; *s; s++, x += 6 * scale) {
    int ch = uint8_t(*s);
    if (ch < 32 || ch > 127) continue;
    for (int row = 0; row < 8; row++) {
      // FONT keeps the bottom row first, so canvas row 0, the glyph's top, reads element 7.
      uint8_t bits = FONT[ch - 32][7 - row];
      // Glyph column col is drawn at x + (col - 1) x scale: bit 7 falls one square left of x, so
      // the glyphs' usual columns 1..5 (mask 0x7C) start at x. For 'T' at scale 2, the top bar
      // covers x..x+9.
      for (int col = 0; col < 8; col++)
        if (bits & (0x80 >> col))
          fill(cv, x + (col - 1) * scale, y + row * scale, x + col * scale - 1,
               y + (row + 1) * scale - 1, c);
    }
  }
}

// Bands of colours first..last from top to bottom.
void gradient(canvas &cv, int y1, int y2, uint8_t first, uint8_t last) {
  int span = y2 - y1 + 1, colours = last - first + 1;
  // Row y takes colour first + (y - y1) x colours / span: rows 0..139 over colours 16..31 give 139
  // x 16 / 140 = 15 for the last row (colour 31), bands of about 8.75 rows.
  for (int y = y1; y <= y2; y++) fill(cv, 0, y, cv.w - 1, y, uint8_t(first + (y - y1) * colours / span));
}

// A plain car seen from the side.
void car_silhouette(canvas &cv, int x, int y, int s, uint8_t body, uint8_t glass, uint8_t wheel) {
  // Parts are in units of s: a 40 x 6 body from row 6, an 18-wide cabin above it with glass
  // inside, and 5 x 5 wheels at 7 and 29 reaching row 15. At s = 3 from (4, 4), the car spans x
  // 4..123 and y 4..48, inside the 128 x 54 canvas.
  fill(cv, x, y + 6 * s, x + 40 * s - 1, y + 12 * s - 1, body);
  fill(cv, x + 10 * s, y + 1 * s, x + 28 * s - 1, y + 6 * s - 1, body);
  fill(cv, x + 12 * s, y + 2 * s, x + 26 * s - 1, y + 6 * s - 1, glass);
  for (int wx : {7, 29}) fill(cv, x + wx * s, y + 10 * s, x + (wx + 5) * s - 1, y + 15 * s - 1, wheel);
}

// Run-length pairs split until there are exactly `pairs` of them (the game
// paints a picture by the pair count its caller knows).
std::vector<uint8_t> exact_pairs(std::vector<uint8_t> rle, size_t pairs) {
  // Each pass splits pairs of count 2 or more into (colour, 1) and (colour, count - 1), front to
  // back, once per still-missing pair. For example, {5, 10} made into 3 pairs gives {5,1}{5,9}
  // after pass 1, then {5,1}{5,1}{5,8} after pass 2, which skips the count of 1.
  while (rle.size() / 2 < pairs) {
    size_t before = rle.size(), need = pairs - rle.size() / 2;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rle.size(); i += 2) {
      uint8_t colour = rle[i], count = rle[i + 1];
      if (need && count >= 2) {
        out.insert(out.end(), {colour, 1, colour, uint8_t(count - 1)});
        need--;
      } else {
        out.insert(out.end(), {colour, count});
      }
    }
    rle = out;
    // When every count is 1, no pass can add pairs. A list already longer than `pairs` is also
    // returned as it is, never merged.
    if (rle.size() == before) break;  // nothing left to split
  }
  return rle;
}

std::vector<uint8_t> picture_file(const canvas &cv, size_t pairs) {
  // With colour base 0, the pair colours are the canvas indices themselves.
  std::vector<uint8_t> rle = exact_pairs(sample_rle_encode(cv.px, cv.w, cv.h, 0), pairs);
  if (rle.size() != 2 * pairs) abort();  // the art has more runs than the game paints
  // The stream uses the default reset point, SAMPLE_LZW_RESET_FULL.
  return sample_lzw_encode(rle);
}

// 112 palette entries (picture colours 16..127): a ramp between two colours
// for each band of 16.
std::vector<uint8_t> palette_file(const uint8_t (*bands)[2][3], int count) {
  uint8_t rgb[SAMPLE_PIC_PALETTE_ENTRIES * 3] = {};
  for (int e = 0; e < SAMPLE_PIC_PALETTE_ENTRIES; e++) {
    // Entry e uses band (e / 16) % count: with 3 bands, entries 48..63 and 96..111 take band 0
    // again.
    const auto &band = bands[(e / 16) % count];
    int t = e % 16;
    // Each band is a linear ramp over t = 0..15 with truncating division: band {63,63,63} to
    // {40,40,40} at t = 1 gives 63 + (-23 x 1) / 15 = 62.
    for (int k = 0; k < 3; k++) rgb[3 * e + k] = uint8_t(band[0][k] + (band[1][k] - band[0][k]) * t / 15);
  }
  return sample_palette_file(rgb, SAMPLE_PIC_PALETTE_ENTRIES);
}

// Each band is a start and an end colour, as 6-bit red, green and blue.
const uint8_t SKY_BANDS[][2][3] = {{{8, 16, 40}, {40, 50, 63}}, {{63, 40, 10}, {63, 63, 30}},
                                   {{10, 30, 10}, {20, 50, 20}}, {{30, 30, 30}, {60, 60, 60}}};
const uint8_t ROAD_BANDS[][2][3] = {{{20, 40, 63}, {50, 58, 63}}, {{10, 30, 8}, {25, 50, 15}},
                                    {{15, 15, 15}, {45, 45, 45}}, {{63, 63, 63}, {63, 50, 0}}};
const uint8_t LOGO_BANDS[][2][3] = {{{63, 10, 0}, {63, 50, 0}}, {{0, 20, 50}, {20, 50, 63}},
                                    {{63, 63, 63}, {40, 40, 40}}};

}  // namespace

const char *const SAMPLE_TITLE_NAMES[SAMPLE_TITLE_FILES] = {
    "TITLE1.PAL", "SKY.PIC",   "ROAD.PAL", "ROADL.PIC", "ROADH.PIC", "LOGO.PAL",  "LOGO.PIC",
    "BANNER.PIC", "STRIP.PIC", "CAR.PIC",  "LAST.PAL",  "LASTL.PIC", "LASTM.PIC", "LASTH.PIC",
};
// These are where each name of SAMPLE_TITLE_NAMES goes, counted from ds::title_file_names; every
// name and a NUL fit before the next offset, e.g. "TITLE1.PAL" (10 bytes) before 13.
const uint16_t SAMPLE_TITLE_OFFSETS[SAMPLE_TITLE_FILES] = {0,  13, 21,  34,  44,  54,  67,
                                                           79, 91, 102, 114, 127, 138, 149};

sample_picture_art sample_title_sky() {
  canvas cv = make_canvas(320, 200, 16);
  // The two gradients cover every row, so the base colour 16 never shows.
  gradient(cv, 0, 139, 16, 31);    // sky
  gradient(cv, 140, 199, 48, 63);  // fields
  text(cv, 88, 20, "HILLCREST", 2, 32);
  // The runner at the left edge, rows 61..65, in colours 0, 17, 18 and 20
  // (palette 128, 145, 146, 148 with the title's colour base).
  fill(cv, 2, 61, 3, 61, 0);
  fill(cv, 1, 62, 4, 63, 17);
  fill(cv, 1, 64, 2, 65, 18);
  fill(cv, 3, 64, 4, 65, 20);
  return {cv.w, cv.h, cv.px};
}

std::vector<sample_file> sample_screen_files() {
  std::vector<sample_file> files;
  // Each file is added with mode 'b' under the name at index i, and the calls run 0..13, so files
  // come out in name order.
  auto add = [&](int i, std::vector<uint8_t> data) {
    files.push_back({SAMPLE_TITLE_NAMES[i], 'b', std::move(data)});
  };
  add(0, palette_file(SKY_BANDS, 4));
  sample_picture_art sky = sample_title_sky();
  // Each pair count is fixed for its picture; picture_file aborts if the art needs more runs than
  // that.
  add(1, picture_file(canvas{sky.width, sky.height, sky.pixels}, 2679));
  add(2, palette_file(ROAD_BANDS, 4));
  canvas low = make_canvas(160, 100, 48);
  gradient(low, 0, 99, 48, 63);
  // These are drawn after the gradient, so the road covers it from x 60 and the line from x 150.
  fill(low, 60, 0, 159, 99, 40);   // the road
  fill(low, 150, 0, 153, 99, 63);  // its centre line
  add(3, picture_file(low, 9316));
  canvas high = make_canvas(160, 100, 16);
  gradient(high, 0, 99, 16, 31);
  add(4, picture_file(high, 10005));
  add(5, palette_file(LOGO_BANDS, 3));
  canvas logo = make_canvas(320, 200, 20);
  gradient(logo, 0, 133, 16, 31);
  fill(logo, 0, 134, 319, 199, 144);
  text(logo, 4, 150, "DASH", 4, 160);
  add(6, picture_file(logo, 11747));
  canvas banner = make_canvas(240, 69, 176);
  text(banner, 12, 18, "HILLCREST", 3, 150);
  add(7, picture_file(banner, 8145));
  canvas strip = make_canvas(256, 19, 168);
  text(strip, 40, 5, "ENHANCED EDITION", 1, 144);
  add(8, picture_file(strip, 2834));
  canvas car = make_canvas(128, 54, 0);
  car_silhouette(car, 4, 4, 3, 146, 170, 160);
  add(9, picture_file(car, 3934));
  add(10, palette_file(ROAD_BANDS, 4));
  static const size_t last_pairs[3] = {11889, 12836, 11470};
  // There are three 65-row parts, each a gradient over its own 16 colours: 16..31, 32..47 and
  // 48..63.
  for (int part = 0; part < 3; part++) {
    canvas last = make_canvas(320, 65, 16);
    gradient(last, 0, 64, uint8_t(16 + 16 * part), uint8_t(31 + 16 * part));
    if (part == 1) text(last, 70, 24, "COAST ROAD", 3, 63);
    add(11 + part, picture_file(last, last_pairs[part]));
  }
  return files;
}

void sample_put_screens(sample_image *img) {
  // The font: glyphs and advance widths of characters 32..127.
  for (int ch = 32; ch < 128; ch++) {
    // The glyph table is indexed by the full code, 8 bytes each, so character ch's glyph lies at
    // font_glyphs + 8 x ch; every character gets width 8.
    sample_put_bytes(img, img::font_glyphs + 8u * uint32_t(ch), FONT[ch - 32], 8);
    sample_put8(img, img::font_widths + uint32_t(ch), 8);
  }
  // The messages and their table.
  uint16_t at[SAMPLE_MESSAGES];
  // A placement failure is fatal: the messages do not fit their DS area.
  if (!place_messages(at)) abort();
  for (int n = 0; n < SAMPLE_MESSAGES; n++) {
    std::vector<uint8_t> r = message_record(MESSAGES[n].text);
    sample_put_bytes(img, sample_ds_image_offset(at[n]), r.data(), r.size());
    sample_ds_put16(img, uint16_t(ds::msg_table + 2 * n), at[n]);
  }
  // The credits, and the play-disk screen's two records.
  uint16_t off = SAMPLE_CREDITS;
  for (const char *line : CREDITS) {
    sample_ds_put_text(img, off, line, false);
    off = uint16_t(off + strlen(line));
    // Each line ends with END_LINE, with no column or row bytes between the lines.
    sample_ds_put8(img, off++, END_LINE);
  }
  sample_ds_put16(img, off, 0);
  // This holds two records: "DISK:" at column 1, row 2; then "CARS" at 2, 4 and, after END_LINE,
  // its own column and row 22, 4 for "COURSES".
  const uint8_t playdisk_text[] = {1,  2, 'D', 'I', 'S', 'K', ':', END_RECORD,
                                   2,  4, 'C', 'A', 'R', 'S', END_LINE,
                                   22, 4, 'C', 'O', 'U', 'R', 'S', 'E', 'S', END_RECORD};
  sample_put_bytes(img, sample_ds_image_offset(SAMPLE_PLAYDISK_TEXT), playdisk_text,
                   sizeof playdisk_text);
  sample_ds_put_text(img, ds::path_1fb8, "C:", true);
  // The title's file names.
  for (int i = 0; i < SAMPLE_TITLE_FILES; i++)
    sample_ds_put_text(img, uint16_t(ds::title_file_names + SAMPLE_TITLE_OFFSETS[i]),
                       SAMPLE_TITLE_NAMES[i], true);
  // Joystick centring marks: a 2 x 2 square per direction, in the box.
  const uint8_t cols[4] = {150, 140, 160, 150}, rows[4] = {126, 120, 130, 126};
  for (int i = 0; i < 4; i++) {
    // Entry i of the two tables is one mark's column and row; entries 0 and 3 share 150, 126.
    sample_ds_put8(img, uint16_t(ds::joy_mark_cols + i), cols[i]);
    sample_ds_put8(img, uint16_t(ds::joy_mark_rows + i), rows[i]);
  }
}

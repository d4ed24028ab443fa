// Pre-scaling of the stage's sprites.
//
// When a stage is loaded its sprite file lies at DS:2500; every sprite is
// scaled once into versions for the steps of sprite_scale_steps, stored in
// the block at sprite_block_seg (0xD000 bytes): word 0 holds 64, word n the
// offset of sprite n's version table (one word per version index), and the
// versions follow. A version: byte 0 the source height h, byte 1 its width,
// byte 2 its height in screen rows, then h bytes of repeat counts (one per
// stored row, the rest 0), then the stored rows' pixels, width bytes each.
// Pixel value 0 is transparent.
#include <algorithm>

#include "flow/flow_screens.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_sprite.h"

namespace {

constexpr uint32_t BLOCK_BYTES = 0xD000;
constexpr uint32_t BLOCK_FULL = BLOCK_BYTES + 1;
constexpr uint16_t SPRITE_NUMBERS = 64;  // 6-bit sprite numbers: word n of the block for n < 64
constexpr uint16_t EMPTY_TABLE = 2 * SPRITE_NUMBERS;
constexpr uint8_t SHRINK_STEPS = 24;
constexpr uint8_t ONE_SIZE_STEP = 23;  // full size: every row and column kept
constexpr uint16_t VERSION_HEADER = 3;
constexpr uint8_t MAX_BYTE = 255;
constexpr int MESSAGE_BLOCK_FULL = 26;
constexpr unsigned MASK_BYTES = 7;  // 56 columns
constexpr unsigned MASK_COLUMNS = 8 * MASK_BYTES;
constexpr uint32_t PATTERN_TOP = 0x800000;
constexpr uint32_t PATTERN_BITS = 0xFFFFFF;

// The step's column mask. The DOS program wrote its seven bytes four times
// into scale_column_mask (DS:B9EF, 26 bytes), two bytes past its end; the
// mask repeats every 56 columns, so seven bytes hold it whole.
uint8_t column_mask[MASK_BYTES];

uint16_t block() { return ds_u16(ds::sprite_block_seg); }
uint8_t file_u8(uint16_t off) { return ds_u8(uint16_t(ds::sprite_file + off)); }
uint16_t file_u16(uint16_t off) { return ds_u16(uint16_t(ds::sprite_file + off)); }
uint8_t scale_count() { return ds_u8(ds::sprite_scale_count); }
uint8_t scale_class(uint16_t n) { return ds_u8(uint16_t(ds::sprite_kind_attr + n)) & 7; }

// Sprite n's record: width, height, and source row j's pixels and width.
uint8_t source_width(uint16_t n) { return file_u8(uint16_t(8 * n)); }
uint8_t source_height(uint16_t n) { return file_u8(uint16_t(8 * n + 1)); }
uint16_t row_pixels(uint16_t n, uint16_t j) { return file_u16(uint16_t(file_u16(uint16_t(8 * n + 2)) + 2 * j)); }
uint8_t row_width(uint16_t n, uint16_t j) {
  return file_u8(uint16_t(file_u16(uint16_t(8 * n + 4)) + 2 * j)) & 0x3F;
}

// Column c of source row j, the row centred in the sprite's width.
uint8_t row_pixel(uint16_t n, uint16_t j, unsigned c) {
  unsigned w = source_width(n), rw = row_width(n, j);
  unsigned pad = rw <= w ? (w - rw) / 2 : 0;
  if (c < pad || c - pad >= rw) return 0;
  return file_u8(uint16_t(row_pixels(n, j) + (c - pad)));
}

unsigned mask_bit(unsigned c) {
  c %= MASK_COLUMNS;
  return (column_mask[c / 8] >> (7 - c % 8)) & 1;
}

uint32_t row_pattern() {
  return ds_u8(ds::scale_row_pattern) | uint32_t(ds_u8(uint16_t(ds::scale_row_pattern + 1))) << 8 |
         uint32_t(ds_u8(uint16_t(ds::scale_row_pattern + 2))) << 16;
}

void row_pattern_set(uint32_t p) {
  for (uint16_t i = 0; i < 3; i++) ds_set_u8(uint16_t(ds::scale_row_pattern + i), uint8_t(p >> (8 * i)));
}

// Rotates a 24-bit row pattern left by one; returns the bit that left the top.
unsigned pattern_rotate(uint32_t *p) {
  unsigned top = (*p & PATTERN_TOP) ? 1 : 0;
  *p = ((*p << 1) | top) & PATTERN_BITS;
  return top;
}

unsigned row_pattern_next() {
  uint32_t p = row_pattern();
  unsigned bit = pattern_rotate(&p);
  row_pattern_set(p);
  return bit;
}

// Columns or rows a source count becomes at the current step: shrinking keeps
// the marked ones, enlarging repeats each scale_up times, once more when marked.
unsigned scaled(unsigned marked) {
  uint8_t up = ds_u8(ds::scale_up);
  return up == 0 ? marked : up + marked;
}

// The size of sprite n at the current step (after sprite_scale_patterns).
void version_size(uint16_t n, uint32_t *w, uint32_t *h) {
  *w = 0;
  for (unsigned c = 0; c < source_width(n); c++) *w += scaled(mask_bit(c));
  uint32_t p = row_pattern();
  *h = 0;
  for (unsigned j = 0; j < source_height(n); j++) *h += scaled(pattern_rotate(&p));
}

void block_fill(uint16_t at, uint32_t bytes, uint8_t v) {
  for (uint32_t i = 0; i < bytes; i++) seg_wr8(block(), uint16_t(at + i), v);
}

// The shared empty version table: scale_count entries (one at least), all
// the empty version that follows it. Returns the free offset past it.
uint16_t empty_version_table() {
  uint16_t entries = std::max<uint16_t>(scale_count(), 1);
  uint16_t empty = uint16_t(EMPTY_TABLE + 2 * entries);
  for (uint16_t i = 0; i < entries; i++) seg_wr16(block(), uint16_t(EMPTY_TABLE + 2 * i), empty);
  block_fill(empty, VERSION_HEADER, 0);
  return uint16_t(empty + VERSION_HEADER);
}

uint16_t empty_version() { return seg_rd16(block(), EMPTY_TABLE); }

uint32_t version_table_bytes(uint16_t n) { return scale_class(n) >= 2 ? 0 : 2u * scale_count(); }

// Outside the 256-colour mode the source pixels of 16 and above are replaced
// through the table that follows the pixel data.
void source_colours_remap() {
  uint16_t end = file_u16(ds::sprite_file_end - ds::sprite_file);
  for (uint16_t at = file_u16(ds::sprite_file_pixels - ds::sprite_file); at < end; at++) {
    uint8_t v = file_u8(at);
    if (v >= 16) ds_set_u8(uint16_t(ds::sprite_file + at), file_u8(uint16_t(end + v)));
  }
}

// The block is full: message 26, and the numbers not yet scaled keep the
// empty version table.
void block_full() { message_box(MESSAGE_BLOCK_FULL); }

}  // namespace

void sprites_prescale() {
  if (ds_u16(ds::gfx_mode_chosen) != 19) source_colours_remap();
  uint32_t p = ds_u32(ds::sprite_buf_ptr);
  ds_set_u16(ds::sprite_block_seg, uint16_t(far_seg(p) + (far_off(p) >> 4) + 1));
  ds_set_u8(ds::sprite_scale_sel, ds_u8(uint16_t(ds::sprite_scale_steps - 1 + scale_count())));
  seg_wr16(block(), 0, SPRITE_NUMBERS);

  // The DOS program left the numbers without versions (beyond the file's
  // count, or after the block was full) with the previous stage's words;
  // here they lead to an empty version.
  uint32_t free = empty_version_table();
  for (uint16_t n = 1; n < SPRITE_NUMBERS; n++) seg_wr16(block(), uint16_t(2 * n), EMPTY_TABLE);

  // The file's count is taken for at most the 64 numbers the block has words for.
  uint16_t count = std::min(file_u16(ds::sprite_file_count - ds::sprite_file), SPRITE_NUMBERS);
  for (uint16_t n = 1; n < count; n++) {
    if (free + version_table_bytes(n) > BLOCK_BYTES) return block_full();
    seg_wr16(block(), uint16_t(2 * n), uint16_t(free));
    free = sprite_prescale_one(n, uint16_t(free));
    if (free > BLOCK_BYTES) return block_full();
  }
}

uint32_t sprite_prescale_one(uint16_t n, uint16_t offset) {
  uint8_t cls = scale_class(n);
  if (cls >= 2) return offset;
  uint16_t entries = scale_count();
  for (uint16_t i = 0; i < entries; i++) seg_wr16(block(), uint16_t(offset + 2 * i), empty_version());
  uint32_t free = offset + 2u * entries;

  if (cls == 1) {
    uint32_t end = sprite_scale_setup(n, ONE_SIZE_STEP, uint16_t(free));
    if (end > BLOCK_BYTES || end == free) return end;
    for (uint16_t i = 0; i < entries; i++) seg_wr16(block(), uint16_t(offset + 2 * i), uint16_t(free));
    return end;
  }

  // A version of the same height as the last one stored, or one whose size
  // does not fit its bytes, is not stored: its entry repeats the last one.
  uint16_t last = empty_version();
  int last_height = -1;
  for (uint16_t i = 0; i < entries; i++) {
    uint8_t s = ds_u8(uint16_t(ds::sprite_scale_steps + i));
    sprite_scale_patterns(s);
    uint32_t w, h;
    version_size(n, &w, &h);
    if (int(h) != last_height && w <= MAX_BYTE && h <= MAX_BYTE) {
      uint32_t end = sprite_scale_setup(n, s, uint16_t(free));
      if (end > BLOCK_BYTES) return end;
      last = uint16_t(free);
      last_height = int(h);
      free = end;
    }
    seg_wr16(block(), uint16_t(offset + 2 * i), last);
  }
  return free;
}

uint32_t sprite_scale_setup(uint16_t n, uint8_t s, uint16_t at) {
  sprite_scale_patterns(s);
  uint32_t w, h;
  version_size(n, &w, &h);
  if (w > MAX_BYTE || h > MAX_BYTE) return at;
  // The DOS program looked at the room only after a whole sprite, when its
  // versions had already been written past the block; each version is
  // measured before it is written here.
  uint32_t end = at + VERSION_HEADER + source_height(n) + w * h;
  if (end > BLOCK_BYTES) return BLOCK_FULL;

  seg_wr8(block(), at, source_height(n));
  seg_wr8(block(), uint16_t(at + 1), uint8_t(w));
  seg_wr8(block(), uint16_t(at + 2), uint8_t(h));
  block_fill(uint16_t(at + VERSION_HEADER), source_height(n), 0);
  if (s < SHRINK_STEPS) sprite_scale_rows(n, at);
  else sprite_scale_rows_up(n, at);
  return end;
}

void sprite_scale_patterns(uint8_t s) {
  uint16_t record = uint16_t(rseg::sprite_scale_patterns + 10 * (SHRINK_STEPS - 1 - s % SHRINK_STEPS));
  for (uint16_t i = 0; i < MASK_BYTES; i++) column_mask[i] = seg_rd8(RENDER_SEG, uint16_t(record + i));
  for (uint16_t i = 0; i < 3; i++)
    ds_set_u8(uint16_t(ds::scale_row_pattern + i), seg_rd8(RENDER_SEG, uint16_t(record + MASK_BYTES + i)));
  ds_set_u8(ds::scale_up, uint8_t(s / SHRINK_STEPS));
}

void sprite_scale_rows(uint16_t n, uint16_t at) {
  uint8_t w = seg_rd8(block(), uint16_t(at + 1));
  uint16_t counts = uint16_t(at + VERSION_HEADER), out = uint16_t(counts + source_height(n));
  for (uint16_t j = 0; j < source_height(n); j++) {
    if (!row_pattern_next()) continue;
    seg_wr8(block(), counts++, 1);
    sprite_scale_row(n, j, out);
    out = uint16_t(out + w);
  }
}

void sprite_scale_rows_up(uint16_t n, uint16_t at) {
  uint8_t w = seg_rd8(block(), uint16_t(at + 1));
  uint16_t counts = uint16_t(at + VERSION_HEADER), out = uint16_t(counts + source_height(n));
  for (uint16_t j = 0; j < source_height(n); j++) {
    seg_wr8(block(), uint16_t(counts + j), uint8_t(scaled(row_pattern_next())));
    sprite_scale_row_up(n, j, out);
    out = uint16_t(out + w);
  }
}

void sprite_scale_row(uint16_t n, uint16_t j, uint16_t out) {
  for (unsigned c = 0; c < source_width(n); c++)
    if (mask_bit(c)) seg_wr8(block(), out++, row_pixel(n, j, c));
}

void sprite_scale_row_up(uint16_t n, uint16_t j, uint16_t out) {
  for (unsigned c = 0; c < source_width(n); c++) {
    uint8_t v = row_pixel(n, j, c);
    for (unsigned r = scaled(mask_bit(c)); r > 0; r--) seg_wr8(block(), out++, v);
  }
}

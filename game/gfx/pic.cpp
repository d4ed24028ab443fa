// Picture decoding: the LZW expander and the two run-length painters.
#include "gfx/pic.h"

#include "dos/dos.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

constexpr int LZW_STACK = 4112;
constexpr uint16_t LZW_STACK_LIMIT = 4096;
constexpr uint16_t LZW_LAST_ENTRY = 4095;
constexpr uint16_t LZW_REFILL_BITPOS = 8167;  // fewer than four bytes left ahead
constexpr int LZW_MIN_WIDTH = 9;
constexpr int LZW_MAX_WIDTH = 12;
constexpr uint8_t VIEW_TRANSPARENT = 15;
// The decoder's output room: the picture buffer and the per-frame scratch
// arrays it overlays, up to the page paragraphs. (The DOS program wrote on
// to the segment's end, over the graphics state, the mode tables and the
// sound driver's routine pointers, whenever a picture was damaged.)
constexpr uint16_t LZW_ROOM_START = ds::pic_buf, LZW_ROOM_END = ds::page0_seg;

// The decoder's registers while it runs; stored into its DS variables at the end.
struct lzw_state {
  uint16_t src_seg, src_off;  // next byte to fetch
  uint16_t dst_seg;
  uint32_t dst_off;           // next output offset; 0x10000 = the segment is full
  uint16_t bitpos, width, max_code, next_code;
  uint16_t cur_code, old_code, in_code;
  uint8_t first_char, suffix;
};

void fetch(lzw_state *s, uint16_t window_at, uint16_t count) {
  for (uint16_t i = 0; i < count; i++) {
    ds_set_u8(uint16_t(ds::lzw_inbuf + window_at + i), seg_rd8(s->src_seg, s->src_off));
    s->src_off++;
  }
}

// The next code. A stream without an end code stops at the end of the
// output room: every code but the end code writes at least one byte for at
// most 18 bits of input, so the input never runs more than 62 KiB (and its
// 1 KiB window) past its start.
uint16_t get_code(lzw_state *s) {
  uint16_t p = s->bitpos;
  uint16_t k = uint16_t(p / 8);
  if (p > LZW_REFILL_BITPOS) {
    for (uint16_t i = k; i < LZW_WINDOW; i++)
      ds_set_u8(uint16_t(ds::lzw_inbuf + i - k), ds_u8(uint16_t(ds::lzw_inbuf + i)));
    fetch(s, uint16_t(LZW_WINDOW - k), k);
    p = uint16_t(p % 8);
    k = 0;
  }
  uint16_t at = uint16_t(ds::lzw_inbuf + k);
  uint32_t v = ds_u8(at) | uint32_t(ds_u8(uint16_t(at + 1))) << 8 |
               uint32_t(ds_u8(uint16_t(at + 2))) << 16;
  uint16_t mask = ds_u16(uint16_t(ds::lzw_masks + 2 * (s->width - LZW_MIN_WIDTH)));
  s->bitpos = uint16_t(p + s->width);
  return uint16_t((v >> (p % 8)) & mask);
}

// Writes one output byte; false once the output leaves the picture room.
bool put_byte(lzw_state *s, uint8_t b) {
  uint32_t lin = seg_lin(s->dst_seg, 0) + s->dst_off;
  if (s->dst_off > 0xFFFF || lin < ds_lin(LZW_ROOM_START) || lin >= ds_lin(LZW_ROOM_END))
    return false;
  seg_wr8(s->dst_seg, uint16_t(s->dst_off), b);
  s->dst_off++;
  return true;
}

void reset_dict(lzw_state *s) {
  s->width = LZW_MIN_WIDTH;
  s->max_code = 1u << LZW_MIN_WIDTH;
  s->next_code = LZW_FIRST_FREE;
}

void lzw_decode_body(lzw_state *s) {
  uint16_t dict = ds_u16(ds::lzw_dict_seg);
  uint8_t stack[LZW_STACK];
  fetch(s, 0, LZW_WINDOW);
  for (;;) {
    uint16_t x = get_code(s);
    if (x == LZW_CODE_END) return;
    if (x == LZW_CODE_RESET) {
      reset_dict(s);
      x = get_code(s);
      if (!put_byte(s, uint8_t(x))) return;
      s->old_code = s->cur_code = x;
      s->first_char = s->suffix = uint8_t(x);
      continue;
    }
    s->in_code = s->cur_code = x;
    uint16_t count = 0;
    if (x >= s->next_code) {
      stack[count++] = s->first_char;
      x = s->old_code;
    }
    while (x > 255) {
      if (count > LZW_STACK_LIMIT) return;  // a damaged stream
      uint16_t entry = uint16_t(3 * x);
      stack[count++] = seg_rd8(dict, uint16_t(entry + 2));
      x = seg_rd16(dict, entry);
    }
    s->first_char = s->suffix = uint8_t(x);
    stack[count++] = uint8_t(x);
    while (count > 0)
      if (!put_byte(s, stack[--count])) return;
    if (s->next_code <= LZW_LAST_ENTRY) {
      uint16_t entry = uint16_t(3 * s->next_code);
      seg_wr16(dict, entry, s->old_code);
      seg_wr8(dict, uint16_t(entry + 2), s->suffix);
    }
    s->next_code++;
    s->old_code = s->in_code;
    if (s->next_code >= s->max_code && s->width < LZW_MAX_WIDTH) {
      s->width++;
      s->max_code = uint16_t(s->max_code * 2);
    }
  }
}

uint16_t work_page_seg() {
  return ds_u16(uint16_t(ds::page0_seg + 2 * ds_u16(ds::work_page)));
}

// A painter's target: its segment and the bytes from seg:0 that its arena
// block holds (the whole segment for video memory). A damaged picture can
// run past the block's end into the next block's header, which the DOS
// program then overwrote; those writes are dropped, every other pixel
// (rows that wrap inside the block included) is painted as before.
struct paint_target {
  uint16_t seg;
  uint32_t room;
};

paint_target target_of(uint16_t seg) { return {seg, dos_block_room(far_make(seg, 0))}; }

void fill(const paint_target &t, uint16_t *a, uint16_t count, uint8_t colour) {
  for (uint16_t i = 0; i < count; i++) {
    uint16_t at = uint16_t(*a + i);
    if (at < t.room) seg_wr8(t.seg, at, colour);
  }
  *a = uint16_t(*a + count);
}

}  // namespace

int lzw_alloc() {
  int err = 0;
  uint16_t seg = dos21_alloc(LZW_DICT_PARAGRAPHS, &err);
  uint16_t value = err ? uint16_t(err) : seg;
  ds_set_u16(ds::lzw_dict_seg, value);
  ds_set_u16(ds::mirror_block_ptr, 0);
  ds_set_u16(uint16_t(ds::mirror_block_ptr + 2), value);
  return err ? 0 : 1;
}

void lzw_free() { dos21_free(ds_u16(ds::lzw_dict_seg)); }

void lzw_decode(uint32_t src, uint32_t dst) {
  lzw_state s{};
  s.src_seg = far_seg(src);
  s.src_off = far_off(src);
  s.dst_seg = far_seg(dst);
  s.dst_off = far_off(dst);
  reset_dict(&s);
  s.bitpos = 0;
  s.old_code = ds_u16(ds::lzw_old_code);
  s.cur_code = ds_u16(ds::lzw_cur_code);
  s.in_code = ds_u16(ds::lzw_in_code);
  s.first_char = ds_u8(ds::lzw_first_char);
  s.suffix = ds_u8(ds::lzw_suffix);
  ds_set_u8(ds::mirror_clobbered, 1);

  lzw_decode_body(&s);

  ds_set_u16(ds::lzw_src, s.src_off);
  ds_set_u16(uint16_t(ds::lzw_src + 2), s.src_seg);
  ds_set_u16(ds::lzw_dst, uint16_t(s.dst_off));
  ds_set_u16(uint16_t(ds::lzw_dst + 2), s.dst_seg);
  ds_set_u16(ds::lzw_cur_code, s.cur_code);
  ds_set_u16(ds::lzw_old_code, s.old_code);
  ds_set_u16(ds::lzw_in_code, s.in_code);
  ds_set_u16(ds::lzw_next_code, s.next_code);
  ds_set_u16(ds::lzw_stack_count, 0);
  ds_set_u16(ds::lzw_width, s.width);
  ds_set_u16(ds::lzw_max_code, s.max_code);
  ds_set_u8(ds::lzw_first_char, s.first_char);
  ds_set_u8(ds::lzw_suffix, s.suffix);
  ds_set_u16(ds::lzw_bitpos, s.bitpos);
}

// A width of 0 is an empty picture (the DOS program never left its row
// loop).
void rle_draw_page(uint16_t data, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  if (width == 0) return;
  paint_target page = target_of(work_page_seg());
  uint8_t base = ds_u8(ds::pic_colour_base);
  uint16_t a = uint16_t(uint16_t(y) * 320u + uint16_t(x));
  uint16_t col = 0;
  for (uint16_t n = 0; n < pairs; n++, data = uint16_t(data + 2)) {
    uint8_t colour = uint8_t(ds_u8(data) + base);
    uint16_t count = ds_u8(uint16_t(data + 1));
    col = uint16_t(col + count);
    if (col <= width) {
      fill(page, &a, count, colour);
      continue;
    }
    fill(page, &a, uint16_t(width - (col - count)), colour);
    a = uint16_t(a - width - 320);
    col = uint16_t(col - width);
    while (col > width) {
      fill(page, &a, width, colour);
      a = uint16_t(a - width - 320);
      col = uint16_t(col - width);
    }
    fill(page, &a, col, colour);
  }
}

void pic_draw(uint16_t data, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  if (ds_u16(ds::gfx_mode_chosen) == 19) rle_draw_page(data, pairs, width, x, y);
}

// A run that passes the row's end goes on at the start of the row above,
// and the column starts again from there, for every colour. (The DOS
// program brought the column back only for the transparent colour; after
// any other colour's wrap the next count went negative and filled 64 KiB.)
void rle_draw_viewbuf(uint16_t data, uint16_t pairs, int16_t y) {
  paint_target view = target_of(ds_u16(ds::view_buf_seg));
  uint16_t a = uint16_t(uint16_t(y) * 320u);
  uint16_t col = 0;
  for (uint16_t n = 0; n < pairs; n++, data = uint16_t(data + 2)) {
    uint8_t colour = ds_u8(data);
    uint16_t count = ds_u8(uint16_t(data + 1));
    uint16_t end = uint16_t(col + count);
    if (colour == VIEW_TRANSPARENT) {
      a = uint16_t(a + count);
      if (end > 320) {
        end = uint16_t(end - 320);
        a = uint16_t(a - 640);
      }
    } else if (end > 320) {
      fill(view, &a, uint16_t(320 - col), colour);
      a = uint16_t(a - 640);
      end = uint16_t(end - 320);
      fill(view, &a, end, colour);
    } else {
      fill(view, &a, count, colour);
    }
    col = end;
  }
}

void nop_far() {}

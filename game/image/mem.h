// The real-mode memory image and the loader of the DOS program.
//
// `mem` stands for the real-mode address space: seg:off is the byte at
// seg*16 + off. Every word in it is little-endian, as on the PC. All game
// code reads and writes it through the accessors below, never by raw
// indexing: linear accessors refuse what would leave `mem`, segment:offset
// accessors wrap the offset at 64 KiB as the 8086 did (and seg:off can never
// leave `mem`, whose size covers FFFF:FFFF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t MEM_SIZE = 0x110000;
constexpr uint16_t LOAD_SEG = 0x1000;       // load paragraph of the image
constexpr uint16_t DGROUP_SEG = 0x2BE4;     // paragraph of the game data segment
constexpr uint32_t DS_LINEAR = uint32_t(DGROUP_SEG) * 16;
constexpr uint32_t IMAGE_LINEAR = uint32_t(LOAD_SEG) * 16;
constexpr uint32_t IMAGE_SIZE = 166544;     // the game image, bytes
constexpr uint16_t IMAGE_DS_BYTES = 0xCC50; // DS:0000-CC4F come from the image
constexpr uint16_t RENDER_SEG = 0x1E12;     // the renderer's code segment

extern uint8_t mem[MEM_SIZE];
extern uint32_t mem_image_size;

// ---- linear addresses -------------------------------------------------------

inline bool mem_range_ok(uint32_t lin, uint32_t len) {
  return lin <= MEM_SIZE && len <= MEM_SIZE - lin;
}
inline uint8_t mem_rd8(uint32_t lin) { return lin < MEM_SIZE ? mem[lin] : 0; }
inline uint16_t mem_rd16(uint32_t lin) {
  return uint16_t(mem_rd8(lin) | (mem_rd8(lin + 1) << 8));
}
inline uint32_t mem_rd32(uint32_t lin) {
  return uint32_t(mem_rd16(lin)) | (uint32_t(mem_rd16(lin + 2)) << 16);
}
inline void mem_wr8(uint32_t lin, uint8_t v) {
  if (lin < MEM_SIZE) mem[lin] = v;
}
inline void mem_wr16(uint32_t lin, uint16_t v) {
  mem_wr8(lin, uint8_t(v));
  mem_wr8(lin + 1, uint8_t(v >> 8));
}
inline void mem_wr32(uint32_t lin, uint32_t v) {
  mem_wr16(lin, uint16_t(v));
  mem_wr16(lin + 2, uint16_t(v >> 16));
}

// Copies between `mem` and native buffers; the part that would leave `mem`
// is cut. They return the number of bytes moved.
uint32_t mem_read_block(uint32_t lin, void *dst, uint32_t len);
uint32_t mem_write_block(uint32_t lin, const void *src, uint32_t len);
uint32_t mem_fill(uint32_t lin, uint8_t value, uint32_t len);
// True when the `len` bytes at `lin` equal `buf` (false when they would leave
// `mem`); nothing is copied.
bool mem_equal_block(uint32_t lin, const void *buf, uint32_t len);

// ---- segment:offset ---------------------------------------------------------

inline uint32_t seg_lin(uint16_t seg, uint16_t off) { return uint32_t(seg) * 16 + off; }
inline uint8_t seg_rd8(uint16_t seg, uint16_t off) { return mem[seg_lin(seg, off)]; }
inline uint16_t seg_rd16(uint16_t seg, uint16_t off) {
  return uint16_t(seg_rd8(seg, off) | (seg_rd8(seg, uint16_t(off + 1)) << 8));
}
inline uint32_t seg_rd32(uint16_t seg, uint16_t off) {
  return uint32_t(seg_rd16(seg, off)) | (uint32_t(seg_rd16(seg, uint16_t(off + 2))) << 16);
}
inline void seg_wr8(uint16_t seg, uint16_t off, uint8_t v) { mem[seg_lin(seg, off)] = v; }
inline void seg_wr16(uint16_t seg, uint16_t off, uint16_t v) {
  seg_wr8(seg, off, uint8_t(v));
  seg_wr8(seg, uint16_t(off + 1), uint8_t(v >> 8));
}
inline void seg_wr32(uint16_t seg, uint16_t off, uint32_t v) {
  seg_wr16(seg, off, uint16_t(v));
  seg_wr16(seg, uint16_t(off + 2), uint16_t(v >> 16));
}

// ---- far pointers (segment in the high word, offset in the low word) ------

inline uint32_t far_make(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 16) | off; }
inline uint16_t far_seg(uint32_t p) { return uint16_t(p >> 16); }
inline uint16_t far_off(uint32_t p) { return uint16_t(p); }
inline uint32_t far_lin(uint32_t p) { return seg_lin(far_seg(p), far_off(p)); }
// Advances the offset in 16-bit arithmetic, as the DOS program did.
inline uint32_t far_add(uint32_t p, uint16_t n) {
  return far_make(far_seg(p), uint16_t(far_off(p) + n));
}
// Normalises to the smallest offset (segment + offset/16, offset mod 16).
inline uint32_t far_norm(uint32_t p) {
  uint32_t lin = far_lin(p);
  return far_make(uint16_t(lin >> 4), uint16_t(lin & 15));
}
inline uint8_t far_rd8(uint32_t p) { return seg_rd8(far_seg(p), far_off(p)); }
inline uint16_t far_rd16(uint32_t p) { return seg_rd16(far_seg(p), far_off(p)); }
inline uint32_t far_rd32(uint32_t p) { return seg_rd32(far_seg(p), far_off(p)); }
inline void far_wr8(uint32_t p, uint8_t v) { seg_wr8(far_seg(p), far_off(p), v); }
inline void far_wr16(uint32_t p, uint16_t v) { seg_wr16(far_seg(p), far_off(p), v); }
inline void far_wr32(uint32_t p, uint32_t v) { seg_wr32(far_seg(p), far_off(p), v); }

// ---- the game data segment -------------------------------------------------

inline uint8_t ds_u8(uint16_t off) { return seg_rd8(DGROUP_SEG, off); }
inline int8_t ds_i8(uint16_t off) { return int8_t(ds_u8(off)); }
inline uint16_t ds_u16(uint16_t off) { return seg_rd16(DGROUP_SEG, off); }
inline int16_t ds_i16(uint16_t off) { return int16_t(ds_u16(off)); }
inline uint32_t ds_u32(uint16_t off) { return seg_rd32(DGROUP_SEG, off); }
inline int32_t ds_i32(uint16_t off) { return int32_t(ds_u32(off)); }
inline void ds_set_u8(uint16_t off, uint8_t v) { seg_wr8(DGROUP_SEG, off, v); }
inline void ds_set_u16(uint16_t off, uint16_t v) { seg_wr16(DGROUP_SEG, off, v); }
inline void ds_set_u32(uint16_t off, uint32_t v) { seg_wr32(DGROUP_SEG, off, v); }
inline void ds_set_i8(uint16_t off, int8_t v) { ds_set_u8(off, uint8_t(v)); }
inline void ds_set_i16(uint16_t off, int16_t v) { ds_set_u16(off, uint16_t(v)); }
inline void ds_set_i32(uint16_t off, int32_t v) { ds_set_u32(off, uint32_t(v)); }
inline uint32_t ds_lin(uint16_t off) { return seg_lin(DGROUP_SEG, off); }
inline uint32_t ds_far(uint16_t off) { return far_make(DGROUP_SEG, off); }

// The NUL-terminated string at DS:off (its offset wraps at 64 KiB; at most
// 64 KiB are read).
std::string ds_string(uint16_t off);
// strcpy within the data segment, its NUL included (at most 64 KiB).
void ds_copy_string(uint16_t dst, uint16_t src);
// Copies `len` bytes inside the data segment, first byte first (offsets wrap).
void ds_copy(uint16_t dst, uint16_t src, uint16_t len);

// Element n of a table of u8/u16/u32 at a DS offset (16-bit wrapping index).
inline uint16_t ds_elem(uint16_t base, uint32_t n, uint32_t width) {
  return uint16_t(base + n * width);
}

// ---- the game image (offsets from the load address) ------------------------

inline uint8_t img_u8(uint32_t off) { return mem_rd8(IMAGE_LINEAR + off); }
inline uint16_t img_u16(uint32_t off) { return mem_rd16(IMAGE_LINEAR + off); }
// The renderer's code segment 1E12 (tables and clip operands).
inline uint16_t rseg_u16(uint16_t off) { return seg_rd16(RENDER_SEG, off); }
inline void rseg_set_u16(uint16_t off, uint16_t v) { seg_wr16(RENDER_SEG, off, v); }

// ---- the loader -------------------------------------------------------------

// Reads the DOS program at `path`, unpacks, relocates and places its load
// image in `mem` and checks its identity. On failure writes a message into
// `err` (cut to `err_size`) and returns false. Only a regular file of at most
// MEM_EXE_MAX bytes is read: anything else is refused before reading (the
// game program is 166544 bytes of image and its header, packed or not).
constexpr uint32_t MEM_EXE_MAX = 1u << 20;
bool mem_load_exe(const char *path, char *err, size_t err_size);

// Same, from a buffer already in memory (`name` stands for the path in the
// messages).
bool mem_load_exe_buffer(const char *name, const uint8_t *data, size_t size, char *err,
                         size_t err_size);

// Runs EXEPACK's backward fill/copy commands over `buf`, whose first
// `packed_len` bytes are the packed data; the output ends at `dest_len`.
// `buf` holds max(packed_len, dest_len) bytes. False on corrupt data.
bool mem_exepack_unpack(uint8_t *buf, uint32_t packed_len, uint32_t dest_len);

// snprintf into the caller's error buffer.
void set_err(char *err, size_t err_size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// Where the DOS program would have stopped on a division by zero.
[[noreturn]] void div_error();

// DOS services: file handles over the game folder, the DOS program's stream
// table, memory blocks in the DOS arena, the exit path.
#pragma once

#include <cstdint>

constexpr int DOS_FIRST_HANDLE = 5;
constexpr int DOS_HANDLES = 20;

constexpr uint16_t ARENA_FIRST_SEG = 0x3BE4;  // first memory control block
constexpr uint16_t ARENA_END_SEG = 0xA000;    // the arena ends at video memory

// DOS error codes of the memory services.
constexpr int DOS_ERR_ARENA_TRASHED = 7;
constexpr int DOS_ERR_NO_MEMORY = 8;
constexpr int DOS_ERR_BAD_BLOCK = 9;

// ---- handles: names are DS offsets of strings, data moves through far pointers

int dos_open(uint16_t name, const char *host_mode, bool allow_missing);
int dos_open_read(uint16_t name);
uint16_t dos_read(uint32_t far_dst, uint16_t count, int handle);
bool dos_seek(int handle, uint16_t offset_low, uint16_t offset_high);
int32_t dos21_lseek(int handle, int32_t offset, int whence);
int32_t dos_file_size(int handle);
void dos_close(int handle);

// ---- streams of the DOS program's run-time library (DS offsets of iob entries)

uint16_t crt_fopen(uint16_t name, uint16_t mode);
uint16_t crt_fread(uint32_t far_dst, uint16_t size, uint16_t count, uint16_t stream);
uint16_t crt_fwrite(uint32_t far_src, uint16_t size, uint16_t count, uint16_t stream);
int crt_fclose(uint16_t stream);

// ---- memory blocks

void plat_heap_init();
uint16_t dos21_alloc(uint16_t paragraphs, int *error_out);
int dos21_free(uint16_t segment);
uint32_t crt_fmalloc(uint32_t bytes);
void crt_ffree(uint32_t far_pointer);

// ---- other

uint16_t crt_getcwd(uint16_t buffer, int size);
[[noreturn]] void crt_exit(int status);

// Bytes from `far` to the end of the arena block that holds it; outside the
// arena, to the end of its 64 KiB segment.
uint32_t dos_block_room(uint32_t far);

// Replaces the game file named at DS:name with `len` bytes, safely: written
// to a temporary file in the game folder and flushed to the disk (fsync),
// renamed over the original, then the folder flushed too. On any failure the
// old file stays and false is returned.
bool dos_replace_file(uint16_t name, const uint8_t *data, uint32_t len);

// Closes every open handle (for tests and the exit path).
void dos_close_all();

// DOS services over the host: handles, streams, the memory arena.
#include "dos/dos.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Indexed by DOS handle number. A null entry is a free handle: dos_open takes the lowest free one
// from DOS_FIRST_HANDLE up, and dos_close sets it back to null. Entries below 5 are never used.
FILE *dos_files[DOS_HANDLES];

// The file name behind any drive prefix and folders: every game file is
// looked for in the game folder only.
std::string base_name(const std::string &name) {
  std::string s = name;
  // A drive prefix is dropped only when the second character is a colon. Then everything up to the
  // last backslash is cut, then up to the last slash: "C:\GAME\CAR.DAT" gives "\GAME\CAR.DAT" and
  // then "CAR.DAT".
  if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
  size_t cut = s.find_last_of('\\');
  if (cut != std::string::npos) s.erase(0, cut + 1);
  cut = s.find_last_of('/');
  if (cut != std::string::npos) s.erase(0, cut + 1);
  return s;
}

// Accepts only handles 5..19 that hold an open FILE. Every function that takes a handle checks
// this first, so a closed or out-of-range handle never indexes past the table or reaches a null
// FILE.
bool handle_open(int handle) {
  return handle >= DOS_FIRST_HANDLE && handle < DOS_HANDLES && dos_files[handle];
}

// Moves up to `count` bytes between a host file and `mem`, never past the
// end of `mem`.
uint32_t file_to_mem(FILE *f, uint32_t lin, uint32_t count) {
  // The count is cut so the transfer stops at the end of mem: with lin = MEM_SIZE - 10 and count
  // 100, only 10 bytes move. The return value is what fread actually moved, which can be less at
  // the end of the file.
  if (lin >= MEM_SIZE) return 0;
  if (count > MEM_SIZE - lin) count = MEM_SIZE - lin;
  return uint32_t(fread(mem + lin, 1, count, f));
}

uint32_t mem_to_file(FILE *f, uint32_t lin, uint32_t count) {
  if (lin >= MEM_SIZE) return 0;
  if (count > MEM_SIZE - lin) count = MEM_SIZE - lin;
  return uint32_t(fwrite(mem + lin, 1, count, f));
}

// ---- stream table

constexpr uint8_t IOB_READ = 0x01, IOB_WRITE = 0x02, IOB_UPDATE = 0x80;
// A slot counts as in use when any of the three mode bits is set; crt_fclose clears the whole flag
// byte to free it.
constexpr uint8_t IOB_IN_USE = IOB_READ | IOB_WRITE | IOB_UPDATE;
// Each entry is 8 bytes, with the flag at byte 6 and the DOS handle at byte 7. Slots are DS
// offsets from ds::iob_table up to and including the offset stored at ds::iob_last.
constexpr uint16_t IOB_ENTRY = 8;
constexpr uint16_t IOB_FLAG = 6, IOB_HANDLE = 7;
constexpr size_t STREAM_PIECE = 32768;

bool stream_valid(uint16_t s) {
  uint16_t last = ds_u16(ds::iob_last);
  // The offset must be the start of an entry inside the table: table + 9 is rejected because 9 % 8
  // is 1.
  if (s < ds::iob_table || s > last || (s - ds::iob_table) % IOB_ENTRY) return false;
  if (!(ds_u8(uint16_t(s + IOB_FLAG)) & IOB_IN_USE)) return false;
  return handle_open(ds_u8(uint16_t(s + IOB_HANDLE)));
}

FILE *stream_file(uint16_t s) { return dos_files[ds_u8(uint16_t(s + IOB_HANDLE))]; }

// Reads or writes size*count bytes in pieces of at most 32 KiB until a
// piece comes back short; returns whole items.
uint16_t stream_transfer(uint32_t far, uint16_t size, uint16_t count, uint16_t s, bool write) {
  // size * count is computed in 32 bits, so even 65535 * 65535 cannot overflow. For example, size
  // 10 and count 5000 give 50000 bytes, moved as a 32768-byte piece and then a 17232-byte piece.
  if (!stream_valid(s) || size == 0 || count == 0) return 0;
  FILE *f = stream_file(s);
  uint32_t total = uint32_t(size) * count, done = 0, lin = far_lin(far);
  while (done < total) {
    uint32_t piece = total - done < STREAM_PIECE ? total - done : uint32_t(STREAM_PIECE);
    uint32_t n = write ? mem_to_file(f, lin + done, piece) : file_to_mem(f, lin + done, piece);
    done += n;
    // A short piece (end of file, a host error, or the clamp at the end of mem) ends the transfer.
    if (n < piece) break;
  }
  if (write) fflush(f);
  // A partly moved item is not counted: 25 bytes at size 10 reports 2. Because done never exceeds
  // size * count, the result always fits in 16 bits.
  return uint16_t(done / size);
}

// ---- memory control blocks

constexpr uint8_t MCB_MORE = 'M', MCB_LAST = 'Z';
// The owner word is 0 for a free block and 8 for an allocated one. The arena's first size leaves
// out one paragraph for the header itself.
constexpr uint16_t MCB_FREE = 0, MCB_OWNED = 8;
constexpr uint16_t ARENA_FREE_PARAS = ARENA_END_SEG - ARENA_FIRST_SEG - 1;  // 0x641B

// Header layout: byte 0 is the 'M' or 'Z' signature, the word at 1 is the owner, and the word at 3
// is the data size in paragraphs, not counting the header.
uint8_t mcb_sig(uint32_t seg) { return seg_rd8(uint16_t(seg), 0); }
uint16_t mcb_owner(uint32_t seg) { return seg_rd16(uint16_t(seg), 1); }
uint16_t mcb_size(uint32_t seg) { return seg_rd16(uint16_t(seg), 3); }
bool mcb_valid(uint32_t seg) {
  return seg >= ARENA_FIRST_SEG && seg < ARENA_END_SEG &&
         (mcb_sig(seg) == MCB_MORE || mcb_sig(seg) == MCB_LAST);
}
void mcb_write(uint32_t seg, uint8_t sig, uint16_t owner, uint16_t size) {
  // The whole 16-byte header paragraph is zeroed first, so bytes 5..15 never keep old data.
  mem_fill(seg_lin(uint16_t(seg), 0), 0, 16);
  seg_wr8(uint16_t(seg), 0, sig);
  seg_wr16(uint16_t(seg), 1, owner);
  seg_wr16(uint16_t(seg), 3, size);
}
// A block whose data would run past the arena is a damaged chain.
bool mcb_fits(uint32_t seg) { return seg + mcb_size(seg) + 1 <= ARENA_END_SEG; }

// A free block takes in the free blocks that follow it.
void mcb_merge_free(uint32_t seg) {
  // For example, a free block of 0x10 paragraphs followed by a free block of 0x20 becomes one
  // block of 0x31, since the second header's paragraph is absorbed. The copied signature makes the
  // merged block last if the absorbed one was. Merging stops at an owned, invalid or overrunning
  // neighbour.
  while (mcb_sig(seg) == MCB_MORE) {
    uint32_t next = seg + mcb_size(seg) + 1;
    if (!mcb_valid(next) || mcb_owner(next) != MCB_FREE || !mcb_fits(next)) return;
    uint8_t sig = mcb_sig(next);
    seg_wr8(uint16_t(seg), 0, sig);
    seg_wr16(uint16_t(seg), 3, uint16_t(mcb_size(seg) + mcb_size(next) + 1));
    if (sig == MCB_LAST) return;
  }
}

}  // namespace

// ---- handles ----------------------------------------------------------------------

int dos_open(uint16_t name, const char *host_mode, bool allow_missing) {
  // Takes the lowest free handle. It returns -1 when handles 5..19 are all open, when the host
  // gives no path, or when fopen fails. crt_fopen passes allow_missing true for 'w' and 'a' modes.
  int handle = DOS_FIRST_HANDLE;
  while (handle < DOS_HANDLES && dos_files[handle]) handle++;
  if (handle == DOS_HANDLES) return -1;
  char *path = host_game_path(base_name(ds_string(name)).c_str(), allow_missing);
  if (!path) return -1;
  FILE *f = fopen(path, host_mode);
  host_free(path);
  if (!f) return -1;
  dos_files[handle] = f;
  return handle;
}

int dos_open_read(uint16_t name) { return dos_open(name, "rb", false); }

uint16_t dos_read(uint32_t far_dst, uint16_t count, int handle) {
  // A bad handle reads nothing (DOS answered with error 6 in AX, which the
  // callers would take for six bytes read).
  if (!handle_open(handle)) return 0;
  // The count is 16-bit, so one read moves at most 65535 bytes.
  return uint16_t(file_to_mem(dos_files[handle], far_lin(far_dst), count));
}

bool dos_seek(int handle, uint16_t offset_low, uint16_t offset_high) {
  // The halves join as high << 16 | low: high 0x0001 and low 0x0200 give offset 66048 from the
  // start of the file.
  return dos21_lseek(handle, int32_t(uint32_t(offset_high) << 16 | offset_low), 0) >= 0;
}

int32_t dos21_lseek(int handle, int32_t offset, int whence) {
  if (!handle_open(handle) || whence < 0 || whence > 2) return -1;
  // DOS whence values 0, 1 and 2 map to start, current and end. The new position is returned, and
  // positions beyond 0x7FFFFFFF are reported as -1.
  static const int WHENCE[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  FILE *f = dos_files[handle];
  if (fseek(f, long(offset), WHENCE[whence]) != 0) return -1;
  long pos = ftell(f);
  return pos < 0 || pos > 0x7FFFFFFF ? -1 : int32_t(pos);
}

int32_t dos_file_size(int handle) {
  // The size comes from seeking to the end. The following seek leaves the file at position 0
  // whatever its position was before.
  int32_t size = dos21_lseek(handle, 0, 2);
  if (size < 0) return -1;
  dos21_lseek(handle, 0, 0);
  return size;
}

void dos_close(int handle) {
  // Closing a closed or out-of-range handle does nothing.
  if (!handle_open(handle)) return;
  fclose(dos_files[handle]);
  dos_files[handle] = nullptr;
}

void dos_close_all() {
  for (int h = DOS_FIRST_HANDLE; h < DOS_HANDLES; h++) dos_close(h);
}

// ---- streams ----------------------------------------------------------------------

uint16_t crt_fopen(uint16_t name, uint16_t mode) {
  std::string m = ds_string(mode);
  // An empty mode or an unknown first letter gives stream 0, which callers see as failure. A '+'
  // anywhere replaces the read or write flag with IOB_UPDATE alone: "r+b" opens as "r+b" with flag
  // 0x80.
  if (m.empty()) return 0;
  bool plus = m.find('+') != std::string::npos;
  const char *host_mode;
  uint8_t flag;
  switch (m[0]) {
    case 'r': host_mode = plus ? "r+b" : "rb"; flag = IOB_READ; break;
    case 'w': host_mode = plus ? "w+b" : "wb"; flag = IOB_WRITE; break;
    case 'a': host_mode = plus ? "a+b" : "ab"; flag = IOB_WRITE; break;
    default: return 0;
  }
  if (plus) flag = IOB_UPDATE;
  uint16_t last = ds_u16(ds::iob_last);
  // First-fit scan of the slots. The 32-bit counter lets the loop end even when iob_last is near
  // 0xFFFF. If no slot is free, 0 is returned.
  for (uint32_t s = ds::iob_table; s <= last; s += IOB_ENTRY) {
    if (ds_u8(uint16_t(s + IOB_FLAG)) & IOB_IN_USE) continue;
    // Bytes 0..6 are zeroed and the handle byte is set to 0xFF before the open, so a failed open
    // leaves the slot with flag 0, still free.
    for (uint16_t i = 0; i < IOB_FLAG + 1; i++) ds_set_u8(uint16_t(s + i), 0);
    ds_set_u8(uint16_t(s + IOB_HANDLE), 0xFF);
    int handle = dos_open(name, host_mode, m[0] != 'r');
    if (handle < 0) return 0;
    ds_set_u8(uint16_t(s + IOB_FLAG), flag);
    ds_set_u8(uint16_t(s + IOB_HANDLE), uint8_t(handle));
    return uint16_t(s);
  }
  return 0;
}

uint16_t crt_fread(uint32_t far_dst, uint16_t size, uint16_t count, uint16_t stream) {
  return stream_transfer(far_dst, size, count, stream, false);
}

uint16_t crt_fwrite(uint32_t far_src, uint16_t size, uint16_t count, uint16_t stream) {
  return stream_transfer(far_src, size, count, stream, true);
}

int crt_fclose(uint16_t stream) {
  // An invalid stream gives -1. Afterwards flag 0 frees the slot, and handle byte 0xFF can never
  // be an open handle.
  if (!stream_valid(stream)) return -1;
  dos_close(ds_u8(uint16_t(stream + IOB_HANDLE)));
  ds_set_u8(uint16_t(stream + IOB_FLAG), 0);
  ds_set_u8(uint16_t(stream + IOB_HANDLE), 0xFF);
  return 0;
}

// ---- memory -----------------------------------------------------------------------

void plat_heap_init() { mcb_write(ARENA_FIRST_SEG, MCB_LAST, MCB_FREE, ARENA_FREE_PARAS); }

// The result is the data segment (header + 1), or 0 with *err set: 7 when the walk meets an
// invalid or overrunning header, 8 when no free block is large enough. error_out may be null.
uint16_t dos21_alloc(uint16_t paragraphs, int *error_out) {
  int unused;
  int *err = error_out ? error_out : &unused;
  uint32_t seg = ARENA_FIRST_SEG;
  while (seg < ARENA_END_SEG) {
    if (!mcb_valid(seg) || !mcb_fits(seg)) {
      *err = DOS_ERR_ARENA_TRASHED;
      return 0;
    }
    if (mcb_owner(seg) == MCB_FREE) {
      // dos21_free does not merge blocks, so neighbouring free blocks join here, on the next
      // allocation that walks past them.
      mcb_merge_free(seg);
      uint16_t size = mcb_size(seg);
      if (size >= paragraphs) {
        // Split example on a fresh arena, asking for 0x100 paragraphs: the header at 0x3BE4
        // becomes owned with size 0x100, and 0x3BE5 is returned. A new free header at 0x3CE5 gets
        // size 0x641B - 0x101 = 0x631A and takes over the old signature, so it is last if the old
        // block was.
        if (size > paragraphs) {
          mcb_write(seg + paragraphs + 1, mcb_sig(seg), MCB_FREE, uint16_t(size - paragraphs - 1));
          seg_wr8(uint16_t(seg), 0, MCB_MORE);
        }
        seg_wr16(uint16_t(seg), 1, MCB_OWNED);
        seg_wr16(uint16_t(seg), 3, paragraphs);
        *err = 0;
        return uint16_t(seg + 1);
      }
    }
    // The walk ends at the 'Z' block; otherwise the next header sits right after this block's
    // data.
    if (mcb_sig(seg) == MCB_LAST) break;
    seg += mcb_size(seg) + 1;
  }
  *err = DOS_ERR_NO_MEMORY;
  return 0;
}

int dos21_free(uint16_t segment) {
  // Only the range and the header's signature are checked. Then the owner is set to free, without
  // merging.
  if (segment < ARENA_FIRST_SEG + 1 || segment >= ARENA_END_SEG) return DOS_ERR_BAD_BLOCK;
  uint32_t header = segment - 1u;
  if (mcb_sig(header) != MCB_MORE && mcb_sig(header) != MCB_LAST) return DOS_ERR_BAD_BLOCK;
  seg_wr16(uint16_t(header), 1, MCB_FREE);
  return 0;
}

uint32_t crt_fmalloc(uint32_t bytes) {
  // The byte limit is 65520, which is 4095 paragraphs, so the block stays below 64 KiB from offset
  // 0. Bytes round up to whole paragraphs: 17 bytes take 2. A failed allocation returns 0, which
  // is also the null far pointer.
  if (bytes > 65520) return 0;
  int err;
  uint16_t seg = dos21_alloc(uint16_t((bytes + 15) / 16), &err);
  return seg ? far_make(seg, 0) : 0;
}

void crt_ffree(uint32_t far_pointer) {
  // The offset is ignored; only the segment locates the header.
  if (far_pointer == 0) return;
  dos21_free(far_seg(far_pointer));
}

uint32_t dos_block_room(uint32_t far) {
  uint32_t lin = far_lin(far);
  uint32_t seg = ARENA_FIRST_SEG;
  while (seg < ARENA_END_SEG && mcb_valid(seg) && mcb_fits(seg)) {
    // Only the data area counts, not the header, and free blocks count too. For a header at 0x3BE4
    // of size 0x100, data spans 0x3BE50..0x3CE50, so linear 0x3BE60 has 0xFF0 bytes of room.
    uint32_t start = (seg + 1) * 16, end = (seg + 1 + mcb_size(seg)) * 16;
    if (lin >= start && lin < end) return end - lin;
    if (mcb_sig(seg) == MCB_LAST) break;
    seg += mcb_size(seg) + 1;
  }
  // Outside every block, or past a damaged header, the room runs to the end of the 64 KiB segment:
  // offset 0xFFF0 leaves 16 bytes.
  return 0x10000u - far_off(far);
}

namespace {

// Writes `len` bytes to a new file at `path` and flushes them to the disk.
bool write_synced(const std::string &path, const uint8_t *data, uint32_t len) {
  // O_TRUNC makes a leftover file with the same name start empty.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (uint32_t done = 0; ok && done < len;) {
    ssize_t n = ::write(fd, data + done, len - done);
    // A write cut short by a signal is retried. A zero-byte write or any other error ends the loop
    // as a failure.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += uint32_t(n);
  }
  ok = ok && fsync(fd) == 0;
  // The descriptor is always closed, and a failed close also gives false.
  return ::close(fd) == 0 && ok;
}

// Flushes a folder's entries (a rename in it) to the disk.
void sync_folder(const std::string &folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // Errors are not reported; the rename has already taken effect.
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

bool dos_replace_file(uint16_t name, const uint8_t *data, uint32_t len) {
  // allow_missing is true because the target may not exist yet. The temporary name is in the same
  // folder, so the rename happens inside one file system.
  char *path = host_game_path(base_name(ds_string(name)).c_str(), true);
  if (!path) return false;
  std::string target = path, temp = target + ".new";
  host_free(path);
  // The new bytes reach the disk before the name points at them, and the
  // renamed entry reaches it before the game goes on: a crash leaves the old
  // file or the new one, never a short one.
  bool ok = write_synced(temp, data, len) && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    // Removes a partly written or unrenamed temporary file; the old target is left untouched.
    remove(temp.c_str());
    return false;
  }
  size_t slash = target.find_last_of('/');
  // The folder is the path up to the last slash: "/games/hd/SAVE.DAT" gives "/games/hd", a path
  // with no slash gives ".", and "/SAVE.DAT" gives "/".
  sync_folder(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash));
  return true;
}

// ---- other ------------------------------------------------------------------------

uint16_t crt_getcwd(uint16_t buffer, int size) {
  // Four bytes are needed for "C:\" plus its NUL, which sizeof cwd counts. The directory reported
  // is always the root of C.
  if (size < 4) return 0;
  const char cwd[] = "C:\\";
  for (uint16_t i = 0; i < sizeof cwd; i++) ds_set_u8(uint16_t(buffer + i), uint8_t(cwd[i]));
  return buffer;
}

void crt_exit(int status) {
  // Handles are closed before the host shuts down. The status is cut to a signed 16-bit value:
  // 65537 exits as 1.
  dos_close_all();
  host_shutdown();
  exit(int16_t(status));
}

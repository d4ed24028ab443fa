// The memory image and the loader of the DOS program (MZ, EXEPACK).
#include "image/mem.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"
#include "image/ds_map.h"

uint8_t mem[MEM_SIZE];
uint32_t mem_image_size;

// Copies out only what fits before the end of mem and returns the count actually copied: a start
// at or past MEM_SIZE gives 0, and lin = MEM_SIZE - 4 with len 10 copies 4 bytes. The first check
// keeps MEM_SIZE - lin from wrapping.
uint32_t mem_read_block(uint32_t lin, void *dst, uint32_t len) {
  if (lin >= MEM_SIZE) return 0;
  if (len > MEM_SIZE - lin) len = MEM_SIZE - lin;
  memcpy(dst, mem + lin, len);
  return len;
}

// Clips to the end of mem the same way as mem_read_block and returns the count written.
uint32_t mem_write_block(uint32_t lin, const void *src, uint32_t len) {
  if (lin >= MEM_SIZE) return 0;
  if (len > MEM_SIZE - lin) len = MEM_SIZE - lin;
  memcpy(mem + lin, src, len);
  return len;
}

// Unlike the read, write and fill helpers this does not clip: a range that mem_range_ok rejects
// compares unequal.
bool mem_equal_block(uint32_t lin, const void *buf, uint32_t len) {
  if (!mem_range_ok(lin, len)) return false;
  return memcmp(mem + lin, buf, len) == 0;
}

uint32_t mem_fill(uint32_t lin, uint8_t value, uint32_t len) {
  if (lin >= MEM_SIZE) return 0;
  if (len > MEM_SIZE - lin) len = MEM_SIZE - lin;
  memset(mem + lin, value, len);
  return len;
}

// The offset wraps within the 64 KiB segment, and the loop bound stops after 65536 bytes when no
// zero byte is found.
std::string ds_string(uint16_t off) {
  std::string s;
  for (uint32_t i = 0; i < 0x10000; i++) {
    uint8_t c = ds_u8(uint16_t(off + i));
    if (!c) break;
    s.push_back(char(c));
  }
  return s;
}

// Copies upward one byte at a time, so with overlap and dst = src + 1 every byte becomes a copy of
// the first source byte.
void ds_copy(uint16_t dst, uint16_t src, uint16_t len) {
  for (uint16_t i = 0; i < len; i++) ds_set_u8(uint16_t(dst + i), ds_u8(uint16_t(src + i)));
}

// The terminator is copied too; if none is found, i wrapping to 0 ends the loop after 65536 bytes.
void ds_copy_string(uint16_t dst, uint16_t src) {
  uint16_t i = 0;
  uint8_t c;
  do {
    c = ds_u8(uint16_t(src + i));
    ds_set_u8(uint16_t(dst + i), c);
    i++;
  } while (c && i);
}

// A null or empty buffer is ignored, so callers may pass err = nullptr to drop messages; vsnprintf
// truncates text that does not fit.
void set_err(char *err, size_t err_size, const char *format, ...) {
  if (!err || err_size == 0) return;
  va_list ap;
  va_start(ap, format);
  vsnprintf(err, err_size, format, ap);
  va_end(ap);
}

void div_error() { host_fatal("run-time error R6003\n- integer divide by 0"); }

namespace {

// The unpacker's own error text; the relocation table follows it.
const char EXEPACK_MARK[] = "Packed file is corrupt";
// Length without the terminator, which is the search window used by exepack_relocs.
constexpr uint32_t EXEPACK_MARK_LEN = sizeof(EXEPACK_MARK) - 1;
constexpr uint16_t EXEPACK_SIG = 0x4252;  // "RB"

const char IDENT_RAM_TEXT[] = "free RAM needed for HILLCREST DASH.";
const char IDENT_CFG_NAME[] = "HCD.CFG";
const char IDENT_INSTR_NAME[] = "INSTR.DAT";

// Little-endian read; the caller must ensure both bytes are inside the buffer.
uint16_t rd16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

// A relocation: image offset = seg*16 + off.
struct reloc_list {
  // Each entry is a byte offset into the load image of a 16-bit segment word to patch.
  uint32_t *at;  // image offsets
  uint32_t count;
};

// The MZ header fields the loader needs.
struct mz_header {
  uint32_t header_bytes;
  uint32_t module_len;  // L: the load module's length
  uint16_t reloc_count;
  uint16_t reloc_table;
  uint16_t initial_cs;
};

// The module length is pages * 512, less the unused tail of the last page when last_page is
// nonzero: pages 3 and last_page 100 give 1536 - 412 = 1124 bytes. The header is then removed and
// must be shorter than that total.
bool mz_parse(const char *name, const uint8_t *data, size_t size, mz_header *h, char *err,
              size_t err_size) {
  // The size floor keeps every field read below, the last at offset 24, inside the data.
  if (size <= 27 || rd16(data) != 0x5A4D) {
    set_err(err, err_size, "%s is not a DOS executable", name);
    return false;
  }
  uint16_t last_page = rd16(data + 2);
  uint16_t pages = rd16(data + 4);
  int64_t length = int64_t(pages) * 512;
  if (last_page != 0) length -= 512 - int64_t(last_page);
  if (length < 0) {
    set_err(err, err_size, "%s: bad MZ header", name);
    return false;
  }
  // A header claiming more than the file holds is trimmed to the file, not rejected.
  if (uint64_t(length) > size) length = int64_t(size);
  h->header_bytes = uint32_t(rd16(data + 8)) * 16;
  if (h->header_bytes >= uint64_t(length)) {
    set_err(err, err_size, "%s: bad MZ header", name);
    return false;
  }
  h->module_len = uint32_t(length) - h->header_bytes;
  h->reloc_count = rd16(data + 6);
  h->initial_cs = rd16(data + 22);
  h->reloc_table = rd16(data + 24);
  return true;
}

// Relocations of a plain module: the MZ table, cut where an entry would pass
// the end of the file.
bool mz_relocs(const uint8_t *data, size_t size, const mz_header *h, reloc_list *out,
               char *err, size_t err_size) {
  // The extra slot keeps the request non-zero when reloc_count is 0.
  out->at = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * (h->reloc_count + 1u)));
  if (!out->at) {
    set_err(err, err_size, "out of memory");
    return false;
  }
  out->count = 0;
  for (uint32_t i = 0; i < h->reloc_count; i++) {
    size_t pos = size_t(h->reloc_table) + 4 * size_t(i);
    if (pos + 4 > size) break;
    // Entries hold offset then segment: segment 0x0012 with offset 0x0004 becomes 0x124.
    out->at[out->count++] = uint32_t(rd16(data + pos + 2)) * 16 + rd16(data + pos);
  }
  return true;
}

// Finds the relocation table of an EXEPACK block behind the unpacker's error
// text and reads its 16 groups.
bool exepack_relocs(const uint8_t *block, uint32_t block_len, reloc_list *out, char *err,
                    size_t err_size) {
  uint32_t table = 0;
  // table is the index just past the first match; k starts at the text length, so 0 can only mean
  // not found.
  for (uint32_t k = EXEPACK_MARK_LEN; k <= block_len; k++) {
    if (memcmp(block + k - EXEPACK_MARK_LEN, EXEPACK_MARK, EXEPACK_MARK_LEN) == 0) {
      table = k;
      break;
    }
  }
  if (table == 0) {
    set_err(err, err_size, "EXEPACK relocation table not found");
    return false;
  }
  // First pass: count, so that the list is allocated once.
  uint32_t total = 0;
  uint32_t pos = table;
  for (int group = 0; group < 16; group++) {
    if (block_len - pos < 2) {
      set_err(err, err_size, "EXEPACK relocation table truncated");
      return false;
    }
    uint32_t count = rd16(block + pos);
    pos += 2;
    // Division instead of 2 * count keeps the bound check from overflowing.
    if ((block_len - pos) / 2 < count) {
      set_err(err, err_size, "EXEPACK relocation table truncated");
      return false;
    }
    pos += 2 * count;
    total += count;
  }
  out->at = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * (total + 1u)));
  if (!out->at) {
    set_err(err, err_size, "out of memory");
    return false;
  }
  out->count = 0;
  pos = table;
  // No bounds checks here, because the first pass validated the same positions. Group g addresses
  // the g-th 64 KiB: group 2 with word 0x0010 gives 0x20010.
  for (uint32_t group = 0; group < 16; group++) {
    uint32_t count = rd16(block + pos);
    pos += 2;
    for (uint32_t i = 0; i < count; i++, pos += 2)
      out->at[out->count++] = group * 0x10000u + rd16(block + pos);
  }
  return true;
}

}  // namespace

// Decodes backwards in place. buf holds packed_len packed bytes and must have room for dest_len;
// commands are read from the end and the output is written downward from dest_len. Each command
// has its opcode at r-1 and a little-endian count at r-3. Trailing 0xFF padding is skipped first.
// The result is true only after a command with the low bit set succeeds.
bool mem_exepack_unpack(uint8_t *buf, uint32_t packed_len, uint32_t dest_len) {
  uint32_t r = packed_len;  // read position: one past the next command
  uint32_t w = dest_len;    // write position
  while (r > 0 && buf[r - 1] == 0xFF) r--;
  if (r == 0) return false;
  for (;;) {
    if (r < 3) return false;
    uint8_t op = buf[r - 1];
    uint32_t n = uint32_t(buf[r - 2]) << 8 | buf[r - 3];
    switch (op & 0xFE) {
      case 0xB0:
        // r < 4 would put the fill byte before the buffer; n > w would write below buf.
        if (r < 4 || n > w) return false;
        w -= n;
        // Bytes 0x41 0x05 0x00 0xB0 write five 0x41 bytes just below w.
        memset(buf + w, buf[r - 4], n);
        r -= 4;
        break;
      case 0xB2:
        // The n literal bytes must lie before the 3-byte command; memmove allows the source and
        // destination to overlap.
        if (r - 3 < n || n > w) return false;
        r -= 3 + n;
        w -= n;
        memmove(buf + w, buf + r, n);
        break;
      default:
        return false;
    }
    // The low opcode bit marks the last command.
    if (op & 1) return true;
  }
}

namespace {

// Lengths match the texts without terminators (35, 7 and 9), so the byte after each string is not
// compared.
bool identity_ok() {
  return memcmp(mem + ds_lin(ds::ident_ram_text), IDENT_RAM_TEXT, 35) == 0 &&
         memcmp(mem + ds_lin(ds::cfg_file_name), IDENT_CFG_NAME, 7) == 0 &&
         memcmp(mem + ds_lin(ds::instr_file_name), IDENT_INSTR_NAME, 9) == 0;
}

// The whole memory is cleared so nothing from an earlier load remains. The image must hold
// IMAGE_SIZE bytes; both callers' paths ensure this. LOAD_SEG is added to each relocated word, and
// entries whose word would pass the image end are skipped.
void place_image(const uint8_t *image, const reloc_list *relocs) {
  memset(mem, 0, MEM_SIZE);
  memcpy(mem + IMAGE_LINEAR, image, IMAGE_SIZE);
  for (uint32_t i = 0; i < relocs->count; i++) {
    uint32_t at = relocs->at[i];
    if (at > IMAGE_SIZE - 2) continue;
    mem_wr16(IMAGE_LINEAR + at, uint16_t(mem_rd16(IMAGE_LINEAR + at) + LOAD_SEG));
  }
}

// Unpacks a packed module into a new buffer (the caller frees it).
uint8_t *exepack_module(const char *name, const uint8_t *module, uint32_t module_len,
                        uint32_t b, reloc_list *relocs, uint32_t *image_len, char *err,
                        size_t err_size) {
  const uint8_t *hdr = module + b;
  // The signature sits either at 14, with skip taken as 1, or at 16 with the skip count at 14.
  // packed_len is b - (skip - 1) * 16: with b = 0x3000 and skip 3 that is 0x3000 - 32.
  uint32_t skip = rd16(hdr + 14) == EXEPACK_SIG ? 1 : rd16(hdr + 14);
  uint32_t dest_len = uint32_t(rd16(hdr + 12)) * 16;
  uint32_t block_len = rd16(hdr + 6);
  // module_len - b cannot wrap, since the caller required module_len >= b + 18.
  if (block_len > module_len - b) block_len = module_len - b;
  if (!exepack_relocs(hdr, block_len, relocs, err, err_size)) return nullptr;

  int64_t packed_len = int64_t(b) - (int64_t(skip) - 1) * 16;
  if (packed_len <= 0 || packed_len > int64_t(module_len)) {
    set_err(err, err_size, "EXEPACK data is corrupt");
    return nullptr;
  }
  // Packed bytes sit at the front and the output spans dest_len, so the buffer must cover the
  // larger of the two.
  uint32_t buf_len = uint32_t(packed_len) > dest_len ? uint32_t(packed_len) : dest_len;
  uint8_t *buf = static_cast<uint8_t *>(calloc(buf_len ? buf_len : 1, 1));
  if (!buf) {
    set_err(err, err_size, "out of memory");
    return nullptr;
  }
  memcpy(buf, module, size_t(packed_len));
  if (!mem_exepack_unpack(buf, uint32_t(packed_len), dest_len)) {
    free(buf);
    set_err(err, err_size, "EXEPACK data is corrupt");
    return nullptr;
  }
  // On this and the earlier failures relocs->at may stay allocated; mem_load_exe_buffer frees it.
  if (dest_len != IMAGE_SIZE) {
    free(buf);
    set_err(err, err_size, "%s: unexpected load image size %u", name, dest_len);
    return nullptr;
  }
  *image_len = dest_len;
  return buf;
}

}  // namespace

bool mem_load_exe_buffer(const char *name, const uint8_t *data, size_t size, char *err,
                         size_t err_size) {
  mz_header h;
  if (!mz_parse(name, data, size, &h, err, err_size)) return false;
  const uint8_t *module = data + h.header_bytes;
  // Offset of the entry segment in the module, where a packed file keeps the unpacker header.
  uint32_t b = uint32_t(h.initial_cs) * 16;

  bool packed = false;
  // 18 bytes are needed for the words at b + 14 and b + 16; the 64-bit sum cannot wrap.
  if (uint64_t(h.module_len) >= uint64_t(b) + 18) {
    uint16_t w14 = rd16(module + b + 14), w16 = rd16(module + b + 16);
    packed = w14 == EXEPACK_SIG || w16 == EXEPACK_SIG;
  }

  reloc_list relocs = {nullptr, 0};
  uint8_t *unpacked = nullptr;
  const uint8_t *image = module;
  bool ok = false;
  if (packed) {
    uint32_t image_len = 0;
    unpacked = exepack_module(name, module, h.module_len, b, &relocs, &image_len, err, err_size);
    image = unpacked;
    ok = unpacked != nullptr;
  } else if (h.module_len != IMAGE_SIZE) {
    set_err(err, err_size, "%s: unexpected load image size %u", name, h.module_len);
  } else {
    ok = mz_relocs(data, size, &h, &relocs, err, err_size);
  }
  if (ok) {
    place_image(image, &relocs);
    mem_image_size = IMAGE_SIZE;
    // Memory and mem_image_size are already replaced when this check runs, so a mismatch leaves
    // the placed image in mem.
    if (!identity_ok()) {
      set_err(err, err_size, "%s is not the expected HDASH.EXE (Hillcrest Dash: Open Road)",
              name);
      ok = false;
    }
  }
  // free ignores nullptr, so both frees run on every path.
  free(unpacked);
  free(relocs.at);
  return ok;
}

namespace {

// Reads the whole program file into a new buffer, refusing before reading
// what cannot be the program: a folder, a device or pipe (opened without
// waiting for a writer), or a file larger than MEM_EXE_MAX.
uint8_t *read_program_file(const char *path, size_t *size, char *err, size_t err_size) {
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    set_err(err, err_size, "cannot read %s: %s", path, strerror(errno));
    return nullptr;
  }
  struct stat st;
  const char *refusal = nullptr;
  // fstat on the open descriptor checks the same file that is then read.
  if (fstat(fd, &st) != 0) refusal = strerror(errno);
  else if (!S_ISREG(st.st_mode)) refusal = "not a regular file";
  else if (uint64_t(st.st_size) > MEM_EXE_MAX) refusal = "larger than 1 MiB";
  if (refusal) {
    set_err(err, err_size, "cannot read %s: %s", path, refusal);
    close(fd);
    return nullptr;
  }
  // One byte more than the limit shows a file that grew meanwhile.
  uint8_t *data = static_cast<uint8_t *>(malloc(MEM_EXE_MAX + 1));
  if (!data) {
    close(fd);
    set_err(err, err_size, "out of memory");
    return nullptr;
  }
  size_t got = 0;
  int read_errno = 0;
  // Short reads continue and EINTR retries; the loop ends at end of file, on an error, or once one
  // byte past the limit has arrived.
  while (got <= MEM_EXE_MAX) {
    ssize_t n = read(fd, data + got, MEM_EXE_MAX + 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_errno = errno;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  // More than MEM_EXE_MAX bytes means the file grew after fstat.
  if (read_errno || got > MEM_EXE_MAX) {
    free(data);
    set_err(err, err_size, "cannot read %s: %s", path, read_errno ? strerror(read_errno) : "larger than 1 MiB");
    return nullptr;
  }
  *size = got;
  return data;
}

}  // namespace

// The path doubles as the name in error messages, and the file buffer is freed whether loading
// succeeds or not.
bool mem_load_exe(const char *path, char *err, size_t err_size) {
  size_t size = 0;
  uint8_t *data = read_program_file(path, &size, err, err_size);
  if (!data) return false;
  bool ok = mem_load_exe_buffer(path, data, size, err, err_size);
  free(data);
  return ok;
}
